/*
 * Runs a trail case as a state machine. BeginCase resets the run and enters the start room, either
 * directly or through CompleteIntro once the host has played the intro. In a room, a Select method
 * stores a PendingPath, SniffSelection plays its scent and unlocks it, and CommitSelectedPath
 * judges it, then moves on through ShowRoom or ends the case. The host hears of changes through
 * callbacks made in the middle of these methods, so state is set before they are called. Tick has
 * to be called regularly, because a scent held back for a busy device is sent from there.
 */
#include "minigames/trail/TrailRules.h"

#include <algorithm>
#include <utility>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "session/catalog/OdorCatalogDatabase.h"

namespace virel::minigames::trail {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Blank means that nothing is left after Normalize, the same test that FindRoom and
// FindScentProfile use to reject an id.
bool Blank(std::string_view s) { return Normalize(s).empty(); }
std::string Lower(std::string_view s) { return engine::text::ToLowerInvariant(s); }
std::string Fixed2(float v) { return engine::text::FormatNumber(v, "0.00"); }

}  // namespace

// Makes the path pass the sniff check in ChooseSelectedPath and leaves it no scent to play. As the
// scent id is cleared, IsSameHotspotPath and IsSameGenericExitPath accept a differing scent for
// such a route.
void PendingPath::MarkAsKnownReturnRoute() {
    ScentProfileId.clear();
    Intensity = 0;
    RequiresSniffBeforeChoice = false;
    Sniffed = true;
}

PendingPath PendingPath::FromHotspot(const TarrowHotspotData& h, std::string label, float intensity) {
    PendingPath p;
    p.Label = std::move(label);
    p.HotspotId = h.hotspotId;
    p.DestinationRoomId = h.destinationRoomId;
    p.ScentProfileId = h.scentProfileId;
    p.Intensity = Clamp01(intensity);
    p.InteractionType = h.interactionType;
    p.IsFinalHideoutCandidate = h.isFinalHideoutCandidate;
    p.CanBeCorrectPath = h.canBeCorrectPath;
    // IsMistake reads CanBeCorrectPath only when this flag is set, so hotspots of other kinds get
    // no verdict from it.
    p.HasCorrectPathFlag = h.interactionType == TarrowHotspotInteractionType::NavigationPath;
    p.ManualPenaltyType = h.penaltyType;
    return p;
}

// An exit has no hotspot id, so BuildNavigationPathKey tells the exits of a room apart by their
// label.
PendingPath PendingPath::FromGenericExit(const TarrowGenericExitData& e, std::string label, float intensity) {
    PendingPath p;
    p.Label = std::move(label);
    p.DestinationRoomId = e.destinationRoomId;
    p.ScentProfileId = e.scentProfileId;
    p.Intensity = Clamp01(intensity);
    p.ReturnToPreviousRoom = e.returnToPreviousRoom;
    p.IsGenericExit = true;
    p.CanBeCorrectPath = e.canBeCorrectPath;
    p.HasCorrectPathFlag = true;
    p.ManualPenaltyType = e.penaltyType;
    return p;
}

// Needs no sniff and carries no scent. IsMistake exempts it through ReturnToPreviousRoom, and on
// commit the room history decides where it leads.
PendingPath PendingPath::FromBackExit(std::string destination) {
    PendingPath p;
    p.Label = "Back";
    p.DestinationRoomId = std::move(destination);
    p.ReturnToPreviousRoom = true;
    p.IsGenericExit = true;
    p.CanBeCorrectPath = true;
    p.HasCorrectPathFlag = true;
    p.RequiresSniffBeforeChoice = false;
    p.Sniffed = true;
    return p;
}

// Unordered containers need equal keys to hash alike. KeyEqual ignores case, so the hash is taken
// from the lowercased text; change one only together with the other.
std::size_t TrailRules::KeyHash::operator()(const std::string& s) const { return std::hash<std::string>{}(Lower(s)); }
bool TrailRules::KeyEqual::operator()(const std::string& a, const std::string& b) const {
    return engine::text::EqualsIgnoreCase(a, b);
}

// --- libraries ---

void TrailRules::RebuildLookups() {
    // Rooms and profiles added to the libraries later are not found until this runs again, which
    // BeginCase does for each run.
    roomsById_.clear();
    scentsById_.clear();
    for (const auto& room : roomLibrary) {
        if (!room) continue;
        std::string key = Normalize(room->roomId);
        // FindRoom searches the list being built, so the first of several rooms with the same id
        // wins: after "Den", a later "den" is skipped.
        if (key.empty() || FindRoom(key)) continue;
        roomsById_.emplace_back(std::move(key), room);
    }
    for (const auto& profile : scentProfileLibrary) {
        if (!profile) continue;
        std::string key = Normalize(profile->scentProfileId);
        if (key.empty() || FindScentProfile(key)) continue;
        scentsById_.emplace_back(std::move(key), profile);
    }
}

// The result is a borrowed pointer. ShowRoom keeps the owning entry from roomsById_ in
// currentRoom_ instead, so the current room outlives a rebuild of the list.
const TarrowRoomData* TrailRules::FindRoom(std::string_view id) const {
    const std::string key = Normalize(id);
    if (key.empty()) return nullptr;
    for (const auto& [k, room] : roomsById_)
        if (engine::text::EqualsIgnoreCase(k, key)) return room.get();
    return nullptr;
}

