// SPDX-License-Identifier: GPL-2.0-or-later
#include "generator/ThumbnailRender.h"

#include "generator/ThumbnailMarker.h"
#include "media/DecodeBudget.h"
#include "media/ExifOrientation.h"
#include "media/JpegCodec.h"
#include "media/PictureFile.h"
#include "media/Resampler.h"
#include "media/SrgbTransform.h"

#include <memory>
#include <optional>

namespace
{

// Turns the bytes of a JPEG into a marked thumbnail. thumbnailPixels reads orientation and colour
// first, then decodes with a Planner that picks the decoder's scale and a LateResampler that takes
// its size from that plan, so the plan must be settled before rows begin. Colours are converted on
// the scaled pixels, and the turn upright comes last. renderThumbnail then encodes the result with
// a ThumbnailMarker comment built from the picture's stamp.
constexpr int kQuality = 90;

// Rounds up, so a partial block still counts as a pixel: 1001 at an eighth is 1008 / 8 = 126.
int scaled(int side, int denominator)
{
    return (side + denominator - 1) / denominator;
}

// Settles the target once the header is read; builds the resampler for it.
class Planner final : public JpegScalePlanner
{
public:
    Planner(int orientation, const ThumbnailRequest &request) : m_orientation(orientation), m_request(request)
    {
    }

    int scaleDenominator(int storedWidth, int storedHeight) noexcept override
    {
        const bool swap = orientationSwapsSides(m_orientation);
        const QSize displayed = swap ? QSize(storedHeight, storedWidth) : QSize(storedWidth, storedHeight);
        target = thumbnailSize(displayed, m_request);
        // Decoding and scaling run before the turn upright, so they need the target along the
        // stored sides. A stored 4000x3000 shown as 3000x4000 with a target of 300x400 gives a
        // stored target of 400x300.
        storedTarget = swap ? target.transposed() : target;
        denominator = chooseScaleDenominator({storedWidth, storedHeight}, storedTarget);
        // A reduction the DCT did all by itself (to within a pixel).
        dctReducedToTarget = denominator > 1 && scaled(storedWidth, denominator) < 2 * storedTarget.width();
        return denominator;
    }

    QSize target;
    QSize storedTarget;
    int denominator = 1;
    // Tells a near match from a reduction that leaves at least twice the width: 501 columns for a
    // target of 500 is below 1000, so the flag is set. It is passed on to the resampler.
    bool dctReducedToTarget = false;

private:
    int m_orientation;
    ThumbnailRequest m_request;
};

// Forwards rows to a resampler made once the decoder knows the target.
class LateResampler final : public RgbRowSink
{
public:
    // Keeps a reference, because the target is not known yet at this point. The planner must
    // outlive this sink.
    explicit LateResampler(const Planner &planner) : m_planner(planner) {}

    bool begin(int width, int height) noexcept override { return start(width, height, 3); }
    // CMYK inks are scaled first and turned into colours at the thumbnail's size.
    bool beginInks(int width, int height) noexcept override
    {
        // Remembered so that thumbnailPixels knows whether the finished pixels are four-channel
        // inks or RGB.
        inks = start(width, height, 4);
        return inks;
    }
    // The resampler exists only after a successful begin or beginInks, so no row may come before
    // that.
    void addRow(const uint8_t *pixels) noexcept override { resampler->addRow(pixels); }

    std::optional<Resampler> resampler;
    bool inks = false;

private:
    bool start(int width, int height, int channels) noexcept
    {
        // The callers are noexcept, so an exception leaving here would end the process. It becomes
        // a refusal to begin instead.
        try {
            resampler.emplace(m_planner.storedTarget.width(), m_planner.storedTarget.height(),
                              m_planner.dctReducedToTarget, channels);
        } catch (...) {
            return false;
        }
        return resampler->begin(width, height);
    }

    const Planner &m_planner;
};

} // namespace

int chooseScaleDenominator(QSize stored, QSize target)
{
    // The strongest reduction is tried first. For 4000x3000 and a target of 500x375, 8 matches
    // exactly. For 400x300, 8 gives 500x375, which is neither close nor double, while 4 gives
    // 1000x750 and has room.
    for (int d : {8, 4, 2}) {
        const int w = scaled(stored.width(), d);
        const int h = scaled(stored.height(), d);
        const bool matches = w >= target.width() && w - target.width() <= 1 && h >= target.height() &&
                             h - target.height() <= 1;
        const bool roomy = w >= 2 * target.width() && h >= 2 * target.height();
        if (matches || roomy)
            return d;
    }
    return 1;
}

RgbImage thumbnailPixels(const QByteArray &file, const ThumbnailRequest &request, QString *error,
                         QString *colourIgnored, bool *cutShort)
{
    const auto *data = reinterpret_cast<const uint8_t *>(file.constData());
    const int orientation = jpegFileOrientation(data, size_t(file.size()));
    const PictureColour colour = pictureColour(data, size_t(file.size()));
    Planner planner(orientation, request);
    LateResampler sink(planner);
    JpegLimits limits;
    limits.budget = &DecodeBudget::shared();
    const JpegDecodeResult decoded =
        decodeJpeg(data, size_t(file.size()), planner, sink, limits, colour.forCmykRows());
    if (!decoded.ok) {
        if (error)
            *error = decoded.error;
        return {};
    }
    // Set only after a successful decode; on failure the caller's values stay as they were.
    if (colourIgnored)
        *colourIgnored = colour.ignored;
    if (cutShort)
        *cutShort = decoded.endedEarly;
    RgbImage scaled;
    // Inks become an RGB image through the colour profile, while RGB rows are finished first and
    // then converted in place.
    if (sink.inks) {
        scaled = colour.inksToSrgb(sink.resampler->finishPixels(), planner.storedTarget.width(),
                                   planner.storedTarget.height());
    } else {
        scaled = sink.resampler->finish();
        colour.toSrgb(scaled);
    }
    return orientedImage(std::move(scaled), orientation);
}

RenderedThumbnail renderThumbnail(const QByteArray &file, const ThumbnailRequest &request,
                                  const PictureStamp &stamp)
{
    RenderedThumbnail out;
    const RgbImage upright = thumbnailPixels(file, request, &out.error, &out.colourIgnored, &out.cutShort);
    // No pixels means failure, and out already carries the error that thumbnailPixels wrote.
    if (upright.pixels.empty())
        return out;
    out.size = QSize(upright.width, upright.height);
    // Filled in the order the members are declared, so reordering ThumbnailMarker would mix up the
    // fields. colourManaged keeps its default of true.
    const ThumbnailMarker marker{stamp.bytes,   stamp.mtimeNs, out.size,
                                 stamp.ctimeNs, stamp.inode,   stamp.name};
    out.jpeg = encodeJpeg(upright, kQuality, &out.error, marker.commentText());
    return out;
}

RenderedThumbnail renderThumbnailFile(const QString &path, const ThumbnailRequest &request)
{
    RenderedThumbnail out;
    PictureStamp stamp;
    const QByteArray file = readPictureFile(path, kMaxPictureFileBytes, &out.error, &stamp);
    // Without bytes nothing is rendered, and out goes back with what the read left in its error.
    return file.isEmpty() ? out : renderThumbnail(file, request, stamp);
}
