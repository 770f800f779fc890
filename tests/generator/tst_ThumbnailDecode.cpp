// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/DecodeBudget.h"
#include "media/ExifOrientation.h"
#include "media/JpegCodec.h"
#include "media/Resampler.h"
#include "generator/ThumbnailMarker.h"
#include "generator/ThumbnailRender.h"
#include "support/ThumbFixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#include <ctime>
#include <unistd.h>

using namespace ThumbFixtures;

namespace
{

// Answers with the denominator it was built with, whatever two sizes it is asked about, so a test
// sets the reduction itself. With m_d = 8 a decode runs at one eighth even where
// chooseScaleDenominator would pick something else.
class FixedScale final : public JpegScalePlanner
{
public:
    explicit FixedScale(int d) : m_d(d) {}
    int scaleDenominator(int, int) noexcept override { return m_d; }

private:
    int m_d;
};

// Gathers decoded rows into one RgbImage. begin has to come first: addRow takes its row length
// from image.width, so without it the count of copied bytes would be wrong. begin also drops the
// pixels of an earlier decode, which lets enforcesItsLimits pass the same sink to one decode after
// another.
class Collect final : public RgbRowSink
{
public:
    bool begin(int w, int h) noexcept override
    {
        image.width = w;
        image.height = h;
        image.pixels.clear();
        return true;
    }
    // Reads exactly width * 3 bytes from rgb and copies them, so the decoder may reuse its row
    // buffer as soon as this returns.
    void addRow(const uint8_t *rgb) noexcept override
    {
        image.pixels.insert(image.pixels.end(), rgb, rgb + image.width * 3);
    }
    RgbImage image;
};

// Runs decodeJpeg over the bytes in memory. The planner lives on this stack frame, which is enough
// because decodeJpeg delivers its rows and its result before it returns. Without further arguments
// the decode is full size under the default limits.
JpegDecodeResult decode(const QByteArray &data, RgbRowSink &sink, int denominator = 1,
                        const JpegLimits &limits = {})
{
    FixedScale scale(denominator);
    return decodeJpeg(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()), scale, sink,
                      limits);
}

// Counts just the time the calling thread spends on a processor, so sleeping or being preempted
// does not advance it. The parts are joined in microseconds: 1 s and 500,000,000 ns give 1,000,000
// + 500,000 = 1,500,000.
long long threadCpuMicroseconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1'000'000LL + ts.tv_nsec / 1000;
}

// Takes its time over every row: sleeping, as a decoder does while a busy machine runs others, or
// working, as a decoder does over a costly picture. Both are measured, so the load does not matter.
class PacedSink final : public RgbRowSink
{
public:
    PacedSink(bool working, int microsecondsPerRow) : m_working(working), m_perRow(microsecondsPerRow) {}
    bool begin(int, int) noexcept override { return true; }
    void addRow(const uint8_t *) noexcept override
    {
        // A sleeping row costs wall-clock time but next to no CPU time, which is the difference
        // deadlineCountsCpuTimeOnly relies on.
        if (!m_working) {
            ::usleep(useconds_t(m_perRow));
            return;
        }
        // The end is set on the thread's CPU clock, not the wall clock. If the system runs other
        // threads in between, the loop simply lasts longer, and the row still burns its full
        // m_perRow microseconds.
        const long long until = threadCpuMicroseconds() + m_perRow;
        while (threadCpuMicroseconds() < until) {
        }
    }

private:
    bool m_working;
    int m_perRow;
};

RgbImage stripes(int width, int height) // alternating black and white columns
{
    RgbImage image;
    image.width = width;
    image.height = height;
    // Widening the width first makes the whole product a size_t, so a large picture does not
    // overflow int.
    image.pixels.resize(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::fill_n(image.row(y) + x * 3, 3, uint8_t(x % 2 ? 255 : 0));
    return image;
}

// Takes a whole picture through the order a Resampler needs: begin with the source size, each row
// once from top to bottom, then finish. When begin refuses the size, no row is fed and a default
// RgbImage comes back.
RgbImage resample(const RgbImage &in, int w, int h, bool soften = false)
{
    Resampler r(w, h, soften);
    if (!r.begin(in.width, in.height))
        return {};
    for (int y = 0; y < in.height; ++y)
        r.addRow(in.row(y));
    return r.finish();
}

} // namespace

