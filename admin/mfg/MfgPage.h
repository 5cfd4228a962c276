#pragma once
// What every manufacturing page shares: the busy overlay around its batches and the end-of-batch
// marker it queues to learn that the device has answered everything before it. A page acts only
// on its own marker and only while it is shown; hiding it ends its routine and forgets the marker.
#include <optional>
#include <string_view>

#include "admin/widgets/OrientedLayout.h"
#include "link/protocol/Frame.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace virel::admin {

// The codes of the manufacturing batches' end-of-batch markers.
enum class MfgCode : int {
    GeneralLoad = 1,
    ScentsLoad = 2,
    FrequencyLoad = 3,
    MaxTLoad = 4,
    GeneralSubmit = 5,
    ScentsSubmit = 6,
    FrequencySubmit = 7,
    MaxTSubmit = 8,
    MixerLoad = 10,
};

class MfgPage : public engine::Component {
public:
    static constexpr double RequestSpacing = 0.04;
    static constexpr double CompleteDelay = 0.12;
    static constexpr double SubmitDelay = 0.5;
    static constexpr std::string_view LoadingComplete = "Loading Complete";

    virtual void Init() = 0;
    virtual void LoadComplete() = 0;
    // The submit completion; pages without a submit keep this.
    virtual void OnSubmit() { HideBusy(); }

    // The code of the marker this page waits for, if any.
    std::optional<int> PendingCode() const;

    // Lays the page out for the orientation on show.
    void ChangeOrientation();
    // The page's objects in both orientations.
    OrientedLayout layout;

protected:
    void OnEnable() override;
    void OnDisable() override;

    // Starts a routine in place of the one running.
    void Run(engine::Routine routine);
    static void ShowBusy(std::string_view line);
    static void HideBusy();
    static void SetLine(std::string_view line);
    static engine::Routine Wait(double seconds);
    // "Loading Complete", the short pause, then the marker.
    engine::Routine FinishLoad(MfgCode code);
    void QueueMarker(MfgCode code);

private:
    void OnMarker(const Kyt::Frame& marker);

    Kyt::Frame marker_;
    engine::ListenerId markerListener_ = 0;
};

}  // namespace virel::admin
