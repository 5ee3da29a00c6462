#pragma once

#include "zamcore/BulkAllocator.h"
#include "zamcore/IndexKey.h"
#include "zamcore/LibraryErrors.h"
#include "zamplatform/ZamError.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace zam {

// What a collection's Item does on a miss: pass the store's own error on (5 for a missing key, 9 for
// a position out of range), or raise -1000 "Element '<arg>' not found in collection.".
enum class ItemMiss { StoreError, ElementNotFound };

// What a collection's kind says about it: the class name its errors name, what its Item does on a
// miss, and whether CurrentKey accepts "NONE" without a probe.
struct KeyedCollectionOptions {
    QString className; // for error sources: "<Class>.Item", "<Class>.Item [get]"
    ItemMiss miss = ItemMiss::StoreError;
    bool noneSetDirectly = false; // CurrentKey accepts "NONE" without a probe
};

namespace detail {
// The one copy of those options kept for every collection that has them (a network holds a
// hundred thousand collections of a dozen kinds); never freed.
const KeyedCollectionOptions* sharedOptions(KeyedCollectionOptions options);
// "NONE", the current key of a collection that has none set (one text shared by all).
const QString& noneKey();
} // namespace detail

// The one shape of every list of model objects: items in insertion order, each filed under a text
// key (a three-letter tag and the item's ID) compared without regard to letter case, reachable by
// key or by 1-based position, with the current key the screens use ("NONE" when there is none).
template <class T>
class KeyedCollection {
public:
    using Ptr = std::shared_ptr<T>;

private:
    // Keys are nearly always a three-letter tag and a number ("RUN123456"), and the items of one
    // collection nearly always share the tag: such a key is kept as its number alone beside the
    // item, the tag once for the collection, and its text made when asked for, so that an item
    // costs 18 to 20 bytes (a maximal network's 2.7 million stations, run and start times file under
    // such keys). Any other key (another tag, a number beyond 32 bits, any other text) keeps its
    // text and hash apart, its item's number then naming that text.
    struct TextKey {
        QString text;
        quint32 hash = 0; // of the key without regard to letter case
    };
    struct TextKeys {
        std::unordered_map<qint32, TextKey> texts;
        std::vector<bool> marks; // by position: whether the item's number names a text key
        qint32 next = 0;         // the number the next text key takes
    };
    // The items in position order, with each one's key number: one block from the bulk allocator
    // (an opening's collections share its large blocks), its room for pointers first and then for
    // numbers. While the numbers lie within 65,535 of the first (the IDs of one owner's rows
    // nearly always do), each is kept as its distance from that first number in 16 bits, behind
    // that number in 32 (18 bytes an item instead of 20); a number further away widens every
    // number to 32 bits for as long as the collection lives.
    class Items {
    public:
        Items() = default;
        ~Items() { release(); }
        Items(const Items&) = delete;
        Items& operator=(const Items&) = delete;

        size_t size() const { return m_size; }
        size_t capacity() const { return m_capacity & ~kWide; }
        const Ptr& item(size_t i) const { return m_items[i]; }
        qint32 number(size_t i) const
        {
            if (wide()) return wideAt(m_items, capacity())[i];
            return static_cast<qint32>(static_cast<qint64>(baseAt(m_items, capacity())) +
                                       narrowAt(m_items, capacity())[i]);
        }
        void setNumber(size_t i, qint32 n)
        {
            if (!fits(n)) reallocate(capacity(), true);
            store(i, n);
        }
        const Ptr* begin() const { return m_items; }
        const Ptr* end() const { return m_items + m_size; }

