// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/MovieFrameIndex.h"

#include "platform/FrameFingerprint.h"
#include "platform/LeanVideoDecoding.h"
#include "platform/PictureOrder.h"
#include "platform/PipelineError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace
{

QString tr(const char *text)
{
    return QCoreApplication::translate("MovieFrameIndex", text);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The longest silence of the decoder, waits for a request aside, before the count is given up.
constexpr GstClockTime WaitNs = 10 * GST_SECOND;
constexpr GstClockTime SliceNs = GST_SECOND / 20;
// A decoded frame is the key frame whose time stamp it carries, give or take this.
constexpr qint64 SameTimeNs = GST_MSECOND;

// The video the decoder takes whose pictures' kinds are read as they go in.
enum class Coding { Other, Mpeg4, MpegVideo };

Coding codingOf(const GstCaps *caps)
{
    const GstStructure *format =
        caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    const char *name = format ? gst_structure_get_name(format) : "";
    int version = 0;
    if (strcmp(name, "video/mpeg") == 0 && gst_structure_get_int(format, "mpegversion", &version))
        return version == 4 ? Coding::Mpeg4 : version <= 2 ? Coding::MpegVideo : Coding::Other;
    if (strcmp(name, "video/x-xvid") == 0 ||
        (strcmp(name, "video/x-divx") == 0 && gst_structure_get_int(format, "divxversion", &version) &&
         version >= 4))
        return Coding::Mpeg4;
    return Coding::Other;
}

// A frame's time in nanoseconds by the rate in a stream's caps; 0 unknown.
qint64 frameTimeOf(const GstCaps *caps)
{
    int rate = 0;
    int per = 0;
    if (!caps || gst_caps_get_size(caps) == 0 ||
        !gst_structure_get_fraction(gst_caps_get_structure(caps, 0), "framerate", &rate, &per) || rate <= 0)
        return 0;
    return qint64(gst_util_uint64_scale_int(GST_SECOND, per, rate));
}

// A key frame's place among the frames shown, and the time stamp it went in with (-1 none).
struct KeyPlace {
    qint64 place = 0;
    qint64 time = -1;
};

// The key frames on their way into the decoder, noted on a streaming thread: their time stamps, and
// their places among the frames shown.
struct KeyTimes {
    std::mutex lock;
    std::set<qint64> times;
    std::deque<KeyPlace> places; // of the key frames not yet decoded, ascending
    qint64 pictures = 0;         // how many pictures went in
    qint64 last = -1;            // the last time stamp that went in
    bool reordered = false;      // one went in before an earlier one: pictures stored out of order
    bool unstamped = false;      // one went in without a time stamp: the decoder makes one up
    // In MPEG video (an AVI stamps only MPEG-4's key frames, a program stream leaves most MPEG-1 and
    // MPEG-2 pictures without a stamp) a B picture tells that pictures are stored out of order, and
    // the kinds tell where each is shown (see PictureOrder): the key frames' places are known,
    // whatever times the decoder makes up for the frames. A key frame is indexed with the stamp it
    // went in with (or the time of its place, below), to seek to.
    Coding coding = Coding::Other;
    PictureOrder order;
    bool byKind = false;
    // An MPEG-1 or MPEG-2 buffer whose kind could not be read (no picture, or more than one frame):
    // the places that follow are not known.
    bool kindLost = false;
    bool heldKey = false; // the last reference that went in is a key frame, with this time
    qint64 heldTime = -1;
    // A key frame that went in without a stamp (in a program stream several pictures may share a
    // packet, whose stamp is the first's) is given the time of its place: a frame's time on from the
    // last picture shown before it that had a stamp.
    qint64 frameNs = 0;
    KeyPlace stamped{-1, -1};

    // True when a key frame went in with this time; forgets it and every older one.
    bool take(qint64 time)
    {
        const std::lock_guard<std::mutex> hold(lock);
        const auto first = times.lower_bound(time - SameTimeNs);
        const bool found = first != times.end() && *first <= time + SameTimeNs;
        times.erase(times.begin(), found ? std::next(first) : first);
        return found;
    }
    // True when the frame shown at this place is a key frame, with time set to the stamp it went
    // in with; forgets the earlier ones.
    bool takePlace(qint64 place, qint64 *time)
    {
        const std::lock_guard<std::mutex> hold(lock);
        while (!places.empty() && places.front().place < place)
            places.pop_front();
        if (places.empty() || places.front().place != place)
            return false;
        *time = places.front().time;
        return true;
    }
    qint64 picturesIn()
    {
        const std::lock_guard<std::mutex> hold(lock);
        return pictures;
    }
    // Pictures stored out of order, some of them without a time stamp of their own: the decoder
    // makes up times that do not follow the frames around each group.
    bool timesMadeUpOutOfOrder()
    {
        const std::lock_guard<std::mutex> hold(lock);
        return reordered && unstamped;
    }
    bool placedByKind()
    {
        const std::lock_guard<std::mutex> hold(lock);
        return byKind;
    }
    bool kindsRead()
    {
        const std::lock_guard<std::mutex> hold(lock);
        return !kindLost;
    }

    // Notes the next picture going in: its place if a key frame, its stamp (under the lock).
    void add(GstBuffer *buffer)
    {
        const bool key = !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
        const qint64 time = GST_BUFFER_PTS_IS_VALID(buffer) ? qint64(GST_BUFFER_PTS(buffer)) : -1;
        PictureKind kind = PictureKind::Unknown;
        GstMapInfo map;
        if (coding != Coding::Other && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            kind = coding == Coding::Mpeg4 ? mpeg4PictureKind(map.data, qsizetype(map.size))
                                           : mpegVideoPictureKind(map.data, qsizetype(map.size));
            gst_buffer_unmap(buffer, &map);
        }
        kindLost = kindLost || (coding == Coding::MpegVideo && kind == PictureKind::Unknown);
        if (kind == PictureKind::Bidirectional && !byKind) {
            // Until now every picture was placed as it went in; the last reference is shown after
            // this one.
            byKind = true;
            if (heldKey && !places.empty() && places.back().place == pictures - 1)
                places.pop_back();
        }
        const std::optional<PictureOrder::Shown> shown = order.add(kind);
        if (shown)
            noteShown(shown->place, kind == PictureKind::Bidirectional ? time : heldTime);
        if (byKind && shown && kind != PictureKind::Bidirectional && heldKey)
            places.push_back({shown->place, timeAt(shown->place, heldTime)});
        else if (!byKind && key)
            places.push_back({pictures, time});
        if (kind != PictureKind::Bidirectional) {
            heldKey = key;
            heldTime = time;
        }
        ++pictures;
        if (time < 0) {
            unstamped = true;
            return;
        }
        // A picture shown more than a frame after it is decoded waits for pictures stored after it.
        const qint64 wait = GST_BUFFER_DTS_IS_VALID(buffer) ? time - qint64(GST_BUFFER_DTS(buffer)) : 0;
        const qint64 frame = GST_BUFFER_DURATION_IS_VALID(buffer) ? qint64(GST_BUFFER_DURATION(buffer)) : -1;
        reordered = reordered || time < last || (frame > 0 && wait > frame + frame / 2);
        last = time;
        if (key)
            times.insert(time);
    }
    // The end of the stream (under the lock): the reference held back is shown last.
    void finish()
    {
        if (const std::optional<PictureOrder::Shown> shown = order.finish(); byKind && shown && heldKey)
            places.push_back({shown->place, timeAt(shown->place, heldTime)});
        heldKey = false;
    }
    void noteShown(qint64 place, qint64 time)
    {
        if (time >= 0)
            stamped = {place, time};
    }
    // The stamp a picture shown at place went in with, or the time of its place.
    qint64 timeAt(qint64 place, qint64 time) const
    {
        if (time >= 0 || stamped.time < 0 || frameNs <= 0)
            return time;
        return stamped.time + (place - stamped.place) * frameNs;
    }
};

GstPadProbeReturn noteKeyFrame(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    auto *keys = static_cast<KeyTimes *>(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        const std::lock_guard<std::mutex> hold(keys->lock);
        if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
            GstCaps *caps = nullptr;
            gst_event_parse_caps(event, &caps);
            keys->coding = codingOf(caps);
            keys->frameNs = frameTimeOf(caps);
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_EOS) {
            keys->finish();
        }
        return GST_PAD_PROBE_OK;
    }
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer)
        return GST_PAD_PROBE_OK;
    const std::lock_guard<std::mutex> hold(keys->lock);
    keys->add(buffer);
    return GST_PAD_PROBE_OK;
}

