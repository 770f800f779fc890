// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/MovieFrameGrabber.h"

#include "platform/FrameFingerprint.h"
#include "platform/LeanVideoDecoding.h"
#include "platform/PipelineError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video-info.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <utility>

namespace
{

QString tr(const char *text)
{
    return QCoreApplication::translate("MovieFrameGrabber", text);
}

// The longest wait for a state change or a frame; a pipeline that stays silent longer is given up.
constexpr GstClockTime WaitNs = 10 * GST_SECOND;
// A wait for a frame is cut into slices, so that a newer request ends it soon.
constexpr GstClockTime SliceNs = GST_SECOND / 20;

// Until the movie's index is known, frames this far into a movie whose container does not stamp
// every frame (an AVI with B pictures) are found by counting decoded frames from its start, which is
// exact; frames beyond by time stamp after a seek to a key frame. A program stream's frames are
// counted only near a frame whose number is known (ForwardSeconds).
constexpr qint64 CountedSeconds = 60;
// A step forward no further than this goes on decoding from the frame before, rather than seeking.
constexpr qint64 StepSeconds = 2;
// Until the frames are counted, where an index is to come, a frame of a program stream further than
// this from where decoding would start (its start, the last key frame counted so far, or the frame
// the pipeline hands over next) is found by its time stamp after a seek, as in a long one: decoding
// that far forward takes longer than a seek (a second for a minute of a DVD's pictures).
constexpr qint64 ForwardSeconds = 4;
// After a seek to a key frame, the frames decoded before one of the index's key frames comes (the
// pictures an open group of pictures shows before its key frame) that are let pass before the
// landing is given up, and the seeks tried before decoding from the start.
constexpr int LeadingFrames = 64;
constexpr int Landings = 8;
// How many frames before a key frame's time a second seek goes, and further back than the last
// landing went past it the later ones.
constexpr qint64 MarginFrames = 8;
// A frame shown less than this after its key frame is one the person may step back from past the
// key frame within a few steps, sooner than the group before it decodes once the first step asks
// for it (see isJustAfterKeyFrame).
constexpr double JustAfterKeySeconds = 0.25;
// How far from a key frame's own time, in frames, a frame with its pixels is taken for it after a
// seek (see keyFrameOf).
constexpr qint64 AlikeFrames = 8;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The frame of a sample as an image of its own (the sample's buffer is released by the caller).
QImage imageOf(GstSample *sample)
{
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
        return {};
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (!buffer || !gst_buffer_map(buffer, &map, GST_MAP_READ))
        return {};
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    QImage image;
    if (size_t(stride) * size_t(height) <= map.size)
        image = QImage(map.data, width, height, stride, QImage::Format_RGB32).copy();
    gst_buffer_unmap(buffer, &map);
    return image;
}

qint64 ptsOf(GstSample *sample)
{
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    return buffer && GST_BUFFER_PTS_IS_VALID(buffer) ? qint64(GST_BUFFER_PTS(buffer)) : -1;
}

// The time of a decoded frame, given the time of the frame before it (-1 for the first). Frames come
// in display order, one frame duration apart. In a program stream many frames carry no time stamp
// of their own, and the decoder sometimes hands one frame the time of the frame before it (more
// often on a busy machine); every later frame then lags one frame behind. Holding each frame at
// least a frame after the one before keeps the times, and so the frames' numbers, exact.
qint64 frameTime(qint64 pts, qint64 previous, qint64 frameDuration)
{
    if (previous < 0)
        return pts;
    return qMax(pts, previous + frameDuration);
}

// How the container stamps the pictures it hands the decoder.
enum class Stamps {
    // Every frame with a time stamp of its own, in the order shown, so that the stamps number the
    // frames as counting them would. MP4 and Matroska store each picture's time. AVI stores none: its
    // demultiplexer stamps the pictures in the order stored, which is the order shown only where no
    // picture refers to a later one (MJPEG, DV, raw frames; not MPEG-4 or H.264 with B pictures).
    EveryFrame,
    // An MPEG program stream: the demultiplexer leaves many pictures without a stamp (the decoder
    // times them from the ones before), and its clock may run behind the pictures' stamps, but the
    // stamps it gives are the pictures' own; in a few streams they do not follow the pictures.
    Pictures,
    // In the order stored (AVI with B pictures), or none.
    Other,
};

Stamps stampsOf(GstElement *pipeline)
{
    static constexpr const char *Stamping[] = {"qtdemux", "matroskademux"};
    static constexpr const char *Mpeg[] = {"mpegpsdemux"};
    static constexpr const char *Intra[] = {"image/jpeg", "video/x-dv", "video/x-raw"};
    const auto among = [](const char *name, const auto &names) {
        return name && std::any_of(std::begin(names), std::end(names),
                                   [name](const char *known) { return strcmp(name, known) == 0; });
    };
    // The caps of the video the demultiplexer hands on.
    const auto storesOnlyWholePictures = [&among](GstElement *demuxer) {
        bool whole = false;
        GstIterator *pads = gst_element_iterate_src_pads(demuxer);
        GValue pad = G_VALUE_INIT;
        while (!whole && gst_iterator_next(pads, &pad) == GST_ITERATOR_OK) {
            if (GstCaps *caps = gst_pad_get_current_caps(GST_PAD(g_value_get_object(&pad)))) {
                whole = gst_caps_get_size(caps) > 0 &&
                        among(gst_structure_get_name(gst_caps_get_structure(caps, 0)), Intra);
                gst_caps_unref(caps);
            }
            g_value_reset(&pad);
        }
        g_value_unset(&pad);
        gst_iterator_free(pads);
        return whole;
    };
    Stamps stamps = Stamps::Other;
    GstIterator *elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (stamps == Stamps::Other && gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        GstElement *element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory *factory = gst_element_get_factory(element);
        const char *name = factory ? GST_OBJECT_NAME(factory) : nullptr;
        if (among(name, Stamping) ||
            (name && strcmp(name, "avidemux") == 0 && storesOnlyWholePictures(element)))
            stamps = Stamps::EveryFrame;
        else if (among(name, Mpeg))
            stamps = Stamps::Pictures;
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    return stamps;
}

} // namespace

// The fingerprint of each frame the decoder hands on, in order, for the samples the sink gives later.
struct MovieFrameGrabber::Prints {
    std::atomic<bool> wanted = false; // only while the index has fingerprints to compare with
    std::mutex lock;
    std::deque<std::pair<qint64, quint64>> frames; // time stamp, fingerprint

    void clear()
    {
        const std::lock_guard<std::mutex> hold(lock);
        frames.clear();
    }
    // The fingerprint of the sample with this time stamp, 0 unknown; forgets the frames before it,
    // which a flush took out of the sink.
    quint64 take(qint64 pts)
    {
        const std::lock_guard<std::mutex> hold(lock);
        while (!frames.empty()) {
            const auto [time, print] = frames.front();
            frames.pop_front();
            if (time == pts)
                return print;
        }
        return 0;
    }

    static GstPadProbeReturn note(GstPad *pad, GstPadProbeInfo *info, gpointer data)
    {
        auto *prints = static_cast<Prints *>(data);
        if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_FLUSH) {
            if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP)
                prints->clear();
            return GST_PAD_PROBE_OK;
        }
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!prints->wanted || !buffer)
            return GST_PAD_PROBE_OK;
        GstCaps *caps = gst_pad_get_current_caps(pad);
        const quint64 print = frameFingerprint(buffer, caps);
        if (caps)
            gst_caps_unref(caps);
        const qint64 pts = GST_BUFFER_PTS_IS_VALID(buffer) ? qint64(GST_BUFFER_PTS(buffer)) : -1;
        const std::lock_guard<std::mutex> hold(prints->lock);
        prints->frames.emplace_back(pts, print);
        if (prints->frames.size() > 32) // never read: a sink holds only a few
            prints->frames.pop_front();
        return GST_PAD_PROBE_OK;
    }
};

