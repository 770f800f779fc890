// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/MovieFrameFetcher.h"

#include "platform/MovieFrameGrabber.h"
#include "platform/MovieFrameIndex.h"

#include <QThread>

// Lives on the counting thread: counts a movie's frames and indexes its key frames on a pipeline of
// its own, waiting while the grabber decodes a frame for a request.
class MovieFrameCounterWorker final : public QObject
{
    Q_OBJECT

public:
    MovieFrameCounterWorker(std::shared_ptr<std::atomic<quint64>> movie,
                            std::shared_ptr<std::atomic<bool>> busy)
        : m_movie(std::move(movie)), m_busy(std::move(busy))
    {
    }

    void count(quint64 open, const QString &path)
    {
        const auto stopped = [movie = m_movie, open] { return movie->load() != open; };
        if (stopped())
            return;
        QString error;
        // The key frames found so far go to the grabber as the count goes on.
        const auto progress = [this, open](const MovieFrameIndex &part) { Q_EMIT counted(open, part, {}); };
        MovieFrameIndex index = MovieFrameIndex::build(
            path, stopped, [busy = m_busy] { return busy->load(); }, &error, progress);
        if (!stopped())
            Q_EMIT counted(open, index, error);
    }

Q_SIGNALS:
    // Also sent while counting, with a partial index.
    void counted(quint64 open, const MovieFrameIndex &index, const QString &error);

private:
    std::shared_ptr<std::atomic<quint64>> m_movie;
    std::shared_ptr<std::atomic<bool>> m_busy;
};

// Lives on the fetcher's thread and owns the grabber there.
class MovieFrameFetcherWorker final : public QObject
{
    Q_OBJECT

public:
    MovieFrameFetcherWorker(std::shared_ptr<std::atomic<quint64>> latest,
                            std::shared_ptr<std::atomic<qint64>> wanted,
                            std::shared_ptr<std::atomic<quint64>> movie,
                            std::shared_ptr<std::atomic<bool>> busy)
        : m_latest(std::move(latest)), m_wanted(std::move(wanted)), m_movie(std::move(movie)),
          m_busy(std::move(busy))
    {
        m_grabber.setKeepRecentFrames(true);
        m_grabber.setIndexToCome(true); // the count's
    }

    // The grabber's kept frames, for the window's side to read.
    std::shared_ptr<const KeptFrames> keptFrames() const { return m_grabber.keptFrames(); }

    void open(quint64 request, const QString &path)
    {
        // Only a newer open or a close supersedes an open: a frame asked for meanwhile is one of this
        // movie, and waits for it.
        if (m_movie->load() != request)
            return;
        m_grabber.setSuperseded([movie = m_movie, request] { return movie->load() != request; });
        const Busy busy(*m_busy);
        QString error;
        MovieFacts facts;
        QImage first;
        m_opened = request;
        m_shown = 0;
        m_shownRequest = 0;
        m_refetchWanted = false;
        m_countTold = false;
        m_grabber.keptFrames()->movie = 0;
        if (m_grabber.open(path, &error)) {
            m_grabber.keptFrames()->movie = request;
            facts = {m_grabber.framesPerSecond(), m_grabber.frameSize(), m_grabber.frameCount(),
                     m_grabber.firstFrameTime()};
            first = m_grabber.frameAt(0, &error);
        }
        Q_EMIT opened(request, facts, first, first.isNull() ? error : QString());
        if (!first.isNull())
            Q_EMIT countWanted(request, path);
    }

    void fetch(quint64 request, qint64 frame)
    {
        if (!takeUp(request))
            return; // a newer request waits behind this one
        const Busy busy(*m_busy);
        m_refetchWanted = false; // the index numbers this one
        QString error;
        qint64 number = -1;
        const QImage image = m_grabber.frameAt(frame, &error, &number);
        // Decoding to the end of the movie counted its frames: told before the frame, so that a
        // window parked at the end knows the length when the last frame comes.
        if (m_grabber.isCounted() && !m_countTold && m_movie->load() == m_opened) {
            m_countTold = true;
            Q_EMIT counted(m_opened, m_grabber.frameCount(), QString());
        }
        if (m_latest->load() != request)
            return;
        Q_EMIT fetched(request, image.isNull() ? frame : number, image, image.isNull() ? error : QString());
        if (!image.isNull())
            show(request, number);
    }

