// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/MoviePlayback.h"

#include "platform/MovieFrameGrabber.h"
#include "platform/MoviePlayerThread.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>
#include <limits>
#include <utility>

namespace
{

// How far two frames' top left corners differ: the sum of the colour differences over the part they
// share. The player and the grabber convert colours each their own way, so the same frame gives a
// small sum, never zero.
qint64 differenceOf(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    const int width = qMin(x.width(), y.width());
    const int height = qMin(x.height(), y.height());
    if (width <= 0 || height <= 0)
        return std::numeric_limits<qint64>::max();
    qint64 sum = 0;
    for (int row = 0; row < height; ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < width; ++column)
            sum += qAbs(qRed(p[column]) - qRed(q[column])) + qAbs(qGreen(p[column]) - qGreen(q[column])) +
                   qAbs(qBlue(p[column]) - qBlue(q[column]));
    }
    return sum;
}

// The frames either side of the player's guess that may be the one on screen.
constexpr qint64 GuessSpread = 2;

} // namespace

MoviePlayback::MoviePlayback(QObject *parent)
    : QObject(parent), m_fetcher(new MovieFrameFetcher(this)), m_sink(new QVideoSink(this)),
      m_player(new MoviePlayerThread(m_sink, this)), m_sinkLate(new QTimer(this))
{
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &MoviePlayback::videoFrameArrived);
    connect(m_fetcher, &MovieFrameFetcher::fetched, this, &MoviePlayback::frameFetched);
    connect(m_fetcher, &MovieFrameFetcher::counted, this, &MoviePlayback::frameCounted);
    connect(m_fetcher, &MovieFrameFetcher::refetched, this, &MoviePlayback::frameRefetched);
    // The player takes no seek to where it stands already: one to where it stopped after the frame
    // on screen (it pauses a moment after the command) gives no frame, so the decoder gives it.
    m_sinkLate->setSingleShot(true);
    m_sinkLate->setInterval(SinkLateMs);
    connect(m_sinkLate, &QTimer::timeout, this, [this] {
        if (m_awaitedFrame >= 0 && !isPlaying() && m_fetchRequest == 0)
            fetch(m_awaitedFrame);
    });
    connect(m_player, &MoviePlayerThread::positionChanged, this, [this](qint64 ms, quint64 afterCommand) {
        if (afterCommand == m_player->lastCommand())
            m_playerMs = ms;
    });
    connect(m_player, &MoviePlayerThread::ended, this, [this](quint64 afterCommand) {
        // An end met before the player took a newer command (a pause, a seek) is that command's to
        // settle.
        if (afterCommand != m_player->lastCommand() || !isOpen())
            return;
        m_state = State::Stopped; // as the player stops at the end
        m_atEnd = true;
        m_parkedAtEnd = true;
        Q_EMIT ended();
    });
}

MoviePlayback::~MoviePlayback()
{
    // The player's last, empty frame must not reach a half-destroyed playback.
    disconnect(m_sink, nullptr, this, nullptr);
    disconnect(m_fetcher, nullptr, this, nullptr);
    if (!m_player->shutDown())
        m_sink->setParent(nullptr); // still the stuck player's
    delete m_player;
}

qint64 MoviePlayback::msOfFrame(qint64 frame) const
{
    // The first millisecond inside the frame, so that the way back rounds down to the same frame.
    return qint64(std::ceil(double(frame) * 1000.0 / framesPerSecond()));
}

bool MoviePlayback::waitFor(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The answers come as queued signals; whichever handler they reach, the check sees the result.
    connect(&check, &QTimer::timeout, &loop, [&loop, &done] {
        if (done())
            loop.quit();
    });
    check.start(5);
    timeout.start(ms);
    // One run of the loop: it also ends when the program quits, which a second run would not notice.
    loop.exec();
    return done();
}

