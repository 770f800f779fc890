// SPDX-License-Identifier: GPL-2.0-or-later
#include "generator/ThumbnailMaker.h"

#include "core/PageOptions.h"
#include "core/SafeFile.h"
#include "generator/ThumbnailMarker.h"
#include "generator/ThumbnailRender.h"
#include "generator/ThumbnailSize.h"
#include "support/ThumbFixtures.h"
#include "support/ThumbRecordingFeedback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace ThumbFixtures;

// Runs the maker and the clean-up on real files in temporary folders. A typical test writes its
// pictures, sets PageOptions through one of the two helpers, calls MakeThumbnails with a recording
// feedback, and then compares the recorded calls and messages as well as the files left in the
// folder. The recording shows the order in which things were reported, which the files alone
// cannot show. Each test has its own folder, options and feedback, so none depends on another
// having run.
class TestThumbnailMaker : public QObject
{
    Q_OBJECT

    static QString path(const QTemporaryDir &dir, const QString &name) { return dir.filePath(name); }

    // Turns thumbnails on for JPEG pages with a size relative to the picture. The index counts
    // through the choices 50, 33, 25, 20 and 10 %, so 0 halves a picture and 4 takes it down to a
    // tenth.
    static void setPercent(PageOptions &options, int index)
    {
        options.mediaKindChanged(mkJpg);
        options.setThumbnailer(true);
        options.choosePercent(index);
    }
    // Turns thumbnails on with sizes in pixels. A 0 for one side leaves that side to be worked out
    // from the picture's proportions.
    static void setExplicit(PageOptions &options, int width, int height)
    {
        options.mediaKindChanged(mkJpg);
        options.setThumbnailer(true);
        options.setWidthEdit(width);
        options.setHeightEdit(height);
    }

    // The format is named so that a file of another kind does not load. A missing or unreadable
    // file gives a null image of size 0 x 0, which makes the size comparison in the calling test
    // fail.
    static QImage thumbnail(const QTemporaryDir &dir, const QString &name)
    {
        return QImage(dir.filePath(name), "JPEG");
    }

    // The messages without the reasons they give.
    static QStringList withoutReasons(const QStringList &texts)
    {
        QStringList out;
        // The text is split at ": ". A recorded call "message: Error Creating Thumbnail from
        // x.jpg: why" keeps its first two parts and loses the reason, while a call such as "step"
        // has one part and stays as it is.
        for (const QString &text : texts)
            out << text.section(QStringLiteral(": "), 0, text.startsWith(QLatin1String("message: ")) ? 1 : 0);
        return out;
    }

