// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/LeanVideoDecoding.h"

#include <gst/gst.h>

#include <cstring>

namespace
{

// A decoded frame of an 8K movie is 50 MB, so the number the decoder keeps alive decides the
// pipeline's memory. libav's video decoders thread by frames by default, holding one more decoded
// frame per thread: they split each frame into slices between threads instead. Rendering straight
// into GStreamer's buffers saves no frame here: a frame the decoder still refers to is copied whole
// when it is handed on, and a new 50 MB buffer allocated for every frame.
void makeLean(GstBin *, GstBin *, GstElement *element, gpointer)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    const gchar *klass =
        factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    if (!klass || !strstr(klass, "Decoder") || !strstr(klass, "Video"))
        return;
    GObjectClass *type = G_OBJECT_GET_CLASS(element);
    if (g_object_class_find_property(type, "thread-type"))
        gst_util_set_object_arg(G_OBJECT(element), "thread-type", "slice");
    if (g_object_class_find_property(type, "direct-rendering"))
        g_object_set(element, "direct-rendering", FALSE, nullptr);
}

} // namespace

void decodeVideoLean(GstElement *pipeline)
{
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(makeLean), nullptr);
}