MovieFrameGrabber::MovieFrameGrabber()
    : m_prints(std::make_unique<Prints>()), m_recent(std::make_shared<KeptFrames>())
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
}

MovieFrameGrabber::~MovieFrameGrabber()
{
    close();
}

void MovieFrameGrabber::close()
{
    if (m_sink)
        gst_object_unref(m_sink);
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }
    m_sink = nullptr;
    m_pipeline = nullptr;
    m_fps = 0;
    m_frameDuration = 0;
    m_firstPts = 0;
    m_size = {};
    m_frameCount = 0;
    m_counted = false;
    m_index = {};
    m_handedOver = -1;
    m_nextFrame = -1;
    m_stamped = false;
    m_picturesStamped = false;
    m_numberedByTime = false;
    m_renumbered = false;
    m_recent->clear();
    m_link = {};
    m_prints->wanted = false;
    m_prints->clear();
    m_indexHasPrints = false;
}

bool MovieFrameGrabber::waitForState(int state, QString *error)
{
    const GstStateChangeReturn change = gst_element_set_state(m_pipeline, GstState(state));
    const GstStateChangeReturn done = change == GST_STATE_CHANGE_FAILURE
                                          ? change
                                          : gst_element_get_state(m_pipeline, nullptr, nullptr, WaitNs);
    if (done == GST_STATE_CHANGE_SUCCESS || done == GST_STATE_CHANGE_NO_PREROLL)
        return true;
    const QString reason = pipelineError(m_pipeline);
    if (!reason.isEmpty())
        setError(error, reason);
    else if (done == GST_STATE_CHANGE_ASYNC)
        setError(error, tr("the movie's decoder did not answer within %1 seconds").arg(WaitNs / GST_SECOND));
    else
        setError(error, tr("the movie cannot be decoded"));
    return false;
}