const TarrowScentProfileData* TrailRules::FindScentProfile(std::string_view id) const {
    const std::string key = Normalize(id);
    if (key.empty()) return nullptr;
    for (const auto& [k, profile] : scentsById_)
        if (engine::text::EqualsIgnoreCase(k, key)) return profile.get();
    return nullptr;
}

// An unknown profile counts as full strength, 1.0. The value is the default that the
// ResolveIntensity calls receive.
float TrailRules::GetScentDefaultIntensity(std::string_view scentProfileId) const {
    const auto* profile = FindScentProfile(scentProfileId);
    return profile ? profile->defaultIntensity : 1.0f;
}

// --- case flow ---

void TrailRules::Changed() {
    if (host_) host_->OnStateChanged();
}

// Notifies the host through Changed on each call, so a method that ends with a status needs no
// further Changed. The host runs inside this call and may read or alter the state.
void TrailRules::SetStatus(const std::string& message) {
    status_ = message;
    engine::Debug::Log("[TarrowTrailRuntime] " + message);
    Changed();
}

void TrailRules::BeginCase(CasePtr c) {
    caseData = std::move(c);
    // Outdates an intro still pending from an earlier run: if run 3 was restarted as run 4,
    // CompleteIntro(3) does nothing.
    ++caseRunToken_;
    sniffCount_ = mistakeCount_ = targetReminderCount_ = 0;
    selectedPath_.reset();
    caseComplete_ = caseFailed_ = waitingForIntro_ = false;
    currentRoom_.reset();
    roomHistory_.clear();
    unlockedNavigationPathKeys_.clear();
    terminalTitle_.clear();
    terminalMessage_.clear();
    // Comes after the token and waitingForIntro_ have changed, so a completion reported while the
    // intro is being stopped is ignored.
    if (host_) host_->StopIntro();
    // Must come before EnterStartRoom, which finds the start room through these lists.
    RebuildLookups();
    if (!caseData) {
        SetStatus("No Tarrow case assigned.");
        if (host_) host_->OnRoomCleared();
        return;
    }
    introText_ = engine::text::Trim(caseData->introText);
    const std::string start = Normalize(caseData->startRoomId);
    if (start.empty()) {
        SetStatus(caseData->name + " has no start room ID.");
        if (host_) host_->OnRoomCleared();
        return;
    }
    const auto& intro = caseData->introCutscene;
    // If one of these conditions fails, the intro is skipped and the start room opens at once.
    if (settings.playIntroCutsceneOnCaseStart && host_ && host_->HasCutsceneDirector() && intro && intro->HasBeats()) {
        // Set before PlayIntro, because CompleteIntro refuses to act without it, even if the host
        // finishes the intro within that call.
        waitingForIntro_ = true;
        host_->OnRoomCleared();
        host_->OnControlsDisabled();
        SetStatus("Playing case intro.");
        host_->PlayIntro(intro, caseRunToken_);
        return;
    }
    EnterStartRoom(start);
}

// A second completion for the same run is dropped too, since the first one clears
// waitingForIntro_.
void TrailRules::CompleteIntro(int token) {
    if (token != caseRunToken_ || !waitingForIntro_ || !caseData) return;
    waitingForIntro_ = false;
    EnterStartRoom(Normalize(caseData->startRoomId));
}

void TrailRules::EnterStartRoom(const std::string& startRoomId) {
    ShowRoom(startRoomId, false, "Start", false);
    // BeginCase has cleared currentRoom_, so null here means the start room was not found and its
    // error status should stay. If the start room already solved the case, the closing message
    // stays as well.
    if (!Ended() && currentRoom_) SetStatus("Pick a path, sniff it, then choose if it smells like the crown trail.");
}

// Keeps the case, its counters and the unlocked paths; BeginCase resets them. The run token stays
// the same, so it is the cleared waitingForIntro_ that makes a late CompleteIntro harmless.
void TrailRules::PrepareForMainMenu() {
    selectedPath_.reset();
    caseComplete_ = caseFailed_ = waitingForIntro_ = false;
    currentRoom_.reset();
    roomHistory_.clear();
    terminalTitle_.clear();
    terminalMessage_.clear();
    if (host_) {
        host_->StopIntro();
        host_->OnRoomCleared();
    }
    SetStatus("Ready.");
}

