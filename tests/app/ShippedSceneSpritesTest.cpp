// Every sprite a shipped scene or prefab names is among the built-in assets: an image's "sprite" by its
// asset path, a component's other "...Sprite" fields by their name under the sprite folder. A missing
// one loads as nothing and the screen shows an empty image.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Assets.h"

namespace virel::app::testing {
namespace {

using Visitor = std::function<void(const std::string& key, const std::string& value)>;

void VisitStrings(const nlohmann::json& node, const Visitor& visit) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (value.is_string()) visit(key, value.get<std::string>());
            VisitStrings(value, visit);
        }
    } else if (node.is_array()) {
        for (const auto& value : node) VisitStrings(value, visit);
    }
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

TEST(ShippedSceneSpritesTest, EverySpriteAShippedSceneNamesShips) {
    const std::filesystem::path assets = VIREL_SOURCE_ASSETS_DIR;
    std::set<std::string> named;
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
            ASSERT_FALSE(scene.is_discarded()) << entry.path();
            const std::string file = std::filesystem::relative(entry.path(), assets).string();
            VisitStrings(scene, [&](const std::string& key, const std::string& value) {
                if (value.empty()) return;
                std::string path;
                if (key == "sprite")
                    path = value;
                else if (EndsWith(key, "Sprite"))
                    path = "sprites/" + value;
                else
                    return;
                named.insert(path);
                EXPECT_TRUE(engine::Assets::Exists(path)) << file << " names a sprite that does not ship: " << path;
            });
        }
    }
    // The scan reached both kinds of reference.
    EXPECT_TRUE(named.contains("sprites/DesktopPreferencesIcons/play_triangle"));
    EXPECT_TRUE(named.contains("sprites/game_link_connected"));
}

}  // namespace
}  // namespace virel::app::testing
