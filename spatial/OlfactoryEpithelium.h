#pragma once
// The listener on the player's head: collects the sources' commands and sends them as one
// ODORANT_COMMANDS frame per engine frame when the device can take it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/odor/OdorAsset.h"
#include "link/odor/OdorantCommand.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/TextMesh.h"

namespace Kyt::Components {

class OlfactoryEpithelium : public virel::engine::Component {
    VIREL_COMPONENT("Kyt.Components.OlfactoryEpithelium")
public:
    static constexpr int kMaxOdorantsPerFrame = 9;

    virel::engine::Event<> OnPlayOdorWhenDeviceNotReady;
    std::string KytDeviceHostname = "Kytv0_2_0";
    float BurstUpdateInterval = 1;
    // The on-head odor log: an object with a 3D text and a renderer.
    virel::engine::Ref<virel::engine::GameObject> OdorantLogTemplate;
    bool DisplayOdorantMessages = false;
    virel::engine::Vector3 _offset{0, -0.05f, 0.08f};
    bool isInDebugMode = false;
    virel::engine::Ref<virel::engine::GameObject> _odorantLog;
    std::vector<std::string> _odorantLogMessages;
    virel::engine::Ref<virel::engine::TextMesh> _textMesh;
    float _textTimer = 0.1f;
    // Clamped to 9 when used: a larger batch would never fit the link's list.
    int _maxNumOdorants = 8;
    bool bForceSendOdorantCommands = false;

    // Class-wide.
    static OlfactoryEpithelium* Instance;
    static bool IsActive;
    static int OdorantsProcessingThisFrame;
    static std::vector<std::shared_ptr<OdorantCommand>> _odorantCommands;

    static bool Instanced() { return Instance != nullptr; }
    static bool WaitForLoadBalance() { return OdorantsProcessingThisFrame > 10; }
    static OlfactoryEpithelium* Get();
    static void ResetRuntimeState();

    void AddOdorantCommand(const std::shared_ptr<OdorantCommand>& command);
    void PlayOdor(const OdorAsset* asset, float intensity255);
    void PlayOdorByte(const OdorAsset* asset, std::uint8_t intensity);
    void PlayOdorNormalized(const OdorAsset* asset, float intensity01);
    void SetShouldDisplayOdorantMessages(bool display);

    // The listening point: the head object's transform applied to the offset.
    virel::engine::Vector3 Position() const;
    int MaxNumOdorants() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    void UpdateOdorantLog();
    void PlayOdorInternal(const OdorAsset* asset, std::uint8_t intensity, std::string_view source);

    // A second listener that refused itself takes no part in the class-wide state.
    bool rejected_ = false;
    std::vector<OdorantCommand> batch_;  // reused copy handed to the link's list
};

}  // namespace Kyt::Components