void TrailRules::ShowRoom(std::string_view roomId, bool pushCurrentToHistory, std::string_view sourceLabel,
                          bool playTravelSound) {
    const TarrowRoomData* found = FindRoom(roomId);
    // Nothing has been changed yet, so a missing destination leaves the current room, the history
    // and the selection as they were.
    if (!found) {
        SetStatus("Missing destination room '" + std::string(roomId) + "' from " + std::string(sourceLabel) + ".");
        return;
    }
    // Has to happen while currentRoom_ is still the room being left.
    if (pushCurrentToHistory && currentRoom_ && !Blank(currentRoom_->roomId)) roomHistory_.push_back(currentRoom_->roomId);
    // FindRoom gives a raw pointer; this pass finds the entry that owns it, so that currentRoom_
    // shares ownership.
    for (const auto& [key, room] : roomsById_)
        if (room.get() == found) currentRoom_ = room;
    if (playTravelSound && host_) host_->PlayTravelSound();
    // Cleared before OnRoomShown, so the host does not draw the new room with a path selected in
    // the old one.
    selectedPath_.reset();
    if (host_) host_->OnRoomShown();
    // Ambience uses the profile's default intensity and does not count as a sniff.
    if (settings.playAmbientScentOnRoomEntry && !Ended() && !Blank(currentRoom_->ambientScentProfileId))
        PlayScentProfile(currentRoom_->ambientScentProfileId, GetScentDefaultIntensity(currentRoom_->ambientScentProfileId),
                         "Room ambience", false, false);
    // Runs after the room is shown, so the host sees the final room before OnCaseEnded.
    if (settings.completeWhenEnteringFinalRoom && IsFinalRoom(currentRoom_.get())) CompleteCase(kSolvedMessage);
    Changed();
}

void TrailRules::ReturnToPreviousRoom() {
    if (roomHistory_.empty()) {
        SetStatus("No previous room in history.");
        if (host_) host_->OnRoomRedrawn();
        return;
    }
    // Copied because pop_back destroys the stored string while ShowRoom still needs the id.
    const std::string previous = roomHistory_.back();
    roomHistory_.pop_back();
    // The room being left is not pushed, or Back would swap between two rooms. With history A, B
    // and current room C, Back leads to B, and Back again to A.
    ShowRoom(previous, false, "Back", true);
    if (!Ended()) SetStatus("Returned to the previous room. Back does not count as a mistake.");
}

bool TrailRules::IsFinalRoom(const TarrowRoomData* room) const {
    if (!room) return false;
    // The room's own flag is enough, even without a case; otherwise the id has to be in the case's
    // finalRoomIds.
    if (room->finalRoom) return true;
    if (!caseData) return false;
    const std::string id = Normalize(room->roomId);
    if (id.empty()) return false;
    return std::any_of(caseData->finalRoomIds.begin(), caseData->finalRoomIds.end(),
                       [&](const std::string& f) { return !Blank(f) && IdsEqual(f, id); });
}

// Sets the outcome flag first, so that Ended() already holds when the host is called. The
// selection is dropped as well, so references into selectedPath_ must not be used after this;
// SniffSelection returns straight after FailCase.
void TrailRules::EndCase(bool success, const std::string& message) {
    (success ? caseComplete_ : caseFailed_) = true;
    selectedPath_.reset();
    terminalTitle_ = success ? "Case Solved" : "Game Over";
    terminalMessage_ = message;
    SetStatus(message);
    if (host_) {
        host_->OnControlsDisabled();
        host_->OnCaseEnded(success);
    }
    Changed();
}

void TrailRules::CompleteCase(const std::string& message) { EndCase(true, message); }
void TrailRules::FailCase(const std::string& message) { EndCase(false, message); }

std::string TrailRules::GetGameplayModeStatusPrompt() const {
    if (settings.resolvedControlMode == GameplayControlMode::MouseFollowNose)
        return "Gameplay view enabled. Move the nose over a path or scented object, right click or Space to sniff, "
               "then left click or Enter to follow paths.";
    return "Gameplay view enabled. Drag or pinch the scene until the nose is over a path, tap Sniff Here, then tap "
           "the path or arrow to follow.";
}

std::string TrailRules::GetFollowActionPrompt(std::string_view target) const {
    if (settings.resolvedControlMode == GameplayControlMode::MouseFollowNose)
        return "Left click or press Enter to follow, or right click/Space to sniff again.";
    return "Tap " + std::string(target) + " to follow.";
}

void TrailRules::AnnounceViewMode() {
    SetStatus(settings.debugView ? "Debug view enabled." : GetGameplayModeStatusPrompt());
}

// --- paths ---

bool TrailRules::IsImmediatePreviousRoom(std::string_view roomId) const {
    // Looks at the newest history entry only; a room visited two steps ago is not a known return
    // route.
    if (roomHistory_.empty() || Blank(roomId)) return false;
    return IdsEqual(roomHistory_.back(), roomId);
}

// An empty key means the path cannot be unlocked: scented objects, or no current room. Otherwise
// the room is part of the key, so a sniff in one room does not unlock a like path in another. With
// parts that Normalize leaves unchanged, exit "Left" from den to hall with scent fox gives
// "den|exit|Left|hall|fox|".
std::string TrailRules::BuildNavigationPathKey(const PendingPath& path) const {
    if (path.IsScentOnly() || !currentRoom_) return {};
    std::string which = Normalize(path.IsGenericExit ? path.Label : path.HotspotId);
    if (which.empty()) which = Normalize(path.DestinationRoomId);
    return Normalize(currentRoom_->roomId) + "|" + (path.IsGenericExit ? "exit" : "hotspot") + "|" + which + "|" +
           Normalize(path.DestinationRoomId) + "|" + Normalize(path.ScentProfileId) + "|" +
           (path.IsFinalHideoutCandidate ? "final" : "");
}