GstSample *MovieFrameGrabber::pull(QString *error)
{
    for (GstClockTime waited = 0; waited < WaitNs; waited += SliceNs) {
        if (superseded()) {
            setError(error, tr("a newer request came first"));
            return nullptr;
        }
        if (GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(m_sink), SliceNs)) {
            ++m_framesDecoded;
            return sample;
        }
        if (gst_app_sink_is_eos(GST_APP_SINK(m_sink)))
            return nullptr; // the end of the movie: no error
        if (const QString reason = pipelineError(m_pipeline); !reason.isEmpty()) {
            setError(error, reason);
            return nullptr;
        }
    }
    setError(error, tr("the movie's decoder gave no frame within %1 seconds").arg(WaitNs / GST_SECOND));
    return nullptr;
}

bool MovieFrameGrabber::open(const QString &path, QString *error)
{
    close();
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    GstElement *pipeline = gst_pipeline_new("grabber");
    GstElement *decode = gst_element_factory_make("uridecodebin", nullptr);
    GstElement *crop = gst_element_factory_make("videocrop", nullptr);
    GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    if (!pipeline || !decode || !crop || !convert || !sink) {
        for (GstElement *e : {pipeline, decode, crop, convert, sink})
            if (e)
                gst_object_unref(e);
        setError(error, tr("the video decoder is not installed"));
        return false;
    }
    g_object_set(decode, "uri", uri.constData(), nullptr);
    GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    g_object_set(sink, "caps", caps, "sync", FALSE, "max-buffers", 2u, "drop", FALSE, nullptr);
    gst_caps_unref(caps);
    decodeVideoLean(pipeline);
    gst_bin_add_many(GST_BIN(pipeline), decode, crop, convert, sink, nullptr);
    gst_element_link_many(crop, convert, sink, nullptr);
    // Only the video stream is decoded and linked; other streams stay unlinked. The crop is set
    // from the decoded size before the first frame reaches it, and before anything is converted.
    m_link = {crop, {}};
    GstPad *cropSink = gst_element_get_static_pad(crop, "sink");
    gst_pad_add_probe(cropSink, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      &Prints::note, m_prints.get(), nullptr);
    gst_object_unref(cropSink);
    g_signal_connect(decode, "pad-added", G_CALLBACK(+[](GstElement *, GstPad *pad, gpointer data) {
                         auto *link = static_cast<Link *>(data);
                         GstCaps *padCaps = gst_pad_get_current_caps(pad);
                         if (!padCaps)
                             padCaps = gst_pad_query_caps(pad, nullptr);
                         const GstStructure *format = gst_caps_get_structure(padCaps, 0);
                         GstPad *target = gst_element_get_static_pad(link->crop, "sink");
                         int width = 0;
                         int height = 0;
                         if (g_str_has_prefix(gst_structure_get_name(format), "video/x-raw") &&
                             !gst_pad_is_linked(target)) {
                             if (gst_structure_get_int(format, "width", &width) &&
                                 gst_structure_get_int(format, "height", &height)) {
                                 link->decoded = QSize(width, height);
                                 g_object_set(link->crop, "right", qMax(0, width - KeptWidth), "bottom",
                                              qMax(0, height - KeptHeight), nullptr);
                             }
                             gst_pad_link(pad, target);
                         }
                         gst_object_unref(target);
                         gst_caps_unref(padCaps);
                     }),
                     &m_link);
    m_pipeline = pipeline;
    m_sink = GST_ELEMENT(gst_object_ref(sink));

    if (!waitForState(GST_STATE_PAUSED, error)) {
        close();
        return false;
    }
    GstSample *preroll = gst_app_sink_try_pull_preroll(GST_APP_SINK(m_sink), WaitNs);
    GstVideoInfo info;
    if (!preroll || !gst_video_info_from_caps(&info, gst_sample_get_caps(preroll))) {
        if (preroll)
            gst_sample_unref(preroll);
        close();
        setError(error, tr("the movie has no video stream"));
        return false;
    }
    // From here on the pipeline stays playing; a full sink queue holds the decoder back.
    if (!waitForState(GST_STATE_PLAYING, error)) {
        gst_sample_unref(preroll);
        close();
        return false;
    }
    m_size = m_link.decoded.isEmpty() ? QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info))
                                      : m_link.decoded;
    m_fps = GST_VIDEO_INFO_FPS_N(&info) > 0 && GST_VIDEO_INFO_FPS_D(&info) > 0
                ? double(GST_VIDEO_INFO_FPS_N(&info)) / GST_VIDEO_INFO_FPS_D(&info)
                : 25.0; // a stream that states no rate: the common PAL rate
    m_frameDuration = qint64(std::llround(double(GST_SECOND) / m_fps));
    m_firstPts = qMax<qint64>(0, ptsOf(preroll));
    const Stamps stamps = stampsOf(m_pipeline);
    m_stamped = stamps == Stamps::EveryFrame;
    m_picturesStamped = stamps == Stamps::Pictures;
    gst_sample_unref(preroll);
    // The sink hands the prerolled frame over again as its first sample.
    m_nextFrame = 0;
    m_frameCount = estimatedFrameCount();
    return true;
}

