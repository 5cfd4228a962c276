/*
 * Runs the calibration page: the screen shows one widget for each channel of the cassette, and
 * each widget sets its channel's maximum level and fires test bursts. A level is a share of
 * maxValue on the scrollbar and a whole number in DeviceStatus. OnChange updates only the widget,
 * while SnapScroll and Reset also store the level. Init starts the loop that repeats bursts while
 * isTesting is set.
 */
#include "admin/device/Calibration.h"

#include "admin/device/IntroAnimation.h"
#include "admin/editor/FormulaCommands.h"
#include "link/helper/GradientColor.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
engine::Color LevelColor(float level) {
    // The shared gradient is built on first use, so colours work whichever widget asks first.
    if (!Kyt::GradientColor::gradient) Kyt::GradientColor::Init();
    return Kyt::GradientColor::gradient->Evaluate(level);
}

engine::Routine DestroyLater(engine::GameObject* go, double seconds) {
    // Held as a checked reference, because the object may be destroyed by something else during
    // the wait.
    engine::Ref<engine::GameObject> ref(go);
    co_await engine::WaitForSeconds{seconds};
    if (ref) engine::Destroy(ref.Get());
}
}  // namespace

void MyScreen_Scent_Calibration::Init() {
    engine::Debug::Log("MyScreen_Scent_Calibration: Init");
    session::DeviceStatus* status = session::DeviceStatus::instance();
    if (!status || status->cartridgeSerial.empty()) {
        if (IntroAnimation* intro = IntroAnimation::instance()) intro->ShowNoCartidgePopUP();
        return;
    }
    // One widget per channel the cassette has.
    const size_t channels = static_cast<size_t>(session::DeviceStatus::ActiveChannelCount());
    for (size_t i = 0; i < calibrateComponents.size(); ++i)
        if (engine::GameObject* go = calibrateComponents[i].Get()) {
            // Activation comes before Init, which starts its test loop only on an active object.
            // With six widgets and four channels, 0 to 3 are set up and 4 and 5 are hidden.
            go->SetActive(i < channels);
            if (auto* widget = go->GetComponent<Calibrate>(); widget && i < channels) widget->Init(static_cast<int>(i));
        }
}

void MyScreen_Scent_Calibration::Reset() {
    if (gameObject().activeInHierarchy()) StartCoroutine(ResetRoutine());
}

engine::Routine MyScreen_Scent_Calibration::ResetRoutine() {
    for (size_t i = 0; i < calibrateComponents.size(); ++i) {
        // Staggers the resets, and hidden slots take their turn too: the eighth widget resets
        // after about 0.4 seconds.
        co_await engine::WaitForSeconds{0.05};
        if (engine::GameObject* go = calibrateComponents[i].Get(); go && go->activeSelf())
            if (auto* widget = go->GetComponent<Calibrate>()) widget->Reset();
    }
}

void Calibrate::Init(int channel) {
    // Must precede the start of the loop, which ends at once if it finds the flag set.
    shouldStop = false;
    if (gameObject().activeInHierarchy()) StartCoroutine(TestLoop());
    tube = channel;
    if (engine::GameObject* holder = engine::GameObject::Find("Test_Animation_Holder")) animationHolder = holder;
    session::DeviceStatus* status = session::DeviceStatus::instance();
    // Null when there is no status, no tube table or no such channel. The rest of Init copes with
    // that: the label becomes "3-" for channel 3 and the level 0.
    const session::TubeData* data = status && status->tubeData && channel >= 0 &&
                                            channel < static_cast<int>(status->tubeData->size())
                                        ? &(*status->tubeData)[static_cast<size_t>(channel)]
                                        : nullptr;
    if (ui::Label* label = scentText.Get())
        label->text = std::to_string(channel) + "-" + (data ? data->name : std::string());
    // The casts keep the fraction: a stored 50 with a maxValue of 200 gives 0.25. A maxValue of
    // zero gives 0 instead of a division by zero.
    maxTPer = data && maxValue > 0 ? static_cast<float>(data->sMaxT) / static_cast<float>(maxValue) : 0;
    OnChange(maxTPer);
    if (ui::Scrollbar* bar = scrollbar.Get()) bar->SetValueWithoutNotify(maxTPer);
    // Without an authored odor the test plays the channel's scent as the cassette names it.
    if (data && !data->name.empty() && (!odorAsset || odorAsset->odorName != data->name)) {
        auto scent = std::make_shared<Kyt::OdorAsset>(data->name);
        scent->odorName = data->name;
        odorAsset = std::move(scent);
    }
    BuildCommand(Intensity());
}

// The flag also keeps repeated press events during one hold from firing extra bursts.
void Calibrate::OnButtonDown() {
    // A tap fires at once; a hold goes on firing every interval.
    if (!isTesting) FireTestBurst();
    isTesting = true;
}

// With a maxValue of 200, a value of 0.25 gives 50 and the text "25%". Nothing is stored in
// DeviceStatus yet.
void Calibrate::OnChange(float value) {
    maxTPer = value;
    maxTInt = engine::Mathf::RoundToInt(static_cast<float>(maxValue) * value);
    if (ui::Label* label = scrollText.Get()) label->text = std::to_string(engine::Mathf::RoundToInt(value * 100)) + "%";
    ColorHandle();
}

void Calibrate::ColorHandle() {
    if (ui::Image* handle = scrollHandle.Get()) handle->color = LevelColor(maxTPer);
}

void Calibrate::SnapScroll() {
    if (ui::Scrollbar* bar = scrollbar.Get()) bar->SetValueWithoutNotify(maxTPer);
    if (session::DeviceStatus* status = session::DeviceStatus::instance())
        status->SetSMaxT(tube, engine::Mathf::RoundToInt(maxTPer * static_cast<float>(maxValue)));
    ColorHandle();
}

// The default is the absolute level 100, not a percentage: with a maxValue of 400 the bar goes to
// 0.25.
void Calibrate::Reset() {
    maxTPer = maxValue > 0 ? 100.0f / static_cast<float>(maxValue) : 0;
    OnChange(maxTPer);
    if (ui::Scrollbar* bar = scrollbar.Get()) bar->SetValueWithoutNotify(maxTPer);
    if (session::DeviceStatus* status = session::DeviceStatus::instance()) status->SetSMaxT(tube, 100);
    ColorHandle();
}

// Runs on its own clock from Init, so the first repeat comes up to one interval after a press. The
// stop flag is read once per round, so a burst can still follow it if a test is on.
engine::Routine Calibrate::TestLoop() {
    while (!shouldStop) {
        co_await engine::WaitForSeconds{BurstUpdateInterval};
        if (isTesting) FireTestBurst();
    }
}

void Calibrate::FireTestBurst() {
    if (engine::GameObject* original = testAnimationTemplate.Get()) {
        engine::GameObject* pulse = engine::Instantiate(original, animationHolder ? &animationHolder->transform() : nullptr);
        pulse->SetActive(true);
        if (auto* image = pulse->GetComponentInChildren<ui::Image>(true)) {
            engine::Color c = LevelColor(maxTPer);
            // Keeps the template's own transparency; only the colour follows the level.
            c.a = image->color.a;
            image->color = c;
        }
        StartCoroutine(DestroyLater(pulse, 1));
    }
    // Independent of the animation: without a template the scent is still sent, and without a
    // command only the pulse is shown.
    if (OdorantCommand) SendOdorantCommands({OdorantCommand.get(), 1});
}

}  // namespace virel::admin
