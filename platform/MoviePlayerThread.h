// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QThread;
class QVideoSink;

// A movie player (QMediaPlayer on GStreamer) on a thread of its own, drawing into a video sink that
// stays on the window's thread. The player's video sink hands each frame to the sink's thread and
// waits for it there (up to 300 ms); a seek made on that same thread waits for the streaming
// thread in turn, so every seek after a pause froze the window for those 300 ms. Commanded from
// here, the window's thread only ever queues a command and takes the frames.
// Commands are carried out in the order given; answers come back as queued signals.
class MoviePlayerThread final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MoviePlayerThread)

public:
    // sink must outlive this object.
    explicit MoviePlayerThread(QVideoSink *sink, QObject *parent = nullptr);
    ~MoviePlayerThread() override;

    // Loads the movie at url; loaded() answers with the number returned.
    quint64 load(const QUrl &url);
    void unload(); // stops and lets the movie go
    void play();
    void pause(); // also prerolls a loaded movie at its position without playing
    void setPosition(qint64 ms);

    // The number of the last command given: answers name the last one the player had carried out.
    quint64 lastCommand() const { return m_commands; }

    // Lets the player go on its thread and ends the thread (also done on destruction). False when
    // the thread was left behind stuck in GStreamer, and the player with it: its sink must then not
    // be deleted.
    bool shutDown();

Q_SIGNALS:
    // error is empty when the movie loaded.
    void loaded(quint64 load, const QString &error);
    // The movie played to its end, after command number afterCommand.
    void ended(quint64 afterCommand);
    // The player's position in milliseconds, as it plays (and after a seek), after command number
    // afterCommand: one from before the last command is stale.
    void positionChanged(qint64 ms, quint64 afterCommand);

private:
    // Queues a command for the worker, numbered; none once shut down.
    template <typename Command> void send(Command command);

    QThread *m_thread;
    class MoviePlayerWorker *m_worker;
    quint64 m_commands = 0;
    bool m_shutDown = false;
    bool m_leftBehind = false;
};
