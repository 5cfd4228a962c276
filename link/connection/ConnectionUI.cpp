#include "link/connection/ConnectionUI.h"

namespace Kyt {

void ConnectionUI::SetDefault() {
    if (bt) bt->color = def;
    if (wifi) wifi->color = def;
}

void ConnectionUI::Tint(std::string_view connectionType, const virel::engine::Color& color) {
    SetDefault();
    if (connectionType == "bluetooth" && bt) bt->color = color;
    if (connectionType == "wifi" && wifi) wifi->color = color;
}

void ConnectionUI::Connected(std::string_view connectionType) { Tint(connectionType, connected); }

void ConnectionUI::ConnectedError(std::string_view connectionType) { Tint(connectionType, error); }

}  // namespace Kyt
