/*
 * Watches one rectangle and passes its orientation on to the older screens. LateUpdate compares
 * the size with the last one handled, and SetOrientation stores the new size, works out isPortrait
 * and then notifies the screens. Some of them read the result back through Portrait(), so the flag
 * has to be set before they are called.
 */
#include "admin/device/Orientation.h"

#include "admin/device/DeviceScreens.h"
#include "admin/device/LoadingLogo.h"
#include "admin/device/MainMenu.h"
#include "admin/mfg/MfgMenu.h"
#include "admin/mfg/MfgMixer.h"
#include "admin/widgets/BgOrientation.h"
#include "platform/engine/SingleInstance.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::admin {

Orientation* Orientation::instance() { return engine::SingleInstance<Orientation>::Instance(); }
bool Orientation::Portrait() {
    Orientation* o = instance();
    return !o || o->isPortrait;
}

void Orientation::Awake() {
    if (!rectTransform) rectTransform = gameObject().GetComponent<ui::RectTransform>();
}
void Orientation::Start() {
    // Claimed before the first SetOrientation, because MainMenu asks Portrait() during that call
    // and would be told portrait if no instance existed.
    engine::SingleInstance<Orientation>::Claim(this);
    SetOrientation();
}
void Orientation::OnDestroy() { engine::SingleInstance<Orientation>::Release(this); }

void Orientation::LateUpdate() {
    ui::RectTransform* rect = rectTransform.Get();
    if (!rect) return;
    const auto r = rect->rect();
    // Any size change reruns the whole switch, even one that keeps the orientation.
    if (r.width != lastWidth_ || r.height != lastHeight_) SetOrientation();
}

void Orientation::SetOrientation() {
    ui::RectTransform* rect = rectTransform.Get();
    if (!rect) return;
    const auto r = rect->rect();
    lastWidth_ = r.width;
    lastHeight_ = r.height;
    // 1080 by 1920 gives portrait, 1920 by 1080 landscape.
    isPortrait = r.width < r.height;
    // Each target is optional: an unset reference or an object without the expected component is
    // passed over.
    if (engine::GameObject* go = deviceScreen.Get())
        if (auto* screen = go->GetComponent<MyScreen_Device_Status>()) screen->ChangeOrientation();
    if (engine::GameObject* go = mainMenuScreen.Get())
        if (auto* menu = go->GetComponent<MainMenu>()) menu->ChangeOrientation();
    if (engine::GameObject* go = mixer.Get())
        if (auto* page = go->GetComponent<MFGMixer>()) page->ChangeOrientation();
    if (engine::GameObject* go = mfgMenu.Get())
        if (auto* menu = go->GetComponent<MFG_Menu>()) menu->ChangeOrientation();
    if (engine::GameObject* go = screenIntroBG.Get())
        if (auto* bg = go->GetComponent<BgOrientation>()) bg->ChangeOrientation();
    if (LoadingLogo* logo = LoadingLogo::instance()) logo->ChangeOrientation();
    for (const auto& turning : turningLayouts)
        if (TurningLayout* screen = turning.Get()) screen->layout.Apply(isPortrait);
    if (engine::GameObject* go = landscapeBG.Get()) go->SetActive(!isPortrait);
    if (engine::GameObject* go = landscapeSmoke.Get()) go->SetActive(!isPortrait);
    if (engine::GameObject* go = portraitBG.Get()) go->SetActive(isPortrait);
    if (engine::GameObject* go = portraitSmoke.Get()) go->SetActive(isPortrait);
}

}  // namespace virel::admin
