#pragma once
// Font assets: a name ("Inter-SemiBold") mapped by the catalogue asset "fonts/Fonts" to a font
// file under assets/fonts, its family, weight and style. Text is laid out with only these fonts,
// unhinted, so that measurements do not depend on the machine's fonts or on the drawing scale.
#include <memory>
#include <string>
#include <string_view>

namespace virel::ui {

class FontAsset {
public:
    std::string name;
    std::string family;
    int weight = 400;
    bool italic = false;

    // Null for a name the catalogue does not list.
    static std::shared_ptr<FontAsset> Load(std::string_view name);
    // The font labels use when they have none ("DejaVuSans").
    static std::shared_ptr<FontAsset> Default();
};

}  // namespace virel::ui
