#pragma once
// The test-data screen: pick any request, set or odor message type and a channel, type a value
// for the two types that carry one, and send it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "minigames/screens/MyScreen.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class MyScreen_Test_Data final : public minigames::MyScreen {
    VIREL_COMPONENT("Virel.MyScreen_Test_Data")
public:
    static constexpr std::string_view OutOfRange = "Value out of range";
    static MyScreen_Test_Data* instance();
    // Every message type name holding "REQUEST", "SET" or "ODORANT", in type order, with its type.
    static const std::vector<std::pair<std::string, int>>& MessageList();
    static std::vector<std::string> MessageNames();
    static std::vector<std::string> ChannelNames();

    using MyScreen::Init;
    void Init() override;
    void OnMessageChange(const std::string& name);
    void OnTubeChange(const std::string& text);
    void SendTestData();
    void SetSentText(std::string_view text);
    void SetResultText(std::string_view text);
    void SetReadableResultText(std::string_view text);
    void UpdateRefreshText(std::string_view text);
    void FadeAwayRefresh();

    engine::Ref<ui::InputField> inputText;
    engine::Ref<engine::GameObject> messageSelectButton, tubeSelectButton;
    std::string activeMessage;
    int activeMessageType = 0;
    int activeTube = 0;
    engine::Ref<ui::Label> sentText, resultText, readableResultText;
    engine::Ref<engine::GameObject> refreshing;
    engine::Ref<ui::Label> refreshText;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace virel::admin
