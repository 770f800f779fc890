// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/KeptFrames.h"
#include "platform/MovieFrameIndex.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <utility>

// Decodes one chosen frame of a movie exactly, by its number: a GStreamer pipeline outside the
// player that decodes forward to it, counting frames from the nearest key frame at or before it
// once the movie's index is known (MovieFrameIndex, built on a pipeline of its own), and before
// that from the start of the movie (by time stamps far into a long movie or a program stream, which
// the count confirms). Needed for MPEG program streams, where a plain seek snaps to key frames; used
// for every movie to learn the stream's own frame rate and picture size, which the player's metadata
// gets wrong.
//
// Every call may take long (it decodes): a window uses it only through MovieFrameFetcher, on a
// thread of its own. The pipeline changes state only when it opens and closes; in between it stays
// playing, its streaming thread held back by the sink's full queue, and every wait for a frame is
// bounded.
class MovieFrameGrabber final
{
    Q_DISABLE_COPY_MOVE(MovieFrameGrabber)

public:
    MovieFrameGrabber();
    ~MovieFrameGrabber();

    // Opens the movie and reads its first frame, without counting its frames: frameCount() is the
    // estimate from its duration until setIndex(). False with error set when it has no playable
    // video stream.
    bool open(const QString &path, QString *error = nullptr);
    void close();
    bool isOpen() const { return m_pipeline != nullptr; }

    // Of a frame, only its top left corner is ever shown (the display area is 325 x 245) or saved
    // (cut from (5, 5), at most 320 x 240): the pipeline crops every frame to this size, so a huge
    // movie never has a huge frame in memory.
    static constexpr int KeptWidth = 326;
    static constexpr int KeptHeight = 246;

    double framesPerSecond() const { return m_fps; }
    QSize frameSize() const { return m_size; } // the movie's own size, before the crop
    qint64 frameCount() const { return m_frameCount; }
    // True once frameCount() is exact: given by setIndex(), or learned by decoding to the end of the
    // movie from a frame whose number was known.
    bool isCounted() const { return m_counted; }
    // The exact count and the key frames to jump from, counted elsewhere for the open movie; or,
    // while that count goes on, the key frames counted so far (a partial index, which leaves the
    // count as it is and gives way to the whole one).
    void setIndex(MovieFrameIndex index);
    bool hasIndex() const { return !m_index.isEmpty(); }
    // The frames are counted elsewhere, and setIndex() will give the whole index: until then a frame
    // far into a program stream is found by its time stamp, sooner than by counting frames from the
    // start (a stamp may name another frame where the demultiplexer's stamps do not follow the
    // pictures: takeRenumbered() then tells). Without, such a frame is counted to, as for a batch.
    void setIndexToCome(bool toCome) { m_indexToCome = toCome; }
    // True once after setIndex() gave the whole index, when a frame handed over before it was found
    // by its time stamp where the container does not stamp every frame (far into a program stream,
    // or an AVI with B pictures, before the count): its number was only the one its stamp gave, and
    // the frame on screen is to be asked for again, by the index.
    bool takeRenumbered() { return std::exchange(m_renumbered, false); }
    // The time stamp of the first frame in nanoseconds: not 0 in a program stream, whose clock
    // starts with the multiplexer's delay.
    qint64 firstFrameTime() const { return m_firstPts; }

    // Asks frameAt() for the movie's last frame, whether or not its frames are counted yet.
    static constexpr qint64 LastFrame = std::numeric_limits<qint64>::max();

    // Frame number n (0-based; clamped to the movie once counted, the last frame beyond its end), in
    // RGB32, cropped to at most KeptWidth x KeptHeight from its top left corner; null with error set
    // on failure. number, when given, is set to the number of the frame handed over: less than n
    // when the movie ends before n.
    QImage frameAt(qint64 n, QString *error = nullptr, qint64 *number = nullptr);

    // How many frames the decoder handed over for the last frameAt() (none for a kept frame) or
    // keepFramesForStepsBack(): the cost of a jump, which decodes from the nearest key frame, not
    // from the start.
    qint64 framesDecoded() const { return m_framesDecoded; }

    // The frame at one tenth of the movie at path, by a grabber of its own: the frame a movie page's
    // picture is made from. Null with error set when the movie cannot be played.
    static QImage frameAtTenth(const QString &path, QString *error = nullptr);