bool MoviePlayback::open(const QString &path, Seeking seeking)
{
    close();
    // The decoder learns the movie's true rate, size and length on its own thread.
    bool answered = false;
    QString reason;
    QImage first;
    const quint64 request = m_fetcher->open(path);
    m_openRequest = request;
    const QMetaObject::Connection answer =
        connect(m_fetcher, &MovieFrameFetcher::opened, this,
                [&, request](quint64 r, const MovieFacts &facts, const QImage &frame, const QString &error) {
                    if (r != request)
                        return;
                    answered = true;
                    m_facts = facts;
                    first = frame;
                    reason = error;
                });
    const bool inTime = waitFor([&answered] { return answered; }, OpenWaitMs);
    disconnect(answer);
    if (!inTime)
        reason = tr("it did not open within %1 seconds").arg(OpenWaitMs / 1000);
    if (!inTime || first.isNull()) {
        m_fetcher->close();
        m_facts = {};
        m_error = tr("%1 cannot be played: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    }
    m_seeking = seeking;
    // The player loads the movie on its own thread.
    bool loaded = false;
    QString loadError;
    const quint64 load = m_player->load(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    const QMetaObject::Connection loadAnswer =
        connect(m_player, &MoviePlayerThread::loaded, this, [&, load](quint64 l, const QString &error) {
            if (l != load)
                return;
            loaded = true;
            loadError = error;
        });
    const bool loadedInTime = waitFor([&loaded] { return loaded; }, LoadWaitMs);
    disconnect(loadAnswer);
    if (!loadedInTime || !loadError.isEmpty()) {
        m_player->unload();
        m_fetcher->close();
        m_facts = {};
        m_error = tr("%1 cannot be played: %2")
                      .arg(QDir::toNativeSeparators(path),
                           loadError.isEmpty() ? tr("the player cannot load it") : loadError);
        return false;
    }
    m_path = path;
    m_error.clear();
    show(first, 0);
    m_player->pause(); // prerolls the player at its first frame without playing
    m_state = State::Paused;
    return true;
}

void MoviePlayback::close()
{
    m_player->unload();
    m_state = State::Stopped;
    m_playerMs = 0;
    m_fetcher->close();
    m_facts = {};
    m_openRequest = 0;
    m_path.clear();
    m_frame = QImage();
    m_frameNumber = -1;
    m_position = 0;
    m_awaitedFrame = -1;
    m_fetchRequest = 0;
    m_followSink = true;
    m_atEnd = false;
    m_parkedAtEnd = false;
    m_lengthCounted = false;
    m_seekLater = -1;
}

void MoviePlayback::play()
{
    if (!isOpen())
        return;
    if (m_atEnd) { // the player stopped at the end: start over, as a player does
        m_atEnd = false;
        seekPlayer(0);
    }
    m_followSink = true;
    m_awaitedFrame = -1;
    m_fetchRequest = 0;
    m_parkedAtEnd = false;
    m_player->play();
    m_state = State::Playing;
}

void MoviePlayback::pause()
{
    if (isOpen() && isPlaying()) {
        m_player->pause();
        m_state = State::Paused;
        // The frame on screen is where the movie stopped; frames still on their way are not shown.
        m_position = m_frameNumber >= 0 ? m_frameNumber : 0;
        if (m_seeking == Seeking::DecodeForward && !m_frame.isNull()) {
            // After a seek the player stamps a program stream's frames with their decoding time, a
            // frame early: its number is only a guess, the frame itself is known.
            m_position = shownFrameAmong(m_position);
            m_frameNumber = m_position;
        }
        if (const qint64 later = std::exchange(m_seekLater, -1); later >= 0)
            seek(later);
    }
}

qint64 MoviePlayback::shownFrameAmong(qint64 guess)
{
    const QImage shown = m_frame;
    qint64 best = guess;
    qint64 bestDifference = std::numeric_limits<qint64>::max();
    m_identifying = true;
    // From the last one down: a step back comes from the frames the decoder keeps.
    for (qint64 n = qMin(guess + GuessSpread, length() - 1); n >= qMax<qint64>(0, guess - GuessSpread); --n) {
        m_candidate = QImage();
        fetch(n);
        if (!waitFor([this] { return m_fetchRequest == 0; }, FrameWaitMs) || m_candidate.isNull())
            break; // the guess stands
        if (const qint64 difference = differenceOf(shown, m_candidate); difference < bestDifference) {
            bestDifference = difference;
            best = n;
        }
    }
    m_identifying = false;
    m_candidate = QImage();
    if (m_fetchRequest != 0) // given up waiting: its frame must not replace the one shown
        m_fetchRequest = 0;
    return best;
}

void MoviePlayback::resume()
{
    if (isOpen() && isPaused())
        play();
}

void MoviePlayback::stop()
{
    pause(); // the player's own stop would rewind
}

void MoviePlayback::seek(qint64 frame)
{
    if (!isOpen())
        return;
    frame = qBound<qint64>(0, frame, qMax<qint64>(0, length() - 1));
    if (m_identifying) { // pause() is still finding the frame on screen; a seek to the guess is none
        if (frame != m_position)
            m_seekLater = frame;
        return;
    }
    m_atEnd = false;
    m_parkedAtEnd = m_parkedAtEnd && frame == length() - 1;
    m_position = frame;
    // Parked at the end before the frames are counted, the length is only an estimate: the decoder
    // finds the real last frame, and its answer tells the position.
    const bool findTheEnd = m_parkedAtEnd && !m_lengthCounted;
    if (isPlaying()) { // a movie that plays goes on playing from there
        seekPlayer(msOfFrame(frame));
        return;
    }
    // The player pauses to show the frame; a movie stopped at its end stays stopped (Pause does
    // not resume it: the player would play on from its end, or start again at the beginning
    // while the position still told the end).
    if (!isPaused())
        m_player->pause();
    seekPlayer(msOfFrame(frame));
    if (m_seeking == Seeking::DecodeForward) {
        m_followSink = false;
        fetch(findTheEnd ? MovieFrameGrabber::LastFrame : frame);
    } else {
        m_awaitedFrame = frame;
        m_sinkLate->start();
    }
}

void MoviePlayback::seekPlayer(qint64 ms)
{
    m_player->setPosition(ms);
    m_playerMs = ms; // its later news is of this position or after
}

void MoviePlayback::fetch(qint64 frame)
{
    m_fetchError.clear();
    m_fetchFrame = frame;
    m_fetchRequest = m_fetcher->fetch(frame);
}

bool MoviePlayback::isPlaying() const
{
    return m_state == State::Playing;
}

bool MoviePlayback::isPaused() const
{
    return m_state == State::Paused;
}

qint64 MoviePlayback::position() const
{
    if (!isOpen())
        return 0;
    if (m_atEnd)
        return length();
    if (!isPlaying())
        return m_position;
    const qint64 frame = qint64(std::floor(double(m_playerMs) * framesPerSecond() / 1000.0));
    return qBound<qint64>(0, frame, qMax<qint64>(0, length() - 1));
}

void MoviePlayback::videoFrameArrived(const QVideoFrame &frame)
{
    if (!frame.isValid() || !m_followSink || !isOpen())
        return;
    // startTime() is the frame's time, or after a paused seek the time asked for. A program
    // stream's frames carry its own clock, which starts late (the multiplexer's delay).
    // Its time stamps are only near a frame's start, so they are rounded to the nearest frame.
    const bool programStream = m_seeking == Seeking::DecodeForward;
    const double frames =
        double(qMax<qint64>(0, frame.startTime() - (programStream ? m_facts.firstFrameTime / 1000 : 0))) *
        framesPerSecond() / 1e6;
    const qint64 number = programStream ? std::llround(frames) : qint64(std::floor(frames + 1e-6));
    if (!isPlaying()) {
        // Paused: only the frame a seek asked for changes the picture; one that was on its way
        // when the movie paused would make the screen differ from the position.
        if (number != m_awaitedFrame)
            return;
        m_awaitedFrame = -1;
        m_sinkLate->stop();
        if (m_fetchRequest != 0 && m_fetchFrame == number)
            m_fetchRequest = 0; // the decoder's copy is not needed
    }
    // Only the frame's top left corner is ever shown or saved; the rest is not kept.
    const QImage image = frame.toImage();
    show(image.copy(0, 0, qMin(image.width(), MovieFrameGrabber::KeptWidth),
                    qMin(image.height(), MovieFrameGrabber::KeptHeight)),
         number);
}

void MoviePlayback::frameFetched(quint64 request, qint64 number, const QImage &frame, const QString &error)
{
    if (request != m_fetchRequest)
        return; // superseded, or the movie plays again
    m_fetchRequest = 0;
    if (frame.isNull()) {
        m_fetchError = error;
        return;
    }
    if (m_identifying) {
        m_candidate = frame;
        return;
    }
    m_awaitedFrame = -1;
    if (m_fetchFrame == MovieFrameGrabber::LastFrame) { // the end, found before the count
        m_position = number;
        if (!m_lengthCounted && number + 1 != length()) {
            m_facts.frameCount = number + 1;
            Q_EMIT lengthChanged(length());
        }
    }
    show(frame, number, request);
}

void MoviePlayback::frameRefetched(quint64 request, qint64 number, const QImage &frame)
{
    // The frame on screen, numbered by its time stamp before the count, as the count numbers it:
    // taken while it still stands for the position.
    if (request != m_shownRequest || number != m_frameNumber || m_fetchRequest != 0 || m_identifying ||
        isPlaying())
        return;
    show(frame, number, request);
}

void MoviePlayback::frameCounted(quint64 open, qint64 length, const QString &error)
{
    if (open != m_openRequest)
        return;
    if (!error.isEmpty()) { // the estimate stands
        qWarning("A movie's frames could not be counted: %s", qPrintable(error));
        return;
    }
    m_facts.frameCount = length;
    m_lengthCounted = true;
    if (!isOpen())
        return; // still opening: the length comes with the movie
    // A position asked for beyond the count moves to the last frame; so does a movie parked at the
    // end of the estimate after playing to its end.
    if (!isPlaying() && !m_atEnd && m_position != length - 1 && (m_position > length - 1 || m_parkedAtEnd))
        seek(length - 1);
    Q_EMIT lengthChanged(length);
}

void MoviePlayback::show(const QImage &frame, qint64 number, quint64 request)
{
    m_shownRequest = request;
    m_frame = frame;
    m_frameNumber = number;
    Q_EMIT frameShown(m_frame);
}

QImage MoviePlayback::frameAtPosition(QString *error)
{
    if (!isOpen())
        return {};
    if (m_fetchRequest != 0 && m_fetchFrame == MovieFrameGrabber::LastFrame) // the end is being found
        waitFor([this] { return m_fetchRequest == 0; }, FrameWaitMs);
    const qint64 wanted = qMin(position(), length() - 1);
    if (m_frame.isNull() || m_frameNumber != wanted) {
        // The screen lags behind a seek: wait for the frame, decoded on the fetcher's thread.
        if (m_fetchRequest == 0 || m_fetchFrame != wanted)
            fetch(wanted);
        const bool inTime = waitFor([this] { return m_fetchRequest == 0; }, FrameWaitMs);
        if (!inTime || m_frame.isNull() || m_frameNumber != wanted) {
            if (error)
                *error = inTime ? m_fetchError
                                : tr("frame %1 was not decoded within %2 seconds")
                                      .arg(wanted)
                                      .arg(FrameWaitMs / 1000);
            return {};
        }
    }
    return m_frame;
}
