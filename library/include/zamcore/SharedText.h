#pragma once

#include <QString>

#include <atomic>
#include <utility>

namespace zam {

// A text held by one pointer instead of a QString's three words, for the texts of the model's most
// numerous objects (a maximal network holds 480,000 station names and 320,000 start times). Copies
// share one box, and an opening gives every row that holds the same text the same box; setting the
// text of a holder whose box others share gives that holder a box of its own, so that no other
// holder's text changes. No box is the null text; an empty text that is not null keeps its box, so
// that the two stay apart.
class SharedText {
public:
    SharedText() = default;
    explicit SharedText(const QString& text) : m_box(text.isNull() ? nullptr : new Box(text)) {}
    SharedText(const SharedText& other) noexcept : m_box(other.m_box) { retain(); }
    SharedText(SharedText&& other) noexcept : m_box(std::exchange(other.m_box, nullptr)) {}
    SharedText& operator=(const SharedText& other) noexcept
    {
        SharedText(other).swap(*this);
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept
    {
        SharedText(std::move(other)).swap(*this);
        return *this;
    }
    ~SharedText() { release(); }

    const QString& text() const { return m_box ? m_box->text : nullText(); }
    void set(const QString& text);

    // Whether two holders share one box (for tests).
    bool sharesWith(const SharedText& other) const { return m_box && m_box == other.m_box; }

    void swap(SharedText& other) noexcept { std::swap(m_box, other.m_box); }

private:
    struct Box {
        explicit Box(const QString& t) : text(t) {}
        std::atomic<int> holders{1};
        QString text;
    };

    static const QString& nullText();
    void retain() noexcept
    {
        if (m_box) m_box->holders.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept
    {
        if (m_box && m_box->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete m_box;
        m_box = nullptr;
    }

    Box* m_box = nullptr;
};

} // namespace zam
