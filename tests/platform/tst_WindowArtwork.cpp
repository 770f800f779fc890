// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

// The skins and sounds of the message, progress, About and splash windows, as the build made them.
class TestWindowArtwork : public QObject
{
    Q_OBJECT

private:
    // The colour of the cut-out parts. It carries full alpha because QImage::pixel() gives alpha
    // 255 for the RGB32 images compared with it.
    static constexpr QRgb Black = 0xff000000;
    static constexpr QRgb Edge = 0xff343a48; // the outline the shared style draws

    // Black pixels that the outside cannot reach would cut holes into a window.
    static int unreachableBlack(const QImage &skin)
    {
        // Floods black from the border through the four direct neighbours; black left unseen
        // afterwards is a hole. A single black pixel at 5,5 inside a solid window gives 1. Black
        // that touches the outer part only at a corner counts as a hole too, since diagonals are
        // not followed.
        const int w = skin.width(), h = skin.height();
        std::vector<char> seen(size_t(w * h), 0);
        std::vector<QPoint> todo;
        auto push = [&](int x, int y) {
            // The bounds are tested first, so the neighbours of border pixels can be pushed
            // unchecked.
            if (x >= 0 && y >= 0 && x < w && y < h && !seen[size_t(y * w + x)] && skin.pixel(x, y) == Black) {
                // Marked on entry and not when taken out, so a pixel enters the list only once and
                // the loop below ends.
                seen[size_t(y * w + x)] = 1;
                todo.push_back(QPoint(x, y));
            }
        };
        // The flood starts from all four sides, so cut-out corners that do not touch each other
        // are each reached.
        for (int x = 0; x < w; ++x) {
            push(x, 0);
            push(x, h - 1);
        }
        for (int y = 0; y < h; ++y) {
            push(0, y);
            push(w - 1, y);
        }
        while (!todo.empty()) {
            const QPoint p = todo.back();
            todo.pop_back();
            push(p.x() + 1, p.y());
            push(p.x() - 1, p.y());
            push(p.x(), p.y() + 1);
            push(p.x(), p.y() - 1);
        }
        int holes = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                holes += skin.pixel(x, y) == Black && !seen[size_t(y * w + x)];
        return holes;
    }

    // The defaults double as the answer for a file that readWav() refuses: format 0 then fails the
    // first check on it in sounds(), before anything is divided by the rate.
    struct Wav {
        quint16 format = 0, channels = 0, bits = 0;
        quint32 rate = 0;
        std::vector<qint16> samples;
    };

