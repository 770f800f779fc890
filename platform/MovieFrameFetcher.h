// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

class QThread;
class MovieFrameGrabber;

// What a movie is, as its decoder counts it.
struct MovieFacts {
    double framesPerSecond = 0;
    QSize frameSize;
    qint64 frameCount = 0;     // an estimate until counted() tells the exact count
    qint64 firstFrameTime = 0; // nanoseconds
};
Q_DECLARE_METATYPE(MovieFacts)

// The frame grabber on a thread of its own, for a window: opening a movie and decoding a frame never
// run on the window's thread, and the answers come back as signals. A newer request supersedes the
// older ones still waiting or under way (the person pressing the right arrow ten times gets the
// tenth frame, not ten frames), so an answer names the request it answers; an open is superseded
// only by another open or a close, and the frames asked for after it are of the movie it opens.
// An open answers with the first frame and an estimated frame count at once; the frames are then
// counted, and the key frames indexed, on a second thread with a pipeline of its own, which waits
// while a request is decoded. Jumps decode from the nearest key frame counted so far, and from the
// nearest of all once counted; a frame of a program stream far from those counted so far is found
// by its time stamp, and found again once counted (refetched). Once the person steps back, or looks
// at a frame just after a key frame, the frames before the one shown are decoded ahead for the steps
// that follow; a request for one of them waits for that, any other ends it.
class MovieFrameFetcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MovieFrameFetcher)

public:
    explicit MovieFrameFetcher(QObject *parent = nullptr);
    ~MovieFrameFetcher() override;

    // Each returns the request's number, which its answer carries.
    quint64 open(const QString &path);
    // frame may be beyond the movie's end (MovieFrameGrabber::LastFrame for its last frame): the
    // answer then carries the number of the last frame.
    quint64 fetch(qint64 frame);
    void close(); // supersedes everything; the movie is let go on the thread

    // The newest request: an answer to an older one is stale.
    quint64 latest() const { return m_latest->load(); }
    // Whether a fetch of frame is answered at once, from the frames kept for the steps back.
    bool isKept(qint64 frame) const { return !keptFrame(frame).isNull(); }

Q_SIGNALS:
    // error is empty on success; frame is the movie's first frame.
    void opened(quint64 request, const MovieFacts &facts, const QImage &frame, const QString &error);
    // number is the frame's own, the last frame's when the one asked for is beyond the end.
    void fetched(quint64 request, qint64 number, const QImage &frame, const QString &error);
    // The movie opened by request open is counted: its exact frame count, or error set and the
    // estimate kept when it could not be decoded to its end. Sent once more when a fetch decoded to
    // the end before the count (the same count).
    void counted(quint64 open, qint64 frameCount, const QString &error);
    // Once counted, the frame last answered to request (or kept frame shown for it) when it was
    // found by its time stamp before the count (see MovieFrameGrabber::takeRenumbered): found again,
    // by the index, unless a newer request came. The same picture, or the one number really names.
    void refetched(quint64 request, qint64 number, const QImage &frame);

private:
    quint64 next(qint64 frame = -1); // frame: the one a fetch asks for
    QImage keptFrame(qint64 frame) const;

    // Shared with the threads, which may outlive this object when GStreamer never lets them go.
    std::shared_ptr<std::atomic<quint64>> m_latest;
    std::shared_ptr<std::atomic<qint64>> m_wanted;  // the frame the newest request asks for, -1 none
    std::shared_ptr<std::atomic<quint64>> m_movie;  // the request that opened the movie, 0 none
    std::shared_ptr<const class KeptFrames> m_kept; // the grabber's, read here
    QThread *m_thread;
    class MovieFrameFetcherWorker *m_worker;
    QThread *m_countThread;
    class MovieFrameCounterWorker *m_counter;
};