qint64 MovieFrameGrabber::estimatedFrameCount() const
{
    // A program stream's stated duration is only an estimate; the index counts the frames.
    gint64 duration = 0;
    if (!gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &duration) || duration < 0)
        duration = 0;
    return qMax<qint64>(1, std::llround(double(duration) * m_fps / double(GST_SECOND)));
}

void MovieFrameGrabber::setIndex(MovieFrameIndex index)
{
    if (!m_pipeline || index.isEmpty() || (index.partial && hasIndex() && !m_index.partial))
        return;
    m_index = std::move(index);
    m_indexHasPrints = !m_index.keyFrames.isEmpty() &&
                       std::all_of(m_index.keyFrames.cbegin(), m_index.keyFrames.cend(),
                                   [](const MovieFrameIndex::KeyFrame &key) { return key.print != 0; });
    m_prints->wanted = m_indexHasPrints;
    if (m_index.partial)
        return; // the count goes on: the estimate stands, or the count learned at the end
    if (std::exchange(m_numberedByTime, false)) {
        // The frames kept carry the numbers their stamps gave, and so may the frame the pipeline
        // hands over next: from now on the index numbers them.
        m_recent->clear();
        m_nextFrame = -1;
        m_renumbered = true;
    }
    setCounted(m_index.frameCount);
}

void MovieFrameGrabber::setCounted(qint64 frameCount)
{
    m_frameCount = frameCount;
    m_counted = true;
    m_recent->keepOnly([this](qint64 number) { return number < m_frameCount; });
}