    // Frame shown was answered from the frames kept, without this thread.
    void shown(quint64 request, qint64 shown)
    {
        if (!takeUp(request))
            return;
        const Busy busy(*m_busy);
        if (m_refetchWanted) { // a frame kept before the count, which its time stamp numbered
            m_shown = shown;
            m_shownRequest = request;
            refetch();
            return;
        }
        show(request, shown);
    }

    void indexed(quint64 open, const MovieFrameIndex &index, const QString &error)
    {
        if (m_movie->load() != open)
            return; // another movie opened meanwhile
        m_grabber.setIndex(index);
        if (index.partial)
            return; // the count goes on
        m_countTold = m_countTold || m_grabber.isCounted();
        Q_EMIT counted(open, m_grabber.frameCount(), m_grabber.isCounted() ? QString() : error);
        m_refetchWanted = m_grabber.takeRenumbered();
        if (m_refetchWanted && m_latest->load() == m_shownRequest) {
            const Busy busy(*m_busy);
            refetch();
        }
    }

    void close()
    {
        m_grabber.close();
        m_opened = 0;
    }

Q_SIGNALS:
    void opened(quint64 request, const MovieFacts &facts, const QImage &frame, const QString &error);
    void fetched(quint64 request, qint64 number, const QImage &frame, const QString &error);
    void countWanted(quint64 open, const QString &path);
    void counted(quint64 open, qint64 frameCount, const QString &error);
    void refetched(quint64 request, qint64 number, const QImage &frame);

private:
    // Marks the grabber busy for its lifetime: the count waits meanwhile.
    struct Busy {
        explicit Busy(std::atomic<bool> &flag) : flag(flag) { flag = true; }
        ~Busy() { flag = false; }
        std::atomic<bool> &flag;
    };

    // Frame shown is on the screen. Once the person steps back (among the frames kept: the steps
    // answered on the window's side are told here only now and then), the frames before it are
    // decoded ahead for the steps that follow, through the frame shown, so the pipeline then goes
    // on with a step forward. A newer request for one of those frames, or the one after, is
    // answered once they are (the window's side answers those already kept at once); any other
    // ends the decoding. A frame shown just after a key frame has them decoded ahead at once, the
    // group before that key frame being what the first steps back soon want; there a step forward
    // ends the decoding too, and decodes the few frames from the key frame again. Other jumps and
    // steps forward decode nothing ahead: the pipeline stays ready for the next step.
    void show(quint64 request, qint64 shown)
    {
        const bool back = shown < m_shown && shown > m_shown - MovieFrameGrabber::StepsBackKept;
        m_shown = shown;
        m_shownRequest = request;
        if (!back && !m_grabber.isJustAfterKeyFrame(shown))
            return;
        const qint64 first = shown - MovieFrameGrabber::StepsBackKept + 1;
        const qint64 last = back ? shown + 1 : shown;
        m_grabber.setSuperseded([latest = m_latest, wanted = m_wanted, request, first, last] {
            if (latest->load() == request)
                return false;
            const qint64 frame = wanted->load();
            return frame < first || frame > last;
        });
        m_grabber.keepFramesForStepsBack(shown);
    }

    // The frame on screen was numbered by its time stamp: decoded again now that the index numbers
    // it, unless a newer request came (the caller marks the grabber busy).
    void refetch()
    {
        const quint64 request = m_shownRequest;
        if (request == 0 || !takeUp(request))
            return;
        m_refetchWanted = false;
        QString error;
        qint64 number = -1;
        const QImage image = m_grabber.frameAt(m_shown, &error, &number);
        if (!image.isNull() && m_latest->load() == request)
            Q_EMIT refetched(request, number, image);
    }

    bool takeUp(quint64 request)
    {
        if (m_latest->load() != request)
            return false;
        m_grabber.setSuperseded([latest = m_latest, request] { return latest->load() != request; });
        return true;
    }

    std::shared_ptr<std::atomic<quint64>> m_latest;
    std::shared_ptr<std::atomic<qint64>> m_wanted;
    std::shared_ptr<std::atomic<quint64>> m_movie;
    std::shared_ptr<std::atomic<bool>> m_busy;
    MovieFrameGrabber m_grabber;
    quint64 m_opened = 0;         // the request that opened the movie in the grabber
    qint64 m_shown = 0;           // the frame last answered
    quint64 m_shownRequest = 0;   // the request it answered, 0 the open
    bool m_refetchWanted = false; // it was numbered by its time stamp before the count
    bool m_countTold = false;     // counted() was sent for it
};

