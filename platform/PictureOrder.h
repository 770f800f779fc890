// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

// The kind of a coded picture of MPEG video with B pictures: MPEG-4 (part 2) as Xvid and DivX make
// it, or MPEG-1 and MPEG-2 as in a DVD's or a camcorder's program stream. A B picture refers to the
// reference pictures (I, P or sprite) either side of it and is stored after both.
enum class PictureKind { Unknown, Intra, Predicted, Bidirectional };

// The kind of the picture in a buffer of MPEG-4 video: Unknown when it holds no picture (VOP)
// header, or more than one (a packed stream stores a B picture in the buffer of the P before it).
PictureKind mpeg4PictureKind(const uchar *data, qsizetype size);
// The kind of the frame in a buffer of MPEG-1 or MPEG-2 video, as the parser hands one on: Unknown
// when it holds no picture header, or pictures of different kinds that are not the two fields of
// one frame (an I field then a P field make a key frame).
PictureKind mpegVideoPictureKind(const uchar *data, qsizetype size);

// Where each picture stored in a stream with B pictures is shown. A B picture is shown at once; a
// reference picture only when the next reference comes (the B pictures stored between them are
// shown before it), or at the end. Places count from 0 in the order shown.
class PictureOrder
{
public:
    struct Shown {
        qint64 stored = 0; // the picture's place in the order stored
        qint64 place = 0;  // and in the order shown
    };
    // Takes the next picture stored, and tells the picture whose place is now known: a B picture's
    // own, or for a reference the reference held back until now (shown before this one).
    std::optional<Shown> add(PictureKind kind);
    // At the end of the stream: the reference still held back is shown last.
    std::optional<Shown> finish();

private:
    qint64 m_stored = 0;
    qint64 m_shown = 0;
    qint64 m_held = -1; // the reference held back, by its place stored
};
