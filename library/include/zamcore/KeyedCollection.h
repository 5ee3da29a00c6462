#pragma once

#include "zamcore/IndexKey.h"
#include "zamcore/LibraryErrors.h"
#include "zamplatform/ZamError.h"

#include <QString>
#include <memory>
#include <vector>

namespace zam {

// What a collection's Item does on a miss: pass the store's own error on (5 for a missing key, 9 for
// a position out of range), or raise -1000 "Element '<arg>' not found in collection.".
enum class ItemMiss { StoreError, ElementNotFound };

// The one shape of every list of model objects: items in insertion order, each filed under a text
// key (a three-letter tag and the item's ID) compared without regard to letter case, reachable by
// key or by 1-based position, with the current key the screens use ("NONE" when there is none).
template <class T>
class KeyedCollection {
public:
    using Ptr = std::shared_ptr<T>;

private:
    struct Entry {
        QString key;
        Ptr item;
        size_t hash; // of the key without regard to letter case
    };

public:

    struct Options {
        QString className;           // for error sources: "<Class>.Item", "<Class>.Item [get]"
        ItemMiss miss = ItemMiss::StoreError;
        bool noneSetDirectly = false; // CurrentKey accepts "NONE" without a probe
    };

    explicit KeyedCollection(Options options) : m_options(std::move(options)) {}
    virtual ~KeyedCollection() = default;
    KeyedCollection(const KeyedCollection&) = delete;
    KeyedCollection& operator=(const KeyedCollection&) = delete;

    static QString makeKey(const QString& tag, qint64 id) { return tag + QString::number(id); }

    Ptr Item(const IndexKey& index) const
    {
        const bool quiet = m_options.miss == ItemMiss::ElementNotFound;
        Ptr item;
        if (index.isKey()) {
            const qsizetype pos = indexOf(index.key());
            if (pos >= 0) item = m_entries[static_cast<size_t>(pos)].item;
            else if (!quiet) raiseRuntime(errInvalidProcedureCall, source("Item"));
        } else {
            const qsizetype pos = findPosition(index, quiet, "Item");
            if (pos >= 0) item = m_entries[static_cast<size_t>(pos)].item;
        }
        if (!item) {
            raise(errElementNotFound, m_options.className + QStringLiteral(".Item [get]"),
                  QStringLiteral("Element '") + index.toText() + QStringLiteral("' not found in collection."));
        }
        return item;
    }

    qint32 count() const { return static_cast<qint32>(m_entries.size()); }

    // Removes the item with that key or position; CurrentKey is left as it is.
    void Remove(const IndexKey& index)
    {
        const qsizetype pos = findPosition(index, false, "Remove");
        m_entries.erase(m_entries.begin() + pos);
        rebuildIndex();
    }

    const QString& CurrentKey() const { return m_currentKey; }

    // Takes the text when an item is filed under it (as a key, never as a position) or, where the
    // collection allows, when it is exactly "NONE"; otherwise keeps the previous value silently.
    void setCurrentKey(const QString& key)
    {
        if (m_options.noneSetDirectly && key == QLatin1String("NONE")) {
            m_currentKey = key;
            return;
        }
        if (indexOf(key) >= 0) m_currentKey = key;
    }

    qint32 NextID() const { return m_nextID; }
    void setNextID(qint32 id) { m_nextID = id; }

    bool containsKey(const QString& key) const { return indexOf(key) >= 0; }
    // The item under a key, or null: for callers that test before they fetch.
    Ptr find(const QString& key) const
    {
        const qsizetype pos = indexOf(key);
        return pos >= 0 ? m_entries[static_cast<size_t>(pos)].item : Ptr();
    }

    // The key an item is filed under, at a 1-based position.
    const QString& keyAt(qint32 position) const { return m_entries.at(static_cast<size_t>(position - 1)).key; }

    void clear()
    {
        m_entries.clear();
        m_slots.clear();
    }

    // Range-for over the items in position order.
    class const_iterator {
    public:
        using Base = typename std::vector<Entry>::const_iterator;
        explicit const_iterator(Base it) : m_it(it) {}
        const Ptr& operator*() const { return m_it->item; }
        const_iterator& operator++() { ++m_it; return *this; }
        bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }
        bool operator==(const const_iterator& o) const { return m_it == o.m_it; }