    // Files of the folder that the maker might have left half-written.
    static QStringList leftovers(const QTemporaryDir &dir)
    {
        // Hidden and System are asked for because a plain listing leaves out dot files and, on
        // Unix, broken links and special files. A leftover of that kind would otherwise go
        // unnoticed.
        return QDir(dir.path())
            .entryList({QString::fromLatin1(SafeFile::TemporaryMark) + "*"},
                       QDir::Files | QDir::Hidden | QDir::System);
    }

private Q_SLOTS:
    void namesThumbnails_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("thumbnail");
        QTest::newRow("lower case") << "/pics"
                                    << "photo.jpg"
                                    << "/pics/sm_photo.jpg";
        QTest::newRow("upper-case extension kept, as the page refers to it") << "/pics"
                                                                             << "Big Picture.JPG"
                                                                             << "/pics/sm_Big Picture.JPG";
        QTest::newRow("mixed case kept") << "/pics"
                                         << "a.b.Jpg"
                                         << "/pics/sm_a.b.Jpg";
        // The root folder already ends in a slash, so simply joining with another one would give
        // "//sm_x.jpg".
        QTest::newRow("root folder") << "/"
                                     << "x.jpg"
                                     << "/sm_x.jpg";
        // A name that already starts with sm_ gets a second prefix.
        // replacesAnOldThumbnailAndThumbnailsIt depends on this, since otherwise the thumbnail
        // would overwrite the file it is made from.
        QTest::newRow("thumbnail of a thumbnail") << "/p"
                                                  << "sm_a.jpg"
                                                  << "/p/sm_sm_a.jpg";
    }
    void namesThumbnails()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, thumbnail);
        QCOMPARE(ThumbnailName(folder, name), thumbnail);
    }

    void choosesPictures_data()
    {
        // The ending .jpg counts in any mixture of cases, but it has to be the real ending, dot
        // included. A .jpeg file is a JPEG too and is still passed over.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("jpg") << "a.jpg" << true;
        QTest::newRow("JPG") << "C.JPG" << true;
        QTest::newRow("jPg") << "c.jPg" << true;
        QTest::newRow("jpeg") << "d.jpeg" << false;
        QTest::newRow("gif") << "b.gif" << false;
        QTest::newRow("jpg inside the name") << "a.jpg.txt" << false;
        QTest::newRow("no extension") << "jpg" << false;
    }
    void choosesPictures()
    {
        QFETCH(QString, name);
        QFETCH(bool, wanted);
        QCOMPARE(wantsThumbnail(name), wanted);
    }

    // Covers both ways of choosing a size. Percentages divide by a whole number and drop the
    // remainder, while a side worked out from the other one is rounded to nearest. Neither way may
    // give a side of 0.
    void sizesFollowTheOptions_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("percentIndex"); // -1: explicit sizes
        QTest::addColumn<QSize>("explicitSize");
        QTest::addColumn<QSize>("expected");
        // 801 / 2 = 400.5 and 601 / 2 = 300.5 both lose their half.
        QTest::newRow("50 % drops the remainder") << QSize(801, 601) << 0 << QSize() << QSize(400, 300);
        // The divisor is 3, not a factor of 0.33: 640 / 3 gives 213 and 480 / 3 gives 160, where
        // the factor would give 211 and 158.
        QTest::newRow("33 %") << QSize(640, 480) << 1 << QSize() << QSize(213, 160);
        QTest::newRow("25 %") << QSize(640, 480) << 2 << QSize() << QSize(160, 120);
        QTest::newRow("20 %") << QSize(640, 480) << 3 << QSize() << QSize(128, 96);
        QTest::newRow("10 %") << QSize(640, 480) << 4 << QSize() << QSize(64, 48);
        QTest::newRow("explicit, proportions ignored")
            << QSize(640, 480) << -1 << QSize(120, 90) << QSize(120, 90);
        QTest::newRow("explicit square") << QSize(640, 480) << -1 << QSize(100, 100) << QSize(100, 100);
        // An explicit size may enlarge the picture; it is not held to the stored size.
        QTest::newRow("larger than the picture") << QSize(64, 48) << -1 << QSize(200, 100) << QSize(200, 100);
        QTest::newRow("width alone keeps proportions")
            << QSize(640, 480) << -1 << QSize(160, 0) << QSize(160, 120);
        QTest::newRow("height alone keeps proportions")
            << QSize(640, 480) << -1 << QSize(0, 60) << QSize(80, 60);
        QTest::newRow("width alone on a tall picture")
            << QSize(300, 900) << -1 << QSize(50, 0) << QSize(50, 150);
        // 900 * 1 / 8 = 112.5 is rounded up to 113, unlike the percentages, which would drop the
        // half.
        QTest::newRow("height alone, never 0") << QSize(900, 8) << -1 << QSize(0, 1) << QSize(113, 1);
        // 8 * 10 / 900 is about 0.09 and would round to 0, so the height is raised to 1.
        QTest::newRow("width alone, never 0") << QSize(900, 8) << -1 << QSize(10, 0) << QSize(10, 1);
        // 7 / 10 is 0 in whole numbers and is raised to 1, while 90 / 10 = 9 needs no help.
        QTest::newRow("narrower than the divisor") << QSize(7, 90) << 4 << QSize() << QSize(1, 9);
    }
    void sizesFollowTheOptions()
    {
        QFETCH(QSize, picture);
        QFETCH(int, percentIndex);
        QFETCH(QSize, explicitSize);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        QVERIFY(writeJpeg(path(dir, "p.jpg"), photoPicture(picture)));
        PageOptions options;
        // The index -1 marks the rows that use explicitSize; those with an index leave that column
        // empty.
        if (percentIndex >= 0)
            setPercent(options, percentIndex);
        else
            setExplicit(options, explicitSize.width(), explicitSize.height());
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), {"p.jpg"}, options, feedback);
        QCOMPARE(feedback.messages, QStringList());
        QCOMPARE(thumbnail(dir, "sm_p.jpg").size(), expected);
    }

    void writesBaselineTrueColourAtQuality90_data()
    {
        // The enum travels through the table as an int and is cast back in the test, so it needs
        // no registration as a Qt metatype.
        QTest::addColumn<int>("colour");
        QTest::newRow("colour picture") << int(Colour::Rgb);
        QTest::newRow("grayscale picture") << int(Colour::Gray);
        QTest::newRow("CMYK picture") << int(Colour::AdobeCmyk);
    }
    void writesBaselineTrueColourAtQuality90()
    {
        QFETCH(int, colour);
        QTemporaryDir dir;
        Jpeg how;
        how.colour = Colour(colour);
        // A progressive source makes the check below mean something: a thumbnail that merely kept
        // the coding of its picture would not be baseline.
        how.progressive = true;
        QVERIFY(writeJpeg(path(dir, "a.jpg"), photoPicture({160, 120}), how));
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), {"a.jpg"}, options, feedback);
        const JpegFacts f = facts(readFile(path(dir, "sm_a.jpg")));
        QVERIFY(f.baseline);
        // Three components are expected for the grayscale and the CMYK source as well, which have
        // one and four.
        QCOMPARE(f.components, 3);
        QCOMPARE(f.precision, 8);
        QCOMPARE(f.size, QSize(80, 60));
        QCOMPARE(f.firstLumaQuant, 3); // libjpeg's standard luminance table (16) scaled for quality 90
    }

    void turnsPicturesUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("littleEndian");
        for (int o = 1; o <= 8; ++o)
            QTest::addRow("orientation %d", o) << o << false;
        QTest::newRow("orientation 6, Intel byte order") << 6 << true;
        QTest::newRow("orientation 7, Intel byte order") << 7 << true;
    }
    // The picture has a different colour along each edge: red on top, green on the left, blue on
    // the right and white at the bottom. A wrong turn or mirroring moves at least two of them, so
    // these four samples tell all eight orientations apart.
    void turnsPicturesUpright()
    {
        QFETCH(int, orientation);
        QFETCH(bool, littleEndian);
        QTemporaryDir dir;
        Jpeg how;
        how.orientation = orientation;
        how.bigEndianExif = !littleEndian;
        // Shown 96 x 64; stored 64 x 96 for orientations 5 to 8.
        QVERIFY(writeJpeg(path(dir, "a.jpg"), edgePicture({96, 64}), how));
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), {"a.jpg"}, options, feedback);
        const QImage t = thumbnail(dir, "sm_a.jpg");
        // Half of the size as shown. If the turning were left out, orientations 5 to 8 would give
        // 32 x 48 here.
        QCOMPARE(t.size(), QSize(48, 32));
        // Allows 39 levels of difference in each channel, enough for JPEG loss and the blur of
        // scaling, yet far less than the distance between the four edge colours.
        auto near = [](QColor c, int r, int g, int b) {
            return qAbs(c.red() - r) < 40 && qAbs(c.green() - g) < 40 && qAbs(c.blue() - b) < 40;
        };
        // The samples are strips two pixels deep along the middle of each edge, away from the
        // corners where two colours meet. In a 48 x 32 thumbnail the right strip therefore starts
        // at x = 46 and the bottom one at y = 30.
        const QColor top = meanColour(t, QRect(20, 0, 8, 2));
        const QColor left = meanColour(t, QRect(0, 14, 2, 4));
        const QColor right = meanColour(t, QRect(46, 14, 2, 4));
        const QColor bottom = meanColour(t, QRect(20, 30, 8, 2));
        QVERIFY2(near(top, 255, 0, 0), qPrintable(top.name()));
        QVERIFY2(near(left, 0, 200, 0), qPrintable(left.name()));
        QVERIFY2(near(right, 0, 0, 255), qPrintable(right.name()));
        QVERIFY2(near(bottom, 255, 255, 255), qPrintable(bottom.name()));
    }

    void keepsColours_data()
    {
        QTest::addColumn<Jpeg>("how");
        QTest::addColumn<QColor>("colour");
        const QColor orange(210, 120, 40);
        Jpeg rgb, gray, cmyk, adobe, ycck, progressive, arithmetic, restarts;
        gray.colour = Colour::Gray;
        cmyk.colour = Colour::Cmyk;
        adobe.colour = Colour::AdobeCmyk;
        ycck.colour = Colour::AdobeYcck;
        progressive.progressive = true;
        arithmetic.arithmetic = true;
        restarts.restartRows = 1;
        QTest::newRow("RGB") << rgb << orange;
        QTest::newRow("grayscale gives grey") << gray << QColor(143, 143, 143);
        QTest::newRow("plain CMYK") << cmyk << orange;
        QTest::newRow("Adobe inverted CMYK") << adobe << orange;
        QTest::newRow("Adobe YCCK") << ycck << orange;
        QTest::newRow("progressive") << progressive << orange;
        QTest::newRow("arithmetic coded") << arithmetic << orange;
        QTest::newRow("restart markers") << restarts << orange;
        // The orange is strongest in red and this colour in blue. Swapped or inverted channels
        // that happened to pass with one of them would show with the other.
        Jpeg adobeBlue = adobe;
        QTest::newRow("Adobe CMYK, dark blue") << adobeBlue << QColor(30, 40, 120);
    }
    void keepsColours()
    {
        QFETCH(Jpeg, how);
        QFETCH(QColor, colour);
        QTemporaryDir dir;
        // For the grayscale row the colour column holds the grey that is expected, not the colour
        // to draw. The source is set back to the orange, so the conversion to grey is tested too.
        const QColor source = how.colour == Colour::Gray ? QColor(210, 120, 40) : colour;
        QVERIFY(writeJpeg(path(dir, "a.jpg"), solidPicture({200, 150}, source), how));
        PageOptions options;
        setPercent(options, 4);
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), {"a.jpg"}, options, feedback);
        QCOMPARE(feedback.messages, QStringList());
        const QImage t = thumbnail(dir, "sm_a.jpg");
        QCOMPARE(t.size(), QSize(20, 15));
        // The mean over the whole thumbnail evens out small differences between pixels, so the
        // tolerance has to cover just the shift that the colour conversions and the JPEG coding
        // bring.
        const QColor got = meanColour(t, t.rect());
        const int tolerance = 8;
        QVERIFY2(qAbs(got.red() - colour.red()) <= tolerance &&
                     qAbs(got.green() - colour.green()) <= tolerance &&
                     qAbs(got.blue() - colour.blue()) <= tolerance,
                 qPrintable(got.name() + " for " + colour.name()));
    }

    void makesWhatCanBeReadOfACutPicture_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("toldOf"); // the file ends inside the picture's data
        const QByteArray whole = jpeg(edgePicture({320, 240}));
        Jpeg progressive;
        progressive.progressive = true;
        const QByteArray refined = jpeg(edgePicture({320, 240}), progressive);
        QTest::newRow("cut inside its scan") << whole.left(whole.size() * 6 / 10) << true;
        // FF DA starts a scan. The second search begins two bytes further on so that it does not
        // find the same marker again, and the midpoint between the two markers lies inside the
        // first scan's data.
        const qsizetype firstScan = refined.indexOf("\xFF\xDA"); // the colours' first, rough layer
        const qsizetype secondScan = refined.indexOf("\xFF\xDA", firstScan + 2);
        QTest::newRow("cut inside its first scan") << refined.left((firstScan + secondScan) / 2) << true;
        // The whole picture is there: only the end marker, or the last refinement, is missing.
        QTest::newRow("without its end marker") << whole.chopped(2) << false;
        // Cutting at the last scan marker removes that scan completely. The earlier scans already
        // cover the whole area, so the thumbnail is merely a little rougher and nothing is
        // reported.
        QTest::newRow("cut between two scans") << refined.left(refined.lastIndexOf("\xFF\xDA")) << false;
    }
    // A picture cut short is not a failure: its thumbnail is made at full size and a message says
    // that part is missing. Where just the end marker or a refinement is gone, no message may
    // appear.
    void makesWhatCanBeReadOfACutPicture()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, toldOf);
        QTemporaryDir dir;
        QVERIFY(writeFile(path(dir, "cut.jpg"), content));
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), {"cut.jpg"}, options, feedback);
        QCOMPARE(feedback.messages, toldOf ? QStringList({"The thumbnail of cut.jpg shows only part of the "
                                                          "picture: the file ends before the picture does."})
                                           : QStringList());
        const QImage t = thumbnail(dir, "sm_cut.jpg");
        QCOMPARE(t.size(), QSize(160, 120));
        // The upper rows come first in the file, so they must have survived each of the cuts. The
        // strip lies in the middle of the red top edge, clear of the coloured sides.
        const QColor top = meanColour(t, QRect(60, 0, 40, 4));
        QVERIFY2(top.red() > 200 && top.green() < 60, qPrintable(top.name())); // the decoded part is there
    }

    void makesOnlyJpgThumbnailsAndStepsForEveryName()
    {
        QTemporaryDir dir;
        for (const char *name : {"a.jpg", "C.JPG", "d.jpeg"})
            QVERIFY(writeJpeg(path(dir, name), photoPicture({64, 48})));
        QVERIFY(writeFile(path(dir, "b.gif"), "GIF89a"));
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), {"a.jpg", "b.gif", "C.JPG", "d.jpeg"}, options, feedback);
        // The maximum is the length of the list, not the number of pictures wanted. b.gif and
        // d.jpeg therefore take a step too, or the progress would stop at 2 of 4.
        QCOMPARE(feedback.calls, QStringList({"max 4", "show", "step", "step", "step", "step"}));
        QVERIFY(feedback.eventRuns >= 4);
        QStringList made = QDir(dir.path()).entryList({"sm_*"}, QDir::Files | QDir::Hidden);
        // Sorting goes by character code, which puts the capital in sm_C.JPG before the small
        // letter in sm_a.jpg.
        made.sort();
        QCOMPARE(made, QStringList({"sm_C.JPG", "sm_a.jpg"})); // the names the page refers to
        QCOMPARE(leftovers(dir), QStringList());
    }

    // The list names a picture and then the thumbnail of that picture. The first turn replaces
    // sm_a.jpg and the second has to read the new file: 200 x 100 gives 100 x 50 and then 50 x 25.
    // Had the old 30 x 30 file been read ahead of time, the last size would be 15 x 15.
    void replacesAnOldThumbnailAndThumbnailsIt()
    {
        QTemporaryDir dir;
        QVERIFY(writeJpeg(path(dir, "a.jpg"), photoPicture({200, 100})));
        QVERIFY(writeJpeg(path(dir, "sm_a.jpg"), photoPicture({30, 30}))); // from an earlier run
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), {"a.jpg", "sm_a.jpg"}, options, feedback);
        QCOMPARE(feedback.messages, QStringList());
        QCOMPARE(thumbnail(dir, "sm_a.jpg").size(), QSize(100, 50));
        // Made from the new thumbnail, as the list order says.
        QCOMPARE(thumbnail(dir, "sm_sm_a.jpg").size(), QSize(50, 25));
    }

    void reportsEachBadPictureOnceAndGoesOn_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray("this is not a picture");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("bare start marker") << QByteArray("\xFF\xD8", 2);
        QTest::newRow("PNG named .jpg") << QByteArray("\x89PNG\r\n\x1a\n0000", 12);
        QTest::newRow("cut inside the header") << jpeg(photoPicture({64, 64})).left(100);
        QTest::newRow("declares 20000 x 20000 pixels") << declaredSizeBomb(20000, 20000);
        // 65500 * 65500 is 4,290,250,000, which no signed 32-bit integer can hold. The product
        // must be formed in a wider type, or it could wrap round and slip under the limit.
        QTest::newRow("declares 65500 x 65500 pixels") << declaredSizeBomb(65500, 65500);
        QTest::newRow("progressive with 300 scans") << scanBomb(300);
    }
    // The bad picture stands between two good ones, so the test sees both that earlier work stays
    // and that the run goes on. Each kind of content must give one message, no sm_x.jpg and no
    // half-written file.
    void reportsEachBadPictureOnceAndGoesOn()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(writeJpeg(path(dir, "a.jpg"), photoPicture({40, 30})));
        QVERIFY(writeFile(path(dir, "x.jpg"), content));
        QVERIFY(writeJpeg(path(dir, "z.jpg"), photoPicture({40, 30})));
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), {"a.jpg", "x.jpg", "z.jpg"}, options, feedback);
        // The message for x.jpg comes before its step, and the failed picture still takes that
        // step, so the count reaches the maximum of 3.
        QCOMPARE(withoutReasons(feedback.calls),
                 QStringList({"max 3", "show", "step", "message: Error Creating Thumbnail from x.jpg", "step",
                              "step"}));
        // A message longer than the fixed part must carry a reason behind the colon. The reason
        // itself differs from row to row and is not compared.
        QVERIFY2(feedback.messages.at(0).size() >
                     QStringLiteral("Error Creating Thumbnail from x.jpg: ").size(),
                 "says why");
        QVERIFY(QFileInfo::exists(path(dir, "sm_a.jpg")));
        QVERIFY(!QFileInfo::exists(path(dir, "sm_x.jpg")));
        QCOMPARE(thumbnail(dir, "sm_z.jpg").size(), QSize(20, 15));
        QCOMPARE(leftovers(dir), QStringList());
    }

    void refusesFilesThatAreNotPictures()
    {
        QTemporaryDir dir;
        // Reading /dev/zero never comes to an end, so the kind of file has to be found out before
        // its content is read. The check must also look through the link, since the entry in the
        // folder is just a link.
        QVERIFY(QFile::link("/dev/zero", path(dir, "zero.jpg")));
        // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody
        // does here, so a maker that opened it that way would hang instead of failing.
        QVERIFY(::mkfifo(QFile::encodeName(path(dir, "pipe.jpg")).constData(), 0600) == 0);
        QVERIFY(QDir(dir.path()).mkdir("folder.jpg"));
        QVERIFY(writeJpeg(path(dir, "ok.jpg"), photoPicture({40, 30})));
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), {"zero.jpg", "pipe.jpg", "folder.jpg", "ok.jpg"}, options, feedback);
        QCOMPARE(feedback.messages,
                 QStringList({"Error Creating Thumbnail from zero.jpg: not a regular file",
                              "Error Creating Thumbnail from pipe.jpg: not a regular file",
                              "Error Creating Thumbnail from folder.jpg: not a regular file"}));
        // The good picture comes last, so its thumbnail shows that the three refusals did not end
        // the run.
        QVERIFY(QFileInfo::exists(path(dir, "sm_ok.jpg")));
    }

    // Covers a link to an existing file and one whose target does not exist. Writing through the
    // first would destroy the target, and writing through the second would create a file outside
    // the folder. Both links are kept and reported like any other file that is not a thumbnail.
    void neverWritesThroughALinkAtTheThumbnailName()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString victim = outside.filePath("victim.txt");
        QVERIFY(writeFile(victim, "keep me"));
        QVERIFY(writeJpeg(path(dir, "a.jpg"), photoPicture({40, 30})));
        QVERIFY(QFile::link(victim, path(dir, "sm_a.jpg")));
        QVERIFY(QFile::link(outside.filePath("nothing-yet.jpg"), path(dir, "sm_b.jpg"))); // dangling
        QVERIFY(writeJpeg(path(dir, "b.jpg"), photoPicture({40, 30})));
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), {"a.jpg", "b.jpg"}, options, feedback);
        QCOMPARE(
            feedback.messages,
            QStringList(
                {"Error Creating Thumbnail from a.jpg: sm_a.jpg is not a thumbnail of ours and is kept",
                 "Error Creating Thumbnail from b.jpg: sm_b.jpg is not a thumbnail of ours and is kept"}));
        QCOMPARE(readFile(victim), QByteArray("keep me"));
        // isSymLink looks at the entry itself, so this also fails if the link was replaced by a
        // regular file.
        QVERIFY(QFileInfo(path(dir, "sm_a.jpg")).isSymLink());
        // A dangling link does not count as existing, so the place it points to is checked
        // directly.
        QVERIFY(!QFileInfo::exists(outside.filePath("nothing-yet.jpg")));
        QCOMPARE(leftovers(dir), QStringList());
    }

    // The list and the options change while the maker runs, and both changes must take effect.
    // After the first step the list turns from a, b, c, d into a, b, d, e, which still makes four
    // steps. After the third, the size changes to 10 % in time for e.jpg.
    void followsTheListAsItChanges()
    {
        QTemporaryDir dir;
        const QStringList names{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};
        for (int i = 0; i < names.size(); ++i) // widths 80, 100, 120, 140, 160 tell the pictures apart
            QVERIFY(writeJpeg(path(dir, names[i]), photoPicture({80 + 20 * i, 60})));
        QStringList list{"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        // Events may be handled more than once at the same step count. The counter lets each edit
        // happen a single time; without it a second call at step 1 would remove another name and
        // append e.jpg again.
        int changes = 0;
        feedback.onEvents = [&](int steps) {
            if (steps == 1 && changes == 0) { // the person edits the list while a.jpg's turn ends
                ++changes;
                list.removeAt(2);     // c.jpg goes, though its picture may already be decoded ahead
                list.append("e.jpg"); // the length is read again: e.jpg comes
            }
            if (steps == 3 && changes == 1) { // and the options after d.jpg
                ++changes;
                options.choosePercent(4);
            }
        };
        MakeThumbnails(dir.path(), list, options, feedback);
        QCOMPARE(feedback.steps, 4);
        QCOMPARE(thumbnail(dir, "sm_a.jpg").size(), QSize(40, 30));
        QCOMPARE(thumbnail(dir, "sm_b.jpg").size(), QSize(50, 30));
        QVERIFY(!QFileInfo::exists(path(dir, "sm_c.jpg")));
        // d.jpg is 140 wide and is done before the options change, so it is still halved to 70.
        QCOMPARE(thumbnail(dir, "sm_d.jpg").size(), QSize(70, 30));
        // e.jpg is 160 x 60, and a tenth of that is 16 x 6. With the earlier setting it would be
        // 80 x 30.
        QCOMPARE(thumbnail(dir, "sm_e.jpg").size(), QSize(16, 6)); // options read when the picture is made
    }

    // Twelve pictures, of which numbers 1, 5 and 9 are broken, must be reported in list order even
    // if some are finished sooner than others.
    void manyPicturesKeepTheirOrder()
    {
        QTemporaryDir dir;
        QStringList list;
        for (int i = 0; i < 12; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            list << name;
            if (i % 4 == 1)
                QVERIFY(writeFile(path(dir, name), "broken"));
            else
                QVERIFY(writeJpeg(path(dir, name), photoPicture({60 + i * 8, 40})));
        }
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), list, options, feedback);
        // Builds the expected record in list order: a broken picture adds its message before its
        // step, the others add a step alone.
        QStringList expected{"max 12", "show"};
        for (int i = 0; i < 12; ++i) {
            if (i % 4 == 1)
                expected << "message: Error Creating Thumbnail from " + list[i];
            expected << "step";
        }
        QCOMPARE(withoutReasons(feedback.calls), expected);
        // The source widths run from 60 to 148 in steps of 8, so the halves are whole numbers and
        // all different. A thumbnail stored under a neighbour's name would have the wrong width.
        for (int i = 0; i < 12; ++i)
            if (i % 4 != 1)
                QCOMPARE(thumbnail(dir, "sm_" + list[i]).width(), (60 + i * 8) / 2);
    }

    // Which sm_ files the clean-up deletes: ours, and JPEGs whose picture is beside them under either
    // spelling of the thumbnail's name. Everything else is the person's.
    void cleanUpDeletesOnlyThumbnails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");    // photo, ours (with our marker), text, png, link, folder
        QTest::addColumn<QString>("picture"); // written beside it, when not empty
        QTest::addColumn<bool>("deleted");
        QTest::newRow("thumbnail beside its picture") << "sm_a.jpg"
                                                      << "photo"
                                                      << "a.jpg" << true;
        QTest::newRow("older spelling, picture A.JPG") << "sm_A.jpg"
                                                       << "photo"
                                                       << "A.JPG" << true;
        QTest::newRow("older spelling, picture b.Jpg") << "sm_b.jpg"
                                                       << "photo"
                                                       << "b.Jpg" << true;
        QTest::newRow("own extension kept, picture C.JPG") << "sm_C.JPG"
                                                           << "photo"
                                                           << "C.JPG" << true;
        // No picture lies beside this one. The marker inside the file, which names gone.jpg, is
        // enough to make it ours.
        QTest::newRow("orphan thumbnail of ours") << "sm_gone.jpg"
                                                  << "ours"
                                                  << "" << true;
        QTest::newRow("orphan of ours, upper-case ending") << "sm_GONE.JPG"
                                                           << "ours"
                                                           << "" << true;
        QTest::newRow("a person's photo sm_photo.jpg") << "sm_photo.jpg"
                                                       << "photo"
                                                       << "" << false;
        QTest::newRow("a person's photo beside photo.gif") << "sm_photo.jpg"
                                                           << "photo"
                                                           << "photo.gif" << false;
        QTest::newRow("a copy of our thumbnail of a.jpg, alone") << "sm_holiday.jpg"
                                                                 << "copy of sm_a.jpg"
                                                                 << "" << false;
        // Here a picture with the matching name is present, which would be enough for a JPEG
        // without a marker. The marker names a.jpg, however, and that outweighs the neighbour, so
        // the file stays.
        QTest::newRow("a copy of our thumbnail of a.jpg, beside holiday.jpg") << "sm_holiday.jpg"
                                                                              << "copy of sm_a.jpg"
                                                                              << "holiday.jpg" << false;
        // The prefix is compared with its case, unlike the ending. The file carries a marker and
        // has its picture beside it, so the capitals alone are what keeps it.
        QTest::newRow("SM_ in capitals") << "SM_Holiday.JPG"
                                         << "ours"
                                         << "Holiday.JPG" << false;
        QTest::newRow("Sm_ mixed") << "Sm_mixed.jpg"
                                   << "ours"
                                   << "mixed.jpg" << false;
        QTest::newRow("sm_x.jpg that is a PNG, x.jpg beside") << "sm_x.jpg"
                                                              << "png"
                                                              << "x.jpg" << false;
        QTest::newRow("sm_x.jpg that is a PNG alone") << "sm_x.jpg"
                                                      << "png"
                                                      << "" << false;
        QTest::newRow("sm_ text file") << "sm_notes.txt"
                                       << "text"
                                       << "notes.txt" << false;
        QTest::newRow("not ending in .jpg") << "sm_d.jpeg"
                                            << "ours"
                                            << "d.jpeg" << false;
        QTest::newRow("link to a thumbnail") << "sm_l.jpg"
                                             << "link"
                                             << "l.jpg" << false;
        QTest::newRow("folder named like one") << "sm_f.jpg"
                                               << "folder"
                                               << "f.jpg" << false;
    }
    // Builds the file described by the row, runs the clean-up over a three-name list, and then
    // checks the list, the file and the picture beside it separately. Leaving the list and being
    // deleted are two different things: a person's sm_photo.jpg leaves the list but stays on disk.
    void cleanUpDeletesOnlyThumbnails()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, picture);
        QFETCH(bool, deleted);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QByteArray photo = jpeg(photoPicture({20, 20}));
        const QString file = path(dir, name);
        if (!picture.isEmpty())
            QVERIFY(writeFile(path(dir, picture), photo));
        QByteArray content = photo;
        if (kind == "ours" || kind == "copy of sm_a.jpg") {
            PictureStamp stamp;
            // mid(3) cuts off the prefix, so sm_gone.jpg carries a marker for gone.jpg and matches
            // its own name. The copy is stamped for a.jpg whatever it is called, which is the
            // mismatch those rows need.
            stamp.name = kind == "ours" ? QFile::encodeName(name.mid(3)) : QByteArray("a.jpg");
            const RenderedThumbnail made = renderThumbnail(photo, ThumbnailRequest{}, stamp);
            QVERIFY(made.ok());
            content = made.jpeg;
        } else if (kind == "text") {
            content = "my notes";
        } else if (kind == "png") {
            content = QByteArray("\x89PNG\r\n\x1a\n0000", 12);
        }
        // A link and a folder are created in their own way. The link's target lies in the second
        // temporary folder, so its content can be checked after the clean-up.
        if (kind == "link") {
            QVERIFY(writeFile(outside.filePath("target.jpg"), photo));
            QVERIFY(QFile::link(outside.filePath("target.jpg"), file));
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir(name));
        } else {
            QVERIFY(writeFile(file, content));
        }
        // picture is an empty string in the orphan rows, and other.jpg is never written to the
        // folder. Both have to come through the clean-up of the list unchanged.
        QStringList list{picture, name, "other.jpg"};
        CleanUpThumbnails(dir.path(), list);
        // sm_ names (that case) always leave the working list.
        QCOMPARE(list, name.startsWith("sm_") ? QStringList({picture, "other.jpg"})
                                              : QStringList({picture, name, "other.jpg"}));
        // exists follows a link to its target, so a link left behind with its target gone would
        // look deleted. Asking for the link as well closes that gap.
        QCOMPARE(!QFileInfo(file).exists() && !QFileInfo(file).isSymLink(), deleted);
        // What was kept must also be unchanged. A folder has no bytes to compare, and a link is
        // read through to the photo it points to.
        if (!deleted && kind != "folder")
            QCOMPARE(readFile(file), kind == "link" ? photo : content);
        if (!picture.isEmpty())
            QCOMPARE(readFile(path(dir, picture)), photo);
    }

    // The maker replaces only what the clean-up would delete; a new thumbnail gets a new file's mode.
    void replacesOnlyWhatTheCleanUpWouldDelete_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("replaced");
        const QByteArray png("\x89PNG\r\n\x1a\n0000", 12);
        QTest::newRow("a PNG") << png << 0644 << false;
        // The explicit length is needed because the data contains zero bytes; without it the array
        // would end at the first of them.
        QTest::newRow("a GIF") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14) << 0644 << false;
        QTest::newRow("a text") << QByteArray("my notes") << 0644 << false;
        QTest::newRow("an earlier JPEG thumbnail") << jpeg(photoPicture({30, 30})) << 0644 << true;
        // What a thumbnail written just before a crash may be left as: it holds nothing to keep.
        QTest::newRow("an empty file") << QByteArray() << 0644 << true;
        QTest::newRow("an earlier thumbnail, mode 0600") << jpeg(photoPicture({30, 30})) << 0600 << true;
        // A read-only mode on the old thumbnail neither prevents its replacement nor carries over
        // to the new file.
        QTest::newRow("an earlier thumbnail, mode 0444") << jpeg(photoPicture({30, 30})) << 0444 << true;
    }
    // Puts a file at the thumbnail's name before the run. Either it is replaced without a message
    // and the new file has the size and mode of a fresh thumbnail, or it keeps both its bytes and
    // its mode and the picture counts as failed.
    void replacesOnlyWhatTheCleanUpWouldDelete()
    {
        QFETCH(QByteArray, existing);
        QFETCH(int, mode);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        QVERIFY(writeJpeg(path(dir, "x.jpg"), photoPicture({200, 100})));
        QVERIFY(writeFile(path(dir, "sm_x.jpg"), existing));
        // Set explicitly, because the mode given to a newly written file depends on the umask of
        // whoever runs the test.
        QCOMPARE(::chmod(QFile::encodeName(path(dir, "sm_x.jpg")).constData(), mode_t(mode)), 0);
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        const ThumbnailOutcome outcome = MakeThumbnails(dir.path(), {"x.jpg"}, options, feedback);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path(dir, "sm_x.jpg")).constData(), &st), 0);
        if (replaced) {
            QCOMPARE(feedback.messages, QStringList());
            QCOMPARE(outcome.failed, 0);
            QCOMPARE(thumbnail(dir, "sm_x.jpg").size(), QSize(100, 50));
            // The mask 07777 keeps the permission bits and drops the file type, which st_mode
            // holds as well.
            QCOMPARE(int(st.st_mode & 07777), int(SafeFile::newFileMode()));
        } else {
            QCOMPARE(
                feedback.messages,
                QStringList{
                    "Error Creating Thumbnail from x.jpg: sm_x.jpg is not a thumbnail of ours and is kept"});
            QCOMPARE(outcome.failed, 1);
            QCOMPARE(readFile(path(dir, "sm_x.jpg")), existing);
            QCOMPARE(int(st.st_mode & 07777), mode);
        }
        QCOMPARE(leftovers(dir), QStringList());
    }

    void newThumbnailsGetANewFilesMode()
    {
        QTemporaryDir dir;
        QVERIFY(writeJpeg(path(dir, "a.jpg"), photoPicture({64, 48})));
        // The source is made private so that a mode copied from it would show: the thumbnail must
        // follow the umask and not become 0600. This comes before the run because chmod also
        // changes the ctime, which the marker records.
        QCOMPARE(::chmod(QFile::encodeName(path(dir, "a.jpg")).constData(), 0600), 0);
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), {"a.jpg"}, options, feedback);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path(dir, "sm_a.jpg")).constData(), &st), 0);
        // The umask can be read only by setting it, so it is set to 022 for a moment and put back
        // on the next line. It belongs to the whole process, and a file created by another thread
        // in between would get the wrong mode.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        // With a umask of 022 this is 0666 & ~022 = 0644.
        QCOMPARE(int(st.st_mode & 07777), int(0666 & ~mask));
        const auto marker = readThumbnailMarker(path(dir, "sm_a.jpg"));
        QVERIFY(marker.has_value());
        QCOMPARE(marker->sourceBytes, QFileInfo(path(dir, "a.jpg")).size());
        QCOMPARE(marker->target, QSize(32, 24));
        QCOMPARE(marker->sourceName, QByteArray("a.jpg"));
        // From here on st describes the source picture instead of the thumbnail, for comparison
        // with what the marker says about it.
        QCOMPARE(::stat(QFile::encodeName(path(dir, "a.jpg")).constData(), &st), 0);
        QCOMPARE(marker->sourceInode, quint64(st.st_ino));
        // The seconds are widened before the multiplication. Present-day times come to less than 2
        // * 10^18 nanoseconds, well inside the range of a signed 64-bit integer.
        QCOMPARE(marker->sourceCtimeNs, qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec);
    }

    // A picture too large to decode costs its own thumbnail only.
    void aHugePictureCostsOnlyItsThumbnail()
    {
        QTemporaryDir dir;
        QVERIFY(writeJpeg(path(dir, "a.jpg"), photoPicture({40, 30})));
        // 12000 * 9000 is 108,000,000 pixels, above the limit of 100,000,000. The capital ending
        // must still count as a JPEG, or the picture would be skipped without a message.
        QVERIFY(writeFile(path(dir, "BIG.JPG"), declaredSizeBomb(12000, 9000)));
        QVERIFY(writeJpeg(path(dir, "z.jpg"), photoPicture({40, 30})));
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        const ThumbnailOutcome outcome =
            MakeThumbnails(dir.path(), {"a.jpg", "BIG.JPG", "z.jpg"}, options, feedback);
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(
            feedback.messages,
            QStringList{
                "Error Creating Thumbnail from BIG.JPG: 12000x9000 exceeds the limit of 100000000 pixels"});
        QVERIFY(QFileInfo::exists(path(dir, "sm_a.jpg")));
        QVERIFY(QFileInfo::exists(path(dir, "sm_z.jpg")));
    }

    // Once the folder entered is gone from its path, the maker stops at once.
    void stopsWhenTheFolderVanishes()
    {
        QTemporaryDir dir;
        QStringList list;
        for (int i = 0; i < 6; ++i) {
            list << QStringLiteral("p%1.jpg").arg(i);
            QVERIFY(writeJpeg(path(dir, list.last()), photoPicture({40, 30})));
        }
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        int asked = 0;
        // The last argument answers whether the folder is still there. It says yes twice and no
        // from the third time on, so two of the six thumbnails get made.
        const ThumbnailOutcome outcome =
            MakeThumbnails(dir.path(), list, options, feedback, [&] { return ++asked <= 2; });
        QVERIFY(outcome.folderVanished);
        // The four pictures not reached count neither as failed nor as worth a message;
        // folderVanished alone tells the caller why the run ended early.
        QCOMPARE(outcome.failed, 0);
        QCOMPARE(feedback.messages, QStringList());
        QCOMPARE(QDir(dir.path()).entryList({"sm_*"}, QDir::Files).size(), 2);
    }

    // Goes once round the whole cycle: make two thumbnails, find them by name, put them on the
    // list as a fresh look at the folder would, and clean up. Afterwards the list and the folder
    // are back to the two pictures, so a second run would start from the same state.
    void cleanUpThenMakeLeavesFreshThumbnails()
    {
        QTemporaryDir dir;
        QVERIFY(writeJpeg(path(dir, "a.jpg"), photoPicture({64, 48})));
        QVERIFY(writeJpeg(path(dir, "Big Picture.JPG"), photoPicture({64, 48})));
        QStringList list{"a.jpg", "Big Picture.JPG"};
        PageOptions options;
        setPercent(options, 0);
        ThumbRecordingFeedback feedback;
        MakeThumbnails(dir.path(), list, options, feedback);
        // what the maker writes counts, under the names the page refers to
        QCOMPARE(thumbnailFilesIn(dir.path()), QStringList({"sm_Big Picture.JPG", "sm_a.jpg"}));
        list << "sm_a.jpg"
             << "sm_Big Picture.JPG";
        // Changes the list it is given and deletes the files as well, which is why both are
        // checked below.
        CleanUpThumbnails(dir.path(), list);
        QCOMPARE(list, QStringList({"a.jpg", "Big Picture.JPG"}));
        QCOMPARE(thumbnailFilesIn(dir.path()), QStringList());
        QVERIFY(QFileInfo::exists(path(dir, "a.jpg")));
    }
};

// No GUI application is started, since loading and comparing a QImage does not need one.
QTEST_GUILESS_MAIN(TestThumbnailMaker)
#include "tst_ThumbnailMaker.moc"
