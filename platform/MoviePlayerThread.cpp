// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/MoviePlayerThread.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QThread>
#include <QVideoSink>

#include <utility>

// Lives on the player's thread and makes its player there, so that the player's own timers and bus
// messages run on that thread too.
class MoviePlayerWorker final : public QObject
{
    Q_OBJECT

public:
    ~MoviePlayerWorker() override { tearDown(); } // also when its thread ended before the command

    void setUp(QVideoSink *sink)
    {
        m_sink = sink;
        m_player = new QMediaPlayer(this);
        m_player->setVideoSink(sink);
        // The movie's sound goes to the default output, as the viewer's sounds do.
        m_player->setAudioOutput(new QAudioOutput(m_player));
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia)
                Q_EMIT ended(m_command);
            else if (m_restoring && status == QMediaPlayer::LoadedMedia)
                restore();
            else
                answerLoad();
        });
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this] {
            if (m_loading != 0)
                answerLoad();
            else // not from inside the player's own signal
                QMetaObject::invokeMethod(this, &MoviePlayerWorker::replaceFailedPlayer,
                                          Qt::QueuedConnection);
        });
        connect(m_player, &QMediaPlayer::positionChanged, this,
                [this](qint64 ms) { Q_EMIT positionChanged(ms, m_command); });
    }

    void tearDown()
    {
        if (!m_player)
            return;
        m_player->stop();
        m_player->setVideoSink(nullptr);
        delete m_player;
        m_player = nullptr;
    }

    void load(quint64 command, const QUrl &url)
    {
        if (!take(command))
            return;
        m_loading = command;
        m_restoring = false;
        m_replaced = 0;
        if (m_player->error() != QMediaPlayer::NoError) // Qt keeps an error until the player goes
            replace();
        m_source = url;
        m_player->setSource(url);
        answerLoad(); // it may have failed at once
    }

    void unload(quint64 command)
    {
        if (!take(command))
            return;
        m_loading = 0;
        m_restoring = false;
        m_source.clear();
        m_player->stop();
        m_player->setSource(QUrl());
    }

    void play(quint64 command)
    {
        m_playing = true;
        if (take(command) && !m_restoring)
            m_player->play();
    }

    void pause(quint64 command)
    {
        m_playing = false;
        if (take(command) && !m_restoring)
            m_player->pause();
    }

    void setPosition(quint64 command, qint64 ms)
    {
        m_position = ms;
        if (take(command) && !m_restoring)
            m_player->setPosition(ms);
    }

Q_SIGNALS:
    void loaded(quint64 load, const QString &error);
    void ended(quint64 afterCommand);
    void positionChanged(qint64 ms, quint64 afterCommand);

private:
    // Notes the command carried out; false when there is no player to carry it out.
    bool take(quint64 command)
    {
        m_command = command;
        return m_player != nullptr;
    }

    // Tells the load under way how it went, once the player knows.
    void answerLoad()
    {
        if (m_loading == 0)
            return;
        const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
        const bool failed =
            m_player->error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia;
        if (!failed && (status == QMediaPlayer::LoadingMedia || status == QMediaPlayer::NoMedia))
            return;
        QString error;
        if (failed) {
            error = m_player->errorString();
            if (error.isEmpty())
                error = tr("the player cannot load it");
        }
        Q_EMIT loaded(std::exchange(m_loading, 0), error);
    }

    // A stream error once the movie is loaded (seen at the program's start: Qt's video sink failed
    // the start movie's frames while the window's thread was busy making the windows) leaves the
    // player stopped with its error for good, and every later movie would fail to load with that
    // error. A new player loads the movie again, and takes up the position and state the commands
    // left it in; a movie that fails again and again keeps its error.
    void replaceFailedPlayer()
    {
        if (!m_player || m_player->error() == QMediaPlayer::NoError || m_loading != 0)
            return;
        if (++m_replaced > MostReplaced) { // the movie itself fails: the error stands
            qWarning("The movie player stopped: %s", qPrintable(m_player->errorString()));
            return;
        }
        qWarning("The movie player stopped: %s; it starts again.", qPrintable(m_player->errorString()));
        if (!m_restoring)
            m_position = m_player->position();
        replace();
        if (m_source.isEmpty())
            return;
        m_restoring = true;
        m_player->setSource(m_source);
    }

    void replace()
    {
        tearDown();
        setUp(m_sink);
    }

    void restore()
    {
        m_restoring = false;
        m_player->setPosition(m_position);
        if (m_playing)
            m_player->play();
        else
            m_player->pause();
    }

    QMediaPlayer *m_player = nullptr;
    QVideoSink *m_sink = nullptr;
    quint64 m_command = 0;    // the last command carried out
    quint64 m_loading = 0;    // the load waiting for its answer, 0 none
    QUrl m_source;            // the movie loaded
    bool m_playing = false;   // as the last play or pause command left it
    qint64 m_position = 0;    // where the last seek, or the failed player, stood
    bool m_restoring = false; // a new player loads the movie again after a failure
    int m_replaced = 0;       // players replaced since the movie was loaded
    static constexpr int MostReplaced = 3;
};

MoviePlayerThread::MoviePlayerThread(QVideoSink *sink, QObject *parent)
    : QObject(parent), m_thread(new QThread), m_worker(new MoviePlayerWorker)
{
    m_thread->setObjectName(QStringLiteral("MoviePlayer"));
    m_worker->moveToThread(m_thread);
    connect(m_worker, &MoviePlayerWorker::loaded, this, &MoviePlayerThread::loaded);
    connect(m_worker, &MoviePlayerWorker::ended, this, &MoviePlayerThread::ended);
    connect(m_worker, &MoviePlayerWorker::positionChanged, this, &MoviePlayerThread::positionChanged);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, sink] { worker->setUp(sink); });
}

MoviePlayerThread::~MoviePlayerThread()
{
    shutDown();
}

bool MoviePlayerThread::shutDown()
{
    if (std::exchange(m_shutDown, true))
        return !m_leftBehind;
    disconnect(m_worker, nullptr, this, nullptr);
    // The player goes on its own thread, before the sink it draws into.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->tearDown(); });
    m_thread->quit();
    // A thread still busy after this is stuck in GStreamer: it is left behind rather than holding
    // up the program's end.
    if (m_thread->wait(30'000)) {
        delete m_thread; // the worker went with it
        return true;
    }
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    qWarning("The movie player did not stop; its thread is left behind.");
    m_leftBehind = true;
    return false;
}

template <typename Command> void MoviePlayerThread::send(Command command)
{
    if (m_shutDown)
        return;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, number = ++m_commands, command] { command(worker, number); });
}

quint64 MoviePlayerThread::load(const QUrl &url)
{
    send([url](MoviePlayerWorker *worker, quint64 number) { worker->load(number, url); });
    return m_commands;
}

void MoviePlayerThread::unload()
{
    send([](MoviePlayerWorker *worker, quint64 number) { worker->unload(number); });
}

void MoviePlayerThread::play()
{
    send([](MoviePlayerWorker *worker, quint64 number) { worker->play(number); });
}

void MoviePlayerThread::pause()
{
    send([](MoviePlayerWorker *worker, quint64 number) { worker->pause(number); });
}

void MoviePlayerThread::setPosition(qint64 ms)
{
    send([ms](MoviePlayerWorker *worker, quint64 number) { worker->setPosition(number, ms); });
}

#include "MoviePlayerThread.moc"