    private:
        Base m_it;
    };
    const_iterator begin() const { return const_iterator(m_entries.begin()); }
    const_iterator end() const { return const_iterator(m_entries.end()); }

    const QString& className() const { return m_options.className; }

protected:
    // Files an item under a key; a key already filed raises the store's duplicate-key error (457)
    // and leaves the collection unchanged. Each collection files under its own kind of key (its Add
    // and the load, through ModelInternals); nobody else files under a key of their choosing.
    void addWithKey(const QString& key, Ptr item)
    {
        const size_t hash = keyHash(key);
        if (indexOf(key, hash) >= 0) raiseRuntime(errDuplicateKey, source("Add"));
        m_entries.push_back(Entry{key, std::move(item), hash});
        if (!m_slots.empty() && m_entries.size() * 2 <= m_slots.size()) {
            insertSlot(m_entries.size() - 1);
        } else if (m_entries.size() > kIndexFrom) {
            rebuildIndex();
        }
    }

private:
    friend class ModelInternals;

    // Small collections (most of the model: a program's start and run times, a controller's
    // stations) are searched by walking their keys' hashes; larger ones keep an open-addressing
    // table of positions, a few bytes an item, rebuilt when it fills to half or an item goes.
    static constexpr size_t kIndexFrom = 16;

    QString source(const char* member) const { return m_options.className + QLatin1Char('.') + QLatin1String(member); }

    static size_t keyHash(QStringView key)
    {
        size_t h = 14695981039346656037ull;
        for (QChar c : key) {
            h ^= c.toCaseFolded().unicode();
            h *= 1099511628211ull;
        }
        return h;
    }

    static bool sameKey(const QString& a, const QString& b)
    {
        return a.size() == b.size() && QString::compare(a, b, Qt::CaseInsensitive) == 0;
    }

    qsizetype indexOf(const QString& key) const { return indexOf(key, keyHash(key)); }

    qsizetype indexOf(const QString& key, size_t hash) const
    {
        if (m_slots.empty()) {
            for (size_t i = 0; i < m_entries.size(); ++i)
                if (m_entries[i].hash == hash && sameKey(m_entries[i].key, key)) return static_cast<qsizetype>(i);
            return -1;
        }
        const size_t mask = m_slots.size() - 1;
        for (size_t s = hash & mask;; s = (s + 1) & mask) {
            const qint32 v = m_slots[s];
            if (v == 0) return -1;
            const Entry& e = m_entries[static_cast<size_t>(v - 1)];
            if (e.hash == hash && sameKey(e.key, key)) return v - 1;
        }
    }

    void insertSlot(size_t position)
    {
        const size_t mask = m_slots.size() - 1;
        size_t s = m_entries[position].hash & mask;
        while (m_slots[s] != 0) s = (s + 1) & mask;
        m_slots[s] = static_cast<qint32>(position + 1);
    }

    void rebuildIndex()
    {
        m_slots.clear();
        if (m_entries.size() <= kIndexFrom) return;
        size_t size = 64;
        while (size < m_entries.size() * 4) size *= 2;
        m_slots.assign(size, 0);
        for (size_t i = 0; i < m_entries.size(); ++i) insertSlot(i);
    }

    // Position (0-based) of the item an index names; on a miss either -1 (when the caller turns it
    // into its own error) or the store's own error.
    qsizetype findPosition(const IndexKey& index, bool quiet, const char* member) const
    {
        if (index.isKey()) {
            const qsizetype pos = indexOf(index.key());
            if (pos >= 0) return pos;
            if (quiet) return -1;
            raiseRuntime(errInvalidProcedureCall, source(member));
        }
        const qint64 p = index.position();
        if (p >= 1 && p <= static_cast<qint64>(m_entries.size())) return static_cast<qsizetype>(p - 1);
        if (quiet) return -1;
        raiseRuntime(errSubscriptOutOfRange, source(member));
    }

    Options m_options;
    std::vector<Entry> m_entries;
    std::vector<qint32> m_slots; // position + 1 of the entry in each slot, 0 for a free slot
    QString m_currentKey = QStringLiteral("NONE");
    qint32 m_nextID = 0;
};

} // namespace zam
