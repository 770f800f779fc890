// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>

// A movie's exact frame count and where its key frames are, as a decode from its start counts them:
// a jump decodes from the nearest key frame at or before the frame wanted instead of from the start.
// A key frame is known by the time stamp the demultiplexer gave it, which the decoder hands on
// unchanged, or, in a program stream where most pictures come without one, by its place among the
// pictures that went into the decoder (without pictures stored out of order, the n-th picture in is
// the n-th frame out). After a seek it is found again by its pixels (see MovieFrameGrabber.cpp).
struct MovieFrameIndex {
    struct KeyFrame {
        qint64 number = 0; // counted from the start of the movie, in display order
        qint64 time = 0;   // its time stamp in nanoseconds
        quint64 print = 0; // its frameFingerprint(), 0 unknown
    };

    qint64 frameCount = 0;
    QList<KeyFrame> keyFrames; // ascending in number and in time
    // The frames counted so far while the count goes on: frameCount is not the movie's, and only
    // the key frames up to there are known.
    bool partial = false;

    bool isEmpty() const { return frameCount <= 0; }
    // The last key frame at or before frame n; null when there is none.
    const KeyFrame *keyFrameAtOrBefore(qint64 n) const;
    // The key frame whose time is within tolerance of time; null when there is none.
    const KeyFrame *keyFrameAt(qint64 time, qint64 tolerance) const;
    // The key frame within reach of time whose fingerprint is print; null when there is none, or
    // more than one.
    const KeyFrame *keyFrameLike(quint64 print, qint64 time, qint64 reach) const;

    // Decodes the movie at path from its start on a pipeline of its own, counting its frames.
    // stopped() true ends it early (an empty index, no error); while paused() is true it waits (the
    // decoder held back by a full queue), so that a request for a frame goes first. An empty index
    // with error set when the movie cannot be decoded to its end. progress, when given, is handed
    // the index so far (partial set) while new key frames are found: after ProgressMs, or after
    // ProgressFrames frames when they come faster.
    static MovieFrameIndex build(const QString &path, const std::function<bool()> &stopped,
                                 const std::function<bool()> &paused, QString *error,
                                 const std::function<void(const MovieFrameIndex &)> &progress = {});
    static constexpr int ProgressMs = 250;
    static constexpr qint64 ProgressFrames = 500;
};
Q_DECLARE_METATYPE(MovieFrameIndex)
