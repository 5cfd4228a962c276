#pragma once
// An on-screen log of the scent requests the minigames make: a small translucent panel in the
// lower right corner of its own UI document with the device's connection state and the latest
// entries (played, stopped, information), each fading out a few seconds after it was added. It
// never talks to the device; the games call it beside their own device calls, through instance(),
// and skip it when there is none. Every element ignores picking, so taps reach the game beneath.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/uidoc/UiDocument.h"

namespace virel::minigames {

class ScentDebugOverlay final : public engine::Component {
    VIREL_COMPONENT("Virel.ScentDebugOverlay")
public:
    enum class EntryType { Play = 0, Stop = 1, Info = 2 };
    struct LogEntry {
        std::shared_ptr<uidoc::Element> element;
        // Scaled game time when the entry was added.
        double timestamp = 0;
    };

    static constexpr int MaxEntries = 20;
    // Seconds an entry stays fully visible; it then fades out over two more.
    static constexpr double FadeTime = 4;

    // The overlay that woke last; none when it was destroyed.
    static ScentDebugOverlay* instance();

    // Intensity on the device's 0-255 scale.
    void LogPlayOdor(std::string_view scentName, float intensity);
    void LogStopScent();
    void LogInfo(std::string_view message);
    // Also runs every frame while the panel exists, so the line follows the link between log calls.
    void UpdateConnectionStatus();
    // Does nothing until the panel exists.
    void AddEntry(std::string_view label, std::string_view detail, EntryType type);

    // Screen pixels the panel and its margins take at the right edge, so a game can keep its
    // content clear of it; 0 while no panel is built.
    float ReservedScreenWidth() const;
    // A game's full-screen dialog hides the panel while it is open.
    void SetCovered(bool covered);

    // The document on the same object when unset.
    engine::Ref<uidoc::UiDocument> uiDocument;
    // Off: nothing is built and the log calls return at once.
    bool enableOverlay = true;

    // Built in code one frame after the start; null before.
    std::shared_ptr<uidoc::Element> overlayRoot;
    uidoc::Element* logContainer = nullptr;
    uidoc::Label* statusLabel = nullptr;
    uidoc::Element* statusDot = nullptr;
    uidoc::ScrollView* scrollView = nullptr;
    const std::vector<LogEntry>& entries() const { return entries_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine BuildPanel();
    void RemoveEntry(size_t index);
    std::vector<LogEntry> entries_;
};

}  // namespace virel::minigames
