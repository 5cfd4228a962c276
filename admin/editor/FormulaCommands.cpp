/*
 * Turns a formula into device commands and sends them. Ingredients are matched by odor name
 * against the cassette's channels; matches become commands and the rest are collected as missing,
 * for a warning line. Sending goes through the shared OdorantManager, whose pending list is
 * filled, sent and emptied in one call.
 */
#include "admin/editor/FormulaCommands.h"

#include <algorithm>
#include <cmath>

#include "admin/editor/ScentPlaybackManager.h"
#include "link/connection/ConnectionManager.h"
#include "link/odor/OdorantManager.h"
#include "link/protocol/MessageTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace virel::admin {

FormulaCommands BuildFormulaCommands(const Kyt::Data::SavedFormula& formula, const CassetteChannels& channels,
                                     double scale) {
    FormulaCommands out;
    for (const auto& ingredient : formula.formulaDataList) {
        const double value = std::floor(scale * ingredient.intensity);
        // With scale 0.5, an intensity of 51 gives 25.5 and is floored to 25, while 300 at scale 1
        // is held to 255. Infinity and NaN become 0, since casting them to a byte is undefined.
        const auto byte = static_cast<std::uint8_t>(std::isfinite(value) ? std::clamp(value, 0.0, 255.0) : 0.0);
        // Tested before the channel search, so an ingredient that rounds down to nothing is not
        // reported as missing.
        if (byte == 0) continue;
        // Empty channel slots are skipped, and the first channel with the name wins if several
        // share it.
        const auto channel = std::find_if(channels.begin(), channels.end(),
                                          [&](const auto& asset) { return asset && asset->odorName == ingredient.odor; });
        if (channel == channels.end()) {
            out.missing.push_back(ingredient.odor);
            continue;
        }
        out.commands.emplace_back(**channel, Kyt::API::OdorantAlgorithm::AVERAGE, byte);
    }
    return out;
}

const CassetteChannels& CurrentCassetteChannels() {
    // Looked up, never made: a manager made here would know no channel.
    static const CassetteChannels none;
    const auto* manager = engine::FindObjectOfType<ScentPlaybackManager>(true);
    // Refers to the manager's own list, so it must not be kept beyond the manager's life.
    return manager ? manager->coreOdorAssets : none;
}

std::string MissingIngredientsWarning(const std::string& cueName, const std::vector<std::string>& missing) {
    std::vector<std::string> quoted;
    for (const auto& odor : missing) quoted.push_back("\"" + engine::LogSafe(odor) + "\"");
    return "Scent \"" + engine::LogSafe(cueName) + "\": the cassette holds no " + engine::text::Join(quoted, ", ") +
           "; not played.";
}

void SendOdorantCommands(std::span<const Kyt::OdorantCommand> commands) {
    auto* odorants = Kyt::OdorantManager::instance();
    auto* link = Kyt::ConnectionManager::instance();
    if (!odorants || !link || commands.empty()) return;
    odorants->AddCommands(commands);
    link->SendData(static_cast<int>(Kyt::API::MessageTypes::ODORANT_COMMANDS));
    // Without this the same commands would still be pending at the next send.
    odorants->ClearCommands();
}

}  // namespace virel::admin
