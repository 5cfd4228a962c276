/*
 * Runs the left menu of the desktop home screen: it finds or builds the scene objects the tabs
 * need, then shows the chosen tab by recolouring the buttons and switching the content roots.
 * Awake fills the empty references, prepares the backgrounds, subscribes the clicks and ends by
 * selecting My Device. Clicks and notification routes meet in SelectTab, which stores the tab
 * before it applies visuals and roots. Requests for a Preferences section first make sure that the
 * page root exists, because a selection can switch just the roots already referenced. A host that
 * searches the scene, shared by the tabs components, passes the notification routes in.
 */
#include "desktop/home/DesktopMainMenuTabsController.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "notifications/flows/VirelNotificationFlowHosts.h"
#include "platform/engine/HierarchyRevision.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/rect/RectTransform.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::desktop {

using engine::GameObject;
using Tabs = DesktopMainMenuTabsController;
namespace text = engine::text;

namespace {

constexpr std::string_view kLogPrefix = "[DesktopMainMenuTabsController] ";

// The notification layer asks the first tabs component of the scene, whichever that is now.
class FirstTabsHost final : public notifications::VirelDesktopNotificationHost {
public:
    bool IsActiveAndEnabledInHierarchy() const override {
        Tabs* tabs = First();
        return tabs && tabs->isActiveAndEnabled() && tabs->gameObject().activeInHierarchy();
    }
    // With no tabs component the route counts as not handled. Unlike the query above, this does
    // not ask whether the tabs are active.
    bool TryOpenDesktopNotificationRoute(std::string_view route) override {
        Tabs* tabs = First();
        return tabs && tabs->TryOpenDesktopNotificationRoute(route);
    }

private:
    // The toast presenter asks four times a second; the scene is searched again only when its shape
    // changed or the tabs found are on their way out.
    Tabs* First() const {
        Tabs* cached = first_.Get();
        // An empty result is cached as well: while the revision stays the same, a scene without
        // tabs answers null with no new search.
        if (searchedAt_ == engine::HierarchyRevision() && (!cached || !cached->gameObject().destroyPending()))
            return cached;
        // Cleared first, so a search that finds nothing returns null and not the tabs that are
        // being destroyed.
        first_ = nullptr;
        for (Tabs* tabs : engine::FindObjectsOfType<Tabs>(true))
            if (!tabs->gameObject().destroyPending()) {
                first_ = tabs;
                break;
            }
        searchedAt_ = engine::HierarchyRevision();
        return first_.Get();
    }

