// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/MovieFrameGrabber.h"
#include "support/MovieFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The decode-forward grabber hands over exactly the frame asked for, for key-frame-only and
// predicted codecs alike, and says why when a file is not a movie.
class TestMovieFrameGrabber : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_fixtureFailure;

    // The frames of a movie, counted and indexed as the fetcher's second pipeline does.
    // parts, when given, gets the partial indexes handed over while counting.
    static MovieFrameIndex indexOf(const QString &path, QList<MovieFrameIndex> *parts = nullptr)
    {
        QString error;
        const MovieFrameIndex index = MovieFrameIndex::build(
            path, [] { return false; }, [] { return false; }, &error,
            [parts](const MovieFrameIndex &part) {
                if (parts)
                    parts->append(part);
            });
        if (index.isEmpty())
            qWarning("%s: %s", qPrintable(path), qPrintable(error));
        return index;
    }

public:
    TestMovieFrameGrabber()
    {
        // Made before the test functions start: ten-minute movies take ffmpeg long on a busy machine.
        m_fixtureFailure = MovieFixtures::make(
            m_dir.path(),
            {"mjpeg.avi:mjpeg:320x240", "mpeg4.avi:mpeg4:160x120", "mpeg1.mpg:mpeg1:320x240",
             "big.mpg:mpeg1:640x480", "tiny.mpg:mpeg1:160x120", "bframes.mpg:mpeg2:320x240",
             "h264.mp4:h264:320x240", "long.mpg:mpeg1:256x48:600s", "long.avi:mjpeg:256x48:600s",
             "vcd.mpg:vcd:352x288:600s", "longer.mpg:mpeg1:160x120:longsound", "mid.mp4:h264:256x48:50s",
             "mid.avi:mjpeg:256x48:50s", "bframes.avi:xvid:320x240", "midb.avi:xvid:256x48:50s",
             "mid.mkv:h264mkv:256x48:50s", "longb.avi:xvid:256x48:600s", "midb.mpg:mpeg2:320x240:50s",
             "tinyb.mpg:mpeg2:256x48:50s"});
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_fixtureFailure.isEmpty(), qPrintable(m_fixtureFailure));
    }

    void framesByNumber_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("indexed");
        // tiny.mpg packs several frames into one packet of the stream: most carry no time stamp.
        // bframes.mpg is MPEG-2 with B pictures, bframes.avi MPEG-4: their frames are decoded out of
        // order, and a key frame's group shows pictures decoded after it first. So are h264.mp4's, but there
        // every picture brings its own time stamp.
        for (const char *file : {"mjpeg.avi", "mpeg4.avi", "bframes.avi", "mpeg1.mpg", "big.mpg", "tiny.mpg",
                                 "bframes.mpg", "h264.mp4"}) {
            const QString name = QString::fromLatin1(file);
            const QSize size = name.startsWith("mpeg4") || name.startsWith("tiny") ? QSize(160, 120)
                               : name.startsWith("big")                            ? QSize(640, 480)
                                                                                   : QSize(320, 240);
            // Before the frames are counted, and from the key frames of the index after.
            QTest::addRow("%s counting", file) << name << size << false;
            QTest::addRow("%s indexed", file) << name << size << true;
        }
    }
    void framesByNumber()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(bool, indexed);
        MovieFrameGrabber grabber;
        QString error;
        QVERIFY2(grabber.open(m_dir.filePath(file), &error), qPrintable(error));
        QCOMPARE(grabber.frameSize(), size);
        QCOMPARE(grabber.framesPerSecond(), 25.0);
        QVERIFY(grabber.frameCount() > 0); // the duration's estimate
        MovieFrameIndex index;
        if (indexed) {
            index = indexOf(m_dir.filePath(file));
            QCOMPARE(index.frameCount, MovieFixtures::FrameCount);
            // Every key frame is indexed, whether or not it came into the decoder with a time stamp
            // of its own (in the program streams ffmpeg makes, most do not): the encoder put one
            // every 12 frames (15 in the MPEG-2), MJPEG's every frame is one. The MP4's pictures are
            // stored out of order with the file's own times; the B pictures of the MPEG-4 AVI and
            // the MPEG-2 program stream come without times, and the kinds of the pictures place
            // their key frames.
            // The MPEG-2 encoder ends the movie on a key frame of its own.
            const bool mpeg2 = file == QLatin1String("bframes.mpg");
            const qint64 every = file == QLatin1String("mjpeg.avi") ? 1 : mpeg2 ? 15 : 12;
            QList<qint64> expected;
            for (qint64 n = 0; n < MovieFixtures::FrameCount; n += every)
                expected << n;
            if (mpeg2)
                expected << MovieFixtures::FrameCount - 1;
            QList<qint64> numbers;
            for (const MovieFrameIndex::KeyFrame &key : std::as_const(index.keyFrames))
                numbers << key.number;
            QCOMPARE(numbers, expected);
            grabber.setIndex(index);
            QCOMPARE(grabber.frameCount(), MovieFixtures::FrameCount);
        }
        // Out of order on purpose: backward seeks and jumps past several key frames, then steps
        // forward and back as the arrow keys make them.
        for (int n : {37, 0, 1, 74, 13, 12, 50, 49, 2, 73, 25, 69, 70, 71, 72, 71, 70}) {
            const QImage frame = grabber.frameAt(n, &error);
            QVERIFY2(!frame.isNull(), qPrintable(QStringLiteral("frame %1: %2").arg(n).arg(error)));
            // Indexed, a jump decodes from the key frame before (a program stream's seek may land
            // a few frames early), not from the start.
            if (const MovieFrameIndex::KeyFrame *key = index.keyFrameAtOrBefore(n))
                QVERIFY2(grabber.framesDecoded() <= n - key->number + 1 + 16,
                         qPrintable(
                             QStringLiteral("frame %1 took %2 frames").arg(n).arg(grabber.framesDecoded())));
            // Only the corner that is ever shown or saved is kept.
            QCOMPARE(frame.size(), size.boundedTo(QSize(326, 246)));
            QCOMPARE(MovieFixtures::frameNumberIn(frame), n);
        }
    }

    // A ten-minute movie is counted exactly, its key frames indexed, and a jump anywhere lands on
    // the frame asked for, decoded from the nearest key frame; so do the steps either side of it.
    // In the MPEG-1 program stream most frames share a packet, and GStreamer's demultiplexer gives the
    // packets' first frames time stamps that do not rise (ffprobe reads them right): its index holds
    // no key frame, and a jump decodes from the start, exact but slow. In the AVI every frame is a
    // key frame with its time stamp. In the program stream at a video CD's rate the clock runs
    // behind the pictures' stamps: far into the movie the demultiplexer's seek lands seconds after
    // the time asked for, or at the end; a jump still decodes only a few seconds of frames.
    void jumpsInALongMovie_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("keyFrameEvery");
        QTest::addColumn<bool>("everyKeyFrame");
        QTest::newRow("MPEG-1 program stream") << "long.mpg" << qint64(12) << false;
        QTest::newRow("MJPEG AVI") << "long.avi" << qint64(1) << true;
        QTest::newRow("MPEG-1 at a video CD's rate") << "vcd.mpg" << qint64(15) << true;
        // With B pictures the decoder makes up the frames' times; the kinds of the pictures place
        // the key frames.
        QTest::newRow("MPEG-4 AVI with B pictures") << "longb.avi" << qint64(12) << true;
    }
    void jumpsInALongMovie()
    {
        QFETCH(QString, file);
        QFETCH(qint64, keyFrameEvery);
        QFETCH(bool, everyKeyFrame);
        const qint64 frames = 600 * 25;
        QList<MovieFrameIndex> parts;
        const MovieFrameIndex index = indexOf(m_dir.filePath(file), &parts);
        QCOMPARE(index.frameCount, frames);
        QVERIFY(!index.partial);
        // The MPEG-4 encoder ends the movie on a key frame of its own.
        const bool lastIsKey = file == QLatin1String("longb.avi");
        if (everyKeyFrame)
            QCOMPARE(index.keyFrames.size(), frames / keyFrameEvery + (lastIsKey ? 1 : 0));
        for (const MovieFrameIndex::KeyFrame &key : index.keyFrames)
            QVERIFY2(key.number % keyFrameEvery == 0 || (lastIsKey && key.number == frames - 1),
                     qPrintable(QString::number(key.number)));
        // While counting, the key frames so far were handed over at least every ProgressFrames
        // frames, each time the start of the whole index; none that the whole one does not keep.
        if (!index.keyFrames.isEmpty())
            QVERIFY2(parts.size() >= frames / MovieFrameIndex::ProgressFrames - 1,
                     qPrintable(QString::number(parts.size())));
        qint64 countedBefore = 0;
        for (const MovieFrameIndex &part : std::as_const(parts)) {
            QVERIFY(part.partial);
            QVERIFY(part.frameCount > countedBefore && part.frameCount <= frames);
            countedBefore = part.frameCount;
            QVERIFY(!part.keyFrames.isEmpty() && part.keyFrames.size() <= index.keyFrames.size());
            QVERIFY(part.keyFrames.last().number < part.frameCount);
            for (qsizetype k = 0; k < part.keyFrames.size(); ++k) {
                const MovieFrameIndex::KeyFrame &key = part.keyFrames.at(k);
                const MovieFrameIndex::KeyFrame &whole = index.keyFrames.at(k);
                QVERIFY2(key.number == whole.number && key.time == whole.time && key.print == whole.print,
                         qPrintable(QStringLiteral("key frame %1 of a part: %2").arg(k).arg(key.number)));
            }
        }
        MovieFrameGrabber grabber;
        grabber.setKeepRecentFrames(true);
        QString error;
        QVERIFY2(grabber.open(m_dir.filePath(file), &error), qPrintable(error));
        grabber.setIndex(index);
        QCOMPARE(grabber.frameCount(), frames);
        for (qint64 n : {14990, 14991, 14989, 14999, 7205, 7204, 7203, 7212, 7211, 13, 1, 0, 9000, 14998}) {
            const QImage frame = grabber.frameAt(n, &error);
            QVERIFY2(!frame.isNull(), qPrintable(error));
            QCOMPARE(MovieFixtures::frameNumberIn(frame, 0, 0, MovieFixtures::LongBits), n);
            if (!index.keyFrames.isEmpty()) // ten seconds at most, not the thousands before
                QVERIFY2(grabber.framesDecoded() <= 250,
                         qPrintable(
                             QStringLiteral("frame %1 took %2 frames").arg(n).arg(grabber.framesDecoded())));
        }
        // Beyond the end: the last frame.
        QCOMPARE(MovieFixtures::frameNumberIn(grabber.frameAt(20000, &error), 0, 0, MovieFixtures::LongBits),
                 frames - 1);
    }

    // A seek goes to a key frame's time: in an MPEG-2 program stream with B pictures each key frame
    // is indexed with its own time, the stamp it went in with or, where it shared a packet with the
    // picture before, the time of its place. Where the demultiplexer gives pictures stamps that do
    // not follow them (several small pictures to a packet), no key frame is indexed by them, and
    // the frames are still exact.
    void keyFrameTimesOfAProgramStream_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("allIndexed");
        QTest::newRow("320x240") << "midb.mpg" << true;
        QTest::newRow("256x48, small pictures") << "tinyb.mpg" << false;
    }
    void keyFrameTimesOfAProgramStream()
    {
        QFETCH(QString, file);
        QFETCH(bool, allIndexed);
        const qint64 frames = 50 * 25;
        const qint64 frameNs = 40'000'000;
        const MovieFrameIndex index = indexOf(m_dir.filePath(file));
        QCOMPARE(index.frameCount, frames);
        if (allIndexed)
            QCOMPARE(std::count_if(index.keyFrames.cbegin(), index.keyFrames.cend(),
                                   [](const MovieFrameIndex::KeyFrame &key) { return key.number % 15 == 0; }),
                     (frames + 14) / 15);
        // Ascending in number and in time, as a search by time needs, by at least half a frame's
        // time a frame.
        for (qsizetype k = 1; k < index.keyFrames.size(); ++k) {
            const MovieFrameIndex::KeyFrame &before = index.keyFrames.at(k - 1);
            const MovieFrameIndex::KeyFrame &key = index.keyFrames.at(k);
            QVERIFY2(key.number > before.number &&
                         key.time - before.time >= (key.number - before.number) * frameNs / 2,
                     qPrintable(QStringLiteral("key frame %1 at %2 ns, %3 at %4 ns")
                                    .arg(before.number)
                                    .arg(before.time)
                                    .arg(key.number)
                                    .arg(key.time)));
        }
        MovieFrameGrabber grabber;
        QString error;
        QVERIFY2(grabber.open(m_dir.filePath(file), &error), qPrintable(error));
        grabber.setIndex(index);
        for (qint64 n : {1000, 1001, 407, 1249, 16}) {
            const QImage frame = grabber.frameAt(n, &error);
            QVERIFY2(!frame.isNull(), qPrintable(error));
            QCOMPARE(MovieFixtures::frameNumberIn(frame, 0, 0, MovieFixtures::LongBits), n);
            // From the key frame before (a seek may land up to 16 pictures before it).
            if (allIndexed)
                QVERIFY2(grabber.framesDecoded() <= n % 15 + 1 + 16,
                         qPrintable(
                             QStringLiteral("frame %1 took %2 frames").arg(n).arg(grabber.framesDecoded())));
        }
    }

    // The fixtures' encoder put a key frame every 12 frames. A program stream's demultiplexer seeks by
    // its clock, not to key frames: a jump from the last one (frame 72) may land after it, where the
    // decoder meets the end with no frame it can decode and posts an error. Every later frame must
    // still come (the pipeline used to stay paused, and every request waited 10 s for nothing).
    void jumpsIntoTheLastGroup_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("mpeg1.mpg") << "mpeg1.mpg";
        QTest::newRow("big.mpg") << "big.mpg";
    }
    void jumpsIntoTheLastGroup()
    {
        QFETCH(QString, file);
        MovieFrameGrabber grabber;
        QString error;
        QVERIFY2(grabber.open(m_dir.filePath(file), &error), qPrintable(error));
        const MovieFrameIndex index = indexOf(m_dir.filePath(file));
        QCOMPARE(index.frameCount, MovieFixtures::FrameCount);
        QVERIFY(!index.keyFrames.isEmpty());
        grabber.setIndex(index);
        for (int n : {74, 0, 74, 60, 37, 74, 72, 36, 48}) {
            const QImage frame = grabber.frameAt(n, &error);
            QVERIFY2(!frame.isNull(), qPrintable(QStringLiteral("frame %1: %2").arg(n).arg(error)));
            QCOMPARE(MovieFixtures::frameNumberIn(frame), n);
        }
    }

    // A jump decodes from the nearest key frame at or before the frame asked for (one every 12
    // frames), whether or not that key frame came with a time stamp of its own, not from the start.
    // After the seek a program stream's demultiplexer may land a key frame early, and the decoder
    // may show a few pictures before the key frame.
    void jumpsFromTheNearestKeyFrame_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *file : {"mpeg1.mpg", "big.mpg", "tiny.mpg", "mpeg4.avi", "h264.mp4"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void jumpsFromTheNearestKeyFrame()
    {
        QFETCH(QString, file);
        MovieFrameGrabber grabber;
        QString error;
        QVERIFY2(grabber.open(m_dir.filePath(file), &error), qPrintable(error));
        grabber.setIndex(indexOf(m_dir.filePath(file)));
        QVERIFY(grabber.hasIndex());
        for (int n : {61, 26, 73, 50, 39}) {
            const QImage frame = grabber.frameAt(n, &error);
            QVERIFY2(!frame.isNull(), qPrintable(QStringLiteral("frame %1: %2").arg(n).arg(error)));
            QCOMPARE(MovieFixtures::frameNumberIn(frame), n);
            QVERIFY2(
                grabber.framesDecoded() <= n % 12 + 1 + 16,
                qPrintable(QStringLiteral("frame %1 took %2 frames").arg(n).arg(grabber.framesDecoded())));
        }
    }

    // While the frames are still counted, the key frames counted so far serve the jumps: a frame
    // among them decodes from the nearest, one further on from the last of them, and the end of the
    // movie gives the exact count. The estimate stands meanwhile, and a part that comes after the
    // whole index is not taken.
    void jumpsWhileCounting_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *file : {"mpeg1.mpg", "mpeg4.avi"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void jumpsWhileCounting()
    {
        QFETCH(QString, file);
        MovieFrameGrabber grabber;
        QString error;
        QVERIFY2(grabber.open(m_dir.filePath(file), &error), qPrintable(error));
        const qint64 estimate = grabber.frameCount();
        const MovieFrameIndex whole = indexOf(m_dir.filePath(file));
        QCOMPARE(whole.keyFrames.size(), 7);
        MovieFrameIndex part = whole;
        part.partial = true;
        part.frameCount = 40;
        part.keyFrames.resize(4); // frames 0, 12, 24 and 36
        grabber.setIndex(part);
        QVERIFY(grabber.hasIndex());
        QVERIFY(!grabber.isCounted());
        QCOMPARE(grabber.frameCount(), estimate);
        // The frame, and the most frames decoded for it: from its key frame, or frame 36 beyond the
        // part (the demultiplexer may land a key frame early, as above).
        for (const auto &[n, most] : {std::pair<qint64, qint64>{30, 6 + 1 + 16},
                                      {61, 25 + 1 + 16},
                                      {13, 1 + 1 + 16},
                                      {50, 14 + 1 + 16}}) {
            const QImage frame = grabber.frameAt(n, &error);
            QVERIFY2(!frame.isNull(), qPrintable(QStringLiteral("frame %1: %2").arg(n).arg(error)));
            QCOMPARE(MovieFixtures::frameNumberIn(frame), n);
            QVERIFY2(
                grabber.framesDecoded() <= most,
                qPrintable(QStringLiteral("frame %1 took %2 frames").arg(n).arg(grabber.framesDecoded())));
        }
        QVERIFY(!grabber.isCounted());
        qint64 number = -1;
        QVERIFY2(!grabber.frameAt(MovieFrameGrabber::LastFrame, &error, &number).isNull(), qPrintable(error));
        QCOMPARE(number, MovieFixtures::FrameCount - 1);
        QVERIFY(grabber.isCounted());
        QCOMPARE(grabber.frameCount(), MovieFixtures::FrameCount);

        grabber.setIndex(whole);
        grabber.setIndex(part); // late: the whole index stands
        const QImage frame = grabber.frameAt(61, &error);
        QCOMPARE(MovieFixtures::frameNumberIn(frame), 61);
        QVERIFY2(grabber.framesDecoded() <= 1 + 1 + 16, qPrintable(QString::number(grabber.framesDecoded())));
    }

    // After a seek the decoder may hand a frame the time of the frame before or after it (seen on a
    // busy machine): a key frame is known by its pixels, so a frame carrying a key frame's time is not
    // taken for it. Here every key frame of the index carries the next frame's time.
    void knowsAKeyFrameByItsPixels()
    {
        MovieFrameGrabber grabber;
        QString error;
        // Every key frame of an AVI carries its own time stamp, so all of them are indexed.
        QVERIFY2(grabber.open(m_dir.filePath("mpeg4.avi"), &error), qPrintable(error));
        MovieFrameIndex index = indexOf(m_dir.filePath("mpeg4.avi"));
        QVERIFY(index.keyFrames.size() > 2);
        for (MovieFrameIndex::KeyFrame &key : index.keyFrames) {
            QVERIFY(key.print != 0);
            key.time += 40'000'000;
        }
        grabber.setIndex(index);
        for (int n : {60, 13, 37, 48, 25, 74, 72}) {
            const QImage frame = grabber.frameAt(n, &error);
            QVERIFY2(!frame.isNull(), qPrintable(QStringLiteral("frame %1: %2").arg(n).arg(error)));
            QCOMPARE(MovieFixtures::frameNumberIn(frame), n);
        }
    }

    // A movie page's picture is the frame at one tenth of the movie's frames, whatever the estimate
    // from its duration says (longer.mpg's is 2 s too long, mpeg1.mpg's may fall short).
    void frameAtTenthCountsTheFrames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("frame");
        QTest::addColumn<int>("bits");
        for (const char *file : {"mjpeg.avi", "mpeg1.mpg", "bframes.mpg", "longer.mpg"})
            QTest::newRow(file) << QString::fromLatin1(file) << qint64(MovieFixtures::FrameCount / 10) << 7;
        QTest::newRow("long.mpg") << "long.mpg" << qint64(600 * 25 / 10) << MovieFixtures::LongBits;
    }
    void frameAtTenthCountsTheFrames()
    {
        QFETCH(QString, file);
        QFETCH(qint64, frame);
        QFETCH(int, bits);
        QString error;
        const QImage picture = MovieFrameGrabber::frameAtTenth(m_dir.filePath(file), &error);
        QVERIFY2(!picture.isNull(), qPrintable(error));
        const qint64 shown = MovieFixtures::frameNumberIn(picture, 0, 0, bits);
        if (file == "long.mpg") // the last frame numbered by its time stamp: a few frames off
            QVERIFY2(qAbs(shown - frame) <= 3, qPrintable(QString::number(shown)));
        else
            QCOMPARE(shown, frame);
    }

    // Before its frames are counted, the movie's last frame is found by decoding to its end, whatever
    // the estimate from its duration says (longer.mpg's sound goes on 2 s after its pictures).
    // Decoded from a frame whose number is known, the end counts the frames exactly, and the number
    // handed over is the last frame's. Far into a long movie the number comes from the time stamps,
    // which in this tiny stream lag behind by a few frames: the frame is the last one all the same.
    void lastFrameBeforeTheCount_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("counted");
        for (const char *file :
             {"mjpeg.avi", "mpeg4.avi", "mpeg1.mpg", "tiny.mpg", "bframes.mpg", "longer.mpg"})
            QTest::newRow(file) << QString::fromLatin1(file) << qint64(MovieFixtures::FrameCount - 1) << 7
                                << true;
        QTest::newRow("long.mpg") << "long.mpg" << qint64(600 * 25 - 1) << MovieFixtures::LongBits << false;
    }
    void lastFrameBeforeTheCount()
    {
        QFETCH(QString, file);
        QFETCH(qint64, last);
        QFETCH(int, bits);
        QFETCH(bool, counted);
        MovieFrameGrabber grabber;
        grabber.setKeepRecentFrames(true);
        QString error;
        QVERIFY2(grabber.open(m_dir.filePath(file), &error), qPrintable(error));
        QVERIFY(!grabber.isCounted());
        qint64 number = -1;
        QImage frame = grabber.frameAt(MovieFrameGrabber::LastFrame, &error, &number);
        QVERIFY2(!frame.isNull(), qPrintable(error));
        QCOMPARE(MovieFixtures::frameNumberIn(frame, 0, 0, bits), last);
        QCOMPARE(grabber.isCounted(), counted);
        if (!counted) { // numbered by its time stamp
            QVERIFY2(qAbs(number - last) < 25, qPrintable(QString::number(number)));
            return;
        }
        QCOMPARE(number, last);
        QCOMPARE(grabber.frameCount(), last + 1);
        // A step back, and the end once more.
        for (qint64 n : {last - 1, MovieFrameGrabber::LastFrame}) {
            frame = grabber.frameAt(n, &error, &number);
            QVERIFY2(!frame.isNull(), qPrintable(error));
            const qint64 expected = qMin(n, last);
            QCOMPARE(number, expected);
            QCOMPARE(MovieFixtures::frameNumberIn(frame, 0, 0, bits), expected);
        }
    }

    // Before the count, a frame far into a movie is found by its time stamp after a seek to a second
    // before it: in a long movie, and in a shorter one whose container stamps every frame. In the
    // program stream whose clock runs behind its pictures' stamps the seek lands late, or at the
    // end: it is made again earlier, not from the start of the movie. The arrow keys' steps after
    // such a jump decode a frame forward, none back.
    void farFrameBeforeTheCount_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<qint64>>("frames");
        QTest::addColumn<qint64>("jumpMost"); // frames decoded for a jump
        QTest::newRow("MPEG-1 at a video CD's rate")
            << "vcd.mpg" << QList<qint64>{9000, 14990, 3750} << 250ll;
        QTest::newRow("H.264 MP4, 50 s") << "mid.mp4" << QList<qint64>{1000, 1240, 300} << 250ll;
        QTest::newRow("H.264 Matroska, 50 s") << "mid.mkv" << QList<qint64>{1000, 1240, 300} << 250ll;
        QTest::newRow("MJPEG AVI, 50 s") << "mid.avi" << QList<qint64>{1000, 1240, 300} << 250ll;
        // A program stream's far frames are found by their time stamps (from a key frame a second
        // before), no longer by decoding every frame from the start.
        QTest::newRow("MPEG-2 program stream with B pictures, 50 s")
            << "midb.mpg" << QList<qint64>{1000, 1240, 300} << 25ll + 15 + 16;
        // AVI stores no times: the demultiplexer's stamps follow the order stored, which B pictures
        // leave, so these frames are counted from the start.
        QTest::newRow("MPEG-4 AVI with B pictures, 50 s")
            << "midb.avi" << QList<qint64>{1000, 1240, 300} << 1241ll;
    }
    void farFrameBeforeTheCount()
    {
        QFETCH(QString, file);
        QFETCH(QList<qint64>, frames);
        QFETCH(qint64, jumpMost);
        MovieFrameGrabber grabber;
        grabber.setKeepRecentFrames(true);
        grabber.setIndexToCome(true);
        QString error;
        QVERIFY2(grabber.open(m_dir.filePath(file), &error), qPrintable(error));
        for (qint64 n : frames) {
            // The jump, a step forward, and two back.
            for (const auto &[frameNumber, mostDecoded] :
                 {std::pair<qint64, qint64>{n, jumpMost}, {n + 1, 1}, {n, 0}, {n - 1, 0}}) {
                qint64 number = -1;
                const QImage frame = grabber.frameAt(frameNumber, &error, &number);
                QVERIFY2(!frame.isNull(), qPrintable(error));
                QCOMPARE(number, frameNumber);
                QCOMPARE(MovieFixtures::frameNumberIn(frame, 0, 0, MovieFixtures::LongBits), frameNumber);
                QVERIFY2(grabber.framesDecoded() <= mostDecoded,
                         qPrintable(QStringLiteral("frame %1 took %2 frames")
                                        .arg(frameNumber)
                                        .arg(grabber.framesDecoded())));
            }
        }
        QVERIFY(!grabber.isCounted());
    }

    // Before the count that is to give the index, a frame of a program stream far from the start is
    // found by its time stamp, a frame near it by counting from the start. Where the demultiplexer's stamps
    // do not follow the pictures (tinyb.mpg, above) the stamp may name another frame: once the whole index
    // comes, the grabber says so once, the frames kept meanwhile are let go, and the frame asked for again is
    // the one of that number.
    void programStreamFramesFoundByTimeBeforeTheCount_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("stamps follow the pictures") << "midb.mpg";
        QTest::newRow("stamps that do not") << "tinyb.mpg";
    }
    void programStreamFramesFoundByTimeBeforeTheCount()
    {
        QFETCH(QString, file);
        const QString path = m_dir.filePath(file);
        const MovieFrameIndex index = indexOf(path);
        QVERIFY(!index.isEmpty());
        QString error;
        qint64 number = -1;
        // Near the start, or without an index to come (a page's pictures), frames are counted to.
        for (const auto &[n, toCome] : {std::pair<qint64, bool>{90, true}, {1000, false}}) {
            MovieFrameGrabber grabber;
            grabber.setIndexToCome(toCome);
            QVERIFY2(grabber.open(path, &error), qPrintable(error));
            const QImage frame = grabber.frameAt(n, &error, &number);
            QCOMPARE(MovieFixtures::frameNumberIn(frame, 0, 0, MovieFixtures::LongBits), n);
            QCOMPARE(grabber.framesDecoded(), n + 1);
            grabber.setIndex(index);
            QVERIFY(!grabber.takeRenumbered()); // counted, not found by its stamp
        }
        MovieFrameGrabber grabber;
        grabber.setKeepRecentFrames(true);
        grabber.setIndexToCome(true);
        QVERIFY2(grabber.open(path, &error), qPrintable(error));
        QVERIFY(!grabber.frameAt(1000, &error, &number).isNull());
        QCOMPARE(number, 1000);
        QVERIFY2(grabber.framesDecoded() <= 25 + 15 + 16,
                 qPrintable(QString::number(grabber.framesDecoded())));
        QVERIFY(!grabber.frameAt(999, &error).isNull()); // kept
        QCOMPARE(grabber.framesDecoded(), 0);
        QVERIFY(!grabber.takeRenumbered());
        MovieFrameIndex part = index;
        part.partial = true;
        part.frameCount = 200;
        grabber.setIndex(part);
        QVERIFY(!grabber.takeRenumbered()); // only the whole index numbers the frames
        grabber.setIndex(index);
        QVERIFY(grabber.takeRenumbered());
        QVERIFY(!grabber.takeRenumbered());
        QVERIFY(grabber.keptFrames()->value(999).isNull());
        for (qint64 n : {1000, 999, 1001}) {
            const QImage frame = grabber.frameAt(n, &error, &number);
            QVERIFY2(!frame.isNull(), qPrintable(error));
            QCOMPARE(number, n);
            QCOMPARE(MovieFixtures::frameNumberIn(frame, 0, 0, MovieFixtures::LongBits), n);
        }
        QVERIFY(!grabber.takeRenumbered());
    }

    // A held left arrow after a jump: while each frame is looked at, the frames before it are
    // decoded ahead when fewer than half of those kept remain, so a step back decodes nothing (in
    // MJPEG, where every frame is a key frame, nothing is decoded ahead and a step decodes its
    // frame), and each shows the frame asked for; a step forward from a frame decoded ahead to
    // decodes one frame.
    void stepsBackFromFramesDecodedAhead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("keyFramesOnly");
        // Each decoding ahead decodes the frames kept and those from the key frame before them (one
        // every 12 frames, 15 in the MPEG-2); in the program stream a seek may land up to 16
        // pictures before that key frame.
        QTest::addColumn<qint64>("beyondKept");
        QTest::newRow("H.264 MP4") << "mid.mp4" << false << qint64(12);
        QTest::newRow("MPEG-4 AVI with B pictures") << "midb.avi" << false << qint64(12);
        QTest::newRow("MJPEG AVI") << "mid.avi" << true << qint64(0);
        QTest::newRow("MPEG-2 program stream with B pictures") << "midb.mpg" << false << qint64(15 + 16);
    }
    void stepsBackFromFramesDecodedAhead()
    {
        QFETCH(QString, file);
        QFETCH(bool, keyFramesOnly);
        QFETCH(qint64, beyondKept);
        MovieFrameGrabber grabber;
        grabber.setKeepRecentFrames(true);
        QString error;
        QVERIFY2(grabber.open(m_dir.filePath(file), &error), qPrintable(error));
        const MovieFrameIndex index = indexOf(m_dir.filePath(file));
        grabber.setIndex(index);
        QVERIFY(grabber.isCounted());
        const qint64 jump = 1000;
        const qint64 kept = MovieFrameGrabber::StepsBackKept;
        const auto show = [&grabber, &error](qint64 n) {
            const QImage frame = grabber.frameAt(n, &error);
            return frame.isNull() ? -1 : MovieFixtures::frameNumberIn(frame, 0, 0, MovieFixtures::LongBits);
        };
        // A key frame among others is decoded ahead too: only where every frame is one does a step
        // back decode its frame.
        const auto stepCost = [&grabber, keyFramesOnly](qint64 n) {
            return grabber.framesDecoded() <= (keyFramesOnly ? 1 : 0)
                       ? QString()
                       : QStringLiteral("frame %1 took %2 frames").arg(n).arg(grabber.framesDecoded());
        };
        qint64 aheadDecoded = 0;
        int aheadTimes = 0;
        for (qint64 n = jump; n > jump - 3 * kept; --n) {
            QCOMPARE(show(n), n);
            if (n < jump)
                QVERIFY2(stepCost(n).isEmpty(), qPrintable(stepCost(n)));
            grabber.keepFramesForStepsBack(n);
            aheadDecoded += grabber.framesDecoded();
            if (grabber.framesDecoded() > 0 && ++aheadTimes == 1) {
                QCOMPARE(show(n + 1), n + 1);
                QCOMPARE(grabber.framesDecoded(), 1);
            }
        }
        // Each time half the frames kept or more had gone (the steps went 3 x kept frames back), from
        // the key frame before the first frame wanted, not from the start.
        QVERIFY2(keyFramesOnly ? aheadTimes == 0 : aheadTimes > 0 && aheadTimes <= 3 * 2 + 1,
                 qPrintable(QString::number(aheadTimes)));
        QVERIFY2(aheadDecoded <= (kept + beyondKept) * aheadTimes,
                 qPrintable(QStringLiteral("%1 frames in %2 times").arg(aheadDecoded).arg(aheadTimes)));

        // Walked forward from a key frame until the frames kept begin just after it, then back past
        // it: the group before that key frame is decoded ahead too, not waited for at the key frame.
        const qint64 key = index.keyFrameAtOrBefore(jump / 2)->number;
        for (qint64 n = key; n <= key + kept; ++n)
            QCOMPARE(show(n), n);
        for (qint64 n = key + kept; n > key - kept / 2; --n) {
            QCOMPARE(show(n), n);
            QVERIFY2(stepCost(n).isEmpty(), qPrintable(stepCost(n)));
            grabber.keepFramesForStepsBack(n);
        }
    }

    // A newer request ends the decoding under way at its next frame, and the grabber still hands
    // over exact frames afterwards.
    void supersededRequestEndsEarly()
    {
        MovieFrameGrabber grabber;
        QString error;
        QVERIFY2(grabber.open(m_dir.filePath("big.mpg"), &error), qPrintable(error));
        int asked = 0;
        grabber.setSuperseded([&asked] { return ++asked > 3; });
        QVERIFY(grabber.frameAt(60, &error).isNull());
        QVERIFY(!error.isEmpty());
        QCOMPARE(asked, 4); // given up at once, not after decoding on to frame 60
        grabber.setSuperseded({});
        for (int n : {60, 61, 59}) {
            const QImage frame = grabber.frameAt(n, &error);
            QVERIFY2(!frame.isNull(), qPrintable(error));
            QCOMPARE(MovieFixtures::frameNumberIn(frame), n);
        }
    }

    void refusesWhatIsNoMovie_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray("RIFF\x10\0\0\0AVI LIST not really a movie", 32);
        QTest::newRow("empty") << QByteArray();
    }
    void refusesWhatIsNoMovie()
    {
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(QStringLiteral("bad.avi"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        MovieFrameGrabber grabber;
        QString error;
        QVERIFY(!grabber.open(path, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!grabber.isOpen());
        QVERIFY(grabber.frameAt(3, &error).isNull());
    }

    void refusesMissingFile()
    {
        MovieFrameGrabber grabber;
        QString error;
        QVERIFY(!grabber.open(m_dir.filePath(QStringLiteral("none.avi")), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMovieFrameGrabber)
#include "tst_MovieFrameGrabber.moc"
