// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

struct _GstElement;

// Makes every video decoder the pipeline plugs in for a picture larger than Full HD decode one frame
// at a time, its slices shared between threads (see LeanVideoDecoding.cpp).
void decodeVideoLean(struct _GstElement *pipeline);