void MovieFrameGrabber::keepRecentFramesBefore(qint64 n)
{
    m_recent->keepOnly([n](qint64 number) { return number > n - StepsBackKept && number <= n; });
}

bool MovieFrameGrabber::playFrom(qint64 time, QString *error)
{
    m_nextFrame = -1;
    // A flushing seek sends the pipeline back to preroll, and it plays on by itself once its sink
    // holds a frame. But a landing after the movie's last key frame (a program stream's
    // demultiplexer seeks by its clock, not to key frames) brings the decoder to the end with no
    // frame it can decode: it posts an error, which fails that return to playing, and the sink then
    // keeps every frame of every later seek to itself. Such an error belongs to the last landing: it
    // is dropped, and a pipeline left paused plays again before the seek.
    pipelineError(m_pipeline);
    if (gst_element_get_state(m_pipeline, nullptr, nullptr, 0) == GST_STATE_CHANGE_FAILURE &&
        !waitForState(GST_STATE_PLAYING, error))
        return false;
    // The seek also frees a streaming thread that waits on the full sink, and the pipeline plays on
    // from the key frame.
    if (gst_element_seek_simple(
            m_pipeline, GST_FORMAT_TIME,
            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE), time))
        return true;
    const QString reason = pipelineError(m_pipeline);
    setError(error, reason.isEmpty() ? tr("the movie cannot be searched") : reason);
    return false;
}

QImage MovieFrameGrabber::frameAt(qint64 n, QString *error, qint64 *number)
{
    if (number)
        *number = -1;
    if (!m_pipeline) {
        setError(error, tr("no movie is open"));
        return {};
    }
    // Until the frames are counted their number is an estimate: a frame beyond it is still looked
    // for, and the end of the movie gives its last frame.
    n = m_counted ? qBound<qint64>(0, n, m_frameCount - 1) : qMax<qint64>(0, n);
    m_framesDecoded = 0;
    if (const QImage recent = m_recent->value(n); !recent.isNull()) {
        if (number)
            *number = n;
        return recent;
    }
    // A step forward decodes on from the frame before. A short movie is decoded from its start,
    // also to its end for a frame beyond the estimate; where every frame is stamped, only its first
    // seconds are.
    const qint64 countedFrames = qint64(CountedSeconds * m_fps);
    const qint64 stepFrames = qint64(StepSeconds * m_fps);
    const bool stepForward = m_nextFrame >= 0 && m_nextFrame <= n && n - m_nextFrame < stepFrames;
    const bool nearStart =
        stepForward || (m_stamped ? n < stepFrames
                                  : n < countedFrames || (n >= m_frameCount && m_frameCount < countedFrames));
    m_handedOver = -1;
    // A frame of a program stream far from every frame whose number is known (ForwardSeconds).
    const bool wholeIndex = hasIndex() && !m_index.partial;
    bool farFromKnown = false;
    if (m_indexToCome && m_picturesStamped && !wholeIndex && !stepForward && n < m_frameCount) {
        qint64 from = m_nextFrame >= 0 && m_nextFrame <= n ? m_nextFrame : 0;
        if (const MovieFrameIndex::KeyFrame *key =
                hasIndex() ? m_index.keyFrameAtOrBefore(qMin(n, m_index.frameCount - 1)) : nullptr)
            from = qMax(from, key->number);
        farFromKnown = n - from > qint64(ForwardSeconds * m_fps);
    }
    // While the frames are still being counted, the key frames counted so far serve a frame among
    // them, and one further on that is decoded forward anyway: from the last of them.
    const bool indexed =
        !farFromKnown && hasIndex() && (!m_index.partial || n < m_index.frameCount || nearStart);
    const bool timed = farFromKnown || (!indexed && !nearStart);
    GstSample *sample = indexed ? indexedSample(n, error)
                        : timed ? timedSample(n, error)
                                : countedSample(n, error);
    if (!sample)
        return {};
    // Where the container's stamps do not number every frame, the count tells whether a frame found
    // by its stamp is the one numbered so.
    m_numberedByTime = m_numberedByTime || (timed && !m_stamped);
    if (number)
        *number = m_handedOver;
    QImage image = imageOf(sample);
    gst_sample_unref(sample);
    if (image.isNull())
        setError(error, tr("the frame cannot be read"));
    return image;
}