// Checks the steps from JPEG bytes to finished thumbnail, first one at a time and then together
// through renderThumbnail. The fixtures build most of the pictures in memory; they are decoded
// into a sink or fed to a Resampler, and the result is compared with sizes, pixels or messages
// worked out here. A slot with a _data partner runs once per row of that table. The slots share no
// state, so each can run alone, and a failed check ends just the slot or row it stands in.
class TestThumbnailDecode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The loop gives sixteen rows, each of the eight orientations in both byte orders, and four
    // more rows cover input from which no orientation can be taken. Those must give 1, upright,
    // rather than an error.
    void readsExifOrientation_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("orientation");
        for (int o = 1; o <= 8; ++o) {
            Jpeg how;
            how.orientation = o;
            QTest::addRow("Motorola %d", o) << jpeg(solidPicture({16, 8}, Qt::red), how) << o;
            how.bigEndianExif = false;
            QTest::addRow("Intel %d", o) << jpeg(solidPicture({16, 8}, Qt::red), how) << o;
        }
        // In a big-endian TIFF entry the tag 0x0112 takes two bytes, the type two, the count four,
        // and then comes the value. Offset 9 from the tag is thus the low byte of the value, and
        // 0x0006 becomes 0x0009. The search pattern needs its explicit length of 4 because it
        // contains a zero byte.
        QByteArray oddValue = jpeg(solidPicture({16, 8}, Qt::red), Jpeg{6});
        oddValue[oddValue.indexOf(QByteArray("\x01\x12\x00\x03", 4)) + 9] = 9; // not an orientation
        QTest::newRow("value 9 counts as upright") << oddValue << 1;
        QTest::newRow("no EXIF") << jpeg(solidPicture({16, 8}, Qt::red)) << 1;
        QTest::newRow("cut inside the EXIF block")
            << jpeg(solidPicture({16, 8}, Qt::red), Jpeg{6}).left(40) << 1;
        QTest::newRow("not a JPEG") << QByteArray("hello there, not a jpeg") << 1;
    }
    void readsExifOrientation()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, orientation);
        QCOMPARE(
            jpegFileOrientation(reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size())),
            orientation);
    }

    void shrinksOnLoadOnlyAsFarAsQualityAllows_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<int>("denominator");
        QTest::newRow("50 %: the DCT hits it exactly") << QSize(4000, 3000) << QSize(2000, 1500) << 2;
        QTest::newRow("25 %: exactly") << QSize(4000, 3000) << QSize(1000, 750) << 4;
        // An inexact reduction has to leave at least twice the target for the resampler. One
        // quarter gives 1000 x 750, enough for 2 * 400 = 800; one eighth gives 500 and falls
        // short, so 4 is the answer.
        QTest::newRow("10 %: at least twice the target") << QSize(4000, 3000) << QSize(400, 300) << 4;
        QTest::newRow("20 %") << QSize(4000, 3000) << QSize(800, 600) << 2;
        // Half size would leave 2000 columns where twice the target is 2666, and it does not hit
        // the target exactly either, so no reduction is allowed.
        QTest::newRow("33 %: full decode") << QSize(4000, 3000) << QSize(1333, 1000) << 1;
        // Half of 801 x 601 is rounded up to 401 x 301, one pixel more than the target each way.
        // That still counts as a hit, or odd-sized pictures at 50 % would need a full decode.
        QTest::newRow("odd size, 50 %") << QSize(801, 601) << QSize(400, 300) << 2;
        QTest::newRow("tiny target") << QSize(4000, 3000) << QSize(100, 75) << 8;
        QTest::newRow("enlarging") << QSize(64, 48) << QSize(200, 100) << 1;
        // The side that shrinks least decides. The width would allow 8, since 500 is more than 2 *
        // 100, but half the height is 1500, already below the 2000 rows wanted.
        QTest::newRow("one side squeezed") << QSize(4000, 3000) << QSize(100, 2000) << 1;
    }
    void shrinksOnLoadOnlyAsFarAsQualityAllows()
    {
        QFETCH(QSize, stored);
        QFETCH(QSize, target);
        QFETCH(int, denominator);
        QCOMPARE(chooseScaleDenominator(stored, target), denominator);
    }

    void filtersInsteadOfPickingPixels()
    {
        // Nearest-pixel sampling of 1-pixel stripes gives all black or all white; a filter gives grey.
        const RgbImage out = resample(stripes(400, 10), 100, 10);
        QCOMPARE(out.width, 100);
        // Four source columns, two black and two white, fall on each output column, so the mean is
        // 127.5. Five columns at either side are left out, because the filter there lacks some of
        // its neighbours.
        for (int x = 5; x < 95; ++x)
            QVERIFY2(qAbs(int(out.row(5)[x * 3]) - 128) <= 6, qPrintable(QString::number(out.row(5)[x * 3])));
    }

    void softensOnlyWhatTheDctReduced()
    {
        const RgbImage in = stripes(16, 8);
        // Without softening, an equal size must be a plain copy. Any filtering would already show
        // on these stripes.
        QCOMPARE(resample(in, 16, 8).pixels, in.pixels); // same size, nothing to do: kept exactly
        const RgbImage soft = resample(in, 16, 8, true);
        // With weights 20, 216 and 20 out of 256, a white column becomes (216 * 255 + 128) >> 8 =
        // 215 and a black one (20 * 510 + 128) >> 8 = 40. The pass down the columns changes
        // nothing, because the rows are all alike.
        for (int x = 1; x < 15; ++x) { // the finest detail is rounded off, not removed
            const int v = soft.row(4)[x * 3];
            QVERIFY2(x % 2 ? (v > 180 && v < 250) : (v > 5 && v < 75), qPrintable(QString::number(v)));
        }
    }

    // The softening after a DCT reduction is [20 216 20] / 256 across, rounded, then down, rounded, each
    // edge pixel standing in for its missing neighbour; worked out here the plain way, pixel by pixel, on
    // noise, for the smallest pictures it softens and for wider ones, colours and inks.
    void softensAsTheThreeTapFilter_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("channels");
        QTest::newRow("two by two") << QSize(2, 2) << 3;
        QTest::newRow("two rows") << QSize(37, 2) << 3;
        QTest::newRow("two columns") << QSize(2, 23) << 4;
        QTest::newRow("narrow") << QSize(7, 5) << 3;
        QTest::newRow("odd width") << QSize(61, 19) << 3;
        QTest::newRow("odd width, inks") << QSize(61, 19) << 4;
        QTest::newRow("even width, inks") << QSize(64, 9) << 4;
    }
    void softensAsTheThreeTapFilter()
    {
        QFETCH(QSize, size);
        QFETCH(int, channels);
        const int w = size.width(), h = size.height();
        std::vector<uint8_t> in(size_t(w * h * channels));
        // A fixed seed and unsigned arithmetic, which wraps at 32 bits by definition, give the
        // same noise on every run, so a failure can be repeated. The top byte is taken because the
        // low bits of such a generator repeat after short periods.
        uint32_t seed = 777;
        for (uint8_t &v : in)
            v = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
        // Clamping the coordinates makes an edge pixel its own missing neighbour: x = -1 reads
        // column 0 and x = w reads column w - 1. That holds for a width or height of 2 as well.
        const auto at = [&](const std::vector<uint8_t> &p, int x, int y, int c) {
            return int(p[size_t((qBound(0, y, h - 1) * w + qBound(0, x, w - 1)) * channels + c)]);
        };
        // The weights add up to 256, so the shift by 8 divides by their sum and the 128 rounds to
        // nearest. A flat area keeps its value, and the largest result is (255 * 256 + 128) >> 8 =
        // 255, which fits a byte.
        const auto tap = [](int before, int here, int after) {
            return (20 * (before + after) + 216 * here + 128) >> 8;
        };
        // Two buffers are needed. Each pass must read values its own output has not touched, and
        // the second pass starts from the already rounded result of the first. Rounding once at
        // the end would give other bytes.
        std::vector<uint8_t> across(in.size()), expected(in.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c)
                    across[size_t((y * w + x) * channels + c)] =
                        uint8_t(tap(at(in, x - 1, y, c), at(in, x, y, c), at(in, x + 1, y, c)));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c)
                    expected[size_t((y * w + x) * channels + c)] =
                        uint8_t(tap(at(across, x, y - 1, c), at(across, x, y, c), at(across, x, y + 1, c)));
        // Source and target sizes are equal, so the softening is the one thing that changes the
        // pixels and the comparison can be exact.
        Resampler r(w, h, true, channels);
        QVERIFY(r.begin(w, h));
        for (int y = 0; y < h; ++y)
            r.addRow(in.data() + size_t(y * w * channels));
        const std::vector<uint8_t> out = r.finishPixels();
        QCOMPARE(out.size(), expected.size());
        // Stops at the first byte that differs and names its row. With 61 pixels of 4 channels a
        // row has 244 bytes, so byte 500 is reported in row 2.
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] != expected[i])
                QFAIL(qPrintable(QString("byte %1 (row %2): %3, expected %4")
                                     .arg(i)
                                     .arg(i / size_t(w * channels))
                                     .arg(out[i])
                                     .arg(expected[i])));
    }

    // CMYK inks are scaled before they become colours: each of four channels is filtered exactly as
    // any of three would be.
    void resamplesInksAsColours_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<bool>("soften");
        QTest::newRow("reduced") << QSize(97, 61) << QSize(23, 17) << false;
        QTest::newRow("reduced far") << QSize(300, 41) << QSize(29, 5) << false;
        QTest::newRow("reduced and softened") << QSize(64, 48) << QSize(31, 20) << true;
        QTest::newRow("same size, softened") << QSize(40, 30) << QSize(40, 30) << true;
        QTest::newRow("same size") << QSize(40, 30) << QSize(40, 30) << false;
    }
    // Scales four-channel noise once, then scales two three-channel pictures cut out of the same
    // noise and compares them byte for byte. Leaving out channel 3 checks channels 0 to 2, leaving
    // out channel 0 checks 1 to 3, so between them the two rounds reach all four.
    void resamplesInksAsColours()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(bool, soften);
        std::vector<uint8_t> inks(size_t(from.width() * from.height()) * 4);
        uint32_t seed = 12345;
        for (uint8_t &v : inks)
            v = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
        Resampler four(to.width(), to.height(), soften, 4);
        QVERIFY(four.begin(from.width(), from.height()));
        for (int y = 0; y < from.height(); ++y)
            four.addRow(inks.data() + size_t(y * from.width()) * 4);
        const std::vector<uint8_t> scaled = four.finishPixels();
        QCOMPARE(scaled.size(), size_t(to.width() * to.height()) * 4);
        for (const int skipped : {3, 0}) { // C, M, Y as RGB; then M, Y, K
            RgbImage three;
            three.width = from.width();
            three.height = from.height();
            for (size_t i = 0; i < inks.size(); i += 4)
                for (int c = 0; c < 4; ++c)
                    if (c != skipped)
                        three.pixels.push_back(inks[i + size_t(c)]);
            const RgbImage expected = resample(three, to.width(), to.height(), soften);
            // c runs over the four channels and k over the three that were kept, so k moves on
            // just when a channel is compared. With channel 0 skipped, c = 1, 2, 3 meet k = 0, 1,
            // 2.
            for (size_t p = 0; p < size_t(to.width() * to.height()); ++p)
                for (int c = 0, k = 0; c < 4; ++c)
                    if (c != skipped)
                        QCOMPARE(scaled[p * 4 + size_t(c)], expected.pixels[p * 3 + size_t(k++)]);
        }
    }

    // A picture cut short: the rows that never came are black (no ink), the ones that did are kept, and
    // the resampler can be begun again for the next picture.
    void rowsNeverDeliveredStayBlack_data()
    {
        QTest::addColumn<QSize>("to");
        QTest::addColumn<int>("channels");
        QTest::newRow("same size") << QSize(40, 30) << 3;
        QTest::newRow("same size, inks") << QSize(40, 30) << 4;
        QTest::newRow("reduced") << QSize(20, 15) << 3;
    }
    void rowsNeverDeliveredStayBlack()
    {
        QFETCH(QSize, to);
        QFETCH(int, channels);
        const QSize from(40, 30);
        const std::vector<uint8_t> white(size_t(from.width() * channels), 255);
        Resampler r(to.width(), to.height(), false, channels);
        // The same Resampler takes the complete picture first and the cut one second. White pixels
        // left in its buffers by the first round would therefore show up below the ten rows of the
        // second.
        for (const int delivered : {from.height(), from.height() / 3}) {
            QVERIFY(r.begin(from.width(), from.height()));
            for (int y = 0; y < delivered; ++y)
                r.addRow(white.data());
            const std::vector<uint8_t> out = r.finishPixels();
            QCOMPARE(out.size(), size_t(to.width() * to.height() * channels));
            const size_t rowBytes = size_t(to.width() * channels);
            QCOMPARE(int(out.front()), 255);
            QCOMPARE(int(out.back()), delivered == from.height() ? 255 : 0);
            const auto firstBlack = size_t(std::find(out.begin(), out.end(), 0) - out.begin());
            // The check starts two rows after the one holding the first black byte, which leaves
            // room for the filter's blend. At the same size with 3 channels a row has 120 bytes
            // and 10 rows arrive, so the first zero is at byte 1200, in row 10, and everything
            // from row 12 on must be 0.
            if (delivered < from.height()) // past the rows' reach (and their filter's): nothing but black
                QVERIFY(std::all_of(out.begin() + qsizetype(firstBlack / rowBytes * rowBytes) +
                                        qsizetype(rowBytes) * 2,
                                    out.end(), [](uint8_t v) { return v == 0; }));
        }
    }

    void keepsFlatColoursFlat_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<bool>("soften");
        QTest::newRow("shrink") << QSize(301, 207) << QSize(40, 31) << false;
        QTest::newRow("squeeze one way") << QSize(300, 200) << QSize(300, 20) << false;
        QTest::newRow("enlarge") << QSize(10, 7) << QSize(97, 55) << false;
        QTest::newRow("same size") << QSize(33, 21) << QSize(33, 21) << false;
        QTest::newRow("after a DCT reduction") << QSize(33, 21) << QSize(33, 21) << true;
        // A halved size is rounded up, so the decoder can hand over one pixel more than the
        // target: 67 columns give 34 where 33 are wanted. Scaling and softening then both apply.
        QTest::newRow("after a DCT reduction, off by a pixel") << QSize(34, 21) << QSize(33, 21) << true;
    }
    void keepsFlatColoursFlat()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(bool, soften);
        RgbImage in;
        in.width = from.width();
        in.height = from.height();
        // The three values lie near the top, near the bottom and in the middle of the range, where
        // overshoot, undershoot and a rounding drift would each be seen.
        for (int i = 0; i < from.width() * from.height(); ++i)
            in.pixels.insert(in.pixels.end(), {250, 3, 128});
        const RgbImage out = resample(in, to.width(), to.height(), soften);
        QCOMPARE(QSize(out.width, out.height), to);
        for (size_t i = 0; i < out.pixels.size(); i += 3) {
            QVERIFY(qAbs(out.pixels[i] - 250) <= 1);
            // One upper bound is enough here, because a value that slipped below 0 and wrapped
            // round in its byte would read near 255.
            QVERIFY(out.pixels[i + 1] <= 4);
            QVERIFY(qAbs(out.pixels[i + 2] - 128) <= 1);
        }
    }

    void decodesAtTheAskedScale_data()
    {
        // The decoder rounds a reduced size up: 801 / 2 = 400.5 becomes 401, and 601 / 8 = 75.125
        // becomes 76. A caller that needs an exact size must still resample.
        QTest::addColumn<int>("denominator");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1/1") << 1 << QSize(801, 601);
        QTest::newRow("1/2") << 2 << QSize(401, 301);
        QTest::newRow("1/4") << 4 << QSize(201, 151);
        QTest::newRow("1/8") << 8 << QSize(101, 76);
    }
    void decodesAtTheAskedScale()
    {
        QFETCH(int, denominator);
        QFETCH(QSize, size);
        Collect sink;
        const JpegDecodeResult r = decode(jpeg(photoPicture({801, 601})), sink, denominator);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(QSize(sink.image.width, sink.image.height), size);
        QCOMPARE(sink.image.pixels.size(), size_t(size.width() * size.height() * 3));
    }

    void enforcesItsLimits()
    {
        Collect sink;
        // 10001 * 10000 is 100,010,000 pixels, just 10,000 above the limit named in the message.
        JpegDecodeResult r = decode(declaredSizeBomb(10001, 10000), sink);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("10001x10000 exceeds the limit of 100000000 pixels"));

        JpegLimits warningsAllowed; // repeated scans also raise warnings; here the scan count must stop it
        warningsAllowed.maxWarnings = 1'000'000;
        r = decode(scanBomb(120), sink, 8, warningsAllowed);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("too many progressive scans"));

        // A progressive picture keeps all its coefficients: a small memory budget refuses it.
        Jpeg progressive;
        progressive.progressive = true;
        JpegLimits tight;
        // The brightness coefficients alone come to 800 * 800 values of two bytes, 1,280,000
        // bytes, far beyond this budget. Decoding at one eighth does not help, since a progressive
        // decoder must collect the coefficients of the full picture first.
        tight.maxMemory = 200'000;
        r = decode(jpeg(photoPicture({800, 800}), progressive), sink, 8, tight);
        QVERIFY(!r.ok);
        QVERIFY2(!r.error.isEmpty(), "names why");
        QVERIFY(decode(jpeg(photoPicture({800, 800}), progressive), sink, 8).ok); // the usual budget is ample

        // Warnings are counted; a cut picture decodes until the warning budget is spent.
        const QByteArray whole = jpeg(photoPicture({256, 256}));
        r = decode(whole.left(whole.size() / 2), sink);
        QVERIFY(r.ok);
        QVERIFY(r.warnings > 0);
        JpegLimits noWarnings;
        // With a budget of 0 the first warning ends the decode, although the same half file passed
        // a moment ago under the default limits.
        noWarnings.maxWarnings = 0;
        r = decode(whole.left(whole.size() / 2), sink, 1, noWarnings);
        QVERIFY(!r.ok);
    }

    // The deadline is the decoding thread's own CPU time: time spent waiting does not count.
    void deadlineCountsCpuTimeOnly_data()
    {
        QTest::addColumn<bool>("working");
        QTest::addColumn<bool>("ok");
        QTest::newRow("waiting 0.6 s in all, as on a busy machine") << false << true;
        QTest::newRow("working 0.6 s in all") << true << false;
    }
    void deadlineCountsCpuTimeOnly()
    {
        QFETCH(bool, working);
        QFETCH(bool, ok);
        PacedSink sink(working, 10'000); // 60 rows of 10 ms each
        JpegLimits limits;
        // A third of the 600 ms the rows take together. The working sink uses that up after about
        // 20 rows, while the sleeping one hardly touches it, so small differences in machine speed
        // do not change either result.
        limits.maxCpuMilliseconds = 200;
        const JpegDecodeResult r = decode(jpeg(photoPicture({80, 60})), sink, 1, limits);
        QCOMPARE(r.ok, ok);
        if (!ok)
            QVERIFY2(r.error.contains("CPU time"), qPrintable(r.error));
    }

    // Checks that a request which does not fit blocks until room is given back. acquire returns
    // the amount granted, which can be less than was asked, and it is that amount which has to go
    // to release.
    void budgetWaitsForRoom()
    {
        DecodeBudget whole(1000);
        QCOMPARE(whole.acquire(5000), 1000); // more than the whole is capped to it
        DecodeBudget budget(1000);
        const qint64 first = budget.acquire(700);
        // Written by the second thread and read by this one while both run, hence atomic.
        std::atomic<bool> secondGotIn = false;
        std::thread second([&] {
            budget.release(budget.acquire(600));
            secondGotIn = true;
        });
        ::usleep(100'000);
        QVERIFY(!secondGotIn); // 700 + 600 does not fit: it waits rather than failing
        budget.release(first);
        // The thread works on budget and secondGotIn by reference, so it must have ended before
        // either is looked at for the last time or goes out of scope.
        second.join();
        QVERIFY(secondGotIn);
        // The 600 came in after the 700 had gone back. Had both been held together, the peak would
        // be 1300.
        QCOMPARE(budget.peak(), 700);
        QCOMPARE(budget.inUse(), 0);
    }

    // Two progressive pictures that together need more than the budget are never decoded at once.
    void decodersShareOneBudget()
    {
        Jpeg progressive;
        progressive.progressive = true;
        const QByteArray picture = jpeg(photoPicture({400, 300}), progressive);
        // One decode reserves the decoder's own memory plus the size of the compressed file.
        // reservedBytes and the peak are compared with this sum below.
        const qint64 need = jpegDecodeMemory(400, 300, 3, true) + picture.size();
        // 400 * 300 / 64 = 1875 blocks for each of three components, at 64 coefficients of two
        // bytes, make 5625 * 128 = 720,000 bytes.
        QVERIFY(need > 400 * 300 / 64 * 3 * 128); // every coefficient of the picture
        // One and a half times the need lets one decoder in but not two, so the second has to wait
        // for the first.
        DecodeBudget budget(need * 3 / 2);
        JpegLimits limits;
        limits.budget = &budget;
        JpegDecodeResult results[2];
        std::thread decoders[2];
        // i is captured by value because the loop moves on while the threads run. Each thread
        // writes its own element of results, so no lock is needed, and the elements are read after
        // both joins.
        for (int i = 0; i < 2; ++i)
            decoders[i] = std::thread([&, i] {
                PacedSink sink(false, 2'000); // slow enough for the two to meet
                results[i] = decode(picture, sink, 1, limits);
            });
        for (std::thread &t : decoders)
            t.join();
        for (const JpegDecodeResult &r : results) {
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(r.reservedBytes, need);
        }
        // A peak of exactly one need shows that the reservations never overlapped, and 0 in use
        // shows that both were returned.
        QCOMPARE(budget.peak(), need);
        QCOMPARE(budget.inUse(), 0);
    }

    void thumbnailsCarryOurMarker()
    {
        // A name with a blank, a percent sign and a letter beyond ASCII.
        const QByteArray name("my caf\xC3\xA9 100%.jpg");
        // The two times are beyond 2^53, so a detour through double would change their last
        // digits. The marker has to bring them back exactly.
        const PictureStamp stamp{123456, 1'796'909'041'612'713'316, 1'796'909'042'000'000'001, 987654321,
                                 name};
        const RenderedThumbnail t =
            renderThumbnail(jpeg(photoPicture({200, 100})), ThumbnailRequest{100, 0, 0}, stamp);
        QVERIFY2(t.ok(), qPrintable(t.error));
        // The marker takes its fields in another order than the stamp, with the target size in
        // third place. Most are plain integers, so a swapped pair would still compile.
        const ThumbnailMarker expected{stamp.bytes,   stamp.mtimeNs, QSize(100, 50),
                                       stamp.ctimeNs, stamp.inode,   name};
        QCOMPARE(findThumbnailMarker(t.jpeg), std::optional(expected));
        QTemporaryDir dir;
        const QString ownName = QFile::decodeName("sm_" + name);
        QVERIFY(writeFile(dir.filePath(ownName), t.jpeg));
        QCOMPARE(readThumbnailMarker(dir.filePath(ownName)), std::optional(expected));
        QVERIFY(isOwnThumbnail(dir.filePath(ownName)));
        // A copy under another name carries the marker, but is no thumbnail of ours.
        QVERIFY(writeFile(dir.filePath("sm_holiday.jpg"), t.jpeg));
        QVERIFY(readThumbnailMarker(dir.filePath("sm_holiday.jpg")).has_value());
        QVERIFY(!isOwnThumbnail(dir.filePath("sm_holiday.jpg")));
        // madeFor expects the thumbnail's file name. The picture's own name, without sm_, must not
        // match, or a picture could pass for its own thumbnail.
        QVERIFY(!expected.madeFor(QFile::decodeName(name)));
        QCOMPARE(QImage::fromData(t.jpeg, "JPEG").size(), QSize(100, 50)); // still an ordinary JPEG
    }

    void markerIsOursAlone_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray photo = jpeg(photoPicture({40, 30}));
        // Puts a JPEG comment segment right behind the two-byte start marker. The length is
        // big-endian and counts its own two bytes, hence size + 2: "made with love" has 14
        // characters and gets 00 10. The photo is copied first because insert changes the array it
        // is called on.
        const auto withComment = [&](const QByteArray &text) {
            QByteArray segment("\xFF\xFE", 2);
            segment += char((text.size() + 2) >> 8);
            segment += char((text.size() + 2) & 0xFF);
            return QByteArray(photo).insert(2, segment + text);
        };
        QTest::newRow("a camera's photo") << photo;
        QTest::newRow("another comment") << withComment("made with love");
        QTest::newRow("our tag, fields missing") << withComment("Tessaloom thumbnail");
        QTest::newRow("our tag, a field bent")
            << withComment("Tessaloom thumbnail source-bytes=1 source-mtime-ns=x size=2x3");
        QTest::newRow("our comment after the scan starts") << QByteArray(photo).insert(
            photo.size() - 2,
            ThumbnailMarker{1, 2, QSize(3, 4), 5, 6, "x.jpg"}.commentText().prepend("\xFF\xFE\x00\x72"));
        QTest::newRow("the older marker, naming no picture")
            << withComment("Tessaloom thumbnail source-bytes=1 source-mtime-ns=2 size=3x4");
        QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::newRow("empty") << QByteArray();
    }
    void markerIsOursAlone()
    {
        QFETCH(QByteArray, file);
        QCOMPARE(findThumbnailMarker(file), std::nullopt);
        QTemporaryDir dir;
        // The file gets a proper thumbnail name, so a refusal can come from its content alone. The
        // reader that opens files must agree with the one that works on bytes.
        QVERIFY(writeFile(dir.filePath("sm_x.jpg"), file));
        QCOMPARE(readThumbnailMarker(dir.filePath("sm_x.jpg")), std::nullopt);
    }

    // Bad input comes back as a result with a message, for the decoder and for the whole rendering
    // alike. Empty input counts as bad too.
    void reportsErrorsAsText()
    {
        Collect sink;
        const JpegDecodeResult r = decode(QByteArray("no jpeg here at all"), sink);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains("JPEG"), qPrintable(r.error));
        const RenderedThumbnail t = renderThumbnail(QByteArray(), ThumbnailRequest{});
        QVERIFY(!t.ok());
        QVERIFY(!t.error.isEmpty());
    }

    void encodesWhatItIsGiven()
    {
        RgbImage image = stripes(64, 32);
        const QByteArray data = encodeJpeg(image, 90);
        const QImage back = QImage::fromData(data, "JPEG");
        QCOMPARE(back.size(), QSize(64, 32));
        // Quality 90 scales the standard table by 200 - 2 * 90 = 20 percent, and its first entry
        // 16 becomes (16 * 20 + 50) / 100 = 3 in whole numbers. Another quality would give a
        // different table.
        QCOMPARE(facts(data).firstLumaQuant, 3);
        QVERIFY(facts(data).baseline);
    }
};

// Starts a QCoreApplication, so no display is needed. The moc output is included below because the
// Q_OBJECT class is defined in this .cpp and has no header for moc to read.
QTEST_GUILESS_MAIN(TestThumbnailDecode)
#include "tst_ThumbnailDecode.moc"
