// The bridge's status label and icon in the scene: found by name, painted for an admitted client and
// after it left, sprites or colours, the designed colour taken as the connected one.
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/text/Label.h"
#include "tests/triggers/gamelink/GameLinkTestSupport.h"

namespace virel::triggers::testing {
namespace {

using engine::Color;

const Color Accent{155 / 255.0f, 124 / 255.0f, 1, 1};
const Color Grey{0.6f, 0.6f, 0.6f, 1};

class GameLinkStatusDisplayTest : public GameLinkTest {
protected:
    template <class T>
    T* Element(const std::string& name, Color color = Color::white) {
        auto* element = engine::GameObject::Create(name)->AddComponent<T>();
        element->color = color;
        return element;
    }
    // Runs one admitted client; check sees the bridge while the client is admitted.
    void RunClient(const std::function<void()>& check) {
        bool checked = false;
        Peer({R"(send={"type":"hello"})", "recv"}, "/", [&](const std::string& line) {
            if (line.rfind("binary ", 0) != 0) return;
            check();
            checked = true;
        });
        EXPECT_TRUE(checked);
    }
};

TEST_F(GameLinkStatusDisplayTest, LabelsFoundByNameShowTheStateAndAreListedOnce) {
    auto* first = Element<ui::Label>("Text Game Link Status", Accent);
    auto* second = Element<ui::Label>("Text Game Link Status");
    auto* other = Element<ui::Label>("Text Other");
    second->gameObject().SetActive(false);  // inactive ones count too
    CreateBridge([&](VirelWebSocketBridge& b) { b.bridgeConnectionText = first; });
    EXPECT_EQ(bridge->BridgeConnectionTexts().size(), 2u);
    EXPECT_EQ(bridge->bridgeConnectedColor, Accent);  // as designed, not the default green

    for (auto* label : {first, second}) {
        EXPECT_EQ(label->text, "Game Link");
        EXPECT_EQ(label->color, Grey);
    }
    RunClient([&] {
        for (auto* label : {first, second}) {
            EXPECT_EQ(label->text, "Game Link Live");
            EXPECT_EQ(label->color, Accent);
        }
    });
    for (auto* label : {first, second}) EXPECT_EQ(label->text, "Game Link");
    EXPECT_EQ(other->text, "");
}

TEST_F(GameLinkStatusDisplayTest, IconsSwapSpritesOrChangeColour) {
    auto* image = Element<ui::Image>("Icon Game Link", Accent);
    image->gameObject().SetActive(false);
    auto* plain = Element<ui::Image>("Icon Game Link");
    const auto live = ui::Sprite::LoadResource("game_link_connected");
    const auto idle = ui::Sprite::LoadResource("game_link_disconnected");
    ASSERT_TRUE(live && idle);
    CreateBridge([&](VirelWebSocketBridge& b) {
        b.useCurrentIconColorAsConnectedColor = false;
        b.bridgeConnectionIcon = image;
        b.bridgeConnectedIconSprite = live;
        b.bridgeDisconnectedIconSprite = idle;
    });
    EXPECT_TRUE(image->gameObject().activeSelf());
    EXPECT_EQ(image->sprite, idle);
    EXPECT_EQ(image->color, Color::white);
    EXPECT_EQ(plain->sprite, idle);  // also an image: the sprites apply to every listed one

    bridge->bridgeConnectedIconSprite = nullptr;  // the connected state has no picture now
    RunClient([&] {
        EXPECT_EQ(image->sprite, idle);
        EXPECT_EQ(image->color, Color(0, 1, 0, 1));
    });
    EXPECT_EQ(image->color, Color::white);
}

TEST_F(GameLinkStatusDisplayTest, ARefusedHandshakeChangesNoStatus) {
    CreateBridge();
    const int published = statusChanges;
    EXPECT_EQ(Peer({"origin=https://page.example"}), std::vector<std::string>{"status 403"});
    EXPECT_EQ(statusChanges, published);
    RunClient([] {});
    EXPECT_EQ(statusChanges, published + 2);
}

}  // namespace
}  // namespace virel::triggers::testing