bool TrailRules::IsNavigationPathUnlocked(const PendingPath& path) const {
    const std::string key = BuildNavigationPathKey(path);
    return !key.empty() && unlockedNavigationPathKeys_.count(key) > 0;
}

void TrailRules::ApplyNavigationPathState(PendingPath& path) const {
    // Comes before the unlock test: a path leading straight back where the player came from needs
    // no sniff, even if it was never sampled.
    if (!path.IsScentOnly() && IsImmediatePreviousRoom(path.DestinationRoomId)) {
        path.MarkAsKnownReturnRoute();
        return;
    }
    if (IsNavigationPathUnlocked(path)) path.Sniffed = true;
}

bool TrailRules::IsSameHotspotPath(const PendingPath* path, const TarrowHotspotData* h) const {
    if (!path || !h) return false;
    // A known return route has lost its scent id, so a plain comparison would treat it as a
    // different path each time.
    const bool scentSame = IdsEqual(path->ScentProfileId, h->scentProfileId) ||
                           (!path->RequiresSniffBeforeChoice && IsImmediatePreviousRoom(path->DestinationRoomId));
    return scentSame && path->InteractionType == h->interactionType && IdsEqual(path->HotspotId, h->hotspotId) &&
           IdsEqual(path->DestinationRoomId, h->destinationRoomId) &&
           path->IsFinalHideoutCandidate == h->isFinalHideoutCandidate && !path->IsGenericExit;
}

bool TrailRules::IsSameGenericExitPath(const PendingPath* path, const TarrowGenericExitData* exit) const {
    if (!path || !exit || !path->IsGenericExit) return false;
    // Same allowance for a cleared scent id as in IsSameHotspotPath. The label is not compared, so
    // two exits with equal scent, destination and return flag count as one.
    const bool scentSame = IdsEqual(path->ScentProfileId, exit->scentProfileId) ||
                           (!path->RequiresSniffBeforeChoice && IsImmediatePreviousRoom(path->DestinationRoomId));
    return scentSame && IdsEqual(path->DestinationRoomId, exit->destinationRoomId) &&
           path->ReturnToPreviousRoom == exit->returnToPreviousRoom;
}

bool TrailRules::IsSameBackExitPath(const PendingPath* path) const {
    return path && path->ReturnToPreviousRoom && !roomHistory_.empty() &&
           IdsEqual(path->DestinationRoomId, roomHistory_.back());
}

// Replaces the selection with a freshly built path. What was sniffed earlier in the run comes back
// through the unlocked keys, not from the previous selection.
void TrailRules::Select(PendingPath path) {
    ApplyNavigationPathState(path);
    selectedPath_ = std::move(path);
}

void TrailRules::SelectHotspot(const TarrowHotspotData& hotspot, std::string label) {
    if (Ended()) return;
    if (Blank(label)) label = IsScentOnlyHotspot(hotspot) ? "Scented object" : "Focused path";
    // The label is copied, not moved, because the status messages below still use it.
    Select(PendingPath::FromHotspot(hotspot, label, hotspot.ResolveIntensity(GetScentDefaultIntensity(hotspot.scentProfileId))));
    const PendingPath& p = *selectedPath_;
    if (p.IsScentOnly()) SetStatus(label + " selected. Sniff it for ambience.");
    else if (!p.RequiresSniffBeforeChoice) SetStatus(label + " is known. Follow when ready.");
    else if (p.Sniffed) SetStatus(label + " already sampled. Follow when ready.");
    else SetStatus(label + " selected. Sniff it before choosing.");
}

void TrailRules::FocusHotspot(const TarrowHotspotData& hotspot) {
    // Focusing the same hotspot again must not rebuild the path, which would lose the sniff of a
    // scented object, as that has no unlock key, and would notify the host each time.
    if (IsSameHotspotPath(SelectedPath(), &hotspot)) return;
    Select(PendingPath::FromHotspot(hotspot, ResolveGameplayHotspotLabel(hotspot),
                                    hotspot.ResolveIntensity(GetScentDefaultIntensity(hotspot.scentProfileId))));
    Changed();
}

std::string TrailRules::SniffStatusFor(const PendingPath& p, bool gameplay) const {
    if (!p.RequiresSniffBeforeChoice) return gameplay ? "Path is known. Follow when ready." : p.Label + " is known. Follow when ready.";
    if (p.Sniffed) return gameplay ? "Path already sampled. Follow when ready." : p.Label + " already sampled. Follow when ready.";
    return gameplay ? "Sniff before following." : p.Label + " selected. Sniff it before choosing.";
}

void TrailRules::SelectGenericExit(const TarrowGenericExitData& exit, const std::string& label, bool announce) {
    if (Ended()) return;
    Select(PendingPath::FromGenericExit(exit, label, exit.ResolveIntensity(GetScentDefaultIntensity(exit.scentProfileId))));
    if (announce) SetStatus(SniffStatusFor(*selectedPath_, !settings.debugView));
    else Changed();
}

void TrailRules::SelectBackExit(bool announce) {
    if (Ended() || roomHistory_.empty()) return;
    Select(PendingPath::FromBackExit(roomHistory_.back()));
    if (announce) SetStatus(settings.debugView ? "Back is known. Return when ready." : "Path is known. Return when ready.");
    else Changed();
}