    // Walks the RIFF chunks by their lengths, so the format and the samples are found even when
    // other chunks stand between them.
    static Wav readWav(const QByteArray &bytes)
    {
        Wav wav;
        if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
            return wav;
        int at = 12;
        while (at + 8 <= bytes.size()) {
            const QByteArray id = bytes.mid(at, 4);
            const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
            const char *body = bytes.constData() + at + 8;
            // The length comes from the file; widening it to 64 bits keeps the sum from wrapping.
            // A chunk that runs past the end voids the whole result, samples already read
            // included.
            if (at + 8 + qint64(size) > bytes.size())
                return Wav{};
            if (id == "fmt ") {
                wav.format = qFromLittleEndian<quint16>(body);
                wav.channels = qFromLittleEndian<quint16>(body + 2);
                wav.rate = qFromLittleEndian<quint32>(body + 4);
                wav.bits = qFromLittleEndian<quint16>(body + 14);
            } else if (id == "data") {
                // Reads 16-bit samples whatever the format chunk says, channels interleaved. A
                // data chunk of 5 bytes gives 2 samples, its last byte left over.
                for (quint32 i = 0; i + 1 < size; i += 2)
                    wav.samples.push_back(qFromLittleEndian<qint16>(body + i));
            }
            // Chunks are padded to an even length that the size field does not count: a size of 5
            // moves on by 8 + 5 + 1 = 14 bytes.
            at += 8 + int(size) + int(size % 2);
        }
        return wav;
    }

private Q_SLOTS:
    void skins_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("cutOut");
        QTest::addColumn<QList<QPoint>>("kept"); // points that must stay part of the window
        // For this window of 384 by 64 the points are the centre, one near each end and one just
        // below the top edge, so a cut-out that grows too far inwards is caught on either side.
        QTest::newRow("message") << "prompt2_skin.png" << QSize(384, 64) << true
                                 << QList<QPoint>{{192, 32}, {3, 32}, {380, 32}, {192, 1}};
        QTest::newRow("progress") << "guager_skin.png" << QSize(350, 50) << true
                                  << QList<QPoint>{{175, 26}, {2, 25}, {347, 25}};
        QTest::newRow("about") << "splash_skin.png" << QSize(367, 233) << false
                               << QList<QPoint>{{0, 0}, {366, 232}, {183, 116}};
        QTest::newRow("start-up splash") << "ondrelsplash_skin.png" << QSize(312, 301) << true
                                         << QList<QPoint>{{156, 2}, {156, 150}, {2, 175}, {309, 175}};
        QTest::newRow("frame grabber") << "grabber_skin.png" << QSize(561, 390) << true
                                       << QList<QPoint>{{280, 2}, {346, 170}, {2, 195}, {558, 195}};
    }
    void skins()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(bool, cutOut);
        QFETCH(QList<QPoint>, kept);
        // RGB32 drops the alpha channel, so only the colour decides what is cut out.
        const QImage skin = QImage(DataFiles::path(file)).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!skin.isNull(), qPrintable(DataFiles::path(file)));
        QCOMPARE(skin.size(), size);
        for (const QPoint &p : std::as_const(kept))
            QVERIFY2(skin.pixel(p) != Black, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        int black = 0;
        for (int y = 0; y < skin.height(); ++y) {
            for (int x = 0; x < skin.width(); ++x) {
                if (skin.pixel(x, y) == Black) {
                    ++black;
                    continue;
                }
                // Drawn without antialiasing: next to a cut-out pixel there is only the hard outline.
                const bool besideCut = (x > 0 && skin.pixel(x - 1, y) == Black) ||
                                       (x + 1 < skin.width() && skin.pixel(x + 1, y) == Black) ||
                                       (y > 0 && skin.pixel(x, y - 1) == Black) ||
                                       (y + 1 < skin.height() && skin.pixel(x, y + 1) == Black);
                // Only the four direct neighbours count; a pixel that meets the cut-out just at a
                // corner may have another colour.
                if (besideCut)
                    QCOMPARE(skin.pixel(x, y), Edge);
            }
        }
        if (cutOut) {
            QVERIFY(skin.pixel(0, 0) == Black); // the rounded corner goes
            QVERIFY(black > 0);
            QCOMPARE(unreachableBlack(skin), 0);
        } else {
            // This window is a full rectangle, so a single black pixel in its picture fails here.
            QCOMPARE(black, 0);
        }
    }

    // Every picture of a skinned window has its copy drawn at 2x for HiDPI screens, with the very same
    // outline: a pixel of the 2x copy is the key colour exactly where its 1x pixel is. And it is drawn
    // at 2x, not blown up: many of its 2x2 blocks hold more than one colour.
    void sharpCopies_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QColor>("key"); // invalid: nothing cut out
        const QColor black(Qt::black), none;
        for (const char *skin :
             {"scanner_skin", "settings_skin", "nameit_skin", "overwrite_skin", "prompt2_skin", "guager_skin",
              "ondrelsplash_skin", "grabber_skin", "sample_skin"})
            QTest::newRow(skin) << QString::fromLatin1(skin) + ".png" << black;
        QTest::newRow("picklist_skin") << "picklist_skin.png" << QColor(255, 255, 0);
        QTest::newRow("splash_skin") << "splash_skin.png" << none;
        // The button pictures: every other picture of the data folder but the program's icon.
        const QStringList pictures = QDir(DataFiles::folder()).entryList({"*.png"}, QDir::Files);
        // Guards the loop below: with a wrong or nearly empty folder it would add few rows or
        // none, and the missing pictures would go unnoticed.
        QVERIFY(pictures.size() > 30);
        // Skins are left out by name, so a new one gets no row from this loop and needs its own
        // above.
        for (const QString &file : pictures)
            if (!file.contains("_skin") && !file.contains('@') && file != "tessaloom.png")
                QTest::newRow(qPrintable(file)) << file << none;
    }
    void sharpCopies()
    {
        QFETCH(QString, file);
        QFETCH(QColor, key);
        // ARGB32 keeps the alpha, so a transparent pixel is never taken for the opaque key colour,
        // even if its red, green and blue match.
        const QImage normal = QImage(DataFiles::path(file)).convertToFormat(QImage::Format_ARGB32);
        const QImage sharp = QImage(DataFiles::path(file, 2)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!normal.isNull(), qPrintable(DataFiles::path(file)));
        QVERIFY2(!sharp.isNull(), qPrintable(DataFiles::path(file, 2)));
        // Must hold before the loops, which read the copy up to column 2 * width - 1 and row 2 *
        // height - 1.
        QCOMPARE(sharp.size(), normal.size() * 2);
        int blocks = 0, detailed = 0;
        for (int y = 0; y < normal.height(); ++y) {
            for (int x = 0; x < normal.width(); ++x) {
                // The 1x pixel at 3,2 owns the pixels 6,4 and 7,4 and 6,5 and 7,5 of the copy.
                const QRgb block[] = {sharp.pixel(2 * x, 2 * y), sharp.pixel(2 * x + 1, 2 * y),
                                      sharp.pixel(2 * x, 2 * y + 1), sharp.pixel(2 * x + 1, 2 * y + 1)};
                if (key.isValid()) {
                    const bool cut = normal.pixel(x, y) == key.rgb();
                    // The message is made only on a failure: made for every pixel, it took a
                    // sanitizer build over a minute on a busy machine.
                    if (!std::all_of(block, block + 4,
                                     [&](QRgb pixel) { return (pixel == key.rgb()) == cut; }))
                        QFAIL(qPrintable(QStringLiteral("1x pixel %1,%2 %3 cut out, its 2x block %4")
                                             .arg(x)
                                             .arg(y)
                                             .arg(cut ? "is" : "is not")
                                             .arg(cut ? "is not all" : "is partly")));
                    // A cut-out block is one flat colour by rule; counting it would lower the
                    // share of detailed blocks in a skin with large cut-outs.
                    if (cut)
                        continue;
                }
                ++blocks;
                // Comparing the other three with the first is enough to find a second colour. A
                // copy made by doubling pixels scores nothing here.
                detailed += std::any_of(block + 1, block + 4, [&](QRgb p) { return p != block[0]; });
            }
        }
        // More than a fifth must hold detail: of 100 blocks, 21 pass and 20 do not. With no blocks
        // counted at all, 0 > 0 fails as well.
        QVERIFY2(detailed * 5 > blocks, qPrintable(QStringLiteral("%1 of %2").arg(detailed).arg(blocks)));
    }

    void okButtonPictures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("raised") << "ok_button.png";
        QTest::newRow("pressed") << "ok_button_down.png";
    }
    void okButtonPictures()
    {
        QFETCH(QString, file);
        const QImage picture(DataFiles::path(file));
        QCOMPARE(picture.size(), QSize(42, 37));
        QVERIFY(picture.hasAlphaChannel());
        QCOMPARE(qAlpha(picture.pixel(0, 0)), 0); // rounded corner: the window shows through
        QCOMPARE(qAlpha(picture.pixel(21, 5)), 255);
        // Catches a pressed picture that is a mere copy of the raised one, with which a click
        // would show no change.
        QVERIFY(QImage(DataFiles::path("ok_button.png")) != QImage(DataFiles::path("ok_button_down.png")));
    }

    void sounds_data()
    {
        QTest::addColumn<QString>("file");
        // Both limits are in seconds and belong to the allowed range.
        QTest::addColumn<double>("shortest");
        QTest::addColumn<double>("longest");
        QTest::newRow("logo chime") << "logo.wav" << 1.0 << 2.5;
        QTest::newRow("error buzz") << "error.wav" << 0.25 << 1.0;
        QTest::newRow("shutter") << "SaveAVI.wav" << 0.1 << 0.6;
    }
    void sounds()
    {
        QFETCH(QString, file);
        QFETCH(double, shortest);
        QFETCH(double, longest);
        QFile in(DataFiles::path(file));
        QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(in.fileName()));
        const Wav wav = readWav(in.readAll());
        QCOMPARE(wav.format, quint16(1)); // PCM
        QCOMPARE(wav.bits, quint16(16));
        QCOMPARE(wav.channels, quint16(1));
        QCOMPARE(wav.rate, quint32(44100));
        // With one channel, checked above, 44100 samples are one second. A file without samples
        // gives 0 and stops at the next check, so the division by the sample count and front() and
        // back() below do not meet an empty list.
        const double seconds = double(wav.samples.size()) / wav.rate;
        QVERIFY2(seconds >= shortest && seconds <= longest, qPrintable(QString::number(seconds)));
        double peak = 0, energy = 0;
        for (qint16 s : wav.samples) {
            // Full level is 1.0: a sample of -32768 gives exactly that, and the limit of 0.95
            // below lies at about 31130.
            peak = std::max(peak, std::abs(s / 32768.0));
            energy += (s / 32768.0) * (s / 32768.0);
        }
        const double rms = std::sqrt(energy / wav.samples.size());
        QVERIFY2(peak > 0.4 && peak < 0.95, qPrintable(QString::number(peak))); // loud, never clipped
        // The peak alone would accept a single spike in silence; the mean level over the whole
        // sound does not.
        QVERIFY2(rms > 0.02, qPrintable(QString::number(rms)));
        // Starts and ends at rest, so it does not click.
        QVERIFY(std::abs(wav.samples.front()) < 300);
        // Out of a full level of 32768, 300 is under one percent.
        QVERIFY(std::abs(wav.samples.back()) < 300);
    }
};

// QImage needs no GUI application, so these checks run without a display.
QTEST_GUILESS_MAIN(TestWindowArtwork)
#include "tst_WindowArtwork.moc"
