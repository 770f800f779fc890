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
