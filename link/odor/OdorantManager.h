#pragma once
// The odor commands waiting for the next ODORANT_COMMANDS frame. The link adds it to its own object.
#include <span>
#include <vector>

#include "link/odor/OdorantCommand.h"
#include "platform/engine/Object.h"

namespace Kyt {

class OdorantManager : public virel::engine::Component {
    VIREL_COMPONENT("Kyt.OdorantManager")
public:
    static constexpr int _maxCommandsPerPacket = 9;

    // The live manager; none before one wakes and after it is destroyed.
    static OdorantManager* instance();

    // Dropped without a message when nine are pending.
    void AddCommand(const OdorantCommand& command);
    // All or nothing: the batch goes in only when it fits under the bound.
    void AddCommands(std::span<const OdorantCommand> commands);
    bool HasCommandsToSend() const { return !_commands.empty(); }
    void ClearCommands() { _commands.clear(); }

    static void ResetRuntimeState();

    std::vector<OdorantCommand> _commands;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Kyt
