// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QtGlobal>

struct _GstBuffer;
struct _GstCaps;

// A fingerprint of a decoded frame's pixels as the decoder gave them (before any crop or conversion),
// 0 when they cannot be read. A key frame decodes to the same pixels every time: after a seek it is
// known again by them, where the time stamp the decoder hands on may be another frame's.
quint64 frameFingerprint(struct _GstBuffer *buffer, struct _GstCaps *caps);
