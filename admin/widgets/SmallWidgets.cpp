/*
 * Drives a set of small components that share no state with each other: a smoothed frame-rate
 * label and its toggle, a mover, a conversion self-test, two status images, a turning indicator
 * and a scene-file check. Most take their references or resting state in Start and then react to a
 * frame or a call. Empty references are skipped, so a partly wired component does nothing for the
 * missing piece.
 */
#include "admin/widgets/SmallWidgets.h"

#include <cmath>

#include "link/connection/ConnectionManager.h"
#include "link/media/OlfactoryMediaDataHandler.h"
#include "link/protocol/ByteHelper.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"

namespace virel::admin {

void FPSDisplay::OnEnable() {
    if (ui::Label* label = fpsText.Get()) label->gameObject().SetActive(true);
}
void FPSDisplay::OnDisable() {
    if (ui::Label* label = fpsText.Get()) label->gameObject().SetActive(false);
}

void FPSDisplay::Update() {
    // Unscaled time keeps the read-out true to real frames when the app's time scale changes.
    CalculateFPS(static_cast<float>(engine::Time::UnscaledDelta()));
    UpdateText();
}

void FPSDisplay::CalculateFPS(float frameSeconds) {
    // Moves a tenth of the way to the new frame time, so one slow frame hardly shows. From 0 with
    // 20 ms frames the average goes 2 ms, then 3.8 ms, so the label first reads 500 fps, then 263,
    // and settles towards 50.
    deltaTime += (frameSeconds - deltaTime) * 0.1f;
    msec = deltaTime * 1000.0f;
    // An average of zero would divide by zero, so it shows 0 fps.
    fps = deltaTime > 0 ? 1.0f / deltaTime : 0;
}

void FPSDisplay::UpdateText() {
    if (ui::Label* label = fpsText.Get()) label->text = GetFormattedFPS(fps, msec);
}

std::string FPSDisplay::GetFormattedFPS(float fpsValue, float msecValue) const {
    const std::string f = engine::text::FormatNumber(fpsValue, "0");
    if (!showMilleseconds) return f + " fps";
    return engine::text::FormatNumber(msecValue, "0.0") + " ms (" + f + " fps)";
}

void FPSDisplayButton::Start() {
    button = gameObject().GetComponent<ui::Button>();
    if (ui::Button* b = button.Get()) b->onClick.Add(*this, [this] { toggleDisplay(); });
    text = gameObject().GetComponentInChildren<ui::Label>(true);
}

void FPSDisplayButton::toggleDisplay() {
    // The label reference is kept from Start, so a hidden label can still be found and shown
    // again.
    if (ui::Label* label = text.Get()) label->gameObject().SetActive(!label->gameObject().activeSelf());
}

void MoveBetweenGoals::Start() {
    if (Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance())
        link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::OS);
}

void MoveBetweenGoals::Update() { Step(static_cast<float>(engine::Time::Delta())); }

void MoveBetweenGoals::Step(float seconds) {
    if (goals.empty()) {
        engine::Debug::LogWarning("No goals assigned.");
        return;
    }
    // The index is a public field and the list can shrink, so a stale index restarts at the first
    // goal.
    if (currentGoalIndex < 0 || currentGoalIndex >= static_cast<int>(goals.size())) currentGoalIndex = 0;
    engine::GameObject* goal = goals[static_cast<size_t>(currentGoalIndex)].Get();
    if (!goal) return;
    const engine::Vector3 target = goal->transform().position();
    engine::Vector3 here = transform().position();
    const engine::Vector3 to = target - here;
    const float distance = to.Magnitude();
    // Standing on the goal leaves no direction to divide out; the zero vector then gives no
    // movement.
    const engine::Vector3 direction = distance > 0.00001f ? to / distance : engine::Vector3{};
    here = here + direction * (speed * seconds);
    transform().SetPosition(here);
    // Measured from the new position. With three goals, reaching index 2 wraps to 0.
    if ((target - here).Magnitude() < 0.1f)
        currentGoalIndex = (currentGoalIndex + 1) % static_cast<int>(goals.size());
}

void ByteTest::Start() {
    const auto bytes = Kyt::ByteHelper::ConvertIntTo3Bytes(10000);
    engine::Debug::Log(Kyt::ByteHelper::CovertToReadableByteString(bytes));
    const int back = Kyt::ByteHelper::Convert3BytesToInt(bytes);
    engine::Debug::Log(std::to_string(back));
    // A correct pair of conversions logs the same bytes here as in the first line.
    engine::Debug::Log(Kyt::ByteHelper::CovertToReadableByteString(Kyt::ByteHelper::ConvertIntTo3Bytes(back)));
}

namespace {
// Changes alpha alone, so the image keeps its tint.
void SetImageAlpha(const engine::Ref<ui::Image>& image, float alpha) {
    if (ui::Image* i = image.Get()) i->color.a = alpha;
}
}  // namespace

void OnOffAlpha::Start() {
    SetImageAlpha(onImage, 0.25f);
    SetImageAlpha(offImage, 0.25f);
}
void OnOffAlpha::ConnectionOn() {
    SetImageAlpha(onImage, 1);
    SetImageAlpha(offImage, 0.25f);
}
void OnOffAlpha::ConnectionOff() {
    SetImageAlpha(onImage, 0.25f);
    SetImageAlpha(offImage, 1);
}

// StartAnim and Update build on this resting rotation, so it must be captured before the first
// spin.
void ScanningRotate::Start() { rot = transform().localRotation; }

void ScanningRotate::StartAnim() {
    transform().localRotation = rot;
    angle_ = 0;
    spinning_ = true;
    // A restart also cancels a stop that was still waiting for its turn to end.
    stopping_ = false;
}

void ScanningRotate::StopAnim() {
    if (spinning_) stopping_ = true;
}

void ScanningRotate::Update() {
    if (!spinning_) return;
    // One turn a second about the view axis; a stop finishes the turn.
    angle_ += 360.0f * static_cast<float>(engine::Time::Delta());
    if (angle_ >= 360) {
        // Carries the excess into the next turn: 355 plus 10 becomes 5. When stopping, the angle
        // becomes 0 instead, so the line below lands exactly on the resting rotation.
        angle_ = std::fmod(angle_, 360.0f);
        if (stopping_) {
            spinning_ = stopping_ = false;
            angle_ = 0;
        }
    }
    transform().localRotation = rot * engine::Quaternion::Euler(0, 0, angle_);
}

QimManager* QimManager::instance() { return engine::SingleInstance<QimManager>::Instance(); }
void QimManager::Awake() { engine::SingleInstance<QimManager>::Claim(this); }
void QimManager::OnDestroy() { engine::SingleInstance<QimManager>::Release(this); }

void OMDTest::Start() {
    Kyt::Data::OMD scene;
    try {
        // An absent file returns false, while a failed read may throw; both end in a warning.
        if (!Kyt::Data::OlfactoryMediaDataHandler::LoadOMDFile(scenePath, scene)) {
            engine::Debug::LogWarning("OMDTest: no scene file at " + engine::LogSafe(scenePath));
            return;
        }
    } catch (const std::exception& failure) {
        engine::Debug::LogWarning("OMDTest: " + engine::LogSafe(failure.what()));
        return;
    }
    engine::Debug::Log(engine::LogSafe(scene.MediaFileExtension));
    if (!scene.TimedOdors.empty()) engine::Debug::Log(engine::LogSafe(scene.TimedOdors.front().odorName));
}

}  // namespace virel::admin
