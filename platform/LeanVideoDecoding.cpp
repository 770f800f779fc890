// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/LeanVideoDecoding.h"

#include <QtGlobal>

#include <gst/gst.h>

#include <cstring>

namespace
{

// Above Full HD a decoded frame is over 3 MB (a 4K one 12 MB, an 8K one 50 MB), and the number of
// frames the decoder keeps alive decides the pipeline's memory: a 4K H.264 poster peaked at 272 MB
// threading by frames, 217 MB by slices.
constexpr qint64 LeanPixels = qint64(1920) * 1080;

// libav's video decoders thread by frames by default, holding one more decoded frame per thread; a
// huge picture's decoder splits each frame into slices between threads instead. Smaller pictures
// keep threading by frames, which decodes a movie whose frames are one slice each (most H.264) about
// half again as fast on two cores. The size is known when the stream's format reaches the decoder,
// before the decoder opens with it.
GstPadProbeReturn chooseThreading(GstPad *, GstPadProbeInfo *info, gpointer decoder)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    GstCaps *caps = nullptr;
    gst_event_parse_caps(event, &caps);
    int width = 0;
    int height = 0;
    if (caps && gst_caps_get_size(caps) > 0) {
        const GstStructure *format = gst_caps_get_structure(caps, 0);
        gst_structure_get_int(format, "width", &width);
        gst_structure_get_int(format, "height", &height);
    }
    const bool huge = width <= 0 || height <= 0 || qint64(width) * height > LeanPixels;
    gst_util_set_object_arg(G_OBJECT(decoder), "thread-type", huge ? "slice" : "auto");
    return GST_PAD_PROBE_OK;
}

// Rendering straight into GStreamer's buffers saves no frame here: a frame the decoder still refers
// to is copied whole when it is handed on, and a new buffer allocated for every frame.
void makeLean(GstBin *, GstBin *, GstElement *element, gpointer)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    const gchar *klass =
        factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    if (!klass || !strstr(klass, "Decoder") || !strstr(klass, "Video"))
        return;
    GObjectClass *type = G_OBJECT_GET_CLASS(element);
    if (g_object_class_find_property(type, "thread-type")) {
        gst_util_set_object_arg(G_OBJECT(element), "thread-type", "slice");
        if (GstPad *pad = gst_element_get_static_pad(element, "sink")) {
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, chooseThreading, element, nullptr);
            gst_object_unref(pad);
        }
    }
    if (g_object_class_find_property(type, "direct-rendering"))
        g_object_set(element, "direct-rendering", FALSE, nullptr);
}

} // namespace

void decodeVideoLean(GstElement *pipeline)
{
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(makeLean), nullptr);
}