MovieFrameFetcher::MovieFrameFetcher(QObject *parent)
    : QObject(parent), m_latest(std::make_shared<std::atomic<quint64>>(0)),
      m_wanted(std::make_shared<std::atomic<qint64>>(-1)), m_movie(std::make_shared<std::atomic<quint64>>(0)),
      m_thread(new QThread), m_countThread(new QThread)
{
    qRegisterMetaType<MovieFacts>();
    qRegisterMetaType<MovieFrameIndex>();
    const auto busy = std::make_shared<std::atomic<bool>>(false);
    m_worker = new MovieFrameFetcherWorker(m_latest, m_wanted, m_movie, busy);
    m_kept = m_worker->keptFrames();
    m_counter = new MovieFrameCounterWorker(m_movie, busy);
    m_thread->setObjectName(QStringLiteral("MovieFrameFetcher"));
    m_countThread->setObjectName(QStringLiteral("MovieFrameCounter"));
    m_worker->moveToThread(m_thread);
    m_counter->moveToThread(m_countThread);
    connect(m_worker, &MovieFrameFetcherWorker::opened, this, &MovieFrameFetcher::opened);
    connect(m_worker, &MovieFrameFetcherWorker::fetched, this, &MovieFrameFetcher::fetched);
    connect(m_worker, &MovieFrameFetcherWorker::counted, this, &MovieFrameFetcher::counted);
    connect(m_worker, &MovieFrameFetcherWorker::refetched, this, &MovieFrameFetcher::refetched);
    connect(m_worker, &MovieFrameFetcherWorker::countWanted, m_counter, &MovieFrameCounterWorker::count);
    connect(m_counter, &MovieFrameCounterWorker::counted, m_worker, &MovieFrameFetcherWorker::indexed);
    // Each worker goes with its thread, whenever that ends.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_countThread, &QThread::finished, m_counter, &QObject::deleteLater);
    m_thread->start();
    m_countThread->start();
}

MovieFrameFetcher::~MovieFrameFetcher()
{
    next();       // ends the decoding under way at its next frame
    *m_movie = 0; // and the count
    disconnect(m_worker, nullptr, this, nullptr);
    disconnect(m_worker, nullptr, m_counter, nullptr);
    disconnect(m_counter, nullptr, m_worker, nullptr);
    m_thread->quit();
    m_countThread->quit();
    // Every wait on the threads is bounded by the grabber's own; a thread still busy after them is
    // stuck in GStreamer, and is left behind rather than holding up the program's end.
    for (QThread *thread : {m_thread, m_countThread}) {
        if (thread->wait(30'000)) {
            delete thread; // the worker went with it
        } else {
            connect(thread, &QThread::finished, thread, &QObject::deleteLater);
            qWarning("The movie frame fetcher did not stop; its thread is left behind.");
        }
    }
}

quint64 MovieFrameFetcher::next(qint64 frame)
{
    *m_wanted = frame; // before the request is known: a decoding ahead reads both
    return ++*m_latest;
}

quint64 MovieFrameFetcher::open(const QString &path)
{
    const quint64 request = next();
    *m_movie = request; // a count under way is of another movie
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, request, path] { worker->open(request, path); });
    return request;
}

quint64 MovieFrameFetcher::fetch(qint64 frame)
{
    const quint64 request = next(frame);
    // A frame kept for the steps back is answered at once, also while the grabber decodes ahead; the
    // grabber is told which frame is shown, to decode ahead from it.
    if (const QImage kept = keptFrame(frame); !kept.isNull()) {
        QMetaObject::invokeMethod(
            this,
            [this, request, frame, kept] {
                if (latest() == request)
                    Q_EMIT fetched(request, frame, kept, QString());
            },
            Qt::QueuedConnection);
        QMetaObject::invokeMethod(m_worker,
                                  [worker = m_worker, request, frame] { worker->shown(request, frame); });
        return request;
    }
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, request, frame] { worker->fetch(request, frame); });
    return request;
}

QImage MovieFrameFetcher::keptFrame(qint64 frame) const
{
    const quint64 movie = m_movie->load();
    return movie != 0 && m_kept->movie == movie ? m_kept->value(frame) : QImage();
}

void MovieFrameFetcher::close()
{
    next();
    *m_movie = 0;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->close(); });
}

#include "MovieFrameFetcher.moc"
