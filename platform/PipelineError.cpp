// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/PipelineError.h"

#include <gst/gst.h>

// Drains the bus without blocking: the filtered pop also discards other kinds of message on its
// way, and every popped message and the bus reference are released here.
QString pipelineError(GstElement *pipeline)
{
    GstBus *bus = gst_element_get_bus(pipeline);
    QString text;
    while (GstMessage *message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        GError *err = nullptr;
        gst_message_parse_error(message, &err, nullptr);
        if (err && text.isEmpty())
            text = QString::fromUtf8(err->message);
        g_clear_error(&err);
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return text;
}
