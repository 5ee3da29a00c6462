#pragma once

// The rows of one day as a prediction hands them over: a few runs, each already in the printed order
// (the day before's runs past midnight, then the day's own), kept in blocks of a fixed size. A whole
// network's day is millions of rows: the day grows without ever being moved whole to a larger place
// (which would hold the hand-over, and its count, still for seconds), and it is taken in order a
// block at a time, each block told as it is done, so that its taking can be counted and stopped.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zamo::overview {

// Row: any copyable row; Before: a strict weak order, before(a, b) when a is printed before b.
template <class Row, class Before>
class DayRuns {
public:
    static constexpr std::size_t kBlockShift = 16;
    static constexpr std::size_t kBlockRows = std::size_t(1) << kBlockShift; // 65,536 rows a block

    explicit DayRuns(Before before = {}) : m_before(before) {}

    // The next row handed over; one that comes before the last begins a new run.
    void add(const Row& row)
    {
        if (m_count > 0 && m_before(row, at(m_count - 1))) m_runStarts.push_back(m_count);
        if (m_count % kBlockRows == 0) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(kBlockRows);
        }
        m_blocks.back().push_back(row);
        ++m_count;
    }

    std::size_t size() const { return m_count; }
    std::size_t runs() const { return m_count == 0 ? 0 : m_runStarts.size() + 1; }
    const Row& at(std::size_t i) const { return m_blocks[i >> kBlockShift][i & (kBlockRows - 1)]; }

    // Every row in the printed order (stable: of equals, the one handed over earlier comes first),
    // the day left empty. Each block of blockRows rows is told as it is done: taken(rows, from, to)
    // with the order's rows so far, [from, to) the new ones; what `taken` raises ends the taking (the day is then of no
    // further use).
    // The blocks the rows were kept in are let go as soon as all their rows are taken.
    template <class Taken>
    std::vector<Row> take(Taken&& taken, std::size_t blockRows = kBlockRows)
    {
        // Each run's next row and its end; the heap's top is the run whose next row comes first,
        // of equals the earliest run.
        struct Run {
            std::size_t next, end, order;
        };
        std::vector<Run> runs;
        std::size_t from = 0;
        for (std::size_t k = 0; k <= m_runStarts.size(); ++k) {
            const std::size_t end = k < m_runStarts.size() ? m_runStarts[k] : m_count;
            if (from < end) runs.push_back({from, end, k});
            from = end;
        }
        const auto after = [this](const Run& a, const Run& b) {
            const Row& x = at(a.next);
            const Row& y = at(b.next);
            return m_before(y, x) || (!m_before(x, y) && a.order > b.order);
        };
        std::make_heap(runs.begin(), runs.end(), after);
        std::vector<std::size_t> left; // the rows of each block not taken yet
        for (const auto& block : m_blocks) left.push_back(block.size());

        std::vector<Row> rows;
        rows.reserve(m_count);
        blockRows = std::max<std::size_t>(1, blockRows);
        while (rows.size() < m_count) {
            const std::size_t start = rows.size();
            const std::size_t end = std::min(m_count, start + blockRows);
            while (rows.size() < end) {
                std::pop_heap(runs.begin(), runs.end(), after);
                Run& run = runs.back();
                const std::size_t i = run.next++;
                rows.push_back(at(i));
                if (--left[i >> kBlockShift] == 0) std::vector<Row>().swap(m_blocks[i >> kBlockShift]);
                if (run.next < run.end)
                    std::push_heap(runs.begin(), runs.end(), after);
                else
                    runs.pop_back();
            }
            taken(rows, start, end);
        }
        m_blocks.clear();
        m_runStarts.clear();
        m_count = 0;
        return rows;
    }

private:
    Before m_before;
    std::vector<std::vector<Row>> m_blocks;
    std::size_t m_count = 0;
    std::vector<std::size_t> m_runStarts; // where each run but the first begins
};

} // namespace zamo::overview
