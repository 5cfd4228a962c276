#pragma once
// The home screen's ways out of the app: the scent-science "Learn more" link (or the Scent Lab's
// copy of it made clickable), the footer link to the scent-technology page and every Contact
// Support button in the scene, each opening its page or a new mail. Owns those buttons.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"

namespace virel::desktop {

class DesktopHomeScreenController;

class DesktopHomeOutsideLinks {
public:
    static constexpr std::string_view DefaultFooterPath =
        "Container Home Screen UI/Content Home Screen UI/Content Left Side Home Screen Me/DFR";

    // What the links do when clicked; the home screen decides.
    struct Handlers {
        std::function<void()> scentScience, footer, contactSupport;
    };

    // home is the home screen: its settings give the paths, and it owns the listeners and is the
    // context of the log lines.
    explicit DesktopHomeOutsideLinks(const DesktopHomeScreenController& home) : home_(home) {}
    DesktopHomeOutsideLinks(const DesktopHomeOutsideLinks&) = delete;
    DesktopHomeOutsideLinks& operator=(const DesktopHomeOutsideLinks&) = delete;

    // Finds the links still missing and every Contact Support button afresh; a link not found is
    // logged once, at the first bind.
    void Bind();
    void WireButtons(const Handlers& handlers);

    // Each warns when its destination is not configured.
    void OpenScentScienceNews() const;
    void OpenFooterPage() const;
    void OpenSupportMail() const;

private:
    struct References {
        engine::Ref<ui::Button> scentScienceLearnMoreButton, odorframeFooterButton;
        std::vector<engine::Ref<ui::Button>> contactSupportButtons;
    };

    void Open(const std::string& url, std::string_view warning) const;

    const DesktopHomeScreenController& home_;
    References refs_;
    bool missingLogged_ = false;
    engine::SubscriptionGroup clicks_;
};

}  // namespace virel::desktop
