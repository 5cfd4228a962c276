// The memory scene objects come from: pieces that never overlap while held, whatever their sizes and
// however often they are freed and handed out again, and (under the address sanitizer) a destroyed
// object that is still read is caught as it would be on the general heap.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectMemory.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

struct Piece {
    unsigned char* bytes;
    size_t size;
    unsigned char mark;
};

Piece Take(size_t size, unsigned char mark) {
    auto* bytes = static_cast<unsigned char*>(detail::AllocateObjectMemory(size));
    std::memset(bytes, mark, size);
    return {bytes, size, mark};
}

bool Intact(const Piece& piece) {
    for (size_t i = 0; i < piece.size; ++i)
        if (piece.bytes[i] != piece.mark) return false;
    return true;
}

TEST(ObjectMemoryTest, HeldPiecesAreAlignedAndNeverOverlapAcrossFreesAndReuse) {
    // Sizes from 0 bytes to past the largest pooled size, so both the pool and the heap are used.
    std::vector<Piece> held;
    for (size_t i = 0; i < 2000; ++i) held.push_back(Take((i * 37) % 5000, static_cast<unsigned char>(i)));
    for (int round = 0; round < 3; ++round) {
        // Free every other piece and take as many again, of other sizes: the freed ones are reused.
        for (size_t i = round % 2; i < held.size(); i += 2) {
            detail::FreeObjectMemory(held[i].bytes, held[i].size);
            held[i] = Take((i * 53 + round * 11) % 5000, static_cast<unsigned char>(i + 7 * round + 1));
        }
        for (const Piece& piece : held) {
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(piece.bytes) % alignof(std::max_align_t));
            ASSERT_TRUE(Intact(piece)) << "a piece of " << piece.size << " bytes was overwritten in round " << round;
        }
    }
    for (const Piece& piece : held) detail::FreeObjectMemory(piece.bytes, piece.size);
}

class Plain : public Component {
    VIREL_COMPONENT("Test.Plain")
    VIREL_CLONEABLE(Plain)
public:
    int value = 41;
};

struct alignas(64) Wide {
    float lanes[16];
};

class OverAligned : public Component {
    VIREL_COMPONENT("Test.OverAligned")
    VIREL_CLONEABLE(OverAligned)
public:
    Wide wide{};
};

class ObjectMemoryEngineTest : public testing::EngineTest {};

TEST_F(ObjectMemoryEngineTest, ObjectsAndComponentsOfAnyAlignmentLiveAndGoThroughIt) {
    GameObject* object = GameObject::Create("holder");
    auto* plain = object->AddComponent<Plain>();
    auto* wide = object->AddComponent<OverAligned>();
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(wide) % alignof(OverAligned));
    const Ref<Plain> ref(plain);
    EXPECT_EQ(41, ref->value);
    Destroy(object);
    Engine::Step(1.0 / 60);
    EXPECT_FALSE(ref);
}

#if defined(__SANITIZE_ADDRESS__)
using ObjectMemoryDeathTest = ObjectMemoryEngineTest;

TEST_F(ObjectMemoryDeathTest, ReadingADestroyedComponentIsCaught) {
    GameObject* object = GameObject::Create("holder");
    Plain* plain = object->AddComponent<Plain>();
    Destroy(plain);
    Engine::Step(1.0 / 60);
    EXPECT_DEATH({ [[maybe_unused]] volatile int value = plain->value; }, "use-after-poison");
}
#endif

}  // namespace
}  // namespace virel::engine
