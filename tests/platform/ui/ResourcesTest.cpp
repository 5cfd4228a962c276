// Unloading the sprites and textures only the load caches still hold, a frame after it is asked.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/MainThread.h"
#include "platform/ui/graphics/Resources.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/render/Renderer.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace virel::ui {
namespace {

// Checks which cached sprites and textures Resources::UnloadUnusedAssets lets go, and in which
// engine step its task completes with the number released. The tests write PNG files into a
// temporary asset root, keep some assets through shared pointers and watch others through weak
// ones, which do not keep them alive. Engine::Step must run before a result is read, since the
// call itself releases nothing.
class ResourcesTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Asset names resolve under this root from here on, so it has to be set before a test
        // loads anything.
        engine::Assets::SetRoot(assets.path());
    }

    // A grey PNG asset of that size.
    void WritePng(const char* name, int width, int height) {
        // Three bytes per pixel; widening the first factor makes the whole product size_t rather
        // than int.
        const std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 128);
        const std::vector<uint8_t> png = EncodeRgbPng(rgb.data(), width, height);
        std::filesystem::create_directories((assets / name).parent_path());
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(engine::WriteFile(assets / (std::string(name) + ".png"), png));
    }

    // As a member it exists before SetUp reads its path and outlasts TearDown.
    virel::testing::TempFolder assets{"virel-resources"};
};

TEST_F(ResourcesTest, OnlyWhatTheCachesAloneHoldIsReleasedAFrameLater) {
    WritePng("icons/kept", 4, 4);
    WritePng("icons/dropped", 2, 2);
    WritePng("icons/texture-held", 3, 3);
    std::shared_ptr<Sprite> kept = Sprite::Load("icons/kept");
    ASSERT_NE(kept, nullptr);
    // The returned shared pointer dies with this statement, leaving the cache as the only holder.
    std::weak_ptr<Sprite> dropped = Sprite::Load("icons/dropped");
    std::weak_ptr<Texture2D> droppedTexture = Texture2D::Load("icons/dropped");
    ASSERT_FALSE(dropped.expired()) << "cached";
    std::weak_ptr<Sprite> spriteOfHeld = Sprite::Load("icons/texture-held");
    // The reverse of the kept sprite: here the texture is held and the sprite over it is not, so
    // only the sprite may go.
    std::shared_ptr<Texture2D> held = Texture2D::Load("icons/texture-held");
    EXPECT_EQ(Sprite::Load("icons/missing"), nullptr);
    WritePng("icons/missing", 5, 5);
    EXPECT_EQ(Sprite::Load("icons/missing"), nullptr) << "the missing asset is cached as missing";

    engine::Task<int> unload = Resources::UnloadUnusedAssets();
    ASSERT_TRUE(unload.Valid());
    EXPECT_FALSE(unload.IsCompleted()) << "nothing is released during the call";
    EXPECT_FALSE(dropped.expired());
    // Asked outside a frame, the unload is done after a single step.
    engine::Engine::Step();
    ASSERT_TRUE(unload.IsCompletedSuccessfully());
    // The dropped sprite and its texture, the sprite of the held texture, and the two missing entries.
    EXPECT_EQ(unload.Result(), 5);

    EXPECT_TRUE(dropped.expired());
    EXPECT_TRUE(droppedTexture.expired());
    EXPECT_TRUE(spriteOfHeld.expired());
    EXPECT_EQ(Sprite::Load("icons/kept"), kept);
    EXPECT_EQ(Texture2D::Load("icons/kept"), kept->texture) << "a kept sprite keeps its texture cached";
    EXPECT_EQ(Texture2D::Load("icons/texture-held"), held);
    EXPECT_EQ(Sprite::Load("icons/texture-held")->texture, held) << "a new sprite over the cached texture";

    // Written at 6 x 6 over the earlier 2 x 2, so the width tells a fresh read from a stale cache
    // entry.
    WritePng("icons/dropped", 6, 6);
    std::shared_ptr<Sprite> reloaded = Sprite::Load("icons/dropped");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->texture->width(), 6) << "read from the file again";
    std::shared_ptr<Sprite> found = Sprite::Load("icons/missing");
    ASSERT_NE(found, nullptr) << "a missing entry is looked up again";
    EXPECT_EQ(found->texture->width(), 5);
}

TEST_F(ResourcesTest, AskedDuringAFrameItCompletesInTheNextOneAndWithNothingToRelease) {
    WritePng("icons/kept", 4, 4);
    std::shared_ptr<Sprite> kept = Sprite::Load("icons/kept");
    engine::Task<int> unload;
    // The posted call runs inside the first step, so the request falls within a frame and takes a
    // second step to complete. The task is captured by reference and is valid only once the
    // callback has run.
    engine::MainThread::Post([&] { unload = Resources::UnloadUnusedAssets(); });
    engine::Engine::Step();
    ASSERT_TRUE(unload.Valid());
    EXPECT_FALSE(unload.IsCompleted()) << "not in the frame that asked";
    engine::Engine::Step();
    ASSERT_TRUE(unload.IsCompletedSuccessfully());
    // The held sprite holds its texture in turn, so neither cache entry counts as unused.
    EXPECT_EQ(unload.Result(), 0);
    EXPECT_EQ(Sprite::Load("icons/kept"), kept);
}

}  // namespace
}  // namespace virel::ui
