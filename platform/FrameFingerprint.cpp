// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/FrameFingerprint.h"

#include <gst/video/video.h>

#include <cstring>

namespace
{
// At most this many rows of the first plane are read, spread over the frame: enough to tell frames
// apart, little work for a huge one.
constexpr int SampledRows = 256;

// Mixes bytes into a 64-bit fingerprint, the same in every process (Qt's hashes are seeded anew in
// each one).
quint64 mixed(quint64 print, const uchar *bytes, size_t size)
{
    const auto mix = [&print](quint64 word) {
        print = (print ^ word) * 0x9E3779B97F4A7C15ull;
        print ^= print >> 29;
    };
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        quint64 word;
        memcpy(&word, bytes + at, 8);
        mix(word);
    }
    quint64 tail = 0;
    memcpy(&tail, bytes + at, size - at);
    mix(tail ^ (quint64(size) << 56));
    return print;
}
} // namespace

quint64 frameFingerprint(GstBuffer *buffer, GstCaps *caps)
{
    GstVideoInfo info;
    if (!buffer || !caps || !gst_video_info_from_caps(&info, caps))
        return 0;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return 0;
    const int height = GST_VIDEO_FRAME_COMP_HEIGHT(&frame, 0);
    const size_t rowBytes = size_t(GST_VIDEO_FRAME_COMP_WIDTH(&frame, 0)) *
                            size_t(qMax(1, GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, 0)));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const auto *plane = static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const quint64 shape[] = {quint64(GST_VIDEO_INFO_FORMAT(&info)), quint64(GST_VIDEO_INFO_WIDTH(&info)),
                             quint64(height)};
    quint64 print = mixed(0, reinterpret_cast<const uchar *>(shape), sizeof shape);
    for (int y = 0; plane && y < height; y += qMax(1, height / SampledRows))
        print = mixed(print, plane + qsizetype(y) * stride, rowBytes);
    gst_video_frame_unmap(&frame);
    return print | 1; // never 0
}
