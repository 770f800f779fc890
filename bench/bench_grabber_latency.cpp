// SPDX-License-Identifier: GPL-2.0-or-later
// The frame grabber's latencies on a 59 s MPEG-2 program stream with B pictures, a 59 s MJPEG AVI, a 59 s H.264 MP4
// with B pictures, a 10 min MPEG-1 program stream at a video CD's rate and a 10 min MPEG-4 AVI with B
// pictures as Xvid and DivX make them (and on movies named after
// the number of jumps), made with ffmpeg in a temporary folder: open, first frame, the background
// count, a jump to a far frame (while counting, into the part counted a second after the open, and
// from the whole key-frame index after), a step forward and a step back (at once after the jump, and
// after half a second's look at the frame jumped to), each as a ratio against
// ffmpeg seeking the same frame (`ffmpeg -ss T -i movie -frames:v 1 -f null -`, timed as a whole
// process), and the longest stall of the window's event loop while the fetcher jumps (a 5 ms timer
// on the main thread).
// Goals: a jump within 300 ms, a step within one frame's time, no stall over 100 ms. Then the
// player's side: play, pause and seek cycles through MoviePlayback, with the longest of its calls
// on the window's thread and the longest stall. Use a Release build, with a sound output (a null
// sink does):
//     cmake --build build-bench -j2 --target bench_grabber_latency
//     QT_QPA_PLATFORM=offscreen build-bench/bench/bench_grabber_latency [JUMPS=5]
#include "Heartbeat.h"
#include "platform/MovieFrameFetcher.h"
#include "platform/MovieFrameGrabber.h"
#include "platform/MoviePlayback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace
{

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Runs the event loop until done() holds; the milliseconds it took, -1 after limitMs.
double runUntil(const std::function<bool()> &done, int limitMs = 60'000)
{
    QElapsedTimer clock;
    clock.start();
    // The loop sleeps until an event comes, as a window's does, the tick at the latest: a loop that
    // polls takes a core from the decoder's threads.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(2);
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

bool make(const QString &path, const QStringList &codec,
          const QString &source = QStringLiteral("testsrc2=s=720x576:r=25:d=59"))
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source} +
                     codec + QStringList{path});
    return ffmpeg.waitForFinished(600'000) && ffmpeg.exitCode() == 0;
}

double ffmpegSeekMs(const QString &path, double seconds)
{
    QElapsedTimer clock;
    clock.start();
    const int code = QProcess::execute(QStringLiteral("ffmpeg"), {"-hide_banner", "-loglevel", "error", "-ss",
                                                                  QString::number(seconds, 'f', 3), "-i",
                                                                  path, "-frames:v", "1", "-f", "null", "-"});
    return code == 0 ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

void line(const char *what, double ms, double reference, const char *goal = "")
{
    std::printf("  %-34s %8.1f ms   ratio to ffmpeg %6.2f   %s\n", what, ms, ms / reference, goal);
}

void benchMovie(const QString &path, const char *title, int jumps)
{
    std::printf("%s\n", title);
    // The grabber alone, as the open answers: open, then the first frame.
    QElapsedTimer clock;
    MovieFrameGrabber grabber;
    QString error;
    clock.start();
    if (!grabber.open(path, &error)) {
        std::printf("  cannot open: %s\n", qPrintable(error));
        return;
    }
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    const QImage first = grabber.frameAt(0, &error);
    const double firstMs = double(clock.nsecsElapsed()) / 1e6;
    const double fps = grabber.framesPerSecond();
    grabber.close();

    MovieFrameFetcher fetcher;
    Heartbeat beat;
    bool opened = false;
    qint64 count = 0;
    quint64 awaited = 0;
    bool answered = false;
    QObject::connect(&fetcher, &MovieFrameFetcher::opened,
                     [&](quint64, const MovieFacts &facts, const QImage &, const QString &) {
                         opened = true;
                         count = facts.frameCount;
                     });
    QObject::connect(&fetcher, &MovieFrameFetcher::fetched,
                     [&](quint64 request, qint64, const QImage &frame, const QString &) {
                         if (request == awaited)
                             answered = !frame.isNull();
                     });
    qint64 counted = 0;
    QObject::connect(&fetcher, &MovieFrameFetcher::counted,
                     [&](quint64, qint64 frames, const QString &) { counted = frames; });
    const auto fetchMs = [&](qint64 n) {
        answered = false;
        awaited = fetcher.fetch(n);
        return runUntil([&] { return answered; });
    };

    beat.restart();
    clock.restart();
    fetcher.open(path);
    const double openedMs = runUntil([&] { return opened; });
    // A far jump asked for at once, before the frames are counted.
    const qint64 estimate = count;
    const double countingJumpMs = fetchMs(estimate * 95 / 100);
    runUntil([&] { return counted > 0; }, 300'000);
    const double countedMs = double(clock.nsecsElapsed()) / 1e6;
    // Opened again, a second's look at the first frame, then a jump into the part counted by then.
    opened = false;
    counted = 0;
    fetcher.open(path);
    runUntil([&] { return opened; });
    runUntil([] { return false; }, 1000);
    const double partJumpMs = fetchMs(estimate / 4 + 7);
    runUntil([&] { return counted > 0; }, 300'000);

    QList<double> jumpMs;
    QList<double> forwardMs;
    QList<double> backMs;
    QList<double> lookBackMs;
    const auto stepBack = [&](qint64 from, int steps, QList<double> &stepMs) {
        for (qint64 back = from; back > from - steps && back > 0; --back) {
            QElapsedTimer step;
            step.start();
            stepMs << fetchMs(back);
            runUntil([&] { return step.nsecsElapsed() >= qint64(1e9 / fps); });
        }
    };
    QList<double> ffmpegMs;
    QList<qint64> targets;
    for (int j = 0; j < jumps; ++j) {
        // Far frames spread over the movie, none on a key frame of its own.
        const qint64 n = qBound<qint64>(1, counted * (95 - 17 * j % 90) / 100 + 7, counted - 2);
        jumpMs << fetchMs(n);
        forwardMs << fetchMs(n + 1);
        // A held left arrow at once: 100 steps back, each asked for one frame's time after the one
        // before (as a key repeats), from the frames kept and those decoded ahead meanwhile.
        stepBack(n, 100, backMs);
        // The same jump again (its frames kept by then are gone), half a second's look at the
        // frame, then ten steps back.
        fetchMs(n);
        runUntil([] { return false; }, 500);
        stepBack(n, 10, lookBackMs);
        targets << n;
    }
    const qint64 stallMs = beat.longest();
    // Outside the stall's watch: the process is waited for on this thread.
    for (qint64 n : targets)
        ffmpegMs << ffmpegSeekMs(path, double(n) / fps);
    const double reference = median(ffmpegMs);
    const double frameMs = 1000.0 / fps;
    std::printf("  frames: %lld estimated at open, %lld counted; ffmpeg -ss seek (median of %d): %.1f ms\n",
                static_cast<long long>(estimate), static_cast<long long>(counted), jumps, reference);
    line("open (grabber)", openMs, reference);
    line("first frame after open", firstMs, reference);
    line("open to first frame (fetcher)", openedMs, reference);
    line("open to exact count (background)", countedMs, reference);
    line("far jump while counting", countingJumpMs, reference, "goal 300 ms");
    line("jump to 1/4, 1 s after open", partJumpMs, reference, "goal 300 ms");
    line("far jump, indexed (median)", median(jumpMs), reference, "goal 300 ms");
    line("far jump, indexed (longest)", *std::max_element(jumpMs.cbegin(), jumpMs.cend()), reference,
         "goal 300 ms");
    const QByteArray frameGoal =
        QByteArray("goal ") + QByteArray::number(frameMs, 'f', 0) + " ms (one frame)";
    line("step forward (median)", median(forwardMs), reference, frameGoal.constData());
    line("step back (median of 100 a jump)", median(backMs), reference, frameGoal.constData());
    line("step back (longest)", *std::max_element(backMs.cbegin(), backMs.cend()), reference,
         frameGoal.constData());
    line("step back after a look (longest)", *std::max_element(lookBackMs.cbegin(), lookBackMs.cend()),
         reference, frameGoal.constData());
    std::printf("  %-34s %8lld ms   ratio to goal   %6.2f   goal 100 ms\n", "longest stall of the event loop",
                static_cast<long long>(stallMs), double(stallMs) / 100.0);
    if (first.isNull())
        std::printf("  the first frame did not decode: %s\n", qPrintable(error));
}

// Plays, pauses and seeks the movie as a person at the grabber's window does, timing each call on
// this thread and the longest stall of its event loop throughout.
void benchPlayback(const QString &path, const char *title, MoviePlayback::Seeking seeking, int cycles)
{
    std::printf("%s, played\n", title);
    MoviePlayback playback;
    Heartbeat beat;
    beat.restart();
    QElapsedTimer clock;
    clock.start();
    if (!playback.open(path, seeking)) {
        std::printf("  cannot open: %s\n", qPrintable(playback.errorString()));
        return;
    }
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    double longestCommandMs = 0;
    const auto timed = [&](const std::function<void()> &command) {
        clock.restart();
        command();
        longestCommandMs = qMax(longestCommandMs, double(clock.nsecsElapsed()) / 1e6);
    };
    QList<double> seekMs;
    QString error;
    for (int c = 0; c < cycles; ++c) {
        timed([&] { playback.play(); });
        runUntil([] { return false; }, 400);
        timed([&] { playback.pause(); });
        const qint64 n = qMax<qint64>(1, playback.length() * (17 + 37 * c % 80) / 100);
        clock.restart();
        playback.seek(n);
        const double commandMs = double(clock.nsecsElapsed()) / 1e6;
        longestCommandMs = qMax(longestCommandMs, commandMs);
        const bool shown = !playback.frameAtPosition(&error).isNull();
        seekMs << (shown ? double(clock.nsecsElapsed()) / 1e6 : -1);
    }
    std::printf("  %-34s %8.1f ms\n", "open (with the first frame)", openMs);
    std::printf("  %-34s %8.1f ms   (median of %d)\n", "seek to a frame shown", median(seekMs), cycles);
    std::printf("  %-34s %8.1f ms   ratio to goal   %6.2f   goal 100 ms\n", "longest command on the window",
                longestCommandMs, longestCommandMs / 100.0);
    std::printf("  %-34s %8lld ms   ratio to goal   %6.2f   goal 100 ms\n", "longest stall of the event loop",
                static_cast<long long>(beat.longest()), double(beat.longest()) / 100.0);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // the player's frames become pictures
    const int jumps = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir dir;
    const QString mpg = dir.filePath(QStringLiteral("movie.mpg"));
    const QString avi = dir.filePath(QStringLiteral("movie.avi"));
    const QString mp4 = dir.filePath(QStringLiteral("movie.mp4"));
    const QString vcd = dir.filePath(QStringLiteral("vcd.mpg"));
    const QString xvid = dir.filePath(QStringLiteral("xvid.avi"));
    std::printf("making the movies with ffmpeg...\n");
    std::fflush(stdout);
    if (!make(mpg, {"-c:v", "mpeg2video", "-b:v", "6M", "-g", "15", "-bf", "2", "-f", "vob"}) ||
        !make(avi, {"-c:v", "mjpeg", "-q:v", "3", "-pix_fmt", "yuvj420p"}) ||
        !make(mp4, {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"},
              QStringLiteral("testsrc2=s=1280x720:r=25:d=59")) ||
        !make(vcd, {"-c:v", "mpeg1video", "-b:v", "1150k", "-g", "15", "-f", "mpeg"},
              QStringLiteral("testsrc2=s=352x288:r=25:d=600")) ||
        !make(xvid, {"-c:v", "mpeg4", "-vtag", "XVID", "-q:v", "3", "-g", "250", "-bf", "2", "-f", "avi"},
              QStringLiteral("testsrc2=s=640x480:r=25:d=600"))) {
        std::fprintf(stderr, "ffmpeg could not make the movies\n");
        return 1;
    }
    benchMovie(mpg, "59 s MPEG-2 program stream, 720x576, B pictures, key frame every 15", jumps);
    benchMovie(avi, "59 s MJPEG AVI, 720x576", jumps);
    benchMovie(mp4, "59 s H.264 MP4, 1280x720, B pictures, key frame every 250 at most", jumps);
    benchMovie(vcd, "10 min MPEG-1 program stream at a video CD's rate, 352x288", jumps);
    benchMovie(xvid, "10 min MPEG-4 AVI, 640x480, B pictures, key frame every 250 at most", jumps);
    benchPlayback(mpg, "59 s MPEG-2 program stream", MoviePlayback::Seeking::DecodeForward, 2 * jumps);
    benchPlayback(avi, "59 s MJPEG AVI", MoviePlayback::Seeking::Player, 2 * jumps);
    // Movies of one's own, named after the number of jumps.
    for (int a = 2; a < argc; ++a) {
        const QString path = QString::fromLocal8Bit(argv[a]);
        benchMovie(path, qPrintable(QFileInfo(path).fileName()), jumps);
    }
    return 0;
}
