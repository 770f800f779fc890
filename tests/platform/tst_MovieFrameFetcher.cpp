// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/MovieFrameFetcher.h"
#include "platform/MovieFrameGrabber.h"
#include "support/MovieFixtures.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The answer to a fetch request, as the fetched spy gets it; empty when none came.
QList<QVariant> answerTo(QSignalSpy &fetched, quint64 request)
{
    if (!QTest::qWaitFor([&] { return !fetched.isEmpty() && fetched.last().at(0).toULongLong() == request; },
                         30'000))
        return {};
    return fetched.last();
}

qint64 numberIn(const QList<QVariant> &answer)
{
    return MovieFixtures::frameNumberIn(answer.at(2).value<QImage>(), 0, 0, MovieFixtures::LongBits);
}

} // namespace

// The grabber on its own thread: answers come as signals, and a newer request supersedes older ones.
class TestMovieFrameFetcher : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_fixtureFailure;

public:
    TestMovieFrameFetcher()
    {
        // Made before the test functions start: a ten-minute movie takes ffmpeg long on a busy machine.
        m_fixtureFailure =
            MovieFixtures::make(m_dir.path(), {"walk.mpg:mpeg1:320x240", "long.mpg:mpeg1:256x48:600s",
                                               "mid.mp4:h264:256x48:50s", "tinyb.mpg:mpeg2:256x48:50s"});
    }

    // Asks for frame on the fetcher's thread as the open is answered, before the count begins;
    // request gets the request's number.
    void fetchWhenOpened(MovieFrameFetcher &fetcher, qint64 frame, std::atomic<quint64> &request)
    {
        connect(
            &fetcher, &MovieFrameFetcher::opened, this,
            [&fetcher, &request, frame](quint64, const MovieFacts &, const QImage &, const QString &) {
                request = fetcher.fetch(frame);
            },
            Qt::DirectConnection);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_fixtureFailure.isEmpty(), qPrintable(m_fixtureFailure));
    }

    void opensAndAnswersTheLatestRequest()
    {
        MovieFrameFetcher fetcher;
        QSignalSpy opened(&fetcher, &MovieFrameFetcher::opened);
        QSignalSpy fetched(&fetcher, &MovieFrameFetcher::fetched);
        const quint64 open = fetcher.open(m_dir.filePath("walk.mpg"));
        QVERIFY(opened.isEmpty()); // the caller's thread does not wait for the decoder
        QSignalSpy counted(&fetcher, &MovieFrameFetcher::counted);
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 30'000);
        QCOMPARE(opened.at(0).at(0).toULongLong(), open);
        const auto facts = opened.at(0).at(1).value<MovieFacts>();
        QCOMPARE(facts.frameSize, QSize(320, 240));
        // Then the frames are counted.
        QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 1, 30'000);
        QCOMPARE(counted.at(0).at(0).toULongLong(), open);
        QCOMPARE(counted.at(0).at(1).toLongLong(), MovieFixtures::FrameCount);
        QCOMPARE(counted.at(0).at(2).toString(), QString());
        QCOMPARE(MovieFixtures::frameNumberIn(opened.at(0).at(2).value<QImage>()), 0);

        // Ten presses of the right arrow, and a jump: only the last request's frame matters.
        quint64 last = 0;
        for (int n = 1; n <= 10; ++n)
            last = fetcher.fetch(n);
        last = fetcher.fetch(70);
        QTRY_VERIFY_WITH_TIMEOUT(!fetched.isEmpty() && fetched.last().at(0).toULongLong() == last, 30'000);
        QCOMPARE(fetched.last().at(1).toLongLong(), 70);
        QCOMPARE(MovieFixtures::frameNumberIn(fetched.last().at(2).value<QImage>()), 70);
        // Every answer that came is the frame it names; a superseded one never comes after the last.
        for (const QList<QVariant> &answer : fetched)
            QCOMPARE(MovieFixtures::frameNumberIn(answer.at(2).value<QImage>()), answer.at(1).toLongLong());
        QTest::qWait(100);
        QCOMPARE(fetched.last().at(0).toULongLong(), last);
    }

    // Open answers with the first frame before the frames are counted; a jump asked for meanwhile is
    // answered first (the count waits for it), with the right frame; the count is then exact, and a
    // jump from the index lands on its frame too.
    void opensBeforeCountingAndAnswersMeanwhile()
    {
        MovieFrameFetcher fetcher;
        QSignalSpy opened(&fetcher, &MovieFrameFetcher::opened);
        QSignalSpy fetched(&fetcher, &MovieFrameFetcher::fetched);
        QSignalSpy counted(&fetcher, &MovieFrameFetcher::counted);
        std::atomic<quint64> jump = 0;
        fetchWhenOpened(fetcher, 14'990, jump);
        const quint64 open = fetcher.open(m_dir.filePath("long.mpg"));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 30'000);
        QCOMPARE(numberIn(opened.at(0)), 0);
        QVERIFY(opened.at(0).at(1).value<MovieFacts>().frameCount > 0);
        QTRY_COMPARE_WITH_TIMEOUT(fetched.size(), 1, 30'000);
        QVERIFY(counted.isEmpty());
        QCOMPARE(fetched.at(0).at(0).toULongLong(), jump.load());
        QCOMPARE(fetched.at(0).at(3).toString(), QString());
        QCOMPARE(numberIn(fetched.at(0)), 14'990);

        QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 1, 120'000);
        QCOMPARE(counted.at(0).at(0).toULongLong(), open);
        QCOMPARE(counted.at(0).at(1).toLongLong(), 600 * 25);
        for (qint64 n : {14'995, 8'000, 7'999}) {
            const quint64 request = fetcher.fetch(n);
            QTRY_VERIFY_WITH_TIMEOUT(fetched.last().at(0).toULongLong() == request, 30'000);
            QCOMPARE(numberIn(fetched.last()), n);
        }
    }

    // Far into a program stream before the count, a frame is found by its time stamp, sooner than by
    // decoding every frame before it. Here the demultiplexer's stamps do not follow the pictures (the
    // small pictures share packets), so the stamp may name another frame: once counted, the frame
    // is found again, and comes as the one of that number.
    void refetchesAFrameFoundByItsTimeStamp()
    {
        MovieFrameFetcher fetcher;
        QSignalSpy fetched(&fetcher, &MovieFrameFetcher::fetched);
        QSignalSpy counted(&fetcher, &MovieFrameFetcher::counted);
        QSignalSpy refetched(&fetcher, &MovieFrameFetcher::refetched);
        std::atomic<quint64> jump = 0;
        fetchWhenOpened(fetcher, 1000, jump);
        fetcher.open(m_dir.filePath("tinyb.mpg"));
        QTRY_COMPARE_WITH_TIMEOUT(fetched.size(), 1, 30'000);
        QVERIFY(counted.isEmpty());
        QCOMPARE(fetched.at(0).at(0).toULongLong(), jump.load());
        QCOMPARE(fetched.at(0).at(1).toLongLong(), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(refetched.size(), 1, 60'000);
        QCOMPARE(counted.size(), 1);
        QCOMPARE(refetched.at(0).at(0).toULongLong(), jump.load());
        QCOMPARE(refetched.at(0).at(1).toLongLong(), 1000);
        QCOMPARE(numberIn(refetched.at(0)), 1000);
        // A frame asked for since is numbered by the index: nothing more to find again.
        const quint64 request = fetcher.fetch(1200);
        QTRY_VERIFY_WITH_TIMEOUT(fetched.last().at(0).toULongLong() == request, 30'000);
        QCOMPARE(numberIn(fetched.last()), 1200);
        QTest::qWait(100);
        QCOMPARE(refetched.size(), 1);
    }

    // A window parked at the end of the estimated length asks for the last frame before the frames
    // are counted: the answer is the last frame with its own number, and the count, learned on the
    // way, comes before it.
    void answersTheLastFrameBeforeTheCount()
    {
        MovieFrameFetcher fetcher;
        QSignalSpy fetched(&fetcher, &MovieFrameFetcher::fetched);
        QSignalSpy counted(&fetcher, &MovieFrameFetcher::counted);
        std::atomic<quint64> last = 0;
        int countedBeforeTheAnswer = -1;
        fetchWhenOpened(fetcher, MovieFrameGrabber::LastFrame, last);
        connect(&fetcher, &MovieFrameFetcher::fetched, this,
                [&counted, &countedBeforeTheAnswer] { countedBeforeTheAnswer = int(counted.size()); });
        const quint64 open = fetcher.open(m_dir.filePath("walk.mpg"));
        QTRY_COMPARE_WITH_TIMEOUT(fetched.size(), 1, 30'000);
        QCOMPARE(fetched.at(0).at(0).toULongLong(), last.load());
        QCOMPARE(fetched.at(0).at(1).toLongLong(), MovieFixtures::FrameCount - 1);
        QCOMPARE(MovieFixtures::frameNumberIn(fetched.at(0).at(2).value<QImage>()),
                 MovieFixtures::FrameCount - 1);
        QCOMPARE(countedBeforeTheAnswer, 1);
        QCOMPARE(counted.at(0).at(0).toULongLong(), open);
        QCOMPARE(counted.at(0).at(1).toLongLong(), MovieFixtures::FrameCount);
        QCOMPARE(counted.at(0).at(2).toString(), QString());
        // The background count agrees when it comes.
        QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 2, 30'000);
        QCOMPARE(counted.at(1).at(1).toLongLong(), MovieFixtures::FrameCount);
        QCOMPARE(counted.at(1).at(2).toString(), QString());
    }

    // A held left arrow after a jump: every step back is answered with the frame asked for, those
    // kept at once, the others once the grabber has decoded them ahead. A kept frame is never taken
    // for another movie's: right after a second movie opens, its own frame comes.
    void stepsBackThenAnotherMovie()
    {
        MovieFrameFetcher fetcher;
        QSignalSpy opened(&fetcher, &MovieFrameFetcher::opened);
        QSignalSpy fetched(&fetcher, &MovieFrameFetcher::fetched);
        QSignalSpy counted(&fetcher, &MovieFrameFetcher::counted);
        fetcher.open(m_dir.filePath("mid.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 1, 60'000);
        for (qint64 n = 150; n > 150 - 3 * MovieFrameGrabber::StepsBackKept; --n) {
            const QList<QVariant> answer = answerTo(fetched, fetcher.fetch(n));
            QVERIFY2(!answer.isEmpty(), qPrintable(QStringLiteral("no answer for frame %1").arg(n)));
            QCOMPARE(answer.at(1).toLongLong(), n);
            QCOMPARE(numberIn(answer), n);
        }
        // Frame 40 is kept for mid.mp4 (256 x 48); walk.mpg's is 320 x 240.
        fetcher.open(m_dir.filePath("walk.mpg"));
        const QList<QVariant> answer = answerTo(fetched, fetcher.fetch(40));
        QVERIFY(!answer.isEmpty());
        QCOMPARE(answer.at(2).value<QImage>().size(), QSize(320, 240));
        QCOMPARE(MovieFixtures::frameNumberIn(answer.at(2).value<QImage>()), 40);
    }

    // A jump just after a key frame (mid.mp4 has one every 12 frames): while the person looks at the
    // frame, the group before that key frame is decoded ahead, so the first steps back past it are
    // answered at once; a step forward meanwhile still gets its own frame, and the group is decoded
    // ahead again.
    void decodesAheadBeforeTheKeyFrameJustBehind()
    {
        MovieFrameFetcher fetcher;
        QSignalSpy fetched(&fetcher, &MovieFrameFetcher::fetched);
        QSignalSpy counted(&fetcher, &MovieFrameFetcher::counted);
        fetcher.open(m_dir.filePath("mid.mp4"));
        QTRY_COMPARE_WITH_TIMEOUT(counted.size(), 1, 60'000);
        for (qint64 n : {146, 147}) {
            const QList<QVariant> answer = answerTo(fetched, fetcher.fetch(n));
            QVERIFY2(!answer.isEmpty(), qPrintable(QStringLiteral("no answer for frame %1").arg(n)));
            QCOMPARE(numberIn(answer), n);
        }
        QTRY_VERIFY_WITH_TIMEOUT(fetcher.isKept(143) && fetcher.isKept(132), 30'000);
        for (qint64 n = 146; n >= 132; --n) {
            QVERIFY2(fetcher.isKept(n), qPrintable(QStringLiteral("frame %1 is not kept").arg(n)));
            const QList<QVariant> answer = answerTo(fetched, fetcher.fetch(n));
            QVERIFY(!answer.isEmpty());
            QCOMPARE(numberIn(answer), n);
        }
    }

    void reportsWhatIsNoMovie()
    {
        MovieFrameFetcher fetcher;
        QSignalSpy opened(&fetcher, &MovieFrameFetcher::opened);
        fetcher.open(m_dir.filePath("none.mpg"));
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 30'000);
        QVERIFY(opened.at(0).at(2).value<QImage>().isNull());
        QVERIFY(!opened.at(0).at(3).toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMovieFrameFetcher)
#include "tst_MovieFrameFetcher.moc"