// Every video decoder the decoding bin plugs in gets its incoming key frames watched (a JPEG decoder
// calls itself an image decoder).
void watchDecoder(GstBin *, GstBin *, GstElement *element, gpointer data)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    const char *kind =
        factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    if (!kind || !strstr(kind, "Decoder") || (!strstr(kind, "Video") && !strstr(kind, "Image")))
        return;
    if (GstPad *pad = gst_element_get_static_pad(element, "sink")) {
        gst_pad_add_probe(pad,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                          noteKeyFrame, data, nullptr);
        gst_object_unref(pad);
    }
}

// Whether the key frames' stamps rise with their places, by at least half a frame's time a frame. A
// program stream's demultiplexer gives some pictures stamps far from their times (seen where several
// small pictures share a packet): a seek to one lands elsewhere.
bool stampsFollowPlaces(const QList<MovieFrameIndex::KeyFrame> &keys, qint64 frameNs)
{
    for (qsizetype k = 1; k < keys.size(); ++k)
        if (keys.at(k).time - keys.at(k - 1).time <
            qMax<qint64>(1, (keys.at(k).number - keys.at(k - 1).number) * frameNs / 2))
            return false;
    return true;
}

void linkVideo(GstElement *, GstPad *pad, gpointer data)
{
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    GstPad *target = gst_element_get_static_pad(GST_ELEMENT(data), "sink");
    if (g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video/x-raw") &&
        !gst_pad_is_linked(target))
        gst_pad_link(pad, target);
    gst_object_unref(target);
    gst_caps_unref(caps);
}

} // namespace