void TrailRules::HandleGenericExitPressed(const TarrowGenericExitData& exit, const std::string& label) {
    // In debug view a press only selects; following the path is left to ChooseSelectedPath.
    if (settings.debugView) {
        SelectGenericExit(exit, label, true);
        return;
    }
    if (!Running()) return;
    if (IsSameGenericExitPath(SelectedPath(), &exit)) {
        // Read before SelectGenericExit, which replaces the selected path.
        const bool wasSniffed = selectedPath_->Sniffed;
        SelectGenericExit(exit, label, true);
        if (wasSniffed) CommitSelectedPath();
        return;
    }
    SelectGenericExit(exit, label, true);
    // One press is enough when the exit was sampled earlier in this run or leads straight back;
    // otherwise the press only selects it and asks for a sniff.
    if (selectedPath_ && selectedPath_->Sniffed) CommitSelectedPath();
    else SetStatus(settings.debugView ? label + " focused. Sniff before following." : "Sniff before following.");
}

void TrailRules::HandleBackExitPressed() {
    if (settings.debugView) {
        SelectBackExit(true);
        return;
    }
    if (!Running() || roomHistory_.empty()) return;
    // Back needs no sniff, so outside debug view a single press both selects and commits it.
    SelectBackExit(true);
    CommitSelectedPath();
}

// A limit of 0 or less means no limit. With a limit of 5, five sniffs may be counted, and trying a
// sixth on a path that needs one fails the case in SniffSelection.
bool TrailRules::HasReachedSniffLimit() const {
    return settings.enforceSniffLimit && caseData && caseData->sniffLimit > 0 && sniffCount_ >= caseData->sniffLimit;
}

void TrailRules::SniffSelection() {
    const bool debug = settings.debugView;
    if (!selectedPath_ || Ended()) {
        SetStatus(debug ? "Select a path or scented object before sniffing."
                        : "Move the nose over a path or scented object before sniffing.");
        return;
    }
    PendingPath& p = *selectedPath_;
    // Known routes leave before the limit check, so they neither use up a sniff nor fail the case.
    if (!p.RequiresSniffBeforeChoice) {
        p.Sniffed = true;
        SetStatus(debug ? p.Label + ": already known. Follow when ready." : "Path already known. Follow when ready.");
        Changed();
        return;
    }
    // Scented objects pass even when the limit is reached.
    if (!p.IsScentOnly() && HasReachedSniffLimit()) {
        FailCase("Sniff limit reached.");
        return;
    }
    if (host_) host_->PlaySniffSound();
    // Copied because PlayScentProfile notifies the host through SetStatus, and the host may change
    // or clear the selection meanwhile. For the same reason selectedPath_ is tested again
    // afterwards.
    const PendingPath snapshot = p;
    if (!PlayScentProfile(snapshot.ScentProfileId, snapshot.Intensity, snapshot.Label, false, snapshot.CountsAsSniff())) {
        Changed();
        return;
    }
    if (!selectedPath_) return;
    selectedPath_->Sniffed = true;
    const std::string key = BuildNavigationPathKey(*selectedPath_);
    // Keeps the path unlocked for later visits to this room until BeginCase clears the set.
    if (!key.empty()) unlockedNavigationPathKeys_.insert(key);
    if (snapshot.IsScentOnly())
        SetStatus(debug ? snapshot.Label + ": scent sampled." : "Scent sampled.");
    else
        SetStatus(debug ? snapshot.Label + ": scent sampled. Choose the path if it matches the crown trail."
                        : "Scent sampled. " + GetFollowActionPrompt("the path"));
    Changed();
}

