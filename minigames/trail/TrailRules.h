#pragma once
// The rules of the trail game without any UI: the case run (start, intro, rooms, history, end),
// the pending path with its known-path and same-path rules, sniffing with its limit, choosing
// with the mistake rules of the fixed route, the target reminder, the one road by which a trail
// scent reaches the device (profile -> odor catalogue -> ConnectionManager::PlayOdorNormalized),
// and the texts and enabling that follow the state. TarrowTrailRuntimeController owns one and is
// its Host: it draws what the rules report and turns input into these operations.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "minigames/trail/TarrowRecords.h"
#include "session/catalog/OdorCatalogTypes.h"

namespace virel::session {
class OdorCatalogDatabase;
}

namespace virel::minigames::trail {

enum class GameplayControlMode : int { Auto = 0, TouchPanNose = 1, MouseFollowNose = 2 };
enum class NavigationZonePlacement : int { Left = 0, Right = 1, Back = 2 };

struct PendingPath {
    std::string Label;
    std::string HotspotId;
    std::string DestinationRoomId;
    std::string ScentProfileId;
    float Intensity = 0;
    TarrowHotspotInteractionType InteractionType = TarrowHotspotInteractionType::NavigationPath;
    bool ReturnToPreviousRoom = false;
    bool IsFinalHideoutCandidate = false;
    bool IsGenericExit = false;
    bool CanBeCorrectPath = false;
    bool HasCorrectPathFlag = false;
    TarrowPenaltyType ManualPenaltyType = TarrowPenaltyType::None;
    bool RequiresSniffBeforeChoice = true;
    bool Sniffed = false;

    bool IsScentOnly() const { return InteractionType == TarrowHotspotInteractionType::ScentProp; }
    bool CountsAsSniff() const { return !IsScentOnly(); }
    bool CanCommit() const { return !IsScentOnly(); }
    void MarkAsKnownReturnRoute();

    static PendingPath FromHotspot(const TarrowHotspotData& hotspot, std::string label, float intensity);
    static PendingPath FromGenericExit(const TarrowGenericExitData& exit, std::string label, float intensity);
    static PendingPath FromBackExit(std::string destination);
};

class TrailRules {
public:
    // What the rules ask of the screen; every call is optional.
    class Host {
    public:
        virtual ~Host() = default;
        // A room became current: reset and redraw the view, begin its sound loop.
        virtual void OnRoomShown() {}
        // The room view is empty (no current room).
        virtual void OnRoomCleared() {}
        // The current room is drawn again as it is.
        virtual void OnRoomRedrawn() {}
        // Texts, counters and buttons follow the state.
        virtual void OnStateChanged() {}
        // The case ended: the terminal panel.
        virtual void OnCaseEnded(bool /*success*/) {}
        // Room controls off (intro, case end).
        virtual void OnControlsDisabled() {}
        virtual void PlaySniffSound() {}
        virtual void PlayTravelSound() {}
        // The intro player; PlayIntro ends later in CompleteIntro(token).
        virtual bool HasCutsceneDirector() { return false; }
        virtual void PlayIntro(const std::shared_ptr<const TarrowCutsceneData>& /*cutscene*/, int /*token*/) {}
        virtual void StopIntro() {}
        virtual session::OdorCatalogDatabase* FindOdorCatalog() { return nullptr; }
    };

    struct Settings {
        bool playScentOnSniff = true;
        bool allowNavigationWithoutDevice = true;
        bool completeWhenEnteringFinalRoom = true;
        bool playAmbientScentOnRoomEntry = true;
        bool enforceSniffLimit = false;
        bool playIntroCutsceneOnCaseStart = true;
        bool debugView = false;  // showDebugHotspots
        GameplayControlMode resolvedControlMode = GameplayControlMode::TouchPanNose;
    };

    static constexpr const char* kSolvedMessage = "Crown recovered. Prototype case complete.";

    explicit TrailRules(Host* host = nullptr) : host_(host) {}

    Settings settings;
    CasePtr caseData;
    std::vector<RoomPtr> roomLibrary;
    std::vector<ScentProfilePtr> scentProfileLibrary;

    // --- libraries ---
    void RebuildLookups();
    const TarrowRoomData* FindRoom(std::string_view id) const;
    const TarrowScentProfileData* FindScentProfile(std::string_view id) const;
    float GetScentDefaultIntensity(std::string_view scentProfileId) const;

    // --- case flow ---
    void BeginCase(CasePtr c);
    void RestartCase() { BeginCase(caseData); }
    void PrepareForMainMenu();
    // The intro's completion for the case start of that token.
    void CompleteIntro(int token);
    void ShowRoom(std::string_view roomId, bool pushCurrentToHistory, std::string_view sourceLabel, bool playTravelSound);
    void ReturnToPreviousRoom();
    bool IsFinalRoom(const TarrowRoomData* room) const;
    void CompleteCase(const std::string& message);
    void FailCase(const std::string& message);
    void SetStatus(const std::string& message);
    // The status after a switch of view: "Debug view enabled." or the gameplay prompt.
    void AnnounceViewMode();
    std::string GetGameplayModeStatusPrompt() const;
    std::string GetFollowActionPrompt(std::string_view target) const;

