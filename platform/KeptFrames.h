// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>

#include <atomic>

// The decoded frames a grabber keeps for the steps back, by number. The grabber fills it on its
// thread; a window's side reads it too, to answer a kept frame at once while the grabber is busy
// decoding ahead.
class KeptFrames final
{
public:
    QImage value(qint64 n) const
    {
        const QMutexLocker hold(&m_lock);
        return m_frames.value(n);
    }
    bool contains(qint64 n) const
    {
        const QMutexLocker hold(&m_lock);
        return m_frames.contains(n);
    }
    void insert(qint64 n, const QImage &frame)
    {
        const QMutexLocker hold(&m_lock);
        m_frames.insert(n, frame);
    }
    void remove(qint64 n)
    {
        const QMutexLocker hold(&m_lock);
        m_frames.remove(n);
    }
    // Keeps only the frames whose numbers keep(n) holds for.
    template <typename Keep> void keepOnly(Keep keep)
    {
        const QMutexLocker hold(&m_lock);
        m_frames.removeIf([&keep](const auto &frame) { return !keep(frame.key()); });
    }
    void clear()
    {
        const QMutexLocker hold(&m_lock);
        m_frames.clear();
    }

    // Which opened movie the frames are of, as its opener numbers them (0: none told); the reader
    // takes no frame of another.
    std::atomic<quint64> movie = 0;

private:
    mutable QMutex m_lock;
    QHash<qint64, QImage> m_frames;
};