// The result tells whether the sniff may count as done, not whether a scent was released. Missing
// scent data gives true, so that it cannot block a path; a missing asset or a device that does not
// play gives allowNavigationWithoutDevice.
bool TrailRules::PlayScentProfile(std::string_view scentProfileId, float intensity, std::string_view sourceLabel,
                                  bool forceFullIntensity, bool countAsSniff) {
    const bool debug = settings.debugView;
    const std::string label(sourceLabel);
    const std::string id = Normalize(scentProfileId);
    if (id.empty()) {
        SetStatus(debug ? label + ": no scent profile assigned." : "No scent is assigned here.");
        return true;
    }
    // Counted before the profile is looked up, so a sniff counts even if its profile turns out to
    // be missing. A blank scent id has already returned and is free.
    if (countAsSniff) {
        ++sniffCount_;
        Changed();
    }
    const TarrowScentProfileData* profile = FindScentProfile(id);
    if (!profile) {
        SetStatus(debug ? label + ": missing scent profile '" + std::string(scentProfileId) + "'." : "This scent is not configured yet.");
        return true;
    }
    const float level = Clamp01(forceFullIntensity ? 1.0f : intensity);
    const std::string odorKey = profile->odorKey;
    if (!settings.playScentOnSniff) {
        SetStatus(debug ? label + ": scent '" + odorKey + "' resolved at intensity " + Fixed2(level) + "." : "Scent sampled.");
        return true;
    }
    session::OdorCatalogDatabase* catalog = host_ ? host_->FindOdorCatalog() : nullptr;
    session::OdorAssetPtr asset;
    if (!catalog || !catalog->TryGetOdorAsset(odorKey, asset) || !asset) {
        SetStatus(debug ? label + ": no OdorAsset resolved for '" + odorKey + "'." : "This scent is not available yet.");
        return settings.allowNavigationWithoutDevice;
    }
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (link && link->isConnected && !link->CanAcceptNextOdorCommand()) {
        // Still releasing the last scent: this one follows as soon as the device is ready.
        waitingScent_ = WaitingScent{asset, level, label, odorKey, engine::Time::Now() + BusyDeviceWaitSeconds};
        if (debug) SetStatus(label + ": '" + odorKey + "' waits for the device to be ready.");
        // Reported as done though nothing has played yet, so the path unlocks at once. Tick later
        // sends the scent or gives up at the deadline. There is a single slot: a newer scent
        // replaces the waiting one.
        return true;
    }
    // An older waiting scent is dropped here, or Tick would play it after the newer one.
    waitingScent_.reset();
    // A connected but busy device has returned above, so this catches a missing manager or a
    // device that is not connected and takes no command.
    if (!link || !link->CanAcceptNextOdorCommand()) {
        const std::string reason = link ? "device not ready" : "no ConnectionManager";
        if (!settings.allowNavigationWithoutDevice) {
            SetStatus(debug ? label + ": blocked because " + reason + "." : "Scent device is not ready.");
            return false;
        }
        SetStatus(debug ? label + ": scent '" + odorKey + "' ready, skipped playback (" + reason + ")." : "Scent sampled.");
        return true;
    }
    if (link->PlayOdorNormalized(asset.get(), level)) {
        SetStatus(debug ? label + ": played '" + odorKey + "' at " + Fixed2(level) + "." : "Scent sampled.");
        return true;
    }
    SetStatus(debug ? label + ": PlayOdorNormalized was not dispatched." : "Scent did not play.");
    return settings.allowNavigationWithoutDevice;
}

// The time passed in has to come from the same clock as engine::Time::Now(), from which the
// deadline was computed.
void TrailRules::Tick(double now) {
    if (!waitingScent_) return;
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (link && link->isConnected && link->CanAcceptNextOdorCommand()) {
        // Empties the slot before playing, so the scent is sent once and a new one queued by the
        // host during SetStatus is kept.
        const WaitingScent scent = *std::exchange(waitingScent_, std::nullopt);
        if (link->PlayOdorNormalized(scent.asset.get(), scent.level)) {
            if (settings.debugView) SetStatus(scent.label + ": played '" + scent.odorKey + "' at " + Fixed2(scent.level) + ".");
        } else {
            SetStatus(settings.debugView ? scent.label + ": PlayOdorNormalized was not dispatched." : "Scent did not play.");
        }
        return;
    }
    // Waits on only while the device stays connected and the deadline lies ahead; a lost
    // connection ends the wait at once.
    if (link && link->isConnected && now < waitingScent_->deadline) return;
    // Copied out because the reset destroys the label that the status needs.
    const std::string label = waitingScent_->label;
    waitingScent_.reset();
    SetStatus(settings.debugView ? label + ": blocked because device not ready." : "Scent did not play.");
}

void TrailRules::HandleCutsceneScentCue(std::string_view scentProfileId, float intensity, std::string_view label,
                                        bool forceFull) {
    // Cutscene scents never count as sniffs, and the result is ignored because no path depends on
    // them.
    PlayScentProfile(scentProfileId, intensity, Blank(label) ? "Cutscene scent" : label, forceFull, false);
}

void TrailRules::ChooseSelectedPath() {
    if (!selectedPath_ || Ended()) {
        SetStatus("Select a path before choosing.");
        return;
    }
    // Tested before the scent-only case, so an unsniffed object that requires a sniff asks for one
    // first.
    if (selectedPath_->RequiresSniffBeforeChoice && !selectedPath_->Sniffed) {
        SetStatus("Sniff the selected path before choosing it.");
        return;
    }
    if (selectedPath_->IsScentOnly()) {
        SetStatus(settings.debugView ? selectedPath_->Label + ": scented object only, no path to follow."
                                     : "That scent has no path to follow.");
        return;
    }
    CommitSelectedPath();
}

void TrailRules::CommitSelectedPath() {
    if (!selectedPath_) return;
    // Copied because ShowRoom and EndCase clear selectedPath_, while the label and flags are still
    // needed below.
    const PendingPath p = *selectedPath_;
    const bool debug = settings.debugView;
    if (p.IsScentOnly()) {
        SetStatus(debug ? p.Label + ": scented object only, no path to follow." : "That scent has no path to follow.");
        return;
    }
    // Has to be judged before the move, since the fixed route is looked up from the current room.
    const bool mistake = IsMistake(&p);
    if (mistake) {
        ++mistakeCount_;
        Changed();
    }
    // Checked before moving: with a limit of 3, the third wrong path ends the case and its room is
    // never entered.
    if (HasFailedByMistakes()) {
        FailCase("Too many wrong paths. Miasma escaped.");
        return;
    }
    // Tested before the destination, because a return takes its target from roomHistory_ and must
    // not push the room being left.
    if (p.ReturnToPreviousRoom) {
        ReturnToPreviousRoom();
        return;
    }
    if (!Blank(p.DestinationRoomId)) {
        ShowRoom(p.DestinationRoomId, true, p.Label, true);
        if (!Ended())
            SetStatus(debug ? std::string(mistake ? "Wrong path." : "Correct trail.") + " " + p.Label + " chosen."
                            : "Path followed.");
        return;
    }
    // Only a path without a destination gets here. It is a guess at the hiding place if the path
    // is marked as a candidate or the current room is final.
    if (p.IsFinalHideoutCandidate || IsFinalRoom(currentRoom_.get())) {
        if (!mistake) CompleteCase(kSolvedMessage);
        else SetStatus(debug ? p.Label + ": wrong hiding spot." : "Not the right hiding spot.");
        return;
    }
    SetStatus(debug ? p.Label + " has no destination." : "That path is not connected yet.");
}