        void reserve(size_t n)
        {
            if (n > capacity()) reallocate(n, wide());
        }
        void push_back(Ptr&& item, qint32 number)
        {
            const bool widen = !fits(number);
            if (m_size == capacity())
                reallocate(m_size == 0 ? 1 : 2 * static_cast<size_t>(m_size), wide() || widen);
            else if (widen)
                reallocate(capacity(), true);
            new (m_items + m_size) Ptr(std::move(item));
            if (m_size == 0 && !wide()) baseAt(m_items, capacity()) = number;
            store(m_size, number);
            ++m_size;
        }
        void erase(size_t i)
        {
            std::move(m_items + i + 1, m_items + m_size, m_items + i);
            m_items[m_size - 1].~Ptr();
            if (wide()) {
                qint32* n = wideAt(m_items, capacity());
                std::copy(n + i + 1, n + m_size, n + i);
            } else {
                quint16* n = narrowAt(m_items, capacity());
                std::copy(n + i + 1, n + m_size, n + i);
            }
            --m_size;
        }
        void release()
        {
            std::destroy(m_items, m_items + m_size);
            bulk::deallocate(m_items);
            m_items = nullptr;
            m_size = m_capacity = 0;
        }

        // Position (0-based) of the first item with that number, or -1.
        qsizetype find(qint32 number) const
        {
            if (m_size == 0) return -1;
            if (wide()) {
                const qint32* n = wideAt(m_items, capacity());
                const qint32* at = std::find(n, n + m_size, number);
                return at == n + m_size ? -1 : at - n;
            }
            const qint64 distance = static_cast<qint64>(number) - baseAt(m_items, capacity());
            if (distance < 0 || distance > kNarrowest) return -1;
            const quint16* n = narrowAt(m_items, capacity());
            const quint16* at = std::find(n, n + m_size, static_cast<quint16>(distance));
            return at == n + m_size ? -1 : at - n;
        }

    private:
        static_assert(alignof(Ptr) % alignof(qint32) == 0);
        static constexpr quint32 kWide = quint32(1) << 31; // in m_capacity: numbers in 32 bits
        static constexpr qint64 kNarrowest = 65535;

        static qint32* wideAt(Ptr* items, size_t capacity) { return reinterpret_cast<qint32*>(items + capacity); }
        static qint32& baseAt(Ptr* items, size_t capacity) { return *reinterpret_cast<qint32*>(items + capacity); }
        static quint16* narrowAt(Ptr* items, size_t capacity)
        {
            return reinterpret_cast<quint16*>(reinterpret_cast<char*>(items + capacity) + sizeof(qint32));
        }
        static size_t bytes(size_t capacity, bool wide)
        {
            return capacity * sizeof(Ptr) +
                   (wide ? capacity * sizeof(qint32) : sizeof(qint32) + capacity * sizeof(quint16));
        }

        bool wide() const { return (m_capacity & kWide) != 0; }
        // Whether a number can be kept as the numbers are kept now (the first sets the base).
        bool fits(qint32 number) const
        {
            if (wide() || m_size == 0) return true;
            const qint64 distance = static_cast<qint64>(number) - baseAt(m_items, capacity());
            return distance >= 0 && distance <= kNarrowest;
        }
        void store(size_t i, qint32 number)
        {
            if (wide())
                wideAt(m_items, capacity())[i] = number;
            else
                narrowAt(m_items, capacity())[i] =
                    static_cast<quint16>(static_cast<qint64>(number) - baseAt(m_items, capacity()));
        }
        void reallocate(size_t room, bool toWide)
        {
            if (room >= kWide) throw std::bad_alloc();
            auto* items = static_cast<Ptr*>(bulk::allocate(bytes(room, toWide)));
            if (toWide) {
                qint32* to = wideAt(items, room);
                for (size_t i = 0; i < m_size; ++i) to[i] = number(i);
            } else {
                baseAt(items, room) = m_size == 0 ? 0 : baseAt(m_items, capacity());
                if (m_size != 0) std::copy_n(narrowAt(m_items, capacity()), m_size, narrowAt(items, room));
            }
            std::uninitialized_move(m_items, m_items + m_size, items);
            std::destroy(m_items, m_items + m_size);
            bulk::deallocate(m_items);
            m_items = items;
            m_capacity = static_cast<quint32>(room) | (toWide ? kWide : 0);
        }

        Ptr* m_items = nullptr;
        quint32 m_size = 0;
        quint32 m_capacity = 0; // with kWide
    };
    // The open-addressing table of positions (see rebuildIndex): one block from the bulk allocator,
    // its size beside it (16 bytes where a vector takes 24: a network holds a hundred thousand
    // collections, nearly all without a table).
    class Slots {
    public:
        Slots() = default;
        ~Slots() { clear(); }
        Slots(const Slots&) = delete;
        Slots& operator=(const Slots&) = delete;

