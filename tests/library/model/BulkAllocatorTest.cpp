#include "zamcore/BulkAllocator.h"
#include "zamcore/KeyedCollection.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace zam;

namespace {

struct Thing {
    qint32 id;
};

class Things : public KeyedCollection<Thing> {
public:
    Things() : KeyedCollection<Thing>({QStringLiteral("Things"), ItemMiss::StoreError, false}) {}
    void Add(qint32 id) { addWithKey("ITM", id, std::make_shared<Thing>(Thing{id})); }
};

// Blocks of many sizes made in a scope, each filled with its own pattern: every block is aligned,
// none overlaps another, and each keeps its bytes.
TEST(BulkAllocator, blocksInAScope_areAlignedApartAndKeepTheirBytes)
{
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    {
        const bulk::Scope scope;
        for (std::size_t i = 0; i < 4000; ++i) {
            const std::size_t size = 1 + (i * 37) % 3000 + (i % 500 == 0 ? 300000 : 0); // a few beyond a chunk's share
            auto* b = static_cast<unsigned char*>(bulk::allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u) << i;
            std::memset(b, static_cast<int>(i & 0xFF), size);
            blocks.emplace_back(b, size);
        }
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto [b, size] = blocks[i];
        for (std::size_t k = 0; k < size; k += 97) ASSERT_EQ(b[k], static_cast<unsigned char>(i & 0xFF)) << i;
        ASSERT_EQ(b[size - 1], static_cast<unsigned char>(i & 0xFF)) << i;
        bulk::deallocate(b);
    }
    bulk::deallocate(nullptr);
}

// A large block goes back to the system only once its last block is given back, from whichever
// thread; outside a scope a block is the heap's and holds no large block.
TEST(BulkAllocator, largeBlocks_goWhenTheirLastBlockIsGivenBack_fromAnyThread)
{
    const std::size_t before = bulk::chunksHeld();
    void* outside = bulk::allocate(64);
    EXPECT_EQ(bulk::chunksHeld(), before);
    std::vector<void*> blocks;
    {
        const bulk::Scope outer;
        {
            const bulk::Scope inner;                                                // scopes nest
            for (int i = 0; i < 20000; ++i) blocks.push_back(bulk::allocate(2048)); // about 40 MB: two large blocks
        }
        if (bulk::carves()) {
            EXPECT_GE(bulk::chunksHeld(), before + 2);
        }
    }
    if (bulk::carves()) {
        EXPECT_GE(bulk::chunksHeld(), before + 2); // still held by their blocks
    }
    std::thread other([&] {
        for (std::size_t i = 0; i < blocks.size(); i += 2) bulk::deallocate(blocks[i]);
    });
    other.join();
    if (bulk::carves()) {
        EXPECT_GE(bulk::chunksHeld(), before + 1);
    }
    for (std::size_t i = 1; i < blocks.size(); i += 2) bulk::deallocate(blocks[i]);
    EXPECT_EQ(bulk::chunksHeld(), before);
    bulk::deallocate(outside);
}

// A collection filled in a scope works as any other afterwards: it grows, loses items and is found
// by key, and taking it down gives its large block back.
TEST(BulkAllocator, aCollectionFilledInAScope_growsAndGoesAsAnyOther)
{
    const std::size_t before = bulk::chunksHeld();
    auto items = std::make_unique<Things>();
    {
        const bulk::Scope scope;
        items->reserve(48);
        for (qint32 id = 1; id <= 48; ++id) items->Add(id * 3);
    }
    for (qint32 id = 49; id <= 200; ++id) items->Add(id * 3); // grows on the heap
    items->Remove(QStringLiteral("ITM6"));
    EXPECT_EQ(items->count(), 199);
    for (qint32 id = 1; id <= 200; ++id)
        EXPECT_EQ(items->containsKey(QStringLiteral("itm%1").arg(id * 3)), id != 2) << id;
    EXPECT_EQ(items->Item(1)->id, 3);
    EXPECT_EQ(items->Item(2)->id, 9);
    items.reset();
    EXPECT_EQ(bulk::chunksHeld(), before);
}

} // namespace
