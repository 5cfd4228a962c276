/*
 * Checks what happens when picked media files are handed to the import button. Each test writes
 * small files into the test's data folder, passes their paths to OnSuccessImport, runs some frames
 * and then counts the cards in the library list. Clips are JSON descriptors with size, frame rate
 * and frame count, from which the card's thumbnail and duration text follow. The list may already
 * hold cards after the first frame, so the tests compare against a count taken then and not
 * against zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "admin/data/AddMediaButton.h"
#include "admin/shell/UIManager.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/text/Label.h"
#include "tests/admin/AdminTestSupport.h"

namespace virel::admin {
namespace {

namespace fs = std::filesystem;

class MediaImportTest : public testing::AdminTest {
protected:
    // UIManager must know the list and the card template before the button is used. The template
    // carries the two children a card fills in, named "durationText" and "thumbnail".
    void SetUp() override {
        AdminTest::SetUp();
        library_ = ui::RectTransform::Create("VideoLibraryUI");
        ui::RectTransform* card = ui::RectTransform::Create("videoPreviewElement");
        ui::RectTransform::Create("durationText", card)->gameObject().AddComponent<ui::TextLabel>();
        ui::RectTransform::Create("thumbnail", card)->gameObject().AddComponent<ui::Image>();
        card->gameObject().SetActive(false);
        UIManager* ui = UIManager::Instance();
        ui->VideoLibraryUI = library_;
        ui->videoPreviewElement = &card->gameObject();
        button_ = engine::GameObject::Create("AddMediaButton")->AddComponent<AddMediaButton>();
    }
    // The descriptor is written under the clip's own file name, so the extension can be chosen
    // apart from the contents.
    fs::path Clip(const std::string& name, int width, int height, int frames, int rate) {
        const fs::path path = folder_ / name;
        EXPECT_TRUE(engine::WriteFile(path, "{\"width\":" + std::to_string(width) + ",\"height\":" +
                                                std::to_string(height) + ",\"frameRate\":" + std::to_string(rate) +
                                                ",\"frameCount\":" + std::to_string(frames) + ",\"audioTrackCount\":0}"));
        return path;
    }
    // The cards the imports added (the template stays inactive and outside the list).
    std::vector<engine::GameObject*> Cards() {
        std::vector<engine::GameObject*> cards;
        for (int i = 0; i < library_->transform().childCount(); ++i) cards.push_back(&library_->transform().GetChild(i)->gameObject());
        return cards;
    }
    ui::RectTransform* library_ = nullptr;
    AddMediaButton* button_ = nullptr;
};

TEST_F(MediaImportTest, ClipDescriptorsBecomeCardsWithTheirOwnThumbnailAndDuration) {
    Step();
    const std::size_t builtIn = Cards().size();
    button_->OnSuccessImport({Clip("walk.mp4", 64, 36, 300, 30).string()});
    Step(10);
    button_->OnSuccessImport({Clip("short.mp4", 32, 18, 90, 30).string()});
    Step(10);
    auto cards = Cards();
    ASSERT_EQ(cards.size(), builtIn + 2);
    // Drops the cards that were there before, which leaves the two imports in the order they were
    // made.
    cards.erase(cards.begin(), cards.begin() + static_cast<long>(builtIn));
    const auto* first = FindNamedComponent<ui::Image>(*cards[0], "thumbnail");
    const auto* second = FindNamedComponent<ui::Image>(*cards[1], "thumbnail");
    ASSERT_TRUE(first && first->sprite && second && second->sprite);
    // Were the sprite shared through the template, the second import would change the first card's
    // picture.
    EXPECT_NE(first->sprite, second->sprite);
    EXPECT_EQ(first->sprite->texture->width(), 64);
    EXPECT_EQ(first->sprite->texture->height(), 36);
    EXPECT_EQ(second->sprite->texture->width(), 32);
    // 300 frames at 30 per second make 10 seconds; the other clip's 90 frames make 3.
    EXPECT_EQ(FindNamedComponent<ui::Label>(*cards[0], "durationText")->text, "0m 10s");
    EXPECT_EQ(FindNamedComponent<ui::Label>(*cards[1], "durationText")->text, "0m 3s");
}

TEST_F(MediaImportTest, ARealMp4OrAnotherExtensionAddsNoCard) {
    const fs::path real = folder_ / "real.mp4";
    // The length is given because the text starts with zero bytes, where a plain C string would
    // end. The literal is split since the f of "ftyp" is a hex digit and would otherwise be read
    // as part of \x18.
    ASSERT_TRUE(engine::WriteFile(real, std::string_view("\0\0\0\x18" "ftypmp42", 12)));
    Step();
    const std::size_t builtIn = Cards().size();
    engine::ScopedLogCapture log;
    button_->OnSuccessImport({real.string()});
    Step(10);
    EXPECT_TRUE(log->Contains("Error: Cannot decode '"));
    // The descriptor itself is valid, so only the extension can be the reason that no card
    // appears.
    button_->OnSuccessImport({Clip("song.mp3", 8, 8, 30, 30).string()});
    Step(10);
    EXPECT_EQ(Cards().size(), builtIn);
}

}  // namespace
}  // namespace virel::admin