        bool empty() const { return m_size == 0; }
        size_t size() const { return m_size; }
        quint16& operator[](size_t i) { return m_data[i]; }
        quint16 operator[](size_t i) const { return m_data[i]; }
        void clear()
        {
            bulk::deallocate(m_data);
            m_data = nullptr;
            m_size = 0;
        }
        // That many slots, all free.
        void assign(size_t count)
        {
            clear();
            if (count == 0) return;
            if (count > UINT32_MAX) throw std::bad_alloc();
            m_data = static_cast<quint16*>(bulk::allocate(count * sizeof(quint16)));
            std::fill(m_data, m_data + count, quint16(0));
            m_size = static_cast<quint32>(count);
        }

    private:
        quint16* m_data = nullptr;
        quint32 m_size = 0;
    };
    // The text of a tag-and-number key, built on the stack: three letters, a sign, 19 digits.
    struct KeyBuffer {
        char16_t chars[24];
        qsizetype size = 0;
        QStringView view() const { return QStringView(chars, size); }
    };

public:
    using Options = KeyedCollectionOptions;

    explicit KeyedCollection(Options options) : m_options(detail::sharedOptions(std::move(options))) {}
    virtual ~KeyedCollection() = default;
    KeyedCollection(const KeyedCollection&) = delete;
    KeyedCollection& operator=(const KeyedCollection&) = delete;

    static QString makeKey(const QString& tag, qint64 id) { return tag + QString::number(id); }

    Ptr Item(const IndexKey& index) const
    {
        const bool quiet = m_options->miss == ItemMiss::ElementNotFound;
        Ptr item;
        if (index.isKey()) {
            const qsizetype pos = indexOf(index.key());
            if (pos >= 0)
                item = m_items.item(static_cast<size_t>(pos));
            else if (!quiet)
                raiseRuntime(errInvalidProcedureCall, source("Item"));
        } else {
            const qsizetype pos = findPosition(index, quiet, "Item");
            if (pos >= 0) item = m_items.item(static_cast<size_t>(pos));
        }
        if (!item) {
            raise(errElementNotFound, m_options->className + QStringLiteral(".Item [get]"),
                  QStringLiteral("Element '") + index.toText() + QStringLiteral("' not found in collection."),
                  ZamErrorDetail::elementNotFound(index.toText()));
        }
        return item;
    }

    qint32 count() const { return static_cast<qint32>(m_items.size()); }

    // Removes the item with that key or position; CurrentKey is left as it is.
    void Remove(const IndexKey& index)
    {
        const qsizetype pos = findPosition(index, false, "Remove");
        const auto at = static_cast<size_t>(pos);
        if (hasText(at)) m_texts->texts.erase(m_items.number(at));
        if (m_texts) m_texts->marks.erase(m_texts->marks.begin() + pos);
        m_items.erase(at);
        rebuildIndex();
    }

    const QString& CurrentKey() const { return m_currentKey ? *m_currentKey : detail::noneKey(); }

    // Takes the text when an item is filed under it (as a key, never as a position) or, where the
    // collection allows, when it is exactly "NONE"; otherwise keeps the previous value silently.
    void setCurrentKey(const QString& key)
    {
        if (m_options->noneSetDirectly && key == QLatin1String("NONE")) {
            keepCurrentKey(key);
            return;
        }
        if (indexOf(key) >= 0) keepCurrentKey(key);
    }

    qint32 NextID() const { return m_nextID; }
    void setNextID(qint32 id) { m_nextID = id; }

    bool containsKey(const QString& key) const { return indexOf(key) >= 0; }
    // The item under a key, or null: for callers that test before they fetch.
    Ptr find(const QString& key) const
    {
        const qsizetype pos = indexOf(key);
        return pos >= 0 ? m_items.item(static_cast<size_t>(pos)) : Ptr();
    }

