// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/JpegCodec.h"

#include "media/DecodeBudget.h"
#include "media/JpegErrors.h"
#include "media/SrgbTransform.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// Decodes JPEG data row by row into a sink and encodes RGB pictures to JPEG in memory, with
// libjpeg's errors turned into a return value and a message. decodeJpeg and encodeJpeg each
// allocate a zeroed state block, and decodeInto or encodeInto does the work under setjmp. An error
// jumps back there, destroys the libjpeg object and returns 1. What must outlive the jump, such as
// the message, the reserved bytes or the output block, sits in the state block, which the public
// function reads before freeing it.
long long reserve(DecodeBudget *budget, qint64 bytes) noexcept
{
    return budget ? budget->acquire(bytes) : 0;
}

// Inverted (Adobe) CMYK multiplies straight; plain CMYK is inverted first.
void cmykToRgb(const JSAMPLE *in, uint8_t *out, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // The 127 rounds to nearest: c 200 and k 128 give (25600 + 127) / 255 = 100. Plain inks 55
        // and 127 become the same pair above and so the same red.
        out[0] = uint8_t((c * k + 127) / 255);
        out[1] = uint8_t((m * k + 127) / 255);
        out[2] = uint8_t((y * k + 127) / 255);
    }
}

struct DecodeState {
    jpeg_decompress_struct cinfo;
    JpegGuard guard;
};

// Turns a row of inks to RGB: through the profile, or by the simple multiplication.
// Adobe's inverted inks turned back into plain ones (0 is no ink), in place.
void plainInks(JSAMPLE *inks, JDIMENSION width)
{
    for (JDIMENSION i = 0; i < width * 4; ++i)
        inks[i] = JSAMPLE(255 - inks[i]);
}

// With a profile and inverted inks, the input row itself is overwritten, so it cannot be converted
// a second time.
void convertCmykRow(JSAMPLE *in, uint8_t *out, JDIMENSION width, bool inverted, const SrgbTransform *profile)
{
    if (!profile) {
        cmykToRgb(in, out, width, inverted);
        return;
    }
    if (inverted)
        plainInks(in, width);
    profile->convertCmykRow(in, out, int(width));
}