GstSample *MovieFrameGrabber::countedSample(qint64 n, QString *error)
{
    // The decoder's time stamps of a program stream are not exact (see frameTime), its order is:
    // frame n is the n-th frame decoded from the start. A step forward goes on from where the
    // last frame was taken.
    const bool goOn = m_nextFrame >= 0 && m_nextFrame <= n;
    if (!goOn && !playFrom(0, error))
        return nullptr;
    return countOn(goOn ? m_nextFrame : 0, nullptr, n, error);
}

GstSample *MovieFrameGrabber::countOn(qint64 next, GstSample *first, qint64 n, QString *error)
{
    // Frame next is first when given, else the next one pulled; frames come in display order.
    m_nextFrame = -1; // unknown until the count below ends where it should
    GstSample *best = nullptr;
    keepRecentFramesBefore(n);
    QString reason;
    while (GstSample *sample = first ? std::exchange(first, nullptr) : pull(&reason)) {
        if (best)
            gst_sample_unref(best);
        best = sample;
        // Going back a frame would mean decoding from a key frame again: keep the last few (all the
        // way to the end when n is beyond the estimate, where the end may come first).
        if (m_keepRecent && (next > n - StepsBackKept || n >= m_frameCount)) {
            m_recent->insert(next, imageOf(sample));
            m_recent->remove(next - StepsBackKept);
        }
        if (next++ == n)
            break;
    }
    if (!reason.isEmpty()) { // superseded or silent: the frame in hand may not be n
        if (best)
            gst_sample_unref(best);
        setError(error, reason);
        return nullptr;
    }
    m_nextFrame = best && next - 1 == n ? next : -1; // n may be LastFrame: no n + 1
    if (!best) {
        setError(error, tr("no frame could be decoded"));
        return nullptr;
    }
    m_handedOver = next - 1;
    if (next <= n && !m_counted) { // the movie ended first, counted from a frame whose number is known
        setCounted(next);
    }
    return best;
}

GstSample *MovieFrameGrabber::indexedSample(qint64 n, qint64 from, QString *error)
{
    const MovieFrameIndex::KeyFrame *key = m_index.keyFrameAtOrBefore(from);
    // A step forward goes on from where the last frame was taken, unless a key frame is nearer.
    if (m_nextFrame >= 0 && m_nextFrame <= from && (!key || m_nextFrame >= key->number))
        return countOn(m_nextFrame, nullptr, n, error);
    // The seek lands on a key frame at or before the time asked for; the key frame that comes is
    // found among the index's by its time stamp (and its pixels), and the frames are counted on from
    // there: any key frame of the index at or before from will do. A landing after the key frame is
    // tried again a few frames earlier (a program stream's demultiplexer seeks by its clock, not to
    // key frames, and in a stream whose pictures are stored out of order a seek to the key frame's
    // own time may land on pictures shown before it but stored after it), then as much earlier as
    // it landed late: in a long program stream whose clock runs behind the pictures' stamps the
    // seek lands seconds late, or at the end. A landing where no key frame comes tries the key frame
    // before; in the end the frames are counted from the start.
    const qint64 tolerance = m_frameDuration / 4;
    qint64 earlier = 0; // how far before the key frame's time the seek goes
    for (int attempt = 0; key && attempt < Landings; ++attempt) {
        if (!playFrom(qMax<qint64>(0, key->time - m_firstPts - earlier), error))
            return nullptr;
        QString reason;
        GstSample *landed = nullptr;
        const MovieFrameIndex::KeyFrame *found = nullptr;
        int passed = 0;
        for (; !landed && passed <= LeadingFrames; ++passed) {
            GstSample *sample = pull(&reason);
            if (!sample)
                break;
            if ((found = keyFrameOf(sample, tolerance)) || ptsOf(sample) > key->time + tolerance) {
                landed = sample;
                break;
            }
            gst_sample_unref(sample);
        }
        if (!reason.isEmpty() && superseded()) {
            setError(error, reason);
            return nullptr;
        }
        if (landed && found && found->number <= from) {
            if (GstSample *sample = countOn(found->number, landed, n, error); sample || superseded())
                return sample;
            break; // a last resort: the decoder gave no frame after the landing; decode from the start
        }
        const qint64 landedAt = !landed ? -1 : found ? found->time : ptsOf(landed);
        if (landed)
            gst_sample_unref(landed);
        if (landedAt > key->time && earlier == 0)
            earlier = MarginFrames * m_frameDuration;
        else if (landedAt > key->time)
            earlier += landedAt - key->time + MarginFrames * m_frameDuration;
        else if (passed == 0 && reason.isEmpty()) // landed at the end: twice as far back
            earlier = qMax<qint64>(2 * earlier, GST_SECOND);
        else
            key = m_index.keyFrameAtOrBefore(key->number - 1);
    }
    if (!playFrom(0, error))
        return nullptr;
    return countOn(0, nullptr, n, error);
}

