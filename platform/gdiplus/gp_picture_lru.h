#pragma once

// Pictures kept by a key of bytes, most recently used first, up to a size in bytes; shared by
// the painting thread and the user-interface thread, so every access takes the lock. The keys'
// hashes index the list: tens of thousands of small pictures (the petals of tiny flowers) are
// kept, and looking each up along the list made painting them take minutes.
#include <QByteArray>
#include <QHashFunctions>
#include <QImage>

#include <iterator>
#include <list>
#include <mutex>
#include <unordered_map>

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
            const auto [first, end] = m_index.equal_range(hash);
            for (auto at = first; at != end; ++at)
                if (at->second->Key == key) {
                    m_entries.splice(m_entries.begin(), m_entries, at->second);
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
        m_index.emplace(hash, m_entries.begin());
        while (m_bytes > m_maxBytes && m_entries.size() > 1)
            DropOldest();
        return picture;
    }

    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
        m_index.clear();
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
    using TEntries = std::list<TEntry>;

    void DropOldest()
    {
        const auto oldest = std::prev(m_entries.end());
        const auto [first, end] = m_index.equal_range(oldest->Hash);
        for (auto at = first; at != end; ++at)
            if (at->second == oldest) {
                m_index.erase(at);
                break;
            }
        m_bytes -= oldest->Picture.sizeInBytes();
        m_entries.pop_back();
    }

    const qsizetype m_maxBytes;
    std::mutex m_mutex;
    TEntries m_entries;
    std::unordered_multimap<size_t, TEntries::iterator> m_index;
    qsizetype m_bytes = 0;
    int m_made = 0;
};