// Returns 0 on success; on failure state->guard.message says why.
int decodeInto(DecodeState *s, const uint8_t *data, size_t size, JpegScalePlanner *planner, RgbRowSink *sink,
               const JpegLimits *limits, const SrgbTransform *cmykProfile)
{
    j_decompress_ptr cinfo = &s->cinfo;
    installJpegGuard(&s->guard, *limits);
    cinfo->err = &s->guard.err;
    // Errors from here on land in this branch. The jump runs no destructors, so this function
    // keeps only plain values and pointers as locals. The state is zeroed beforehand, so
    // destroying the reader is harmless even if its creation failed.
    if (setjmp(s->guard.jump)) {
        jpeg_destroy_decompress(cinfo);
        return 1;
    }
    createJpegReader(cinfo, &s->guard, limits->maxMemory);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    if (cinfo->image_width == 0 || cinfo->image_height == 0)
        jpegFail(&s->guard, "picture without pixels");
    if (qint64(cinfo->image_width) * cinfo->image_height > limits->maxPixels) {
        std::snprintf(s->guard.message, sizeof s->guard.message, "%ux%u exceeds the limit of %lld pixels",
                      cinfo->image_width, cinfo->image_height, static_cast<long long>(limits->maxPixels));
        std::longjmp(s->guard.jump, 1);
    }
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    if (cmyk && cinfo->num_components != 4)
        jpegFail(&s->guard, "unsupported colour layout");
    if (!cmyk && cinfo->num_components != 1 && cinfo->num_components != 3)
        jpegFail(&s->guard, "unsupported number of colour components");
    // Taken before jpeg_start_decompress, which allocates the large buffers. The amount is kept in
    // the guard so that decodeJpeg can give it back after a failure as well as after success. The
    // compressed bytes are counted too.
    s->guard.reserved =
        reserve(limits->budget, jpegDecodeMemory(cinfo->image_width, cinfo->image_height,
                                                 cinfo->num_components, jpeg_has_multiple_scans(cinfo)) +
                                    qint64(size));
    // libjpeg turns YCCK into CMYK but has no conversion from CMYK to RGB, so four-ink pictures
    // come out as inks and are converted below.
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    cinfo->scale_num = 1;
    cinfo->scale_denom =
        unsigned(planner->scaleDenominator(int(cinfo->image_width), int(cinfo->image_height)));
    jpeg_start_decompress(cinfo);
    // The scaled size is read only now, since jpeg_start_decompress settles it from the scale set
    // above.
    const JDIMENSION width = cinfo->output_width;
    // Rows from the image pool belong to libjpeg and go when the reader is destroyed, so a jump
    // does not leak them.
    JSAMPARRAY decoded = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                     width * JDIMENSION(cinfo->output_components), 1);
    // A sink that takes inks gets them plain and turns them into colours itself (after scaling them).
    const bool inks = cmyk && cmykProfile && sink->beginInks(int(width), int(cinfo->output_height));
    // A separate RGB row is needed only when inks are converted here. Otherwise converted is the
    // decoded row itself, and addRow below serves both cases.
    JSAMPARRAY converted = cmyk && !inks ? (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                                       JPOOL_IMAGE, width * 3, 1)
                                         : decoded;
    if (!inks && !sink->begin(int(width), int(cinfo->output_height)))
        jpegFail(&s->guard, "not enough memory");
    while (cinfo->output_scanline < cinfo->output_height) {
        jpeg_read_scanlines(cinfo, decoded, 1);
        if (inks && cinfo->saw_Adobe_marker)
            plainInks(decoded[0], width);
        else if (cmyk && !inks)
            convertCmykRow(decoded[0], converted[0], width, cinfo->saw_Adobe_marker, cmykProfile);
        sink->addRow(converted[0]);
    }
    // This reads on to the end marker, so a warning or an error can still arise after the last row
    // has reached the sink.
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return 0;
}

// Compressed bytes go to a malloc'd block owned by the caller's state, so a longjmp never loses it.
struct MemoryDestination {
    // Must stay the first member: the callbacks cast libjpeg's pointer to it back to the whole
    // MemoryDestination.
    jpeg_destination_mgr pub;
    unsigned char *data;
    size_t capacity;
    size_t size;
};

void destinationInit(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<MemoryDestination *>(cinfo->dest);
    d->pub.next_output_byte = d->data;
    d->pub.free_in_buffer = d->capacity;
}

// libjpeg calls this when the block is full, so all of capacity counts as written. Growing from
// 16384 to 32768 continues at byte 16384 with 16384 free. If realloc fails, the old block is still
// in d->data and encodeJpeg frees it.
boolean destinationGrow(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<MemoryDestination *>(cinfo->dest);
    const size_t grown = d->capacity * 2;
    auto *bigger = static_cast<unsigned char *>(std::realloc(d->data, grown));
    if (!bigger)
        jpegFail(jpegGuardOf(reinterpret_cast<j_common_ptr>(cinfo)), "not enough memory");
    d->data = bigger;
    d->pub.next_output_byte = bigger + d->capacity;
    d->pub.free_in_buffer = grown - d->capacity;
    d->capacity = grown;
    return TRUE;
}

void destinationTerm(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<MemoryDestination *>(cinfo->dest);
    // The unused tail is taken off: 16384 bytes with 384 free leave a size of 16000.
    d->size = d->capacity - d->pub.free_in_buffer;
}

struct EncodeState {
    jpeg_compress_struct cinfo;
    JpegGuard guard;
    MemoryDestination dest;
};

