// SPDX-License-Identifier: GPL-2.0-or-later
// The viewer's readers and rules without a window: the page table, the name and size bar, the bitmap
// depth from the file's own header, the GIF counts and the limits every picture is decoded under.
#include "media/BmpHeader.h"
#include "media/GifInfo.h"
#include "media/JpegPicture.h"
#include "media/Metafile.h"
#include "support/ThumbFixtures.h"
#include "support/ViewerFixtures.h"
#include "viewing/ViewerLoad.h"
#include "viewing/ViewerTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace ViewerTexts;

// The table tests come in pairs: the _data slot fills the rows and the slot of the same name runs
// once per row. Tests that need a real file write it into m_dir, which lasts as long as the test
// object, so names written there should not clash where leftover content would matter.
class tst_ViewerReaders : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        // QVERIFY contains a plain return, which would not compile in a function that returns a
        // QString. Inside the lambda it does; a failed write still marks the test as failed, but
        // write() goes on and returns the path.
        [&] { QVERIFY(ThumbFixtures::writeFile(path, bytes)); }();
        return path;
    }

private Q_SLOTS:
    void pageTable_data()
    {
        // Expected pages: 1 for GIF, 2 for JPEG, 3 for BMP, 4 for metafiles and icons, 5 for
        // sounds, and 0 where no page fits.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("page");
        QTest::newRow("gif") << "a.gif"
                             << ".gif" << 1;
        QTest::newRow("upper-case jpg") << "photo.JPG"
                                        << ".jpg" << 2;
        // The extension must occur inside a known one, and ".jpeg" does not occur in ".jpg".
        QTest::newRow("jpeg is no entry") << "photo.jpeg"
                                          << ".jpeg" << 0;
        QTest::newRow("bmp") << "b.bmp"
                             << ".bmp" << 3;
        QTest::newRow("wmf") << "c.wmf"
                             << ".wmf" << 4;
        QTest::newRow("emf") << "c.emf"
                             << ".emf" << 4;
        QTest::newRow("ico") << "c.ico"
                             << ".ico" << 4;
        QTest::newRow("mp3") << "s.mp3"
                             << ".mp3" << 5;
        QTest::newRow("wav") << "s.WAV"
                             << ".wav" << 5;
        QTest::newRow("mid") << "s.mid"
                             << ".mid" << 5;
        QTest::newRow("aiff") << "s.aiff"
                              << ".aiff" << 5;
        // A mere part of a known extension is enough: ".mp" occurs in ".mp3", so it lands on page
        // 5, and ".g" below occurs in ".gif".
        QTest::newRow("substring .mp") << "x.mp"
                                       << ".mp" << 5;
        QTest::newRow("substring .g") << "x.g"
                                      << ".g" << 1;
        QTest::newRow("last dot counts") << "a.gif.txt"
                                         << ".txt" << 0;
        // A lone dot occurs in every known extension, so the first page takes it.
        QTest::newRow("bare dot") << "name."
                                  << "." << 1;
        // An empty extension would also count as part of any text; it has to give 0 all the same,
        // unlike the lone dot.
        QTest::newRow("no dot") << "README"
                                << "" << 0;
        QTest::newRow("png") << "p.png"
                             << ".png" << 0;
    }
    void pageTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(int, page);
        // Names are lowered first, as in the call below, so these rows do not show what either
        // function does with upper-case letters.
        QCOMPARE(extensionOf(name.toLower()), extension);
        QCOMPARE(pageFor(extensionOf(name.toLower())), page);
    }

    void nameSizeBar_data()
    {
        // The figure is not a decimal fraction. Before the point stands the whole quotient, after
        // it the first two digits of the remainder in bytes: 1536 is 1 KB and 512 over, so "1.51";
        // 1048575 is 1023 KB and 1023 over, so "1023.10"; 1100000 is 1 MB and 51424 over, so
        // "1.51".
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("figure");
        QTest::newRow("0") << qint64(0) << "0 Bytes";
        // The two steps differ at their edges: exactly 1024 is still given in bytes, while exactly
        // 1048576 is already given in MB.
        QTest::newRow("1024") << qint64(1024) << "1024 Bytes";
        QTest::newRow("1025") << qint64(1025) << "1.1 KB";
        QTest::newRow("1536") << qint64(1536) << "1.51 KB";
        QTest::newRow("2048") << qint64(2048) << "2.0 KB";
        QTest::newRow("1048575") << qint64(1048575) << "1023.10 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        QTest::newRow("1100000") << qint64(1100000) << "1.51 MB";
        // Beyond 2 GiB the figure keeps its rule and never turns negative.
        QTest::newRow("3 GiB + 5") << (qint64(3) << 30) + 5 << "3072.5 MB";
        // 2147483648 is one more than a signed 32-bit int can hold. The qint64 casts in these rows
        // come before the shift, as shifting a plain int that far would overflow.
        QTest::newRow("2 GiB") << (qint64(2) << 30) << "2048.0 MB";
    }
    void nameSizeBar()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, figure);
        // The bar starts with a space and shows the name in upper case, whatever its case on disk.
        QCOMPARE(nameSizeText("photo.JPG", bytes), " PHOTO.JPG    Size - " + figure);
    }

    void soundPictures_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("picture");
        QTest::newRow("mp3") << ".mp3"
                             << "mp3.jpg";
        QTest::newRow("wav") << ".wav"
                             << "wav.jpg";
        // The picture's name is not simply the extension with .jpg added: mid leads to midi.jpg.
        QTest::newRow("mid") << ".mid"
                             << "midi.jpg";
        // An empty answer means that the extension has no picture of its own.
        QTest::newRow("rmi has none") << ".rmi"
                                      << "";
        QTest::newRow("avi has none") << ".avi"
                                      << "";
    }
    void soundPictures()
    {
        QFETCH(QString, extension);
        QFETCH(QString, picture);
        QCOMPARE(soundPictureFor(extension), picture);
    }

    void bitmapDepths_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<qint64>("colours");
        QTest::newRow("1-bit") << 1 << qint64(2);
        QTest::newRow("4-bit") << 4 << qint64(16);
        QTest::newRow("8-bit") << 8 << qint64(256);
        // 5-5-5 and 5-6-5 bitmaps both use 16 bits per pixel in the file. The reader reports the
        // first as 15, which gives 2^15 = 32768 colours instead of 65536.
        QTest::newRow("16-bit 5-5-5") << 15 << qint64(32768);
        QTest::newRow("16-bit 5-6-5") << 16 << qint64(65536);
        QTest::newRow("24-bit") << 24 << qint64(16777216);
        // The fourth byte adds no colours, so 32-bit gives the same 2^24 as 24-bit.
        QTest::newRow("32-bit") << 32 << qint64(16777216);
    }
    void bitmapDepths()
    {
        QFETCH(int, depth);
        QFETCH(qint64, colours);
        // BMP rows are padded to a multiple of 4 bytes, and a width of 7 makes this matter: at 24
        // bits a row has 21 bytes of pixels and takes 24. Unequal sides also show up a swap of
        // width and height.
        const BmpHeader header = readBmpHeader(ViewerFixtures::bmp(7, 3, depth));
        QVERIFY2(header.ok, qPrintable(header.error));
        QCOMPARE(header.width, 7);
        QCOMPARE(header.height, 3);
        QCOMPARE(header.bitsPerPixel, depth);
        QCOMPARE(bmpColourCount(header.bitsPerPixel), colours);
        // The same bytes again through the file loader, which must agree with the header reader on
        // the depth. Each depth gets its own file name.
        const ViewerPicture picture =
            loadViewerBmp(write(QString("d%1.bmp").arg(depth), ViewerFixtures::bmp(7, 3, depth)));
        QVERIFY2(picture.ok, qPrintable(picture.error));
        QCOMPARE(picture.image.size(), QSize(7, 3));
        QCOMPARE(picture.bitsPerPixel, depth);
    }

    void bitmapHeaderFaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("depth");
        // The faults are patched into a good file at the fixed places of the BMP header: header
        // size at 14, width at 18, height at 22, bits per pixel at 28, all little-endian.
        const QByteArray good = ViewerFixtures::bmp(4, 4, 24);
        QByteArray twoBit = good;
        twoBit[28] = 2;
        QByteArray topDown = good;
        // A negative height means that the rows run from top to bottom; the reader has to accept
        // it and report 4.
        qToLittleEndian<qint32>(-4, topDown.data() + 22);
        QByteArray oddHeader = good;
        qToLittleEndian<quint32>(20, oddHeader.data() + 14);
        QByteArray noWidth = good;
        qToLittleEndian<qint32>(0, noWidth.data() + 18);
        QTest::newRow("empty") << QByteArray() << false << 0;
        QTest::newRow("not BM") << QByteArray("GIF89a") << false << 0;
        // 30 bytes end just after the bits-per-pixel field, so the basic fields are present but
        // the header is not complete.
        QTest::newRow("cut in the header") << good.left(30) << false << 0;
        QTest::newRow("unknown header size") << oddHeader << false << 0;
        QTest::newRow("zero width") << noWidth << false << 0;
        QTest::newRow("top-down rows") << topDown << true << 24;
        QByteArray lowestHeight = good;
        // -2147483648 has no positive counterpart in 32 bits, so it cannot be turned into a row
        // count like the -4 above and must be refused.
        qToLittleEndian<qint32>(std::numeric_limits<qint32>::min(), lowestHeight.data() + 22);
        QTest::newRow("height of the lowest int") << lowestHeight << false << 0;
        // Not a fault of the header: ok stays true, and a depth of 0 says that the format is
        // outside the table.
        QTest::newRow("2-bit is outside the table") << twoBit << true << 0;
    }
    void bitmapHeaderFaults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(int, depth);
        const BmpHeader header = readBmpHeader(bytes);
        QCOMPARE(header.ok, ok);
        QCOMPARE(header.bitsPerPixel, depth);
        // Both rows that succeed have 4 rows of pixels, the top-down one included, so the height
        // must come back without its sign.
        if (ok)
            QCOMPARE(header.height, 4);
        else
            QVERIFY(!header.error.isEmpty());
    }

    void gifCounts_data()
    {
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("frames");
        // The colour counts are powers of two because a GIF's colour table can have no other size;
        // 256 is the largest.
        QTest::newRow("2 colours, 1 frame") << 2 << 1;
        QTest::newRow("16 colours, 3 frames") << 16 << 3;
        QTest::newRow("256 colours, 7 frames") << 256 << 7;
    }
    void gifCounts()
    {
        QFETCH(int, colours);
        QFETCH(int, frames);
        const GifInfo info = readGifInfo(ViewerFixtures::gif(33, 21, colours, frames));
        QVERIFY2(info.ok, qPrintable(info.error));
        QCOMPARE(info.width, 33);
        QCOMPARE(info.height, 21);
        QCOMPARE(info.globalColours, colours);
        QCOMPARE(info.frames, frames);
    }

    void gifRefusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = ViewerFixtures::gif(8, 8, 4, 3);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a GIF") << QByteArray("\x89PNG\r\n\x1a\n0000000000");
        QTest::newRow("cut in the second frame") << good.left(good.size() - 12);
        // Takes off only the terminator; the three frames before it stay whole, and the file is
        // refused nevertheless.
        QTest::newRow("no terminator") << good.chopped(1);
        QTest::newRow("screen only") << ViewerFixtures::gifScreenOnly(8, 8);
        QTest::newRow("huge screen") << ViewerFixtures::gif(20000, 20000, 2, 0);
        // One frame more than the 1000 that gifLimitsAreEdges accepts.
        QTest::newRow("thousands of frames") << ViewerFixtures::gif(1, 1, 2, 1001);
    }
    void gifRefusals()
    {
        QFETCH(QByteArray, bytes);
        const GifInfo info = readGifInfo(bytes);
        QVERIFY(!info.ok);
        QVERIFY(!info.error.isEmpty());
    }

    void gifLimitsAreEdges()
    {
        QVERIFY(readGifInfo(ViewerFixtures::gif(1, 1, 2, 1000)).ok);
        GifLimits tight;
        // The limit counts the pixels of all frames together, and reaching it is allowed: three
        // frames of 8 x 8 make exactly 192, a fourth makes 256 and is refused.
        tight.maxTotalFramePixels = 3 * 64;
        QVERIFY(readGifInfo(ViewerFixtures::gif(8, 8, 2, 3), tight).ok);
        QVERIFY(!readGifInfo(ViewerFixtures::gif(8, 8, 2, 4), tight).ok);
    }

    // Upright as the EXIF orientation says, in colour whatever the file's colour space.
    void jpegPictures_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("colour");
        QTest::addColumn<bool>("endMarker");
        QTest::newRow("rgb") << 1 << int(ThumbFixtures::Colour::Rgb) << true;
        // Orientations 6 and 8 are quarter turns, so the file stores the picture with width and
        // height exchanged. The decoder has to turn it back to 64 x 40.
        QTest::newRow("turned 6") << 6 << int(ThumbFixtures::Colour::Rgb) << true;
        QTest::newRow("turned 8") << 8 << int(ThumbFixtures::Colour::Rgb) << true;
        QTest::newRow("mirrored 2") << 2 << int(ThumbFixtures::Colour::Rgb) << true;
        QTest::newRow("cmyk") << 1 << int(ThumbFixtures::Colour::Cmyk) << true;
        QTest::newRow("adobe ycck") << 3 << int(ThumbFixtures::Colour::AdobeYcck) << true;
        // The whole picture is there without it: shown, not taken for a cut-short file.
        QTest::newRow("without its end marker") << 1 << int(ThumbFixtures::Colour::Rgb) << false;
    }
    void jpegPictures()
    {
        QFETCH(int, orientation);
        QFETCH(int, colour);
        QFETCH(bool, endMarker);
        ThumbFixtures::Jpeg how;
        how.orientation = orientation;
        how.colour = ThumbFixtures::Colour(colour);
        const QImage shown = ThumbFixtures::edgePicture({64, 40});
        QByteArray file = ThumbFixtures::jpeg(shown, how);
        // The end marker is the last two bytes, FF D9. Losing only these must not count as damage,
        // while loadFailures expects a file cut to two thirds to fail.
        if (!endMarker)
            file.chop(2);
        QString error;
        const QImage image = decodeJpegPicture(file, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), QSize(64, 40));
        // The red edge is on top, the blue one on the right.
        const QColor top = ThumbFixtures::meanColour(image, {8, 0, 48, 3});
        // Means over strips three pixels deep that keep 8 pixels away from the corners, where the
        // coloured edges meet.
        const QColor right = ThumbFixtures::meanColour(image, {61, 8, 3, 24});
        // The bounds are wide because JPEG is lossy and the CMYK and YCCK rows pass through a
        // colour conversion; they still tell red from blue for certain.
        QVERIFY2(top.red() > 180 && top.blue() < 90, qPrintable(top.name()));
        QVERIFY2(right.blue() > 180 && right.red() < 90, qPrintable(right.name()));
    }

    // Decoded to cover a box: the smallest DCT scale that still covers the picture fitted into the box,
    // upright (a picture turned by its EXIF orientation fits by its turned size); a picture that fits
    // is decoded whole. The own size comes back whatever the scale.
    void jpegDecodedToCoverABox_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("decoded");
        // 64 x 48 fitted into 8 x 8 is 8 x 6, exactly an eighth.
        QTest::newRow("an eighth covers") << 1 << QSize(8, 8) << QSize(8, 6);
        // The narrow side decides: the width of 16 limits the fitted picture to 16 x 12, and the
        // box's height of 100 has no effect.
        QTest::newRow("a quarter covers") << 1 << QSize(16, 100) << QSize(16, 12);
        // The fitted picture is 40 x 30. Half scale gives only 32 x 24, which would have to be
        // enlarged, so the whole picture is decoded.
        QTest::newRow("half is too small") << 1 << QSize(40, 30) << QSize(64, 48);
        QTest::newRow("fits whole") << 1 << QSize(200, 200) << QSize(64, 48);
        QTest::newRow("turned, a quarter covers") << 6 << QSize(12, 16) << QSize(12, 16);
        // Upright it is 48 x 64, which fits into 16 x 12 as 9 x 12. An eighth gives 6 x 8, too
        // small, so a quarter, 12 x 16, is taken and is larger than the box in height.
        QTest::newRow("turned, by its turned size") << 6 << QSize(16, 12) << QSize(12, 16);
    }
    void jpegDecodedToCoverABox()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, box);
        QFETCH(QSize, decoded);
        ThumbFixtures::Jpeg how;
        how.orientation = orientation;
        // The picture is made in its upright shape, so box, decoded size and own size are all
        // given as seen on the screen.
        const QSize upright = orientation == 6 ? QSize(48, 64) : QSize(64, 48);
        QString error;
        QSize own;
        const QImage image = decodeJpegPictureToCover(
            ThumbFixtures::jpeg(ThumbFixtures::edgePicture(upright), how), box, &error, &own);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), decoded);
        // The size before scaling, also upright, even when only an eighth was decoded.
        QCOMPARE(own, upright);
    }

    void grayJpegIsShownInGray()
    {
        ThumbFixtures::Jpeg how;
        how.colour = ThumbFixtures::Colour::Gray;
        QString error;
        // The source is clearly red, so equal channels in the result can only come from the gray
        // file.
        const QImage image = decodeJpegPicture(
            ThumbFixtures::jpeg(ThumbFixtures::solidPicture({16, 16}, QColor(200, 60, 60)), how), &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        const QColor c = image.pixelColor(8, 8);
        QCOMPARE(c.red(), c.green());
        QCOMPARE(c.green(), c.blue());
    }

    // Every damaged or hostile file fails with a reason and leaves no picture.
    void loadFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray bmp = ViewerFixtures::bmp(16, 16, 8);
        QByteArray hugeBmp = ViewerFixtures::bmp(4, 4, 24);
        // The header now claims 20000 x 20000 pixels while the file still holds the data of a 4 x
        // 4 bitmap.
        qToLittleEndian<qint32>(20000, hugeBmp.data() + 18);
        qToLittleEndian<qint32>(20000, hugeBmp.data() + 22);
        QTest::newRow("gif garbage") << "a.gif" << QByteArray("GIF89a garbage");
        QTest::newRow("gif bomb") << "b.gif" << ViewerFixtures::gif(20000, 20000, 2, 0);
        QTest::newRow("jpeg garbage") << "a.jpg" << QByteArray(300, 'x');
        const QByteArray photo = ThumbFixtures::jpeg(ThumbFixtures::photoPicture({64, 48}));
        QTest::newRow("jpeg cut short") << "cut.jpg" << photo.left(photo.size() * 2 / 3);
        ThumbFixtures::Jpeg arithmetic;
        arithmetic.arithmetic = true;
        const QByteArray coded = ThumbFixtures::jpeg(ThumbFixtures::photoPicture({64, 48}), arithmetic);
        QTest::newRow("arithmetic jpeg cut short") << "cut2.jpg" << coded.left(coded.size() * 2 / 3);
        QTest::newRow("jpeg bomb") << "b.jpg" << ThumbFixtures::declaredSizeBomb(30000, 30000);
        QTest::newRow("jpeg scan bomb") << "c.jpg" << ThumbFixtures::scanBomb(150);
        // The cut removes more than the 256 pixel bytes at the end of the 16 x 16 bitmap, so no
        // complete picture can be read.
        QTest::newRow("bmp cut short") << "a.bmp" << bmp.left(bmp.size() / 2 - 200);
        QTest::newRow("bmp bomb") << "b.bmp" << hugeBmp;
        QTest::newRow("empty bmp") << "c.bmp" << QByteArray();
        QTest::newRow("ico garbage") << "a.ico" << QByteArray(64, '\x01');
    }
    void loadFailures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = write(name, bytes);
        ViewerPicture picture;
        // The test picks the loader by the name's ending; a name that is none of the first three
        // goes to loadViewerWin, here the .ico row.
        if (name.endsWith(".gif"))
            picture = loadViewerGif(path);
        else if (name.endsWith(".jpg"))
            picture = loadViewerJpeg(path);
        else if (name.endsWith(".bmp"))
            picture = loadViewerBmp(path);
        else
            picture = loadViewerWin(path);
        // A failed load must not hand over anything half done: neither an image nor GIF data may
        // remain beside the error.
        QVERIFY(!picture.ok);
        QVERIFY(!picture.error.isEmpty());
        QVERIFY(picture.image.isNull());
        QVERIFY(picture.gifData.isEmpty());
    }

    // Our own metafiles of both kinds really show: the blue left half and the red ellipse on the right.
    // A drawing larger than a screen shows is drawn scaled down, its proportions kept.
    void metafilesShow_data()
    {
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<QSize>("declared");
        QTest::addColumn<QSize>("size");
        QTest::newRow("emf") << true << QSize(120, 80) << QSize(120, 80);
        QTest::newRow("wmf") << false << QSize(120, 80) << QSize(120, 80);
        QTest::newRow("small emf") << true << QSize(17, 9) << QSize(17, 9);
        // The longer side is brought down to 2560 and the other by the same factor: 60000 x 30000
        // becomes 2560 x 1280. For the tall row the factor is 2560 / 32000 = 0.08, and 3000
        // becomes 240.
        QTest::newRow("huge emf") << true << QSize(60000, 30000) << QSize(2560, 1280);
        // WMF coordinates are signed 16-bit numbers, at most 32767, so the WMF rows stay below the
        // size used for EMF.
        QTest::newRow("huge wmf") << false << QSize(30000, 15000) << QSize(2560, 1280);
        QTest::newRow("tall wmf") << false << QSize(3000, 32000) << QSize(240, 2560);
    }
    void metafilesShow()
    {
        QFETCH(bool, enhanced);
        QFETCH(QSize, declared);
        QFETCH(QSize, size);
        const QByteArray bytes = enhanced ? ViewerFixtures::emf(declared.width(), declared.height())
                                          : ViewerFixtures::wmf(declared.width(), declared.height());
        QString error;
        const QImage image = enhanced ? renderEmf(bytes, &error) : renderWmf(bytes, &error);
        QVERIFY2(!image.isNull(), qPrintable(error));
        QCOMPARE(image.size(), size);
        // The middle of each half, scaled with the picture: for 17 x 9 the probes are (4, 4) and
        // (12, 4).
        const QColor left = image.pixelColor(size.width() / 4, size.height() / 2);
        const QColor right = image.pixelColor(size.width() * 3 / 4, size.height() / 2);
        QVERIFY2(left.blue() > 150 && left.red() < 80, qPrintable(left.name()));
        QVERIFY2(right.red() > 150 && right.blue() < 80, qPrintable(right.name()));
        // The same bytes go through the file loader, which must arrive at the same size as the
        // direct renderer.
        const ViewerPicture picture = loadViewerWin(write(enhanced ? "m.emf" : "m.wmf", bytes));
        QVERIFY2(picture.ok, qPrintable(picture.error));
        QCOMPARE(picture.image.size(), size);
    }

    void metafileRefusals_data()
    {
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray emf = ViewerFixtures::emf(40, 30);
        const QByteArray wmf = ViewerFixtures::wmf(40, 30);
        QByteArray badRecordSize = emf;
        // An EMF record starts with its type and its size, 4 bytes each, so this overwrites the
        // size of the record at 108. The value is just below the largest signed 32-bit int: adding
        // the record's offset to it in 32 bits would overflow instead of exceeding the file's
        // length.
        qToLittleEndian<quint32>(0x7FFFFFF0, badRecordSize.data() + 108 + 4);
        QTest::newRow("emf empty") << true << QByteArray();
        QTest::newRow("emf garbage") << true << QByteArray(200, '\x04');
        // 20 bytes are the length of the closing record, so the records before it remain whole.
        QTest::newRow("emf without its end") << true << emf.chopped(20);
        // Ends 12 bytes into the record at 108: its type and size can be read, but the rest is not
        // all there.
        QTest::newRow("emf cut in a record") << true << emf.left(120);
        QTest::newRow("emf record beyond the file") << true << badRecordSize;
        QTest::newRow("wmf empty") << false << QByteArray();
        QTest::newRow("wmf garbage") << false << QByteArray(200, '\x03');
        QTest::newRow("wmf header only") << false << wmf.left(40);
        // A polygon claiming 100 points with room for two, before the end record.
        QByteArray polygon = QByteArray::fromHex("080000002403"
                                                 "6400"
                                                 "00000000"
                                                 "05000500");
        // The last 6 bytes are the end record. They are put back after the polygon, so the list
        // still closes and a reader gets as far as the bad record.
        QTest::newRow("wmf polygon beyond its record") << false << wmf.chopped(6) + polygon + wmf.right(6);
        QByteArray recordBeyond = wmf;
        // WMF record sizes count 16-bit words, so 5000 claims 10000 bytes for the record that
        // follows the 40 bytes of headers.
        qToLittleEndian<quint32>(5000, recordBeyond.data() + 40);
        QTest::newRow("wmf record beyond the file") << false << recordBeyond;
    }
    void metafileRefusals()
    {
        QFETCH(bool, enhanced);
        QFETCH(QByteArray, bytes);
        QString error;
        const QImage image = enhanced ? renderEmf(bytes, &error) : renderWmf(bytes, &error);
        QVERIFY(image.isNull());
        QVERIFY(!error.isEmpty());
    }

    // Metafiles that once took minutes and hundreds of megabytes (a 32767-wide pen, full-canvas shapes,
    // 150,000 saved states, polylines of 100,000 points with wide pens, a thousand antialiased
    // ellipses) end with a picture no larger than a screen shows, or a refusal with its reason.
    void metafileStalls_data()
    {
        QTest::addColumn<QString>("path");
        // TESSALOOM_SOURCE_DIR must point to the source tree. When it is not set, the path starts
        // at the root folder and the list stays empty.
        const QDir corpus(qEnvironmentVariable("TESSALOOM_SOURCE_DIR") + "/tests/corpus/metafiles");
        const QStringList stalls = corpus.entryList({"stall-*", "timeout-*"}, QDir::Files, QDir::Name);
        // Without this a missing corpus would give an empty table and no picture would be tried.
        QVERIFY(stalls.size() >= 8);
        for (const QString &name : stalls)
            QTest::newRow(qPrintable(name)) << corpus.filePath(name);
    }
    void metafileStalls()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // Needs at least one byte in the file, as does saved[0] below.
        const QByteArray bytes = saved.sliced(1); // the corpus's first byte names the reader
        QString error;
        // The lowest bit of the first byte chooses: an odd value goes to the EMF renderer, an even
        // one to the WMF renderer.
        const QImage image = (saved[0] & 1) ? renderEmf(bytes, &error) : renderWmf(bytes, &error);
        // Either outcome will do, but the two must not mix: a null image comes with a reason, a
        // picture without one. No time is measured here.
        if (image.isNull()) {
            QVERIFY(!error.isEmpty());
        } else {
            QVERIFY(error.isEmpty());
            QVERIFY2(image.width() <= 2560 && image.height() <= 2560,
                     qPrintable(QStringLiteral("%1x%2").arg(image.width()).arg(image.height())));
        }
    }

    void missingFileFails()
    {
        QVERIFY(!loadViewerJpeg(m_dir.filePath("none.jpg")).ok);
        // The folder exists, so this is a path that is present but cannot be read as a file.
        QVERIFY(!loadViewerGif(m_dir.path()).ok); // a folder
    }
};

// With only a QCoreApplication, the readers and metafile renderers have to manage without a
// display.
QTEST_GUILESS_MAIN(tst_ViewerReaders)
#include "tst_ViewerReaders.moc"
