// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

struct _GstElement;

// The first error message waiting on the pipeline's bus, empty when there is none; every error
// waiting there is taken off, so the next call tells only of newer ones.
QString pipelineError(struct _GstElement *pipeline);
