#pragma once
// The older screens' connection icon: a Bluetooth and a Wi-Fi image tinted by the link state.
#include <memory>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Values.h"

namespace Kyt {

// The tint of one icon image; the scene binds it to the image it draws.
struct ConnectionIcon {
    virel::engine::Color color = virel::engine::Color::white;
};

class ConnectionUI final : public virel::engine::Component {
    VIREL_COMPONENT("Kyt.ConnectionUI")
public:
    std::shared_ptr<ConnectionIcon> bt;
    std::shared_ptr<ConnectionIcon> wifi;
    virel::engine::Color def;
    virel::engine::Color connected;
    virel::engine::Color error;

    // "bluetooth" or "wifi"; any other type only resets.
    void Connected(std::string_view connectionType);
    void ConnectedError(std::string_view connectionType);
    void SetDefault();

protected:
    void Start() override { SetDefault(); }

private:
    void Tint(std::string_view connectionType, const virel::engine::Color& color);
};

}  // namespace Kyt