const MovieFrameIndex::KeyFrame *MovieFrameIndex::keyFrameAtOrBefore(qint64 n) const
{
    const auto after =
        std::upper_bound(keyFrames.cbegin(), keyFrames.cend(), n,
                         [](qint64 number, const KeyFrame &key) { return number < key.number; });
    return after == keyFrames.cbegin() ? nullptr : &*std::prev(after);
}

const MovieFrameIndex::KeyFrame *MovieFrameIndex::keyFrameAt(qint64 time, qint64 tolerance) const
{
    const auto at = std::lower_bound(keyFrames.cbegin(), keyFrames.cend(), time - tolerance,
                                     [](const KeyFrame &key, qint64 t) { return key.time < t; });
    return at != keyFrames.cend() && at->time <= time + tolerance ? &*at : nullptr;
}

const MovieFrameIndex::KeyFrame *MovieFrameIndex::keyFrameLike(quint64 print, qint64 time, qint64 reach) const
{
    auto at = std::lower_bound(keyFrames.cbegin(), keyFrames.cend(), time - reach,
                               [](const KeyFrame &key, qint64 t) { return key.time < t; });
    const KeyFrame *like = nullptr;
    for (; at != keyFrames.cend() && at->time <= time + reach; ++at)
        if (at->print == print) {
            if (like) // two alike (a still scene): neither is known by its pixels
                return nullptr;
            like = &*at;
        }
    return like;
}