std::string TrailRules::GetExpectedFixedRouteDestination() const {
    if (!caseData || !currentRoom_) return {};
    const auto& route = caseData->fixedRouteRoomIds;
    const std::string here = Normalize(currentRoom_->roomId);
    if (here.empty()) return {};
    // Writing i + 1 < size avoids the unsigned wrap that size - 1 would cause on an empty route.
    // With the route gate, hall, den, the room hall gives den; den itself, or a room off the
    // route, gives an empty string. If a room occurs twice, its first place counts.
    for (std::size_t i = 0; i + 1 < route.size(); ++i)
        if (IdsEqual(route[i], here) && !Blank(route[i])) return Normalize(route[i + 1]);
    return {};
}

bool TrailRules::IsMistake(const PendingPath* path) const {
    if (!path || path->ReturnToPreviousRoom || path->IsScentOnly()) return false;
    if (caseData && caseData->useFixedRoute) {
        const std::string expected = GetExpectedFixedRouteDestination();
        const std::string destination = Normalize(path->DestinationRoomId);
        // A known next room outranks the path's own marks: if the route expects den, a path to den
        // is right even with a Mistake penalty. Without an expected room or a destination, the
        // penalty type and then the correct-path flag decide.
        if (!expected.empty() && !destination.empty()) return !IdsEqual(expected, destination);
    }
    if (path->ManualPenaltyType == TarrowPenaltyType::Mistake) return true;
    if (path->HasCorrectPathFlag) return !path->CanBeCorrectPath;
    return false;
}

bool TrailRules::HasFailedByMistakes() const {
    if (!caseData || caseData->mistakeLimit < 0) return false;
    // Zero needs its own case, because 0 >= 0 would fail the case before any mistake. A limit of 0
    // thus fails on the first mistake, 3 on the third, and a negative limit never.
    return caseData->mistakeLimit == 0 ? mistakeCount_ > 0 : mistakeCount_ >= caseData->mistakeLimit;
}

void TrailRules::PlayTargetScent() {
    if (!caseData || Ended()) return;
    const int limit = caseData->targetReminderLimit;
    // A limit of 0 or less allows any number of reminders. Each one is counted whatever
    // PlayScentProfile returns, plays at full intensity and leaves the sniff count alone.
    if (limit <= 0 || targetReminderCount_ < limit) {
        ++targetReminderCount_;
        PlayScentProfile(caseData->targetScentProfileId, 1, "Target scent", true, false);
        Changed();
        return;
    }
    SetStatus("No target scent reminders left.");
}

// --- what the screen shows ---

bool TrailRules::ShouldShowHotspot(const TarrowHotspotData& h) const {
    if (h.visualStyle == TarrowHotspotVisualStyle::DebugOnlyAnswer) return settings.debugView;
    // A path that leads nowhere is hidden from the player unless it is a candidate for the final
    // hideout.
    if (h.interactionType == TarrowHotspotInteractionType::NavigationPath)
        return !Blank(h.destinationRoomId) || h.isFinalHideoutCandidate || settings.debugView;
    return settings.debugView || !Blank(h.scentProfileId);
}

std::string TrailRules::ResolveHotspotLabel(const TarrowHotspotData& h, int index, bool debugView) {
    if (!Blank(h.playerFacingLabel)) return Normalize(h.playerFacingLabel);
    // Outside debug view an unlabelled hotspot stays unlabelled, so internal names and ids do not
    // reach the player through this label.
    if (!debugView) return {};
    if (!Blank(h.internalLabel)) return Normalize(h.internalLabel);
    if (!Blank(h.hotspotId)) return Normalize(h.hotspotId);
    return "Hotspot " + std::to_string(index + 1);
}

// Never returns an empty label, unlike ResolveHotspotLabel, and so falls back to the internal one.
// FocusHotspot stores it in the selected path.
std::string TrailRules::ResolveGameplayHotspotLabel(const TarrowHotspotData& h) {
    if (!Blank(h.playerFacingLabel)) return Normalize(h.playerFacingLabel);
    if (!Blank(h.internalLabel)) return Normalize(h.internalLabel);
    return IsScentOnlyHotspot(h) ? "Scented object" : "Focused path";
}

