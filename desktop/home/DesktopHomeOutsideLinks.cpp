/*
 * Finds the home screen's links, attaches the caller's click handlers to them and opens the
 * destinations. Bind stores what it finds in refs_, and WireButtons then subscribes to those
 * buttons, so Bind must run first: a button not yet in refs_ gets no listener. A click goes out to
 * the home screen through Handlers, and the home screen comes back through one of the Open
 * methods. Both steps can run again, because found links are kept, the support buttons are
 * collected afresh and earlier listeners are dropped.
 */
#include "desktop/home/DesktopHomeOutsideLinks.h"

#include "desktop/home/DesktopHomeSceneParts.h"
#include "desktop/home/DesktopHomeScreenController.h"
#include "platform/engine/Log.h"
#include "platform/ui/graphics/Image.h"
#include "services/links/VirelExternalLinks.h"
#include "views/scentlab/ViewSearch.h"

namespace virel::desktop {

using engine::GameObject;
using Home = DesktopHomeScreenController;
using services::VirelExternalLinks;
namespace parts = home_parts;

void DesktopHomeOutsideLinks::Bind() {
    GameObject& home = home_.gameObject();
    std::vector<std::string> missing;
    if (!refs_.scentScienceLearnMoreButton)
        if (GameObject* go = parts::At(home, home_.scentScienceLearnMorePath))
            refs_.scentScienceLearnMoreButton = parts::Ensure<ui::Button>(*go);
    // The configured path is tried first and the built-in one second, so a scene with an outdated
    // setting still gets its footer. If both fail, the log names the configured path.
    if (!refs_.odorframeFooterButton) {
        GameObject* go = parts::At(home, home_.odorframeFooterPath);
        if (!go) go = parts::At(home, DefaultFooterPath);
        if (go)
            refs_.odorframeFooterButton = parts::Ensure<ui::Button>(*go);
        else
            missing.push_back(home_.odorframeFooterPath);
    }
    // Without the home menu's link, the Scent Lab's copy of it becomes a transparent button with a
    // widened hit area.
    if (!refs_.scentScienceLearnMoreButton)
        if (GameObject* labRight = parts::At(home, home_.scentLabRightColumnRootPath))
            if (GameObject* link = views::FindDescendantContaining(*labRight, "Link Learn More about Scent Scie")) {
                ui::Image* image = parts::MakeHitImage(*link);
                // Negative padding grows the area that takes the pointer: a link of 100 by 20
                // reacts over 120 by 40.
                image->raycastPadding = {-10, -10, -10, -10};
                ui::Button* button = parts::Ensure<ui::Button>(*link);
                // The target graphic is the faint hit image, not the visible text, so state
                // feedback on it is switched off.
                button->transition = ui::Selectable::Transition::None;
                button->navigation = ui::Selectable::NavigationMode::None;
                button->targetGraphic = image;
                refs_.scentScienceLearnMoreButton = button;
            }
    // Checked after the Scent Lab fallback, so the link counts as missing when neither place has
    // it.
    if (!refs_.scentScienceLearnMoreButton) missing.push_back(home_.scentScienceLearnMorePath);

    // AllNamed returns the same buttons on a second bind; without clearing, each would be listed
    // twice and one click would run its handler twice.
    refs_.contactSupportButtons.clear();
    // The search starts at the scene's root, so support buttons outside the home screen are found
    // too.
    for (GameObject* go : parts::AllNamed(home_.transform().root()->gameObject(), Home::ContactSupportButtonName))
        refs_.contactSupportButtons.emplace_back(parts::Ensure<ui::Button>(*go));

    // The first bind sets the flag even when nothing was missing, so later binds stay silent.
    if (missingLogged_) return;
    missingLogged_ = true;
    for (const std::string& path : missing)
        engine::Debug::LogWarning("[DesktopHomeScreenController] Outside link not found: '" + path + "'.", &home_);
}

void DesktopHomeOutsideLinks::WireButtons(const Handlers& handlers) {
    // Drops the listeners of an earlier wiring, so a click runs its handler once however often
    // this is called.
    clicks_.Clear();
    const auto wire = [this](ui::Button* button, const std::function<void()>& handler) {
        if (button) clicks_.Add(button->onClick.Subscribe(home_, handler));
    };
    if (ui::Button* link = refs_.scentScienceLearnMoreButton.Get()) {
        // A button without a target graphic takes the first one found on or below it.
        if (!link->targetGraphic) link->targetGraphic = link->gameObject().GetComponentInChildren<ui::Graphic>(true);
        wire(link, handlers.scentScience);
    }
    if (ui::Button* footer = refs_.odorframeFooterButton.Get()) {
        if (!footer->targetGraphic)
            footer->targetGraphic = footer->gameObject().GetComponentInChildren<ui::Graphic>(true);
        footer->transition = ui::Selectable::Transition::None;
        wire(footer, handlers.footer);
    }
    for (auto& b : refs_.contactSupportButtons) wire(b.Get(), handlers.contactSupport);
}

void DesktopHomeOutsideLinks::Open(const std::string& url, std::string_view warning) const {
    // A false result goes to the log with the caller's text; the user sees no message from here.
    if (!VirelExternalLinks::TryOpenUrl(url))
        engine::Debug::LogWarning("[DesktopHomeScreenController] " + std::string(warning), &home_);
}

void DesktopHomeOutsideLinks::OpenScentScienceNews() const {
    Open(VirelExternalLinks::ScentScienceNewsUrl(), "Scent Science news destination is not configured.");
}
void DesktopHomeOutsideLinks::OpenFooterPage() const {
    Open(VirelExternalLinks::OdorframeUrl(), "Odorframe destination is not configured.");
}
void DesktopHomeOutsideLinks::OpenSupportMail() const {
    Open(VirelExternalLinks::SupportEmailUrl(), "Support email destination is not configured.");
}

}  // namespace virel::desktop