MovieFrameIndex MovieFrameIndex::build(const QString &path, const std::function<bool()> &stopped,
                                       const std::function<bool()> &paused, QString *error,
                                       const std::function<void(const MovieFrameIndex &)> &progress)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    GstElement *pipeline = gst_pipeline_new("counter");
    GstElement *decode = gst_element_factory_make("uridecodebin", nullptr);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    if (!pipeline || !decode || !sink) {
        for (GstElement *e : {pipeline, decode, sink})
            if (e)
                gst_object_unref(e);
        setError(error, tr("the video decoder is not installed"));
        return {};
    }
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    g_object_set(decode, "uri", uri.constData(), nullptr);
    // Frames are only counted: no conversion, any raw format the decoder gives.
    GstCaps *caps = gst_caps_new_empty_simple("video/x-raw");
    g_object_set(sink, "caps", caps, "sync", FALSE, "max-buffers", 4u, "drop", FALSE, "enable-last-sample",
                 FALSE, nullptr);
    gst_caps_unref(caps);
    gst_bin_add_many(GST_BIN(pipeline), decode, sink, nullptr);
    KeyTimes keys;
    g_signal_connect(decode, "pad-added", G_CALLBACK(linkVideo), sink);
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(watchDecoder), &keys);
    decodeVideoLean(pipeline);

    MovieFrameIndex index;
    QString reason;
    bool ended = false;
    bool disordered = false;
    bool placesAgree = true;
    QList<bool> byPlaceOnly; // beside each key frame of the index
    qint64 lastPts = -1;
    qint64 frameNs = 0;
    QElapsedTimer sinceTold;
    sinceTold.start();
    qsizetype keyFramesTold = 0;
    qint64 framesTold = 0;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        reason = pipelineError(pipeline);
    } else {
        GstClockTime silent = 0;
        while (!stopped() && reason.isEmpty()) {
            if (paused()) { // a request for a frame goes first; the full queue holds the decoder
                QThread::msleep(5);
                continue;
            }
            GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), SliceNs);
            if (!sample) {
                if (gst_app_sink_is_eos(GST_APP_SINK(sink))) {
                    ended = true;
                    break;
                }
                reason = pipelineError(pipeline);
                if (reason.isEmpty() && (silent += SliceNs) >= WaitNs)
                    reason =
                        tr("the movie's decoder gave no frame within %1 seconds").arg(WaitNs / GST_SECOND);
                continue;
            }
            silent = 0;
            if (frameNs == 0)
                frameNs = frameTimeOf(gst_sample_get_caps(sample));
            const GstBuffer *buffer = gst_sample_get_buffer(sample);
            const qint64 pts =
                buffer && GST_BUFFER_PTS_IS_VALID(buffer) ? qint64(GST_BUFFER_PTS(buffer)) : -1;
            // Stamps that do not rise frame by frame were made up by the decoder (see below).
            disordered = disordered || (pts >= 0 && pts <= lastPts);
            lastPts = qMax(lastPts, pts);
            // A key frame is known by the time stamp it went in with or, where it had none, by its
            // place: without pictures stored out of order, the n-th picture in is the n-th frame out.
            // Where the kinds of the pictures place them, only the place counts, and the key frame
            // keeps the stamp it went in with: the decoder makes up the frames' times, and hands a
            // key frame its own stamp only as the first frame after a seek.
            const bool byKind = keys.placedByKind();
            const bool byTime = !byKind && pts >= 0 && keys.take(pts);
            qint64 timeIn = -1;
            const bool byPlace = keys.takePlace(index.frameCount, &timeIn);
            placesAgree = placesAgree && (byPlace || !byTime);
            if (byTime || byPlace) {
                index.keyFrames.append(
                    {index.frameCount, byKind ? timeIn : pts,
                     frameFingerprint(gst_sample_get_buffer(sample), gst_sample_get_caps(sample))});
                byPlaceOnly.append(!byTime);
            }
            ++index.frameCount;
            gst_sample_unref(sample);
            // The key frames so far, for jumps while the count goes on: those the checks below would
            // keep as things stand (whether a picture was lost on the way, which would shift the
            // places, is known only at the end; that happens to a damaged stream only).
            const bool due =
                sinceTold.elapsed() >= ProgressMs || index.frameCount - framesTold >= ProgressFrames;
            if (progress && due && index.keyFrames.size() > keyFramesTold &&
                (byKind ? keys.kindsRead() : !disordered && !keys.timesMadeUpOutOfOrder())) {
                MovieFrameIndex part;
                part.partial = true;
                part.frameCount = index.frameCount;
                for (qsizetype k = 0; k < index.keyFrames.size(); ++k)
                    if (const KeyFrame &key = index.keyFrames.at(k);
                        key.time >= 0 && key.print != 0 && (placesAgree || !byPlaceOnly.at(k)))
                        part.keyFrames.append(key);
                keyFramesTold = index.keyFrames.size();
                framesTold = index.frameCount;
                sinceTold.restart();
                if (!part.keyFrames.isEmpty() && (!byKind || stampsFollowPlaces(part.keyFrames, frameNs)))
                    progress(part);
            }
        }
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    // A key frame known only by its place is trusted only when every picture that went in came out
    // as one frame (none dropped, none split or joined), every key frame known by its time stamp
    // was at its place, and it has a time stamp to seek to and pixels to be known by after the seek.
    const bool trustPlaces = placesAgree && keys.picturesIn() == index.frameCount;
    for (qsizetype k = index.keyFrames.size() - 1; k >= 0; --k)
        if (byPlaceOnly.at(k) &&
            (!trustPlaces || index.keyFrames.at(k).time < 0 || index.keyFrames.at(k).print == 0))
            index.keyFrames.removeAt(k);
    // A key frame is found again after a seek by its time stamp. In a stream whose pictures are
    // stored out of order (B pictures) and come without time stamps of their own (a program stream),
    // the decoder makes up times that do not follow the frames around each group, and a frame after
    // a seek may carry a key frame's time: no key frame is indexed then (nor where the decoded
    // frames' stamps do not rise), and a jump decodes from the start, which is slow but exact. Where
    // every picture brings its own time (an MP4, Matroska or AVI file), the times are the file's.
    // Where the kinds of the pictures placed the key frames, their places and stamps stand, unless
    // a picture's kind could not be read or the stamps do not follow the places.
    if (keys.placedByKind() ? !keys.kindsRead() || !stampsFollowPlaces(index.keyFrames, frameNs)
                            : keys.timesMadeUpOutOfOrder() || disordered)
        index.keyFrames.clear();
    if (ended && index.frameCount > 0)
        return index;
    if (!stopped())
        setError(error, reason.isEmpty() ? tr("no frame could be decoded") : reason);
    return {};
}