    // --- paths ---
    void SelectHotspot(const TarrowHotspotData& hotspot, std::string label);
    void SelectGenericExit(const TarrowGenericExitData& exit, const std::string& label, bool announce);
    void SelectBackExit(bool announce);
    // The nose found this hotspot (no status); keeps a held same path.
    void FocusHotspot(const TarrowHotspotData& hotspot);
    void HandleHotspotPressed(const TarrowHotspotData& hotspot, std::string label) { SelectHotspot(hotspot, std::move(label)); }
    void HandleGenericExitPressed(const TarrowGenericExitData& exit, const std::string& label);
    void HandleBackExitPressed();
    // Steps after the view's lit-focus check: the sniff of the held selection.
    void SniffSelection();
    void ChooseSelectedPath();
    void CommitSelectedPath();
    void PlayTargetScent();
    bool PlayScentProfile(std::string_view scentProfileId, float intensity, std::string_view sourceLabel,
                          bool forceFullIntensity, bool countAsSniff);
    void HandleCutsceneScentCue(std::string_view scentProfileId, float intensity, std::string_view label, bool forceFull);
    // A scent asked for while the connected device is still busy with the last burst waits for
    // the device to be ready again, at most this long, and plays then (the newest one asked for).
    static constexpr double BusyDeviceWaitSeconds = 2.5;
    // Every frame: plays the waiting scent once the device is ready, or gives it up.
    void Tick(double now);
    void ClearSelection() { selectedPath_.reset(); }

    bool IsMistake(const PendingPath* path) const;
    bool HasFailedByMistakes() const;
    bool HasReachedSniffLimit() const;
    std::string GetExpectedFixedRouteDestination() const;
    void ApplyNavigationPathState(PendingPath& path) const;
    std::string BuildNavigationPathKey(const PendingPath& path) const;
    bool IsNavigationPathUnlocked(const PendingPath& path) const;
    bool IsImmediatePreviousRoom(std::string_view roomId) const;
    bool IsSameHotspotPath(const PendingPath* path, const TarrowHotspotData* hotspot) const;
    bool IsSameGenericExitPath(const PendingPath* path, const TarrowGenericExitData* exit) const;
    bool IsSameBackExitPath(const PendingPath* path) const;

    // --- what the screen shows ---
    bool ShouldShowHotspot(const TarrowHotspotData& hotspot) const;
    static std::string ResolveHotspotLabel(const TarrowHotspotData& hotspot, int index, bool debugView);
    static std::string ResolveGameplayHotspotLabel(const TarrowHotspotData& hotspot);
    // The visible hotspot of the current room under (u, t), fractions of the picture from its
    // left and top: the smallest region containing it, the earlier on ties.
    const TarrowHotspotData* FindHotspotAt(float u, float t) const;
    // The first visible non-object hotspot, else the first visible one.
    const TarrowHotspotData* DefaultHotspot() const;
    static std::string FormatUnlimited(int limit);
    std::string HeaderText() const;
    std::string CounterText() const;
    std::string SelectedPathText() const;
    std::string TerminalBody(const std::string& message) const;
    float EscapeMeterFill() const;
    bool EscapeMeterShown() const;
    bool SelectionLive() const;
    bool CanSniff() const;
    bool CanChoose() const;
    bool CanPlayTarget() const;
    bool CanRestart() const { return caseData != nullptr; }
    bool BackAvailable() const;
    bool ExitAvailable(const TarrowGenericExitData* exit) const;
    bool Ended() const { return caseComplete_ || caseFailed_; }
    bool Running() const { return currentRoom_ && !Ended() && !waitingForIntro_; }

    const TarrowRoomData* CurrentRoom() const { return currentRoom_.get(); }
    const PendingPath* SelectedPath() const { return selectedPath_ ? &*selectedPath_ : nullptr; }
    const std::vector<std::string>& RoomHistory() const { return roomHistory_; }
    int SniffCount() const { return sniffCount_; }
    int MistakeCount() const { return mistakeCount_; }
    int TargetReminderCount() const { return targetReminderCount_; }
    int CaseRunToken() const { return caseRunToken_; }
    bool CaseComplete() const { return caseComplete_; }
    bool CaseFailed() const { return caseFailed_; }
    bool WaitingForIntro() const { return waitingForIntro_; }
    const std::string& Status() const { return status_; }
    const std::string& IntroText() const { return introText_; }
    const std::string& TerminalTitle() const { return terminalTitle_; }
    const std::string& TerminalMessage() const { return terminalMessage_; }

private:
    struct KeyHash {
        std::size_t operator()(const std::string& s) const;
    };
    struct KeyEqual {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    void Changed();
    void EnterStartRoom(const std::string& startRoomId);
    void EndCase(bool success, const std::string& message);
    void Select(PendingPath path);
    std::string SniffStatusFor(const PendingPath& path, bool gameplayExit) const;

    struct WaitingScent {
        session::OdorAssetPtr asset;
        float level = 0;
        std::string label, odorKey;
        double deadline = 0;
    };

    Host* host_;
    std::optional<WaitingScent> waitingScent_;
    std::vector<std::pair<std::string, RoomPtr>> roomsById_;
    std::vector<std::pair<std::string, ScentProfilePtr>> scentsById_;
    std::vector<std::string> roomHistory_;
    std::unordered_set<std::string, KeyHash, KeyEqual> unlockedNavigationPathKeys_;
    RoomPtr currentRoom_;
    std::optional<PendingPath> selectedPath_;
    bool caseComplete_ = false, caseFailed_ = false, waitingForIntro_ = false;
    int sniffCount_ = 0, mistakeCount_ = 0, targetReminderCount_ = 0;
    int caseRunToken_ = 0;
    std::string status_, introText_, terminalTitle_, terminalMessage_;
};

}  // namespace virel::minigames::trail
