#pragma once
// The odor source base. Shaped sources run its repeating routine: once per update interval they
// work out how strongly their odor reaches the listener and hand their one command to it.
#include <cstdint>
#include <memory>
#include <string>

#include "link/odor/OdorAsset.h"
#include "link/odor/OdorantCommand.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Kyt::Components {

// The warning prefix every spatial source and the listener use.
inline constexpr std::string_view kKytTag = "<b>[Kyt]</b> ";

class Odorant : public virel::engine::Component {
    VIREL_COMPONENT("Kyt.Components.Odorant")
public:
    std::shared_ptr<const OdorAsset> odorAsset;
    float _intensity = 0.5f;

    bool ShouldStop = false;
    // Shared with the listener's collected list, which may hold it until its next send.
    std::shared_ptr<::Kyt::OdorantCommand> OdorantCommand;

    std::uint8_t Intensity() const;
    virtual API::OdorantAlgorithm GetOdorantAlgorithm() const { return API::OdorantAlgorithm::AVERAGE; }

    void OverrideOdor(std::shared_ptr<const OdorAsset> asset);
    void RebuildOdorantCommand();
    void BaseValidate() const;
    // Ancestors' names, root first, each followed by " -> ".
    std::string GetParentList() const;
    // The parent list and the object's own name, as warnings name the object.
    std::string QualifiedName() const;

protected:
    // A command built from the odor asset at the given intensity; none without an asset.
    void BuildCommand(std::uint8_t intensity);

    // The shaped sources' tick: false when the listener at p is out of reach, else the byte.
    virtual bool EvaluateAt(const virel::engine::Vector3& /*p*/, std::uint8_t& /*byte*/) { return false; }
    // The particle source's hooks around the tick.
    virtual void OnNoListener() {}
    virtual void AfterTick(float /*interval*/) {}

    // Clears ShouldStop and starts the repeating routine.
    void StartSourceRoutine();
    void OnDisable() override { ShouldStop = true; }
    void OnDestroy() override { ShouldStop = true; }

    // Writes the byte into the command and hands it to the listener.
    void HandOver(std::uint8_t byte);

    // Set by a source's Start: a routine started at enable waits for it, so no tick runs before the
    // command is built.
    bool sourceStarted_ = false;

private:
    virel::engine::Routine CoprocessOdorantCommand();
};

}  // namespace Kyt::Components