    // The item under the key made of a three-letter tag (ASCII letters) and a number, or null: the
    // same as find(tag + number) without making the key's text.
    Ptr findTagged(const char (&tag)[4], qint64 number) const
    {
        const qsizetype pos = indexOfTagged(tag, number);
        return pos >= 0 ? m_items.item(static_cast<size_t>(pos)) : Ptr();
    }

    // The key an item is filed under, at a 1-based position.
    QString keyAt(qint32 position) const
    {
        if (position < 1 || static_cast<size_t>(position) > m_items.size())
            throw std::out_of_range("KeyedCollection::keyAt");
        return keyText(static_cast<size_t>(position - 1));
    }

    // Makes room for that many items in all, for a caller that knows how many it is about to add.
    void reserve(qsizetype items)
    {
        if (items > 0) m_items.reserve(static_cast<size_t>(items));
    }

    void clear()
    {
        m_items.release();
        m_slots.clear();
        m_texts.reset();
        m_tag[0] = m_tag[1] = m_tag[2] = 0;
    }

    // Range-for over the items in position order.
    class const_iterator {
    public:
        using Base = const Ptr*;
        explicit const_iterator(Base it) : m_it(it) {}
        const Ptr& operator*() const { return *m_it; }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }
        bool operator==(const const_iterator& o) const { return m_it == o.m_it; }

    private:
        Base m_it;
    };
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

    const QString& className() const { return m_options->className; }

protected:
    // Files an item under a key; a key already filed raises the store's duplicate-key error (457)
    // and leaves the collection unchanged. Each collection files under its own kind of key (its Add
    // and the load, through ModelInternals); nobody else files under a key of their choosing.
    void addWithKey(const QString& key, Ptr item)
    {
        const Probe probe = probeOf(key);
        if (indexOf(key, probe) >= 0) raiseRuntime(errDuplicateKey, source("Add"));
        char tag[3];
        qint32 number = 0;
        if (splitKey(key, tag, number) && takesTag(tag))
            push(std::move(item), number, false);
        else
            push(std::move(item), fileText(key, probe.hash), true);
    }
    // The same for the key made of a three-letter tag (ASCII letters) and a number, without
    // making its text.
    void addWithKey(const char (&tag)[4], qint64 number, Ptr item)
    {
        if (indexOfTagged(tag, number) >= 0) raiseRuntime(errDuplicateKey, source("Add"));
        if (fitsNumber(number) && takesTag(tag))
            push(std::move(item), static_cast<qint32>(number), false);
        else
            push(std::move(item), fileText(keyChars(tag, number).view().toString(), taggedHash(tag, number)), true);
    }