    mutable engine::Ref<Tabs> first_;
    // The largest 64-bit value stands for "not searched yet"; starting at a real revision could
    // make the first call take the empty reference for an answer.
    mutable uint64_t searchedAt_ = ~uint64_t{0};
};

// Looks one level down and compares the whole name with case. The first child in sibling order
// wins, and null means no match.
GameObject* DirectChild(GameObject& parent, std::string_view name) {
    for (int i = 0; i < parent.transform().childCount(); ++i)
        if (GameObject& child = parent.transform().GetChild(i)->gameObject(); child.name() == name) return &child;
    return nullptr;
}

// The first image below root (root's own excluded) whose name contains the fragment, with case.
ui::Image* ImageBelowContaining(GameObject& root, std::string_view fragment) {
    ui::Image* found = nullptr;
    root.VisitSubtree(true, [&](GameObject& go) {
        // A matching object without an image leaves found at null, so the walk goes on to the next
        // match instead of ending empty-handed.
        if (&go != &root && go.name().find(fragment) != std::string::npos) found = go.GetComponent<ui::Image>();
        return found == nullptr;
    });
    return found;
}

ui::Label* FirstLabelBelow(GameObject& root) {
    ui::Label* found = nullptr;
    root.VisitSubtree(true, [&](GameObject& go) {
        // Root is skipped so that a label on the button object itself is not taken for its
        // caption.
        if (&go != &root) found = go.GetComponent<ui::Label>();
        return found == nullptr;
    });
    return found;
}

// Matches fragments anywhere in the name, ignoring case, so an object called "Main left side
// panel" counts as navigation.
bool NameIsLeftNavigation(std::string_view name) {
    for (std::string_view fragment :
         {"Content / Left Side", "Home Screen Menu Navigation", "Below Divider", "Left Side", "Menu Navigation"})
        if (text::ContainsIgnoreCase(name, fragment)) return true;
    return false;
}

// Accepts null, which lets callers pass references that were never found, and leaves an object
// alone when its own flag already has the wanted value.
void SetActive(GameObject* object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

}  // namespace

// The result points at this component's own reference fields, so writing through it assigns them.
// It must not outlive the component. Preferences doubles as the fallback for a value outside the
// enum, which keeps the return defined.
Tabs::Tab Tabs::TabOf(TabId id) {
    switch (id) {
    case TabId::MyDevice:
        return {&myDeviceButton, &myDeviceIcon, &myDeviceLabel, &myDeviceSelectedDecoration, &myDeviceBackground};
    case TabId::ScentLab:
        return {&scentLabButton, &scentLabIcon, &scentLabLabel, &scentLabSelectedDecoration, &scentLabBackground};
    case TabId::BrowseGames:
        return {&browseGamesButton, &browseGamesIcon, &browseGamesLabel, &browseGamesSelectedDecoration,
                &browseGamesBackground};
    case TabId::Preferences:
        break;
    }
    return {&preferencesButton, &preferencesIcon, &preferencesLabel, &preferencesSelectedDecoration,
            &preferencesBackground};
}

GameObject* Tabs::HomeScreen() const {
    // The home screen is an ancestor in the designed scene; a tabs object elsewhere finds it by name.
    for (engine::Transform* t = &transform(); t; t = t->parent())
        if (t->gameObject().name() == HomeScreenName) return &t->gameObject();
    return GameObject::Find(HomeScreenName);
}

// Returns the object at a path below the home screen, or null when the home screen or the path is
// missing or a step of the path is switched off. With no home screen found is null too, so the
// loop ends before it touches home.
GameObject* Tabs::ActiveBelowHome(std::string_view path) const {
    GameObject* home = HomeScreen();
    engine::Transform* found = home ? home->transform().Find(path) : nullptr;
    // Active below the home screen: the tabs wake while the home screen itself is being switched on.
    for (engine::Transform* t = found; t && t != &home->transform(); t = t->parent())
        if (!t->gameObject().activeSelf()) return nullptr;
    return found ? &found->gameObject() : nullptr;
}

// Fills just the references that are still empty, so those set beforehand win. Order matters:
// icons, labels and decorations are searched below the buttons, and the Preferences root comes
// last because its parent is derived from the two content roots.
void Tabs::AutoAssignReferences() {
    // Indexed by the TabId value, so the names must stay in the order of the enum.
    static constexpr std::string_view kButtonNames[] = {"btn - Button My Device", "btn - Button Scent Lab",
                                                        "btn - Button Browse Games", "btn - Button Preferences"};
    for (int i = 0; i < 4; ++i) {
        Tab tab = TabOf(static_cast<TabId>(i));
        if (!*tab.button)
            if (GameObject* child = DirectChild(gameObject(), kButtonNames[i]))
                *tab.button = child->GetComponent<ui::Button>();
    }
    // The Preferences button need not be a child of this object, so it alone gets a search through
    // the whole tree.
    if (!preferencesButton) preferencesButton = FindPreferencesButtonInScene();

    for (int i = 0; i < 4; ++i) {
        const auto id = static_cast<TabId>(i);
        Tab tab = TabOf(id);
        ui::Button* button = tab.button->Get();
        if (!button) continue;
        GameObject& go = button->gameObject();
        if (!*tab.icon) {
            ui::Image* icon = nullptr;
            switch (id) {
            case TabId::MyDevice:
            case TabId::ScentLab: icon = ImageBelowContaining(go, "img - Icon"); break;
            case TabId::BrowseGames: icon = ImageBelowContaining(go, "sports_esports"); break;
            case TabId::Preferences:
                icon = ImageBelowContaining(go, "settings");
                // "Icon" is the looser fragment and is tried second, so an image named for
                // settings is preferred over one that merely has Icon in its name.
                if (!icon) icon = ImageBelowContaining(go, "Icon");
                break;
            }
            *tab.icon = icon;
        }
        if (!*tab.label) *tab.label = FirstLabelBelow(go);
        // The other two tabs show a decoration only if one was assigned beforehand.
        if ((id == TabId::MyDevice || id == TabId::Preferences) && !*tab.decoration)
            *tab.decoration = DirectChild(go, "img - Button Decorative Shape");
    }

    // A root that is switched off at this moment stays unassigned, and ApplyContentRoots then
    // passes over it.
    if (!homeScreenMenuRoot) homeScreenMenuRoot = ActiveBelowHome(std::string(MainContentPath) + "/" + std::string(HomeMenuName));
    if (!scentLabScreenCardsRoot)
        scentLabScreenCardsRoot = ActiveBelowHome(std::string(MainContentPath) + "/" + std::string(ScentLabCardsName));
    EnsurePreferencesRoot();
}

// Collects the buttons that look like the Preferences entry, by name or by caption, from the whole
// tree this object belongs to. One with a left-navigation ancestor is preferred; failing that the
// first in walk order is used, and null means there was none.
ui::Button* Tabs::FindPreferencesButtonInScene() const {
    std::vector<ui::Button*> candidates;
    transform().root()->gameObject().VisitSubtree(true, [&](GameObject& go) {
        auto* button = go.GetComponent<ui::Button>();
        if (!button) return true;
        for (engine::Transform* t = &go.transform(); t; t = t->parent())  // never inside the page itself
            if (text::ContainsIgnoreCase(t->gameObject().name(), PreferencesRootName)) return true;
        const std::string& name = go.name();
        // Rejected before the caption is read, so a button named "App Preferences Tab" is not
        // taken even if its label says Preferences.
        if (text::ContainsIgnoreCase(name, "App Preferences") || text::ContainsIgnoreCase(name, "Device Settings"))
            return true;
        bool matches = text::EqualsIgnoreCase(name, "btn - Button Preferences") ||
                       text::EqualsIgnoreCase(name, "Button Preferences") || text::EqualsIgnoreCase(name, "Preferences");
        // The caption must equal the word once trimmed: " preferences " matches, "Open
        // Preferences" does not.
        if (!matches)
            go.VisitSubtree(true, [&](GameObject& below) {
                if (auto* label = below.GetComponent<ui::Label>(); label && text::EqualsIgnoreCase(text::Trim(label->text), "Preferences"))
                    matches = true;
                return !matches;
            });
        if (matches) candidates.push_back(button);
        return true;
    });
    // The walk up starts at the button itself, so its own name can also mark it as navigation.
    for (ui::Button* candidate : candidates)
        for (engine::Transform* t = &candidate->transform(); t; t = t->parent())
            if (NameIsLeftNavigation(t->gameObject().name())) return candidate;
    return candidates.empty() ? nullptr : candidates.front();
}

// Gives each tab that has a button an image to colour, adding one where it is missing. Must run
// after the buttons are assigned and before the first SelectTab, since ApplyTabVisuals colours
// through the references stored here.
void Tabs::ApplyTabBackgrounds() {
    backgroundTemplate.Reset();
    for (int i = 0; i < 4; ++i) {
        Tab tab = TabOf(static_cast<TabId>(i));
        ui::Button* button = tab.button->Get();
        if (!button) continue;
        auto* image = button->gameObject().GetComponent<ui::Image>();
        if (!image) image = button->gameObject().AddComponent<ui::Image>();
        *tab.background = image;
        // The first tab with a button becomes the template and keeps its own image settings. The
        // later ones are set to a plain stretched image and copy its raycast flag.
        if (!backgroundTemplate) {
            backgroundTemplate = image;
            continue;
        }
        image->type = ui::Image::Type::Simple;
        image->preserveAspect = false;
        image->raycastTarget = backgroundTemplate->raycastTarget;
    }
}

// Parts that were never found are skipped, so a tab without an icon or decoration still gets its
// other colours.
void Tabs::ApplyTabVisuals(TabId chosen) {
    for (int i = 0; i < 4; ++i) {
        const bool selected = static_cast<TabId>(i) == chosen;
        Tab tab = TabOf(static_cast<TabId>(i));
        if (ui::Image* background = tab.background->Get())
            background->color = selected ? selectedBackgroundColor : unselectedBackgroundColor;
        const engine::Color foreground = selected ? selectedForegroundColor : unselectedForegroundColor;
        if (ui::Graphic* icon = tab.icon->Get()) icon->color = foreground;
        if (ui::Label* label = tab.label->Get()) label->color = foreground;
        SetActive(tab.decoration->Get(), selected);
    }
}

void Tabs::ApplyContentRoots(TabId tab) {
    // Done before the early return, so the Preferences page also closes when Browse Games leaves
    // the other roots as the previous tab had them.
    SetActive(preferencesRoot.Get(), tab == TabId::Preferences);
    if (tab == TabId::BrowseGames && !browseGamesUsesHomeMenu) return;
    const bool home = tab == TabId::MyDevice || tab == TabId::BrowseGames;
    SetActive(homeScreenMenuRoot.Get(), home);
    SetActive(scentLabScreenCardsRoot.Get(), tab == TabId::ScentLab);
}

// Does not skip a tab that is already selected: choosing it again reapplies colours and roots,
// which picks up references assigned since.
void Tabs::SelectTab(TabId tab) {
    selectedTab_ = tab;
    ApplyTabVisuals(tab);
    ApplyContentRoots(tab);
}

// Can be called repeatedly. A root that exists gets its rectangle reset and a controller if it has
// none; otherwise one is built beside the home menu, else beside the scent-lab cards, else under
// the main content object. With none of these it logs a warning and preferencesRoot stays empty.
void Tabs::EnsurePreferencesRoot() {
    if (!preferencesRoot) preferencesRoot = ActiveBelowHome(std::string(MainContentPath) + "/" + std::string(PreferencesRootName));
    auto applyRect = [](GameObject& root) {
        ui::RectTransform* rect = ui::RectTransform::Of(root);
        if (!rect) rect = root.AddComponent<ui::RectTransform>();
        // Anchors and pivot share the top-left corner, so the page starts 72 below the parent's
        // top and ends at 72 + 828 = 900.
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
        rect->anchoredPosition = {0, -72};
        rect->sizeDelta = {1176, 828};
        root.transform().localScale = {1, 1, 1};
    };
    if (GameObject* root = preferencesRoot.Get()) {
        applyRect(*root);
        if (!root->GetComponent<DesktopPreferencesController>()) root->AddComponent<DesktopPreferencesController>();
        return;
    }
    GameObject* parent = nullptr;
    if (GameObject* menu = homeScreenMenuRoot.Get(); menu && menu->transform().parent())
        parent = &menu->transform().parent()->gameObject();
    else if (GameObject* cards = scentLabScreenCardsRoot.Get(); cards && cards->transform().parent())
        parent = &cards->transform().parent()->gameObject();
    else
        parent = ActiveBelowHome(MainContentPath);
    if (!parent) {
        engine::Debug::LogWarning(std::string(kLogPrefix) +
                                      "Unable to create Preferences root because the desktop main content root was "
                                      "not found.",
                                  this);
        return;
    }
    ui::RectTransform* rect = ui::RectTransform::Create(std::string(PreferencesRootName), ui::RectTransform::Of(*parent));
    // A parent without a RectTransform gives Create a null parent, so the new object is attached
    // through the plain transform afterwards.
    if (!ui::RectTransform::Of(*parent)) rect->transform().SetParent(&parent->transform());
    GameObject& root = rect->gameObject();
    applyRect(root);
    preferencesRoot = &root;
    root.AddComponent<DesktopPreferencesController>();
    // Starts hidden; the SelectTab that follows in Awake and PreparePreferences decides whether it
    // shows.
    root.SetActive(false);
}

DesktopPreferencesController* Tabs::Preferences() const {
    GameObject* root = preferencesRoot.Get();
    return root ? root->GetComponent<DesktopPreferencesController>() : nullptr;
}

// The root is ensured before the selection, as ApplyContentRoots cannot switch on a root that does
// not exist yet. The tab is selected even when null is returned.
DesktopPreferencesController* Tabs::PreparePreferences() {
    EnsurePreferencesRoot();
    SelectTab(TabId::Preferences);
    return Preferences();
}

// This and the other void openers drop the section request when there is no page, though the
// Preferences tab stays selected.
void Tabs::ShowPreferencesDeviceSettings() {
    if (auto* page = PreparePreferences()) page->ShowDeviceSettingsTop();
}
void Tabs::ShowPreferencesConnectivitySection() {
    if (auto* page = PreparePreferences()) page->ShowConnectivitySection();
}
void Tabs::ShowPreferencesFirmwareSection(const std::string& statusMessage, bool isWarning,
                                          const std::string& verifiedFirmwareVersion) {
    if (auto* page = PreparePreferences()) page->ShowFirmwareSectionAfterUpdate(statusMessage, isWarning, verifiedFirmwareVersion);
}
void Tabs::ShowPreferencesCalibrationSection(const std::string& statusMessage, bool isWarning) {
    if (auto* page = PreparePreferences()) page->ShowCalibrationSection(statusMessage, isWarning);
}
void Tabs::ShowPreferencesAppPreferences() {
    if (auto* page = PreparePreferences()) page->ShowAppPreferencesTop();
}
// Reports whether the page was there to show the section, which the notification route passes on.
bool Tabs::ShowPreferencesFeedbackSection() {
    auto* page = PreparePreferences();
    if (!page) return false;
    page->ShowFeedbackSection();
    return true;
}

// Returns false for a blank or unknown route and leaves the selection unchanged. For a known one
// the result is true, except that feedback also depends on the page being available.
bool Tabs::TryOpenDesktopNotificationRoute(std::string_view route) {
    if (text::IsBlank(route)) return false;
    const std::string normalized = notifications::VirelNotificationFlowHosts::NormalizeRoute(route);
    if (normalized == "home") {
        SelectTab(TabId::MyDevice);
    } else if (normalized == "scent_lab") {
        SelectTab(TabId::ScentLab);
    } else if (normalized == "preferences") {
        EnsurePreferencesRoot();
        // Opens the page without asking for a section, unlike the longer preferences routes.
        SelectTab(TabId::Preferences);
    } else if (normalized == "preferences/device_settings" || normalized == "preferences/device_settings/firmware") {
        ShowPreferencesDeviceSettings();
    } else if (normalized == "preferences/app_preferences") {
        ShowPreferencesAppPreferences();
    } else if (normalized == "preferences/feedback") {
        return ShowPreferencesFeedbackSection();
    } else {
        return false;
    }
    return true;
}

void Tabs::Awake() {
    session::VirelPreferencesService::EnsureInstance();
    AutoAssignReferences();
    ApplyTabBackgrounds();
    // Guards against subscribing twice, which would run each handler two times per click. A button
    // that is missing now is not subscribed later, because the flag is set regardless.
    if (!listenersBound) {
        if (ui::Button* b = myDeviceButton.Get()) tabClicks_.Add(b->onClick.Subscribe(*this, [this] { OnMyDeviceClicked(); }));
        if (ui::Button* b = scentLabButton.Get()) tabClicks_.Add(b->onClick.Subscribe(*this, [this] { OnScentLabClicked(); }));
        if (ui::Button* b = preferencesButton.Get())
            tabClicks_.Add(b->onClick.Subscribe(*this, [this] { OnPreferencesClicked(); }));
        listenersBound = true;
    }
    // One host serves several tabs components, since it looks up the current one itself; a host
    // already installed is left in place.
    if (!notifications::VirelNotificationFlowHosts::Desktop())
        notifications::VirelNotificationFlowHosts::InstallDesktop(std::make_shared<FirstTabsHost>());
    SelectTab(TabId::MyDevice);
}

void Tabs::OnDestroy() {
    tabClicks_.Clear();
    listenersBound = false;
    bool another = false;
    // Tabs that are being destroyed do not count as a successor, because the host would pass over
    // them as well.
    for (Tabs* tabs : engine::FindObjectsOfType<Tabs>(true)) another = another || (tabs != this && !tabs->gameObject().destroyPending());
    // The cast limits the removal to the host type installed by Awake, so a different host stays.
    // With two tabs components, destroying one keeps the host, which then finds the other.
    if (!another && dynamic_cast<FirstTabsHost*>(notifications::VirelNotificationFlowHosts::Desktop()))
        notifications::VirelNotificationFlowHosts::InstallDesktop(nullptr);
}

}  // namespace virel::desktop
