#include "LargeBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zam;

namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

// Writes a pattern through the block as a writer does, reaching each row before it writes it.
void fill(unsigned char* block, std::size_t bytes, largeblock::Prefetch& prefetch, std::size_t row)
{
    for (std::size_t at = 0; at + row <= bytes; at += row) {
        prefetch.reach(block + at + row);
        std::memset(block + at, static_cast<int>((at / row) % 251 + 1), row);
    }
}

void expectPattern(const unsigned char* block, std::size_t bytes, std::size_t row)
{
    for (std::size_t at = 0; at + row <= bytes; at += row) {
        const auto want = static_cast<unsigned char>((at / row) % 251 + 1);
        ASSERT_EQ(block[at], want) << at;
        ASSERT_EQ(block[at + row - 1], want) << at;
    }
}

// A block filled while the helper touches its pages ahead of the writer keeps every byte written,
// whether the helper goes through the whole block, keeps a window ahead or is stopped part-way; the
// bytes the writer has not reached read as zero, as fresh memory does.
TEST(LargeBlock, prefetchedBlocks_keepWhatTheirWriterWrites)
{
    struct Case {
        const char* name;
        std::size_t bytes, window, row, filled;
    };
    const Case cases[] = {
        {"whole block", 24 * kMiB, 0, 20, 24 * kMiB},
        {"window ahead", 40 * kMiB, 4 * kMiB, 56, 40 * kMiB},
        {"window, filled in part", 32 * kMiB, 4 * kMiB, 4096, 9 * kMiB},
        {"stopped part-way", 30 * kMiB, 0, 88, 7 * kMiB},
        {"small: no helper", kMiB / 2, 0, 16, kMiB / 2},
    };
    const std::size_t before = largeblock::prefetchedBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* block = static_cast<unsigned char*>(largeblock::take(c.bytes, 16));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
        largeblock::Prefetch prefetch;
        prefetch.start(block, c.bytes, c.window);
        // Give the helper a head start so that writer and helper meet inside the block.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        fill(block, c.filled, prefetch, c.row);
        prefetch.stop();
        expectPattern(block, c.filled, c.row);
        const std::size_t end = c.filled / c.row * c.row;
        for (std::size_t at = end; at < c.bytes; at += 4093) ASSERT_EQ(block[at], 0) << at;
        prefetch.stop(); // twice does nothing
        largeblock::give(block, c.bytes, 16);
    }
    if (std::thread::hardware_concurrency() >= 2) {
        EXPECT_GT(largeblock::prefetchedBytes(), before); // the helper did take part
    }
}

// A writer that has written the start of a block before the helper starts keeps it: the helper
// never touches what the writer has reached (its writes of zero would erase it).
TEST(LargeBlock, prefetchStartedLate_leavesWhatWasWrittenBefore)
{
    const std::size_t bytes = 16 * kMiB;
    auto* block = static_cast<unsigned char*>(largeblock::take(bytes, 16));
    std::memset(block, 0x5A, 3 * kMiB + 7);
    largeblock::Prefetch prefetch;
    prefetch.start(block, bytes, 0, 3 * kMiB + 7);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    prefetch.reach(block + bytes);
    for (std::size_t at = 0; at < 3 * kMiB + 7; at += 511) ASSERT_EQ(block[at], 0x5A) << at;
    EXPECT_EQ(block[3 * kMiB + 6], 0x5A);
    EXPECT_EQ(block[3 * kMiB + 7], 0);
    EXPECT_EQ(block[bytes - 1], 0);
    prefetch.stop();
    largeblock::give(block, bytes, 16);
}

// A block kept for long leaves its last huge page, part-filled, to small pages and the helper touches
// no page past the bytes the block will hold: nothing beyond the last row is ever made resident.
TEST(LargeBlock, pagesPastTheBlocksBytes_stayUntouched)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = 6 * kMiB + 3 * page + 10;
    auto* block = static_cast<unsigned char*>(largeblock::take(bytes, 16, largeblock::LastPage::AsWritten));
    const std::size_t before = largeblock::prefetchedBytes();
    largeblock::Prefetch prefetch;
    prefetch.start(block, bytes);
    // The helper goes through the whole block (it does nothing with one core).
    for (int i = 0; i < 500 && largeblock::prefetchedBytes() - before < bytes; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    prefetch.stop();
    if (std::thread::hardware_concurrency() >= 2) {
        EXPECT_GE(largeblock::prefetchedBytes() - before, bytes);
    }
    block[bytes - 1] = 1; // the writer's last byte
    const std::size_t used = (bytes + page - 1) / page * page;
    const std::size_t mapped = 8 * kMiB; // whole huge pages
    std::vector<unsigned char> resident((mapped - used) / page);
    ASSERT_EQ(mincore(block + used, mapped - used, resident.data()), 0);
    for (std::size_t i = 0; i < resident.size(); ++i)
        ASSERT_EQ(resident[i] & 1, 0) << "page " << i << " past the bytes";
    largeblock::give(block, bytes, 16);
}

// A block's end given back leaves no page of it resident from the first page edge at or after the
// address given, keeps every byte before that edge, and reads as zero when touched again; a block not mapped on
// its own is left as it is.
TEST(LargeBlock, anEndGivenBack_isNoLongerResident_andTheRestKeepsItsBytes)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = 4 * kMiB;
    auto* block = static_cast<unsigned char*>(largeblock::take(bytes, 16));
    std::memset(block, 7, bytes);        // every page resident
    const std::size_t keep = kMiB + 100; // the page holding this byte is kept: bytes before it are in use
    largeblock::giveBackFrom(block, bytes, block + keep);
    const std::size_t from = (keep + page - 1) / page * page;
    std::vector<unsigned char> resident(bytes / page);
    ASSERT_EQ(mincore(block, bytes, resident.data()), 0);
    for (std::size_t i = 0; i < resident.size(); ++i) {
        if (i * page < from)
            ASSERT_EQ(resident[i] & 1, 1) << "kept page " << i;
        else
            ASSERT_EQ(resident[i] & 1, 0) << "page " << i << " given back";
    }
    EXPECT_EQ(block[0], 7);
    EXPECT_EQ(block[from - 1], 7);
    EXPECT_EQ(block[from], 0);
    EXPECT_EQ(block[bytes - 1], 0);
    largeblock::give(block, bytes, 16);

    auto* small = static_cast<unsigned char*>(largeblock::take(4096, 16));
    std::memset(small, 9, 4096);
    largeblock::giveBackFrom(small, 4096, small);
    EXPECT_EQ(small[4095], 9);
    largeblock::give(small, 4096, 16);
}

} // namespace