int encodeInto(EncodeState *s, const RgbImage *image, int quality, const QByteArray *comment)
{
    j_compress_ptr cinfo = &s->cinfo;
    installJpegGuard(&s->guard, JpegLimits{});
    cinfo->err = &s->guard.err;
    if (setjmp(s->guard.jump)) {
        jpeg_destroy_compress(cinfo);
        return 1;
    }
    jpeg_create_compress(cinfo);
    // The destination is set after jpeg_create_compress, which clears the structure apart from its
    // error handler.
    s->dest.pub.init_destination = destinationInit;
    s->dest.pub.empty_output_buffer = destinationGrow;
    s->dest.pub.term_destination = destinationTerm;
    cinfo->dest = &s->dest.pub;
    cinfo->image_width = JDIMENSION(image->width);
    cinfo->image_height = JDIMENSION(image->height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    // The defaults depend on the input colour space set above and include a quality of their own,
    // so the requested quality must follow them.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    // Markers may be written only between the start and the first row. libjpeg refuses one of more
    // than 65533 bytes, which makes the encoding fail.
    if (!comment->isEmpty())
        jpeg_write_marker(cinfo, JPEG_COM, reinterpret_cast<const JOCTET *>(comment->constData()),
                          unsigned(comment->size()));
    while (cinfo->next_scanline < cinfo->image_height) {
        // libjpeg's row type is not const, but the encoder only reads the pixels.
        JSAMPROW row = const_cast<JSAMPROW>(image->row(int(cinfo->next_scanline)));
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return 0;
}

} // namespace

// Sides are rounded up to whole 8-pixel blocks. For 100 x 50 with 3 components, 13 x 7 = 91 blocks
// need 34944 bytes of coefficients if the whole picture is buffered. The rows add 19200 + 1048576,
// for a total of 1102720.
qint64 jpegDecodeMemory(qint64 width, qint64 height, int components, bool wholeImageBuffered)
{
    const qint64 blocks = ((width + 7) / 8) * ((height + 7) / 8);
    // Whole-picture coefficients: 64 of 2 bytes per block and component (subsampled ones need less).
    const qint64 coefficients = wholeImageBuffered ? blocks * 128 * components : 0;
    // Row buffers of a few block rows, plus libjpeg's tables.
    const qint64 rows = width * components * 16 * 4 + (1 << 20);
    return coefficients + rows;
}

JpegDecodeResult decodeJpeg(const uint8_t *data, size_t size, JpegScalePlanner &planner, RgbRowSink &sink,
                            const JpegLimits &limits, const SrgbTransform *cmykProfile)
{
    auto *state = static_cast<DecodeState *>(std::calloc(1, sizeof(DecodeState)));
    if (!state)
        return {false, 0, QStringLiteral("not enough memory")};
    JpegDecodeResult result;
    result.ok = decodeInto(state, data, size, &planner, &sink, &limits, cmykProfile) == 0;
    result.warnings = state->guard.warnings;
    // Both signs are required: data that merely lacks its end marker sets only one of them and is
    // not reported as cut short.
    result.endedEarly = state->guard.endedEarly == (kDataRanOut | kScanCutShort);
    result.reservedBytes = state->guard.reserved;
    if (limits.budget)
        limits.budget->release(state->guard.reserved);
    if (!result.ok)
        result.error = QString::fromUtf8(state->guard.message);
    std::free(state);
    return result;
}

QByteArray encodeJpeg(const RgbImage &image, int quality, QString *error, const QByteArray &comment)
{
    auto *state = static_cast<EncodeState *>(std::calloc(1, sizeof(EncodeState)));
    if (!state) {
        if (error)
            *error = QStringLiteral("not enough memory");
        return {};
    }
    // A first guess of half a byte per pixel plus 16384: 1000 x 800 starts with 416384 bytes.
    // destinationGrow doubles it when that is too little.
    state->dest.capacity = 16384 + size_t(image.width) * size_t(image.height) / 2;
    state->dest.data = static_cast<unsigned char *>(std::malloc(state->dest.capacity));
    QByteArray out;
    if (!state->dest.data) {
        if (error)
            *error = QStringLiteral("not enough memory");
    } else if (encodeInto(state, &image, quality, &comment) == 0) {
        // Copies the bytes, so the malloc'd block can be freed below.
        out = QByteArray(reinterpret_cast<const char *>(state->dest.data), qsizetype(state->dest.size));
    } else if (error) {
        *error = QString::fromUtf8(state->guard.message);
    }
    std::free(state->dest.data);
    std::free(state);
    return out;
}