private:
    friend class ModelInternals;

    // Small collections (most of the model: a program's start and run times, a controller's 48
    // stations) are searched by walking their key numbers, which lie side by side; larger ones
    // keep an open-addressing table of positions, a few bytes an item, rebuilt when it fills to
    // three quarters or an item goes.
    static constexpr size_t kIndexFrom = 64;

    QString source(const char* member) const { return m_options->className + QLatin1Char('.') + QLatin1String(member); }

    // A key as a lookup sees it: its hash without regard to letter case, and whether its case-folded
    // text is a tag of three ASCII letters and a number (then that tag, in small letters, and
    // number). Keys equal without regard to case have the same folded text, hence the same hash: a
    // tag-and-number key is hashed from its tag and number (no text needed), any other from its
    // folded text.
    struct Probe {
        quint32 hash = 0;
        bool tagged = false;
        char tag[3] = {};
        qint64 number = 0;
    };

    // A UTF-16 unit as case folding makes it: plain letters and digits here, the rest through
    // Unicode's simple case folding.
    static char16_t foldUnit(QChar c)
    {
        const char16_t u = c.unicode();
        return u < 128 ? (u >= u'A' && u <= u'Z' ? u + 32 : u) : c.toCaseFolded().unicode();
    }

    static bool sameTag(const char* a, const char* b)
    {
        for (int k = 0; k < 3; ++k)
            if ((a[k] | 0x20) != (b[k] | 0x20)) return false;
        return true;
    }

    static quint32 taggedHash(const char* tag, qint64 number)
    {
        quint64 h = static_cast<quint64>(static_cast<unsigned char>(tag[0] | 0x20)) |
                    static_cast<quint64>(static_cast<unsigned char>(tag[1] | 0x20)) << 8 |
                    static_cast<quint64>(static_cast<unsigned char>(tag[2] | 0x20)) << 16;
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<quint64>(number);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        h *= 0x94D049BB133111EBull;
        return static_cast<quint32>(h ^ (h >> 32));
    }

    // A number written as its own text (no sign but a minus, no leading zero, within 64 bits).
    static bool parseNumber(QStringView s, qint64& number)
    {
        const qsizetype n = s.size();
        qsizetype i = 0;
        const bool negative = n > 0 && foldUnit(s[0]) == u'-';
        if (negative) ++i;
        if (i >= n || n - i > 19 || (foldUnit(s[i]) == u'0' && (n - i > 1 || negative))) return false;
        quint64 value = 0;
        for (; i < n; ++i) {
            const char16_t d = foldUnit(s[i]);
            if (d < u'0' || d > u'9') return false;
            value = value * 10 + (d - u'0');
        }
        if (value > (negative ? (quint64(1) << 63) : (quint64(1) << 63) - 1)) return false;
        number = negative ? static_cast<qint64>(0 - value) : static_cast<qint64>(value);
        return true;
    }

    static Probe probeOf(QStringView key)
    {
        Probe p;
        const qsizetype n = key.size();
        if (n >= 4 && n <= 23) {
            bool letters = true;
            for (int k = 0; k < 3 && letters; ++k) {
                const char16_t f = foldUnit(key[k]);
                letters = f >= u'a' && f <= u'z';
                p.tag[k] = static_cast<char>(f);
            }
            if (letters && parseNumber(key.sliced(3), p.number)) {
                p.tagged = true;
                p.hash = taggedHash(p.tag, p.number);
                return p;
            }
        }
        quint64 h = 14695981039346656037ull;
        for (QChar c : key) {
            h ^= foldUnit(c);
            h *= 1099511628211ull;
        }
        p.hash = static_cast<quint32>(h ^ (h >> 32));
        return p;
    }

    static bool isAsciiLetter(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    }

    static bool fitsNumber(qint64 number) { return number >= INT32_MIN && number <= INT32_MAX; }

    // Whether the key is a three-letter tag and a number written as the number's own text (no
    // sign but a minus, no leading zero) that an entry holds, and if so fills in its tag and number.
    static bool splitKey(const QString& key, char (&tag)[3], qint32& n)
    {
        if (key.size() < 4 || key.size() > 23 || !isAsciiLetter(key[0]) || !isAsciiLetter(key[1]) ||
            !isAsciiLetter(key[2]))
            return false;
        qint64 number = 0;
        if (!parseNumber(QStringView(key).sliced(3), number) || !fitsNumber(number)) return false;
        n = static_cast<qint32>(number);
        for (int k = 0; k < 3; ++k) tag[k] = static_cast<char>(key[k].unicode());
        return true;
    }

    // Whether a key of that tag (as written, letter case included) is kept as its number: the
    // collection's tag is that of its first such key.
    bool takesTag(const char* tag)
    {
        if (m_tag[0] == 0) {
            for (int k = 0; k < 3; ++k) m_tag[k] = tag[k];
            return true;
        }
        return m_tag[0] == tag[0] && m_tag[1] == tag[1] && m_tag[2] == tag[2];
    }

    void keepCurrentKey(const QString& key)
    {
        if (m_currentKey)
            *m_currentKey = key;
        else
            m_currentKey = std::make_unique<QString>(key);
    }

    bool hasText(size_t position) const { return m_texts && m_texts->marks[position]; }

    // Keeps the text and hash of a key that is not kept as a number; gives the number its item
    // then holds.
    qint32 fileText(const QString& key, quint32 hash)
    {
        if (!m_texts) {
            m_texts = std::make_unique<TextKeys>();
            m_texts->marks.assign(m_items.size(), false);
        }
        if (m_texts->next == INT32_MAX) renumberTexts();
        const qint32 number = m_texts->next++;
        m_texts->texts.emplace(number, TextKey{key, hash});
        return number;
    }

    // Numbers the text keys afresh from 0 (after two thousand million of them were filed).
    void renumberTexts()
    {
        std::unordered_map<qint32, TextKey> texts;
        qint32 n = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (!hasText(i)) continue;
            texts.emplace(n, std::move(m_texts->texts.at(m_items.number(i))));
            m_items.setNumber(i, n++);
        }
        m_texts->texts = std::move(texts);
        m_texts->next = n;
    }

    static KeyBuffer keyChars(const char* tag, qint64 number)
    {
        KeyBuffer b;
        for (int k = 0; k < 3; ++k) b.chars[k] = static_cast<char16_t>(tag[k]);
        char16_t digits[20];
        int count = 0;
        quint64 v = number < 0 ? 0 - static_cast<quint64>(number) : static_cast<quint64>(number);
        do {
            digits[count++] = static_cast<char16_t>(u'0' + v % 10);
            v /= 10;
        } while (v != 0);
        b.size = 3;
        if (number < 0) b.chars[b.size++] = u'-';
        while (count > 0) b.chars[b.size++] = digits[--count];
        return b;
    }

    QString keyText(size_t position) const
    {
        if (hasText(position)) return m_texts->texts.at(m_items.number(position)).text;
        return keyChars(m_tag, m_items.number(position)).view().toString();
    }

    // The hash of a key at a position, as probeOf gives it for the key's text.
    quint32 hashOf(size_t position) const
    {
        if (hasText(position)) return m_texts->texts.at(m_items.number(position)).hash;
        return taggedHash(m_tag, m_items.number(position));
    }

    static bool sameKey(QStringView a, QStringView b)
    {
        return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
    }

    // Whether the text key at a position is that key, with that hash; makeKey gives the key's
    // text, made only where the hashes meet.
    template <class MakeKey>
    bool sameText(size_t position, quint32 hash, MakeKey makeKey) const
    {
        const TextKey& t = m_texts->texts.at(m_items.number(position));
        return t.hash == hash && sameKey(QStringView(t.text), makeKey().view());
    }

    void push(Ptr&& item, qint32 number, bool text)
    {
        if (m_texts) m_texts->marks.push_back(text);
        try {
            m_items.push_back(std::move(item), number);
        } catch (...) {
            if (m_texts) m_texts->marks.pop_back();
            throw;
        }
        if (!m_slots.empty() && m_items.size() * 4 <= slotCount() * 3) {
            insertSlot(m_items.size() - 1);
        } else if (m_items.size() > kIndexFrom) {
            rebuildIndex();
        }
    }

    qsizetype indexOf(QStringView key) const { return indexOf(key, probeOf(key)); }

    qsizetype indexOf(QStringView key, const Probe& probe) const
    {
        struct Text {
            QStringView key;
            QStringView view() const { return key; }
        };
        // A key kept as a number is the collection's tag and that number written as its own text:
        // only a key read as a tag and number can be the same, and is when its tag and number are.
        const bool tagged = probe.tagged && m_tag[0] != 0 && sameTag(m_tag, probe.tag);
        if (!m_texts && m_slots.empty()) return tagged ? walkNumbers(probe.number) : -1;
        if (!tagged && !m_texts) return -1;
        return find(probe.hash, [&](size_t i) {
            if (hasText(i)) return sameText(i, probe.hash, [&] { return Text{key}; });
            return tagged && m_items.number(i) == probe.number;
        });
    }

    qsizetype indexOfTagged(const char* tag, qint64 number) const
    {
        const bool tagged = m_tag[0] != 0 && sameTag(m_tag, tag);
        if (!m_texts && m_slots.empty()) return tagged ? walkNumbers(number) : -1;
        if (!tagged && !m_texts) return -1;
        const quint32 hash = taggedHash(tag, number);
        return find(hash, [&](size_t i) {
            if (hasText(i)) return sameText(i, hash, [&] { return keyChars(tag, number); });
            return tagged && m_items.number(i) == number;
        });
    }

    // Position (0-based) of the key number in a collection with neither index nor text keys, or -1.
    qsizetype walkNumbers(qint64 number) const
    {
        if (!fitsNumber(number)) return -1;
        return m_items.find(static_cast<qint32>(number));
    }

    // Position (0-based) of the entry that `same` accepts, or -1; the hash is its key's.
    template <class Same>
    qsizetype find(quint32 hash, Same same) const
    {
        if (m_slots.empty()) {
            for (size_t i = 0; i < m_items.size(); ++i)
                if (same(i)) return static_cast<qsizetype>(i);
            return -1;
        }
        const size_t mask = slotCount() - 1;
        for (size_t s = hash & mask;; s = (s + 1) & mask) {
            const quint32 v = slot(s);
            if (v == 0) return -1;
            if (same(size_t{v} - 1)) return static_cast<qsizetype>(v - 1);
        }
    }

    // A table of up to kNarrowSlots slots keeps each in one 16-bit unit (filled to three quarters
    // at most, it files fewer than 49,152 items); a larger one keeps each in two.
    static constexpr size_t kNarrowSlots = 65536;
    bool wideSlots() const { return m_slots.size() > kNarrowSlots; }
    size_t slotCount() const { return wideSlots() ? m_slots.size() / 2 : m_slots.size(); }
    quint32 slot(size_t s) const
    {
        if (!wideSlots()) return m_slots[s];
        return m_slots[2 * s] | static_cast<quint32>(m_slots[2 * s + 1]) << 16;
    }

    void insertSlot(size_t position)
    {
        const size_t mask = slotCount() - 1;
        size_t s = hashOf(position) & mask;
        while (slot(s) != 0) s = (s + 1) & mask;
        const auto v = static_cast<quint32>(position + 1);
        if (wideSlots()) {
            m_slots[2 * s] = static_cast<quint16>(v);
            m_slots[2 * s + 1] = static_cast<quint16>(v >> 16);
        } else {
            m_slots[s] = static_cast<quint16>(v);
        }
    }

    // Sized for the entries the collection has room for (a load reserves its count first), filled
    // to at most three quarters: a controller's 48 stations take 64 slots.
    void rebuildIndex()
    {
        m_slots.clear();
        if (m_items.size() <= kIndexFrom) return;
        const size_t room = std::max(m_items.size() + 1, m_items.capacity());
        size_t size = 32;
        while (size * 3 < room * 4) size *= 2;
        m_slots.assign(size > kNarrowSlots ? 2 * size : size);
        for (size_t i = 0; i < m_items.size(); ++i) insertSlot(i);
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
        if (p >= 1 && p <= static_cast<qint64>(m_items.size())) return static_cast<qsizetype>(p - 1);
        if (quiet) return -1;
        raiseRuntime(errSubscriptOutOfRange, source(member));
    }

    const Options* m_options;
    Items m_items;
    // The keys not kept as numbers; made at the first one.
    std::unique_ptr<TextKeys> m_texts;
    // Position + 1 of the entry in each slot, 0 for a free slot (see slot()).
    Slots m_slots;
    // The current key; none stands for "NONE" (few collections of a network are ever given one).
    std::unique_ptr<QString> m_currentKey;
    qint32 m_nextID = 0;
    char m_tag[3] = {}; // the tag of the keys kept as numbers; none (zero) before the first
};

// A collection whose items are filed under a three-letter tag and their ID ("CON" & ControllerID),
// with the lookups by ID, so that no caller builds a key by hand.
template <class T, char A, char B, char C>
class IdKeyedCollection : public KeyedCollection<T> {
public:
    using Ptr = typename KeyedCollection<T>::Ptr;
    using KeyedCollection<T>::KeyedCollection;

    // The key the item with that ID is filed under.
    static QString keyOf(qint64 id) { return KeyedCollection<T>::makeKey(QLatin1String(kIdTag, 3), id); }
    // The item with that ID; none raises as Item does for its key.
    Ptr byID(qint64 id) const { return this->Item(keyOf(id)); }
    // The item with that ID, or null.
    Ptr findByID(qint64 id) const { return this->findTagged(kIdTag, id); }
    // Makes the item with that ID current; with none, CurrentKey stays as it was (as setCurrentKey).
    void setCurrentID(qint64 id) { this->setCurrentKey(keyOf(id)); }

private:
    static constexpr char kIdTag[4] = {A, B, C, '\0'};
};

} // namespace zam
