#pragma once
// The odor commands that play a formula on the cassette in the device. Every ingredient goes to the
// channel whose scent bears its name, wherever it sits in the formula: the editor and imported
// scenes keep ingredients in any order. Ingredients at 0 send nothing.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link/media/SavedFormula.h"
#include "link/odor/OdorAsset.h"
#include "link/odor/OdorantCommand.h"

namespace virel::admin {

using CassetteChannels = std::vector<std::shared_ptr<const Kyt::OdorAsset>>;

struct FormulaCommands {
    std::vector<Kyt::OdorantCommand> commands;
    // Ingredients above 0 that no channel holds, in formula order.
    std::vector<std::string> missing;
};

// Each ingredient's intensity times `scale`, floored and held to a byte.
FormulaCommands BuildFormulaCommands(const Kyt::Data::SavedFormula& formula, const CassetteChannels& channels,
                                     double scale = 1.0);

// The channels as the cassette's scent-name replies left them (the editor's scent side keeps them).
const CassetteChannels& CurrentCassetteChannels();

// One warning line for the ingredients a cue could not play.
std::string MissingIngredientsWarning(const std::string& cueName, const std::vector<std::string>& missing);

// Queues the commands for the device (the link spreads them over as many ODORANT_COMMANDS frames
// as they need) and leaves the pending list empty. Nothing goes out for no commands.
void SendOdorantCommands(std::span<const Kyt::OdorantCommand> commands);

}  // namespace virel::admin
