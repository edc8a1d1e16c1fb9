#pragma once
// The rules of the small list editors in the dialogs (pattern colours, thread colours, text
// effect colours, turns and shifts of dancing characters, colour sequences): a grid with one
// column per value, a current column, buttons to append, insert and delete, "as many values as
// characters" and "random values". The list itself stays in its record; the editor reaches it
// through a store of small functions, so records that keep side effects in their own list
// methods (a colour cursor that restarts, a cache to clear) keep them. The current index is
// always a valid index while the list has entries, and the list never gets shorter than its
// minimum.

#include <QList>

#include <algorithm>
#include <functional>
#include <utility>

template <typename T> class TValueListCore {
public:
    // How the editor reaches the record's list.
    struct TStore {
        std::function<qsizetype()> Count;
        std::function<T(qsizetype)> At;
        std::function<void(qsizetype, const T&)> Set;
        std::function<void(qsizetype, const T&)> Insert; // index == Count appends
        std::function<void(qsizetype)> Remove;
        std::function<void(qsizetype, qsizetype)> Move;
    };
    // Gives a new value for the entry at an index (random, a default, a copy ...).
    using TMakeValue = std::function<T(qsizetype index)>;

    // A store acting on a plain list; the list must outlive the editor's use of it.
    static TStore OnList(QList<T>& list)
    {
        QList<T>* l = &list;
        return TStore {
            [l] { return l->size(); },
            [l](qsizetype i) { return l->at(i); },
            [l](qsizetype i, const T& v) { (*l)[i] = v; },
            [l](qsizetype i, const T& v) { l->insert(i, v); },
            [l](qsizetype i) { l->removeAt(i); },
            [l](qsizetype from, qsizetype to) { l->move(from, to); },
        };
    }

    explicit TValueListCore(qsizetype minimum = 1)
        : m_minimum(std::max<qsizetype>(minimum, 0))
    {
    }

    // Binds a list and makes its first entry current.
    void Bind(TStore store)
    {
        m_store = std::move(store);
        m_current = 0;
    }
    bool IsBound() const { return bool(m_store.Count); }
    void Unbind() { m_store = TStore {}; }

    qsizetype Minimum() const { return m_minimum; }
    qsizetype Count() const { return IsBound() ? m_store.Count() : 0; }
    // The current index; -1 only for an empty list.
    qsizetype Current() const { return std::min(m_current, Count() - 1); }
    void SetCurrent(qsizetype index)
    {
        m_current = std::clamp<qsizetype>(index, 0, std::max<qsizetype>(Count() - 1, 0));
    }

    // The current value, or `none` for an empty list.
    T CurrentValue(const T& none = T {}) const { return Count() > 0 ? m_store.At(Current()) : none; }
    T ValueAt(qsizetype index, const T& none = T {}) const
    {
        return index >= 0 && index < Count() ? m_store.At(index) : none;
    }
    void SetCurrentValue(const T& value)
    {
        if (Count() > 0)
            m_store.Set(Current(), value);
    }

    // Appends and makes the new last entry current.
    void Append(const T& value)
    {
        m_store.Insert(Count(), value);
        m_current = Count() - 1;
    }
    // Inserts before the current entry; the inserted entry becomes current.
    void Insert(const T& value)
    {
        const qsizetype at = std::max<qsizetype>(Current(), 0);
        m_store.Insert(at, value);
        m_current = at;
    }

    bool CanDelete() const { return Count() > m_minimum; }
    // Deletes the current entry unless the list is at its minimum. The current index stays,
    // pulled back onto the new last entry when the last one went.
    bool DeleteCurrent()
    {
        if (!CanDelete() || Count() == 0)
            return false;
        m_store.Remove(Current());
        SetCurrent(m_current);
        return true;
    }

    // Moves an entry (a dragged grid column); the moved entry becomes current.
    bool Move(qsizetype from, qsizetype to)
    {
        const qsizetype n = Count();
        if (from < 0 || from >= n || to < 0 || to >= n || from == to)
            return false;
        m_store.Move(from, to);
        m_current = to;
        return true;
    }

    // Cuts the list to its first `count` entries or lengthens it with made values; never
    // below the minimum. False when the length already was that count.
    bool SetCount(qsizetype count, const TMakeValue& make)
    {
        count = std::max(count, m_minimum);
        qsizetype n = Count();
        if (count == n)
            return false;
        while (n > count)
            m_store.Remove(--n);
        for (; n < count; ++n)
            m_store.Insert(n, make(n));
        SetCurrent(m_current);
        return true;
    }

    // Gives every entry a new value.
    void Randomise(const TMakeValue& make)
    {
        const qsizetype n = Count();
        for (qsizetype i = 0; i < n; ++i)
            m_store.Set(i, make(i));
    }

private:
    TStore m_store;
    qsizetype m_minimum;
    qsizetype m_current = 0;
};
