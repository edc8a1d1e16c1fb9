#pragma once

// Pictures kept by a key of bytes, most recently used first, up to a size in bytes; shared by
// the painting thread and the user-interface thread, so every access takes the lock.
#include <QByteArray>
#include <QHashFunctions>
#include <QImage>

#include <list>
#include <mutex>

class TPictureLru {
public:
    explicit TPictureLru(qsizetype maxBytes) : m_maxBytes(maxBytes) {}

    // The kept picture for key, or make()'s, kept for the next call. make runs outside the
    // lock, so the other painting thread goes on meanwhile.
    template <class Make>
    QImage Get(QByteArray key, Make&& make)
    {
        const size_t hash = qHash(key);
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
                if (it->Hash == hash && it->Key == key) {
                    m_entries.splice(m_entries.begin(), m_entries, it);
                    return m_entries.front().Picture;
                }
        }
        QImage picture = make();
        std::lock_guard lock(m_mutex);
        ++m_made;
        if (picture.isNull() || picture.sizeInBytes() > m_maxBytes)
            return picture;
        m_bytes += picture.sizeInBytes();
        m_entries.push_front({ std::move(key), hash, picture });
        while (m_bytes > m_maxBytes && m_entries.size() > 1) {
            m_bytes -= m_entries.back().Picture.sizeInBytes();
            m_entries.pop_back();
        }
        return picture;
    }

    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
        m_bytes = 0;
    }

    // How many pictures were made, not found; tests read it.
    int Made()
    {
        std::lock_guard lock(m_mutex);
        return m_made;
    }

private:
    struct TEntry {
        QByteArray Key;
        size_t Hash;
        QImage Picture;
    };
    const qsizetype m_maxBytes;
    std::mutex m_mutex;
    std::list<TEntry> m_entries;
    qsizetype m_bytes = 0;
    int m_made = 0;
};
