// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/PictureOrder.h"

#include <cstring>

namespace
{

// The offset of the first start code 00 00 01 <code> at or after from, or -1.
qsizetype startCode(const uchar *data, qsizetype size, uchar code, qsizetype from)
{
    for (qsizetype at = from; at + 3 < size;) {
        const void *one = memchr(data + at + 2, 0x01, size_t(size - at - 3));
        if (!one)
            return -1;
        const qsizetype oneAt = static_cast<const uchar *>(one) - data;
        if (data[oneAt - 1] == 0 && data[oneAt - 2] == 0 && data[oneAt + 1] == code)
            return oneAt - 2;
        at = oneAt - 1;
    }
    return -1;
}

} // namespace

PictureKind mpeg4PictureKind(const uchar *data, qsizetype size)
{
    // The VOP header: 00 00 01 B6, then the 2-bit coding type (I, P, B, or S for a sprite, which
    // is a reference like P).
    const qsizetype at = data ? startCode(data, size, 0xB6, 0) : -1;
    if (at < 0 || at + 4 >= size || startCode(data, size, 0xB6, at + 4) >= 0)
        return PictureKind::Unknown;
    switch (data[at + 4] >> 6) {
    case 0:
        return PictureKind::Intra;
    case 2:
        return PictureKind::Bidirectional;
    default:
        return PictureKind::Predicted;
    }
}

PictureKind mpegVideoPictureKind(const uchar *data, qsizetype size)
{
    // The picture header: 00 00 01 00, a 10-bit temporal reference, then the 3-bit coding type
    // (1 I, 2 P, 3 B, 4 an MPEG-1 D picture, intra coded). A frame coded as two fields has a header
    // for each.
    const auto kindAt = [data, size](qsizetype at) {
        if (at < 0 || at + 5 >= size)
            return PictureKind::Unknown;
        switch ((data[at + 5] >> 3) & 7) {
        case 1:
        case 4:
            return PictureKind::Intra;
        case 2:
            return PictureKind::Predicted;
        case 3:
            return PictureKind::Bidirectional;
        default:
            return PictureKind::Unknown;
        }
    };
    if (!data)
        return PictureKind::Unknown;
    const qsizetype first = startCode(data, size, 0x00, 0);
    const PictureKind kind = kindAt(first);
    if (kind == PictureKind::Unknown)
        return kind;
    const qsizetype second = startCode(data, size, 0x00, first + 4);
    if (second < 0)
        return kind;
    const PictureKind other = kindAt(second);
    const bool bothB = kind == PictureKind::Bidirectional && other == PictureKind::Bidirectional;
    const bool bothReferences = kind != PictureKind::Bidirectional && other != PictureKind::Bidirectional &&
                                other != PictureKind::Unknown;
    if ((!bothB && !bothReferences) || startCode(data, size, 0x00, second + 4) >= 0)
        return PictureKind::Unknown;
    return kind;
}

std::optional<PictureOrder::Shown> PictureOrder::add(PictureKind kind)
{
    const qint64 stored = m_stored++;
    if (kind == PictureKind::Bidirectional)
        return Shown{stored, m_shown++};
    std::optional<Shown> shown = finish();
    m_held = stored;
    return shown;
}

std::optional<PictureOrder::Shown> PictureOrder::finish()
{
    if (m_held < 0)
        return std::nullopt;
    const Shown shown{m_held, m_shown++};
    m_held = -1;
    return shown;
}
