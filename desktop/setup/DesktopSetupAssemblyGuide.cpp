// Where the setup flow enters, moves through and leaves the assembly guide; the guide itself is
// DesktopAssemblyGuide. Exit returns to the page that opened it.
#include "desktop/setup/DesktopSetupFlowController.h"
#include "platform/input/Input.h"

namespace virel::desktop {

using State = DesktopSetupFlowController::DesktopSetupState;

// One button works as a toggle: on a guide page it leaves the guide, on any other page it opens
// it. Opened from here, the way back is Base, whichever page was showing.
void DesktopSetupFlowController::HandleAssemblyGuideClicked() {
    if (!assemblyGuideEnabled) return;
    if (IsAssemblyGuideState(currentPageState))
        ExitAssemblyGuide();
    else
        StartAssemblyGuide(State::Base);
}

void DesktopSetupFlowController::StartAssemblyGuide(State returnState) {
    if (!assemblyGuideEnabled) return;
    // These stops come before the page change, so a pending connect, timeout or firmware check
    // cannot act while the guide is up.
    StopFirmwareCheckRoutine();
    StopConnectTimeout();
    StopConnectionAttempts();
    StopDeferredConnectStart();
    // The rewind matches the page state set at the end, which is the video page and not the
    // recommendations.
    assemblyGuide_.RestartAtFirstSlide();
    assemblyGuideReturnState = returnState;
    SetModalState(DesktopSetupModal::None, false);
    ApplyVisibility();
    SetPageState(State::AssemblyVideoTutorial, true);
}

void DesktopSetupFlowController::ExitAssemblyGuide() {
    assemblyGuide_.StopVideo();
    // The target is copied before the field falls back to Base; read afterwards, it would send
    // calibration's visitors to Base too.
    const State target = assemblyGuideReturnState;
    assemblyGuideReturnState = State::Base;
    SetModalState(DesktopSetupModal::None, false);
    ApplyVisibility();
    SetPageState(target, true);
}

void DesktopSetupFlowController::MoveAssemblyGuideSlide(int direction) {
    // A false result means the slide did not change, so the page stays. After a move the page
    // follows from the slide: stepping back from the last one turns AssemblyRecommendations into
    // AssemblyVideoTutorial.
    if (!assemblyGuide_.MoveSlide(direction)) return;
    SetPageState(assemblyGuide_.OnLastSlide() ? State::AssemblyRecommendations : State::AssemblyVideoTutorial, true);
}

void DesktopSetupFlowController::HandleAssemblyBackClicked() {
    if (IsAssemblyGuideState(currentPageState)) MoveAssemblyGuideSlide(-1);
}

void DesktopSetupFlowController::HandleAssemblyForwardClicked() {
    if (IsAssemblyGuideState(currentPageState)) MoveAssemblyGuideSlide(+1);
}

void DesktopSetupFlowController::HandleAssemblyPlayClicked() {
    if (IsAssemblyGuideState(currentPageState)) assemblyGuide_.PlayVideo();
}

void DesktopSetupFlowController::PollAssemblyGuideKeys() {
    if (!IsAssemblyGuideState(currentPageState)) return;
    // Both arrows going down in the same frame count as Back alone.
    if (input::Input::GetKeyDown(input::KeyCode::LeftArrow))
        HandleAssemblyBackClicked();
    else if (input::Input::GetKeyDown(input::KeyCode::RightArrow))
        HandleAssemblyForwardClicked();
}

void DesktopSetupFlowController::ApplyAssemblyGuideCopyForState(State state) {
    assemblyGuide_.ApplyAssemblyGuideCopy(state == State::AssemblyRecommendations, IsAssemblyGuideState(state));
}

}  // namespace virel::desktop
