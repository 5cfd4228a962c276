/*
 * Runs a source's repeating tick: wait for the source and a listener, ask EvaluateAt for the byte,
 * hand the command over, then sleep for the listener's interval. The source's command object is
 * shared with the listener's list, so a tick rewrites its intensity in place even while it waits
 * there. ShouldStop ends the routine at its next check.
 */
#include "spatial/Odorant.h"

#include <limits>
#include <vector>

#include "link/odor/OdorIntensityUtility.h"
#include "platform/engine/Log.h"
#include "spatial/OlfactoryEpithelium.h"

namespace Kyt::Components {

using virel::engine::Debug;

std::uint8_t Odorant::Intensity() const { return OdorIntensityUtility::NormalizedToByte(_intensity); }

void Odorant::OverrideOdor(std::shared_ptr<const OdorAsset> asset) {
    odorAsset = std::move(asset);
    RebuildOdorantCommand();
}

void Odorant::RebuildOdorantCommand() { BuildCommand(Intensity()); }

void Odorant::BuildCommand(std::uint8_t intensity) {
    if (!odorAsset) {
        OdorantCommand.reset();
        return;
    }
    // A new object replaces the old one, so a command the listener already holds keeps its former
    // odor.
    OdorantCommand = std::make_shared<::Kyt::OdorantCommand>(*odorAsset, GetOdorantAlgorithm(), intensity);
}

void Odorant::BaseValidate() const {
    const std::string name = QualifiedName();
    if (!odorAsset) Debug::LogWarning(std::string(kKytTag) + name + ": An Odorant Configuration must be referenced.", this);
    // Written as a negation so that NaN draws the warning too, as zero and negative values do.
    if (!(_intensity > std::numeric_limits<float>::denorm_min()))
        Debug::LogWarning(std::string(kKytTag) + name + ": Maximum threshold must be greater than zero.", this);
}

std::string Odorant::GetParentList() const {
    std::vector<const virel::engine::Transform*> ancestors;
    for (const auto* t = transform().parent(); t; t = t->parent()) ancestors.push_back(t);
    std::string out;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) out += (*it)->gameObject().name() + " -> ";
    return out;
}

std::string Odorant::QualifiedName() const { return GetParentList() + gameObject().name(); }

void Odorant::StartSourceRoutine() {
    ShouldStop = false;
    StartCoroutine(CoprocessOdorantCommand());
}

void Odorant::HandOver(std::uint8_t byte) {
    if (!OdorantCommand) return;
    OdorantCommand->UpdateIntensity(byte);
    if (auto* listener = OlfactoryEpithelium::Instance) listener->AddOdorantCommand(OdorantCommand);
}

virel::engine::Routine Odorant::CoprocessOdorantCommand() {
    // After 11 ticks in a frame the count is 11, so a twelfth source waiting here tries again next
    // frame. The listener's Update sets the count back to 0.
    while (!sourceStarted_ || !OlfactoryEpithelium::Instanced() || OlfactoryEpithelium::WaitForLoadBalance())
        co_await virel::engine::NextFrame{};
    while (!ShouldStop) {
        // Looked up on each pass, as the listener may have gone during the sleep.
        OlfactoryEpithelium* listener = OlfactoryEpithelium::Get();
        if (!listener) {
            OnNoListener();
            co_await virel::engine::NextFrame{};
            continue;
        }
        ++OlfactoryEpithelium::OdorantsProcessingThisFrame;
        if (gameObject().activeSelf() && gameObject().activeInHierarchy()) {
            std::uint8_t byte = 0;
            if (EvaluateAt(listener->Position(), byte)) HandOver(byte);
        }
        const float interval = listener->BurstUpdateInterval;
        AfterTick(interval);
        co_await virel::engine::WaitForSeconds{interval};
    }
}

}  // namespace Kyt::Components