const TarrowHotspotData* TrailRules::FindHotspotAt(float u, float t) const {
    if (!currentRoom_) return nullptr;
    const TarrowHotspotData* best = nullptr;
    float bestArea = 0;
    for (const auto& h : currentRoom_->hotspots) {
        if (!ShouldShowHotspot(h)) continue;
        const NormalizedRegion& r = h.normalizedScreenRegion;
        // Edges are inclusive, so a point on a shared border lies in both regions and the area
        // decides.
        if (u < r.x || u > r.x + r.width || t < r.y || t > r.y + r.height) continue;
        // The smallest region wins, so an object of 0.2 * 0.1 = 0.02 can be picked on top of a
        // path of 0.5 * 0.4 = 0.2. Areas below 0.0001 count as equal, and on a tie the earlier
        // hotspot stays.
        const float area = std::max(0.0001f, r.width * r.height);
        if (!best || area < bestArea) {
            best = &h;
            bestArea = area;
        }
    }
    return best;
}

const TarrowHotspotData* TrailRules::DefaultHotspot() const {
    if (!currentRoom_) return nullptr;
    const TarrowHotspotData* any = nullptr;
    for (const auto& h : currentRoom_->hotspots) {
        if (!ShouldShowHotspot(h)) continue;
        // The first visible path wins at once, even if scented objects come before it; the first
        // of those is used when no path is visible.
        if (!IsScentOnlyHotspot(h)) return &h;
        if (!any) any = &h;
    }
    return any;
}

std::string TrailRules::FormatUnlimited(int limit) {
    if (limit == 0) return "Unlimited";
    if (limit < 0) return "Invalid";
    return std::to_string(limit);
}

std::string TrailRules::HeaderText() const {
    if (!caseData) return "Tarrow's Trail";
    std::string room = "No room";
    if (currentRoom_) room = !Blank(currentRoom_->displayName) ? currentRoom_->displayName : currentRoom_->roomId;
    return caseData->title + "\n" + room;
}

std::string TrailRules::CounterText() const {
    const int sniffLimit = caseData ? caseData->sniffLimit : 0;
    const int mistakeLimit = caseData ? caseData->mistakeLimit : 0;
    const int targetLimit = caseData ? caseData->targetReminderLimit : 0;
    // The mistake limit is printed as a plain number, because 0 there means that no mistake is
    // allowed, while 0 for sniffs and reminders means unlimited. Example: "Sniffs 2/Unlimited
    // Mistakes 1/3   Target 0/2".
    return "Sniffs " + std::to_string(sniffCount_) + "/" + FormatUnlimited(sniffLimit) + "   Mistakes " +
           std::to_string(mistakeCount_) + "/" + std::to_string(mistakeLimit) + "   Target " +
           std::to_string(targetReminderCount_) + "/" + FormatUnlimited(targetLimit);
}

std::string TrailRules::SelectedPathText() const {
    if (!settings.debugView) return {};
    return "Selected path: " + (selectedPath_ ? selectedPath_->Label : std::string("none"));
}

std::string TrailRules::TerminalBody(const std::string& message) const {
    const int sniffLimit = caseData ? caseData->sniffLimit : 0;
    const int mistakeLimit = caseData ? caseData->mistakeLimit : 0;
    return message + "\n\nSniffs: " + std::to_string(sniffCount_) + "/" + FormatUnlimited(sniffLimit) + "\n" +
           "Mistakes: " + std::to_string(mistakeCount_) + "/" + std::to_string(mistakeLimit);
}

float TrailRules::EscapeMeterFill() const {
    const int limit = caseData ? caseData->mistakeLimit : 0;
    // One mistake out of 4 fills 0.25. A limit of 0 or less leaves the meter empty and avoids a
    // division by zero.
    return limit >= 1 ? Clamp01(static_cast<float>(mistakeCount_) / static_cast<float>(limit)) : 0.0f;
}

bool TrailRules::EscapeMeterShown() const {
    return !settings.debugView && Running() && caseData && caseData->mistakeLimit > 0;
}

bool TrailRules::SelectionLive() const { return selectedPath_ && !Ended() && !waitingForIntro_; }

bool TrailRules::CanSniff() const {
    // Matches the checks in SniffSelection, so this turns false before a sniff that would fail the
    // case. Scented objects stay available past the limit.
    return SelectionLive() && selectedPath_->RequiresSniffBeforeChoice &&
           (selectedPath_->IsScentOnly() || !HasReachedSniffLimit());
}

// Known and unlocked paths pass as well, since selecting them sets Sniffed.
bool TrailRules::CanChoose() const { return SelectionLive() && !selectedPath_->IsScentOnly() && selectedPath_->Sniffed; }

bool TrailRules::CanPlayTarget() const {
    if (!caseData || Ended() || waitingForIntro_) return false;
    // Same limit rule as PlayTargetScent, but also false while the intro is running.
    return caseData->targetReminderLimit <= 0 || targetReminderCount_ < caseData->targetReminderLimit;
}

bool TrailRules::BackAvailable() const { return !roomHistory_.empty() && !Ended(); }

bool TrailRules::ExitAvailable(const TarrowGenericExitData* exit) const { return IsGenericExitAvailable(exit) && !Ended(); }

}  // namespace virel::minigames::trail