    // Asked between decoded frames: true ends the open or frameAt under way with a null result.
    void setSuperseded(std::function<bool()> superseded) { m_superseded = std::move(superseded); }
    // Keeps the last few frames counted to, for the steps back an arrow key makes (a window wants
    // this; a one-frame-per-movie batch does not).
    void setKeepRecentFrames(bool keep) { m_keepRecent = keep; }
    // How many frames up to the one handed over are kept for the steps back: at most 48 x 326 x 246
    // pixels, 15 MB.
    static constexpr qint64 StepsBackKept = 48;
    // Once the key frames are indexed: when fewer than half the frames the steps back from frame n
    // want are kept, decodes them from the key frame before the first of them through n, and keeps
    // them, so that the steps back that follow decode nothing (only where every frame is a key frame
    // is nothing decoded ahead, and a step decodes its frame alone). When the frames kept end a few
    // steps back, only the group before them is decoded, which the steps want first. Meant for when
    // the person looks at frame n; a newer request (setSuperseded) ends it early.
    void keepFramesForStepsBack(qint64 n);
    // Whether frame n comes a few frames (a quarter of a second) after a key frame, once the key
    // frames are indexed: the frames before that key frame, which decoding n did not keep, are worth
    // decoding ahead before the person steps back to them.
    bool isJustAfterKeyFrame(qint64 n) const;
    // The frames kept, for a reader on another thread.
    std::shared_ptr<KeptFrames> keptFrames() const { return m_recent; }

private:
    bool waitForState(int state, QString *error);
    qint64 estimatedFrameCount() const;
    bool playFrom(qint64 time, QString *error);
    struct _GstSample *pull(QString *error);
    bool superseded() const { return m_superseded && m_superseded(); }
    struct _GstSample *countedSample(qint64 n, QString *error);
    struct _GstSample *countOn(qint64 next, struct _GstSample *first, qint64 n, QString *error);
    // Decodes from a key frame at or before from (at most n).
    struct _GstSample *indexedSample(qint64 n, QString *error) { return indexedSample(n, n, error); }
    struct _GstSample *indexedSample(qint64 n, qint64 from, QString *error);
    struct _GstSample *timedSample(qint64 n, QString *error);
    qint64 numberOfTime(qint64 pts) const;
    bool isKeyFrame(qint64 n) const; // by the index
    qint64 justAfterKeyFrames() const;
    // The frames are counted: frameCount is the movie's; kept frames beyond it go.
    void setCounted(qint64 frameCount);
    // Keeps only the frames the steps back from frame n (itself included) may want.
    void keepRecentFramesBefore(qint64 n);

    // What the decoder's pad-added handler links to, and the size it finds there.
    struct Link {
        struct _GstElement *crop = nullptr;
        QSize decoded;
    };

    // The fingerprints of the frames on their way to the sink, noted on the streaming thread.
    struct Prints;
    std::unique_ptr<Prints> m_prints;
    bool m_indexHasPrints = false;
    const MovieFrameIndex::KeyFrame *keyFrameOf(struct _GstSample *sample, qint64 tolerance) const;

    Link m_link;
    struct _GstElement *m_pipeline = nullptr;
    struct _GstElement *m_sink = nullptr;
    double m_fps = 0;
    qint64 m_frameDuration = 0; // nanoseconds
    qint64 m_firstPts = 0;
    QSize m_size;
    qint64 m_frameCount = 0;
    bool m_counted = false;
    MovieFrameIndex m_index;
    qint64 m_handedOver = -1;             // the number of the frame the last sample function gave
    qint64 m_framesDecoded = 0;           // pulled from the sink for the last frameAt()
    qint64 m_nextFrame = -1;              // the frame the paused pipeline hands over next, -1 unknown
    bool m_stamped = false;               // the container stamps every frame: stamps number frames
    bool m_picturesStamped = false;       // a program stream: stamps only some, but its own
    bool m_numberedByTime = false;        // a frame was numbered by its stamp alone since open
    bool m_renumbered = false;            // see takeRenumbered()
    std::shared_ptr<KeptFrames> m_recent; // the last frames counted to
    bool m_keepRecent = false;
    bool m_indexToCome = false;
    std::function<bool()> m_superseded;
};