void MovieFrameGrabber::keepFramesForStepsBack(qint64 n)
{
    m_framesDecoded = 0;
    // Before the index, or beyond the part of it counted so far, the frames before n would be
    // decoded from the start of the movie or found by time: too slow to do in advance.
    if (!m_pipeline || !m_keepRecent || !hasIndex() || !m_recent->contains(n) ||
        (m_index.partial && n >= m_index.frameCount))
        return;
    const qint64 from = qMax<qint64>(0, n - StepsBackKept + 1);
    qint64 kept = n; // the first of the frames kept without a gap up to n
    while (kept > from && m_recent->contains(kept - 1))
        --kept;
    if (kept == from || n - kept >= StepsBackKept / 2)
        return;
    // Where every frame is a key frame (MJPEG) each step back decodes its frame alone, sooner than
    // by decoding ahead. A key frame among others is no such case: the step back past it would
    // wait for its whole group.
    if (isKeyFrame(kept - 1) && (kept - 1 == 0 || isKeyFrame(kept - 2)))
        return;
    // When the step past the frames kept is only a few steps away (as just after a key frame), only
    // the group before them is decoded, which comes soonest; the steps that follow decode further.
    qint64 start = from;
    if (n - kept < justAfterKeyFrames())
        if (const MovieFrameIndex::KeyFrame *key = m_index.keyFrameAtOrBefore(kept - 1))
            start = qMax(from, key->number);
    // Through n, so that the pipeline goes on with a step forward from it. On failure or a newer
    // request the frames kept so far stay; a step back decodes what is missing.
    if (GstSample *sample = indexedSample(n, start, nullptr))
        gst_sample_unref(sample);
}

bool MovieFrameGrabber::isKeyFrame(qint64 n) const
{
    const MovieFrameIndex::KeyFrame *key = m_index.keyFrameAtOrBefore(n);
    return key && key->number == n;
}

bool MovieFrameGrabber::isJustAfterKeyFrame(qint64 n) const
{
    if (!hasIndex() || (m_index.partial && n >= m_index.frameCount))
        return false;
    const MovieFrameIndex::KeyFrame *key = m_index.keyFrameAtOrBefore(n);
    return key && key->number > 0 && n - key->number < justAfterKeyFrames();
}

qint64 MovieFrameGrabber::justAfterKeyFrames() const
{
    return qMax<qint64>(1, qint64(JustAfterKeySeconds * m_fps));
}

const MovieFrameIndex::KeyFrame *MovieFrameGrabber::keyFrameOf(GstSample *sample, qint64 tolerance) const
{
    const qint64 pts = ptsOf(sample);
    const MovieFrameIndex::KeyFrame *byTime = m_index.keyFrameAt(pts, tolerance);
    if (!m_indexHasPrints)
        return byTime;
    // After a seek the decoder may hand a frame the time of the frame before or after it, or, where
    // the key frame came without a stamp of its own (in a program stream), a time it makes up a
    // few frames off: the key frame is the one near that time whose pixels these are.
    const quint64 print = m_prints->take(pts);
    if (!print)
        return byTime;
    if (byTime && byTime->print == print)
        return byTime;
    return m_index.keyFrameLike(print, pts, AlikeFrames * m_frameDuration);
}

qint64 MovieFrameGrabber::numberOfTime(qint64 pts) const
{
    return pts > m_firstPts ? (pts - m_firstPts + m_frameDuration / 2) / m_frameDuration : 0;
}

GstSample *MovieFrameGrabber::timedSample(qint64 n, QString *error)
{
    // The estimated end may come before the frame asked for, or the movie's end before that: from a
    // few seconds before the estimated end a frame beyond it is decoded forward, the last one when
    // the end comes first, numbered by its time stamp.
    const qint64 farthest = (std::numeric_limits<qint64>::max() / 2 - m_firstPts) / m_frameDuration;
    const qint64 want = m_firstPts + qMin(n, farthest) * m_frameDuration;
    const qint64 tolerance = m_frameDuration / 2;
    const qint64 estimatedEnd = m_frameCount * m_frameDuration;
    const qint64 from = want - m_firstPts - qint64(GST_SECOND) < estimatedEnd
                            ? want - m_firstPts - qint64(GST_SECOND)
                            : estimatedEnd - 3 * qint64(GST_SECOND);
    // Land on a key frame at least a second before the wanted frame. Where the demuxer lands after
    // it (a program stream whose clock runs behind the pictures' stamps), the next seek goes as much
    // earlier as it landed late, a second more; where it lands at the end, twice as far back each
    // time; the last try starts from the beginning.
    qint64 seekTo = qMax<qint64>(0, from);
    qint64 back = 0;
    keepRecentFramesBefore(n);
    for (int attempt = 0; attempt < Landings; ++attempt) {
        if (attempt == Landings - 1)
            seekTo = 0;
        if (!playFrom(seekTo, error))
            return nullptr;
        GstSample *best = nullptr;
        qint64 landedAt = -1;
        qint64 previous = -1;
        QString reason;
        while (GstSample *sample = pull(&reason)) {
            const qint64 pts = frameTime(ptsOf(sample), previous, m_frameDuration);
            previous = pts;
            if (!best && pts > want + tolerance && seekTo > 0) {
                landedAt = pts;
                gst_sample_unref(sample);
                break;
            }
            if (best)
                gst_sample_unref(best);
            best = sample;
            // The frames just before the one asked for, for the steps back an arrow key makes.
            if (const qint64 number = numberOfTime(pts);
                m_keepRecent && number > n - StepsBackKept && number <= n)
                m_recent->insert(number, imageOf(sample));
            if (pts >= 0 && pts + tolerance >= want)
                break;
        }
        if (landedAt >= 0) {
            seekTo = qMax<qint64>(0, seekTo - (landedAt - m_firstPts - seekTo) - qint64(GST_SECOND));
            continue;
        }
        if (!best && reason.isEmpty() && seekTo > 0) {
            back = qMax<qint64>(2 * back, GST_SECOND);
            seekTo = qMax<qint64>(0, from - back);
            continue;
        }
        if (!reason.isEmpty()) {
            if (best)
                gst_sample_unref(best);
            setError(error, reason);
            return nullptr;
        }
        if (!best) {
            setError(error, tr("no frame could be decoded"));
        } else {
            m_handedOver = previous + tolerance >= want ? n : numberOfTime(previous);
            // The frame asked for itself: a step forward goes on from it.
            m_nextFrame = qAbs(previous - want) <= tolerance ? n + 1 : -1;
            // The end came first: where every frame is stamped, the last one's stamp counts them.
            if (m_stamped && previous + tolerance < want && !m_counted) {
                setCounted(m_handedOver + 1);
            }
        }
        return best;
    }
    setError(error, tr("no frame could be decoded"));
    return nullptr;
}

QImage MovieFrameGrabber::frameAtTenth(const QString &path, QString *error)
{
    MovieFrameGrabber grabber;
    if (!grabber.open(path, error))
        return QImage();
    // One tenth of the movie's frames, not of the duration's estimate: going to the last frame counts
    // a short movie exactly, and numbers a long one's last frame by its time stamp.
    qint64 last = -1;
    if (grabber.frameAt(LastFrame, error, &last).isNull())
        return QImage();
    const qint64 count = grabber.isCounted() ? grabber.frameCount() : last + 1;
    return grabber.frameAt(count / 10, error);
}
