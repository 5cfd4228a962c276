/*
 * Builds the device pages of the admin app as object trees, wiring each page's components to the
 * labels, images and buttons made beside them. BuildDeviceScreens is the only entry point: it runs
 * one builder per page group, then links pages to each other by looking their objects up by name,
 * so those names are part of the wiring. The pages start inactive below the screens object, while
 * the warnings, the side menu and the busy overlay are put on the root, apart from whichever page
 * is open. Pages that turn with the device get two descriptions, either as a second set of objects
 * or as a second placement for the same object. Lists get an inactive template row that their
 * component is handed together with the holder for the rows.
 */
#include "admin/scene/AdminDeviceScreens.h"

#include <string>
#include <tuple>
#include <vector>

#include "admin/device/Calibration.h"
#include "admin/device/DeviceScreens.h"
#include "admin/device/FirmwareVersion.h"
#include "admin/device/HamburgerMenu.h"
#include "admin/device/IntroAnimation.h"
#include "admin/device/LoadingLogo.h"
#include "admin/device/MainMenu.h"
#include "admin/device/Orientation.h"
#include "admin/device/SettingsPage.h"
#include "admin/device/TestDataScreen.h"
#include "admin/mfg/MfgMenu.h"
#include "admin/mfg/MfgMixer.h"
#include "admin/scene/AdminMfgScreens.h"
#include "admin/scene/SceneParts.h"
#include "admin/shell/Binding.h"
#include "admin/widgets/BgOrientation.h"
#include "admin/widgets/OrientedLayout.h"
#include "admin/widgets/QuorvexWidgets.h"
#include "admin/widgets/ScentChannelGridUI.h"
#include "admin/widgets/SmallWidgets.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Clone.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/style/TypeScale.h"
#include "session/status/DeviceStatus.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace scene_parts;

// Gives a page its common frame: background, title and menu toggle. The title takes 56 to 92 from
// the top, which is why the builders place their own content from 94 downward. The page comes back
// inactive, so a builder can add components and fill their fields before the page is first shown.
GameObject* Screen(std::string name, GameObject& screens, const std::string& title) {
    GameObject* screen = Stretched(std::move(name), screens);
    screen->AddComponent<ui::Image>()->color = kBackground;
    TextRow("Title", *screen, 56, 36, title, 24, kText, ui::TextAlignment::MidlineLeft, "Inter-Bold");
    // At y -58 and 32 high the toggle is centred 74 below the top edge, level with the middle of
    // the title row (56 + 36 / 2 = 74).
    GameObject* toggle = TopRightNode("HamburgerMenuButton", *screen, {-16, -58}, {32, 32});
    ButtonOn(*toggle, "", kCard, ui::type::Title);
    // The menu mark: three bars.
    for (int bar = 0; bar < 3; ++bar) {
        GameObject* line = Node("Bar " + std::to_string(bar), *toggle);
        auto& lr = Rect(*line);
        lr.anchorMin = lr.anchorMax = lr.pivot = {0.5f, 0.5f};
        // The offsets come out as 6, 0 and -6, so three bars 2 high stand 4 apart and span 14 of
        // the toggle's 32.
        lr.anchoredPosition = {0, 6.0f - 6.0f * static_cast<float>(bar)};
        lr.sizeDelta = {16, 2};
        // The bars lie over the button's face; with raycastTarget off, a tap on a bar goes to the
        // toggle itself.
        Card(*line, kText, 1)->raycastTarget = false;
    }
    toggle->AddComponent<HamburgerMenuButton>();
    screen->SetActive(false);
    return screen;
}

// A pop-up card in the middle with a title, a message and an OK button.
GameObject* PopUp(std::string name, GameObject& parent, const std::string& title, const std::string& message,
                  const std::string& ok = "OK") {
    // Callers find the parts again by the names Card, Main_Text and Default_Button and use the
    // result mostly without a null test, so renaming one here breaks the pop-ups in BuildIntro.
    // The pop-up is returned inactive and without a click listener; the caller adds what the
    // button does.
    GameObject* dim = Stretched(std::move(name), parent);
    dim->AddComponent<ui::Image>()->color = {0, 0, 0, 0.55f};
    dim->AddComponent<ui::CanvasGroup>();
    GameObject* card = Node("Card", *dim);
    auto& r = Rect(*card);
    // The parts fill the 220 of height from the top: title 20 to 48, message 56 to 146, button 160
    // to 204, with 16 left below. A caller that changes the card's height has to move the button
    // as well.
    r.sizeDelta = {311, 220};
    Card(*card, kCard, 16);
    TextRow("Title", *card, 20, 28, title, ui::type::Title, kText, ui::TextAlignment::Midline, "Inter-Bold");
    TextRow("Main_Text", *card, 56, 90, message, ui::type::Body, kMuted, ui::TextAlignment::Midline);
    ButtonOn(*Row("Default_Button", *card, 160, 44, 24), ok, kAccent);
    dim->SetActive(false);
    return dim;
}

// Makes the full-screen busy view and hands its parts to one LoadingLogo. The mark, the scanning
// ring and the firmware circle share the anchor (0.5, 0.62), so they stay concentric at any screen
// size; their sizes are 120, 168 and 190. Moving one of them means moving the other two. Unlike
// the pages, the overlay is left active when built.
void BuildOverlay(GameObject& root) {
    GameObject* overlay = Stretched("Busy Overlay", root);
    overlay->AddComponent<ui::CanvasGroup>();
    GameObject* bg = Stretched("Background", *overlay);
    bg->AddComponent<ui::Image>()->color = {0.05f, 0.045f, 0.08f, 0.96f};
    auto* bgOrientation = bg->AddComponent<BgOrientation>();
    // A soft glow behind the mark, placed for each orientation.
    GameObject* portrait = Node("Portrait Glow", *bg);
    Rect(*portrait).anchorMin = Rect(*portrait).anchorMax = {0.5f, 0.62f};
    Rect(*portrait).sizeDelta = {300, 300};
    auto* glowP = Card(*portrait, {0.4235f, 0.298f, 0.9608f, 0.12f});
    glowP->shape = ui::RoundedImage::Shape::Circle;
    GameObject* landscape = Node("Landscape Glow", *bg);
    Rect(*landscape).anchorMin = Rect(*landscape).anchorMax = {0.5f, 0.55f};
    Rect(*landscape).sizeDelta = {220, 220};
    auto* glowL = Card(*landscape, {0.4235f, 0.298f, 0.9608f, 0.12f});
    glowL->shape = ui::RoundedImage::Shape::Circle;
    // Both glows are left active here; BgOrientation receives the pair so that it can tell the
    // portrait one from the landscape one.
    bgOrientation->portraitBG = portrait;
    bgOrientation->landscapeBG = landscape;

    GameObject* tri = Node("Qim Triangle", *overlay);
    auto& tr = Rect(*tri);
    tr.anchorMin = tr.anchorMax = {0.5f, 0.62f};
    tr.sizeDelta = {120, 120};
    auto* triImage = tri->AddComponent<ui::RoundedImage>();
    triImage->shape = ui::RoundedImage::Shape::Circle;
    triImage->color = kAccent;
    tri->AddComponent<engine::Animator>();
    tri->AddComponent<ui::CanvasGroup>();
    Text(*Stretched("Mark", *tri), "V", 54, kText, ui::TextAlignment::Midline, "Inter-Bold");

    GameObject* scan = Node("Scanning Circle", *overlay);
    auto& sr = Rect(*scan);
    sr.anchorMin = sr.anchorMax = {0.5f, 0.62f};
    sr.sizeDelta = {168, 168};
    // The indicator's own image is clear; its ring is drawn by a child.
    auto* ring = scan->AddComponent<ui::Image>();
    ring->color = {0, 0, 0, 0};
    // Fill colour clear and strokeOnly set, so the circle shows as an outline 6 wide and the mark
    // inside it stays visible.
    auto* stroke = Card(*Stretched("Ring", *scan), {0, 0, 0, 0});
    stroke->shape = ui::RoundedImage::Shape::Circle;
    stroke->outlineWidth = 6;
    stroke->outlineColor = {0.6f, 0.5f, 1, 0.85f};
    stroke->strokeOnly = true;
    // A bright spot on the ring makes its turn visible.
    GameObject* spot = Node("Spot", *scan);
    auto& spr = Rect(*spot);
    spr.anchorMin = spr.anchorMax = {0.5f, 1};
    // The spot hangs from the top middle of the 168 box, 3 below its edge, which is half the
    // stroke width of 6. It is a child of the turning object, so it travels round with it.
    spr.anchoredPosition = {0, -3};
    spr.sizeDelta = {14, 14};
    Card(*spot, kAccent)->shape = ui::RoundedImage::Shape::Circle;
    scan->AddComponent<ui::CanvasGroup>();
    scan->AddComponent<ScanningRotate>();
    scan->SetActive(false);

    GameObject* circle = Node("Firmware Loading Circle", *overlay);
    auto& cr = Rect(*circle);
    cr.anchorMin = cr.anchorMax = {0.5f, 0.62f};
    cr.sizeDelta = {190, 190};
    auto* fill = circle->AddComponent<ui::Image>();
    fill->type = ui::Image::Type::Filled;
    fill->fillMethod = ui::Image::FillMethod::Radial360;
    // A radial fill of 0 draws nothing, so the circle is empty when first shown and grows with the
    // fraction set on it, 0.5 being half a turn.
    fill->fillAmount = 0;
    fill->color = {0.35f, 0.85f, 0.55f, 1};
    circle->AddComponent<ui::CanvasGroup>();
    circle->SetActive(false);

    GameObject* message = Row("Message", *overlay, 500, 40, 24);
    Text(*message, "WELCOME!", 22, kText, ui::TextAlignment::Midline, "Inter-Bold");
    message->AddComponent<ui::CanvasGroup>();
    GameObject* extra = Row("Extra Message", *overlay, 540, 28, 24);
    Text(*extra, "", ui::type::Body, kMuted, ui::TextAlignment::Midline);

    GameObject* list = Row("Device List", *overlay, 590, 200, 24);
    auto* layout = list->AddComponent<ui::VerticalLayoutGroup>();
    layout->spacing = 8;
    // Rows keep their own height instead of being stretched to share the holder. With rows 48 high
    // and a spacing of 8, three take 3 * 48 + 2 * 8 = 160 of the 200; a fourth would reach 216.
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    // The template is a child of the overlay and not of the list, so the layout group never counts
    // it as a row. Its top of 0 has no meaning for the list, since the layout group places the
    // rows it holds.
    GameObject* row = Row("Device Row", *overlay, 0, 48, 24);
    auto* outline = Card(*row, kCard, 12);
    outline->outlineColor = {0.6f, 0.5f, 1, 0.6f};
    outline->outlineWidth = 2;
    TextRow("Name", *row, 0, 48, "Virel", ui::type::Control, kText, ui::TextAlignment::MidlineLeft)
        ->margin = {16, 0, 0, 0};
    GameObject* connect = Node("Connect", *row);
    auto& br = Rect(*connect);
    br.anchorMin = br.anchorMax = br.pivot = {1, 0.5f};
    br.anchoredPosition = {-8, 0};
    br.sizeDelta = {96, 34};
    ButtonOn(*connect, "Connect", kAccent, ui::type::Compact);
    row->SetActive(false);

    auto* logo = overlay->AddComponent<LoadingLogo>();
    logo->messageTF = message->GetComponent<ui::Label>();
    logo->extraMessageTF = extra->GetComponent<ui::Label>();
    // LoadingLogo gets the clear image on the turning object, not the visible stroke. Colour set
    // through this field therefore does not reach the ring, which belongs to the child.
    logo->scanningCircle = ring;
    logo->qimTriangle = tri;
    logo->firmwareLoadingCircle = fill;
    logo->bg = bg;
    logo->svDeviceListContent = list;
    logo->deviceRowTemplate = row;
}

// Builds the start-up page without the common frame, so it has no title and no menu toggle.
// IntroAnimation owns the flow: each pop-up is a child of this page, is stored in a field of
// intro, and its button calls back into intro. The listeners hold intro as a plain pointer, which
// fits because the buttons lie below the object that carries it.
void BuildIntro(GameObject& screens) {
    GameObject* screen = Stretched("Screen_Intro", screens);
    screen->SetActive(false);
    screen->AddComponent<MyScreen_Intro>();
    auto* intro = screen->AddComponent<IntroAnimation>();
    screen->AddComponent<FirmwareVersion>();
    GameObject* skip = Row("Skip", *screen, 740, 40, 120);
    intro->skipButton = ButtonOn(*skip, "Skip", kCard, ui::type::Body);
    skip->GetComponent<ui::Button>()->onClick.Add(*intro, [intro] { intro->SkipIntro(); });

    GameObject* ble = PopUp("PopUp_TurnOnBle", *screen, "Bluetooth is off", "Switch Bluetooth on to find your Virel.");
    FindNamedComponent<ui::Button>(*ble, "Default_Button")->onClick.Add(*intro, [intro] { intro->HandleOkTurnOnBle(); });
    intro->popUpTurnOnBle = ble;

    // The message starts empty and its label is passed to PopUpLastQim, which is where the text
    // has to come from. The button does not confirm anything: it cancels the connection attempt.
    GameObject* last = PopUp("PopUp_LastQim", *screen, "Connecting", "", "Choose another");
    auto* lastQim = last->AddComponent<PopUpLastQim>();
    lastQim->messageTF = FindNamedComponent<ui::Label>(*last, "Main_Text");
    FindNamedComponent<ui::Button>(*last, "Default_Button")->onClick.Add(*intro, [intro] { intro->CancelLastConnect(); });
    intro->popUpLastQim = last;

    GameObject* several = PopUp("PopUp_MultipleQims", *screen, "Pick your device", "", "Cancel");
    // The rows take the place of the message, so the text is hidden rather than left to lie behind
    // them.
    if (GameObject* text = FindNamed(*several, "Main_Text")) text->SetActive(false);
    GameObject* card = FindNamed(*several, "Card");
    // The taller card keeps the same spacing at its foot: rows from 56 to 256, button from 260 to
    // 304, 16 left of the 320. Four rows of 44 with three gaps of 8 fill the 200 of the holder
    // exactly.
    Rect(*card).sizeDelta = {311, 320};
    GameObject* rows = Row("Rows", *card, 56, 200, 20);
    auto* layout = rows->AddComponent<ui::VerticalLayoutGroup>();
    layout->spacing = 8;
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    // Vertical positions count upward from the top anchor, so a distance of 260 below the card's
    // top is written as -260.
    Rect(*FindNamed(*card, "Default_Button")).anchoredPosition = {0, -260};
    // The template hangs on the card, outside the Rows holder, so the layout group leaves no gap
    // for it. PopUpQimButton is given its label here, before the row becomes the template.
    GameObject* rowTemplate = Row("Qim Row", *card, 0, 44, 20);
    ButtonOn(*rowTemplate, "", kBackground, ui::type::Control);
    auto* rowButton = rowTemplate->AddComponent<PopUpQimButton>();
    rowButton->text = FindNamedComponent<ui::Label>(*rowTemplate, "Label");
    rowTemplate->SetActive(false);
    auto* choice = several->AddComponent<PopUpMultipleQims>();
    choice->buttonHolder = rows;
    choice->buttonTemplate = rowTemplate;
    intro->popUpMultipleQims = several;

    GameObject* wifi = PopUp("PopUp_WifiInfo", *screen, "Wi-Fi for the update", "", "Save and update");
    if (GameObject* text = FindNamed(*wifi, "Main_Text")) text->SetActive(false);
    auto* wifiFields = wifi->AddComponent<WifiInfoPopUp>();
    GameObject* wifiCard = FindNamed(*wifi, "Card");
    // The two fields lie at 60 to 98 and 106 to 144, in the space of the hidden message and above
    // the button at 160. The names are compared as string_view because == on two const char* would
    // compare addresses and not text.
    for (const char* field : {"Ssid", "Password"}) {
        GameObject* f = Row(field, *wifiCard, std::string_view(field) == "Ssid" ? 60 : 106, 38, 24);
        Card(*f, kBackground, 8);
        auto* input = f->AddComponent<ui::InputField>();
        input->textComponent = Text(*Stretched("Text", *f), "", ui::type::Body, kText, ui::TextAlignment::MidlineLeft);
        input->placeholder =
            Text(*Stretched("Placeholder", *f), field == std::string_view("Ssid") ? "Network" : "Password",
                 ui::type::Body, kMuted, ui::TextAlignment::MidlineLeft);
        (std::string_view(field) == "Ssid" ? wifiFields->ssidText : wifiFields->pwText) = input;
    }
    // The order matters: the typed network is saved first, then the pop-up is hidden, and only
    // then does the update sequence start. popUpWifiInfo is read when the button is pressed, not
    // when the page is built, hence the test for null.
    FindNamedComponent<ui::Button>(*wifi, "Default_Button")->onClick.Add(*intro, [intro, wifiFields] {
        wifiFields->SaveWifi();
        if (intro->popUpWifiInfo) intro->popUpWifiInfo->SetActive(false);
        intro->UpdateFirmwareSequence();
    });
    intro->popUpWifiInfo = wifi;

    // The button of this pop-up leads on through intro, so closing it is left to
    // HandleOKUpdateFirmwareCompete and not done by the listener here.
    GameObject* done = PopUp("PopUp_Firmware", *screen, "Firmware update", std::string(IntroAnimation::UpdateSentText));
    FindNamedComponent<ui::Button>(*done, "Default_Button")->onClick.Add(*intro, [intro] { intro->HandleOKUpdateFirmwareCompete(); });
    intro->popUpFirmware = done;
    intro->popUpFirmwareError = PopUp("PopUp_FirmwareError", *screen, "Firmware update", "");
    GameObject* noCartridge = PopUp("PopUp_NoCartridge", *screen, "No cartridge", "Insert a cartridge, then refresh.", "Refresh");
    FindNamedComponent<ui::Button>(*noCartridge, "Default_Button")->onClick.Add(*intro, [intro] { intro->RefreshCartridge(); });
    intro->popUpNoCartridge = noCartridge;
    GameObject* bigSur = PopUp("PopUp_BigSurError", *screen, "Bluetooth problem", "macOS may need Bluetooth switched off and on.", "Open settings");
    FindNamedComponent<ui::Button>(*bigSur, "Default_Button")->onClick.Add(*intro, [intro] { intro->LoadDeviceSettings(); });
    intro->popUpBigSurError = bigSur;
}

// Builds each menu entry twice, once as a full-width row in the portrait holder and once as a cell
// in the landscape holder. Both holders are given to MainMenu and both are left active here, so
// choosing the visible one is not this builder's work.
void BuildMainMenu(GameObject& screens) {
    GameObject* screen = Screen("Screen_Main_Menu", screens, "Device tools");
    TextRow("Subtitle", *screen, 94, 20, "Your Virel, its cartridge and the test pages", ui::type::Compact, kMuted);
    auto* menu = screen->AddComponent<MainMenu>();
    // The link's state beside the menu toggle: the lit picture is the current one.
    auto* images = screen->AddComponent<OnOffAlpha>();
    // The two icons lie 32 apart to the left of the toggle. At y -65 and 18 high they are centred
    // 74 below the top, the same line as the toggle. Each name decides which field of OnOffAlpha
    // its image goes into, so the strings in the list and in the comparison below must agree.
    for (auto [name, icon, color, x] : {std::tuple{"Connection On", "link", Color{0.35f, 0.85f, 0.55f, 1}, -92.0f},
                                        std::tuple{"Connection Off", "close", Color{0.95f, 0.4f, 0.45f, 1}, -60.0f}}) {
        GameObject* go = TopRightNode(name, *screen, {x, -65}, {18, 18});
        auto* image = go->AddComponent<ui::Image>();
        image->sprite = ui::Sprite::Load(std::string("sprites/admin/icons/") + icon);
        image->preserveAspect = true;
        image->color = color;
        image->raycastTarget = false;
        (std::string_view(name) == "Connection On" ? images->onImage : images->offImage) = image;
    }
    menu->connectionImages = images;
    GameObject* portrait = Row("Portrait", *screen, 130, 560, 16);
    menu->portrait = portrait;
    // Landscape: the same entries in two columns below the title.
    GameObject* landscape = Row("Landscape", *screen, 124, 236, 16);
    menu->landscape = landscape;
    int index = 0;
    for (const char* name : {"Connect", "Device_Status", "Scent_Calibration", "Test_Data", "MFG", "Mixer", "Privacy_Policy"}) {
        // Portrait has to come first: index is raised only in the landscape pass, so both copies
        // of an entry are placed with the same number. In portrait the rows are 68 apart and 56
        // high; the seventh, with index 6, runs from 408 to 464.
        for (GameObject* layout : {portrait, landscape}) {
            GameObject* b = layout == portrait ? Row(name, *portrait, 68.0f * static_cast<float>(index), 56, 0)
                                               : Node(name, *landscape);
            if (layout == landscape) {
                // Even indices go to the left half and odd ones to the right. Index 3, for
                // example, gets from = 0.5 and row 3 / 2 = 1, so it is placed at y -60. Seven
                // entries need four rows, and the last ends at 180 + 52 = 232 of the holder's 236.
                const float from = 0.5f * static_cast<float>(index % 2);
                auto& r = Rect(*b);
                r.anchorMin = {from, 1};
                r.anchorMax = {from + 0.5f, 1};
                r.pivot = {0.5f, 1};
                // Each cell is 12 narrower than its half and moved 6 outward. That puts its outer
                // edge flush with the holder and leaves 24 free between the two columns.
                r.anchoredPosition = {index % 2 == 0 ? -6.0f : 6.0f, -60.0f * static_cast<float>(index / 2)};
                r.sizeDelta = {-12, 52};
                ++index;
            }
            auto* button = ButtonOn(*b, "", kCard, ui::type::BodyLarge);
            // Overrides the card colour passed to ButtonOn: these entries are white, which is why
            // the label is set to a near-black just below instead of keeping its light default.
            b->GetComponent<ui::RoundedImage>()->color = {1, 1, 1, 1};
            auto* label = FindNamedComponent<ui::Label>(*b, "Label");
            label->color = {0.11f, 0.1f, 0.15f, 1};
            auto* item = b->AddComponent<MainMenuButton>();
            item->text = label;
            item->internalColor = {1, 0.78f, 0.9f, 1};
            // MainMenu needs the Connect entry by itself, one field for each orientation. Connect
            // and Privacy_Policy stay out of connectionActiveButtons, since they must work without
            // a link; the other five names add two buttons each, ten in all.
            if (std::string_view(name) == "Connect") (layout == portrait ? menu->ConnectBtn_P : menu->ConnectBtn_L) = item;
            // Every device page needs the link; the manufacturing ones write to the device too.
            if (std::string_view(name) != "Connect" && std::string_view(name) != "Privacy_Policy")
                menu->connectionActiveButtons.emplace_back(button);
        }
    }
}

// The scan button is left without a target. BuildDeviceScreens finds it later by the name Scan and
// points it at the intro page, so the name has to match there.
void BuildConnect(GameObject& screens) {
    GameObject* screen = Screen("Screen_Connect", screens, "Connect");
    screen->AddComponent<MyScreen_Connect>();
    TextRow("Hint", *screen, 100, 44, "Keep your Virel close and switched on, then scan.", ui::type::Body, kMuted);
    auto* connect = Row("Scan", *screen, 160, 52)->AddComponent<ConnectButton>();
    ButtonOn(connect->gameObject(), "Scan for devices", kAccent);
}

// Adds a caption and, 18 below it, the value label, and returns only the value. The pair is 42
// high, so callers need at least that much between tops. The caption can be reached again as the
// name plus " Caption", which the landscape part of BuildDeviceStatus depends on. The dots stand
// until a real value is written.
ui::Label* Value(GameObject& parent, const char* name, float top, const char* caption) {
    TextRow(std::string(name) + " Caption", parent, top, 18, caption, ui::type::Detail, kMuted);
    return TextRow(name, parent, top + 18, 24, "...", ui::type::BodyLarge, kText, ui::TextAlignment::MidlineLeft,
                   "Inter-SemiBold");
}

// Portrait and landscape have separate value labels, because the landscape card also shows the
// firmware and device version. Battery, gauges and the refresh line exist once: their rects as
// built are the portrait placement, and page->layout receives the landscape one. The warnings
// pop-up goes to the root, so it does not depend on this page being open.
void BuildDeviceStatus(GameObject& screens, GameObject& root) {
    GameObject* screen = Screen("Screen_Device_Status", screens, "Device status");
    auto* page = screen->AddComponent<MyScreen_Device_Status>();
    GameObject* portrait = Row("Portrait", *screen, 104, 330, 16);
    Card(*portrait, kCard, 16);
    GameObject* p = Row("Values", *portrait, 12, 306, 16);
    page->deviceNameText_p = Value(*p, "Device Name", 0, "DEVICE NAME");
    page->connectionText_p = Value(*p, "Connection", 50, "CONNECTION");
    page->deviceSerialText_p = Value(*p, "Device Serial", 100, "DEVICE SERIAL");
    page->cartridgeSerialText_p = Value(*p, "Cartridge Serial", 150, "CARTRIDGE SERIAL");
    page->scentPackNameText_p = Value(*p, "Scent Pack", 200, "SCENT PACK");
    page->fillDateText_p = Value(*p, "Fill Date", 250, "FILL DATE");
    page->portrait = portrait;

    // Landscape: the values in two columns on the left half, the rest beside them.
    GameObject* landscape = Row("Landscape", *screen, 104, 240, 16);
    RectPlacement::Strip(0, 0.5f, 104, 240, 16).ApplyTo(Rect(*landscape));
    Card(*landscape, kCard, 16);
    GameObject* l = Row("Values", *landscape, 8, 224, 0);
    // The table holds the addresses of the page's fields, so the loop can create each label and
    // store it straight into the right field. The order of the entries is the reading order on
    // screen, left to right and then down.
    const std::pair<engine::Ref<ui::Label>*, std::pair<const char*, const char*>> landscapeValues[] = {
        {&page->deviceNameText, {"Device Name", "DEVICE NAME"}},
        {&page->connectionText, {"Connection", "CONNECTION"}},
        {&page->deviceSerialText, {"Device Serial", "DEVICE SERIAL"}},
        {&page->cartridgeSerialText, {"Cartridge Serial", "CARTRIDGE SERIAL"}},
        {&page->scentPackNameText, {"Scent Pack", "SCENT PACK"}},
        {&page->fillDateText, {"Fill Date", "FILL DATE"}},
        {&page->firmwareVersionText, {"Firmware", "FIRMWARE"}},
        {&page->deviceVersionText, {"Device Version", "DEVICE VERSION"}}};
    for (size_t i = 0; i < std::size(landscapeValues); ++i) {
        const auto& [field, names] = landscapeValues[i];
        // Value makes full-width rows, so caption and value are moved into their half afterwards.
        // For i = 5, the fill date, from is 0.5 and top is 2 * 56 = 112. The last pair starts at
        // 168 and ends at 210, inside the 224 of the holder.
        const float from = i % 2 == 0 ? 0.0f : 0.5f, top = static_cast<float>(i / 2) * 56;
        *field = Value(*l, names.first, top, names.second);
        // The search starts at the landscape holder because the portrait one contains captions
        // with the same names; a search from the page could move the wrong label.
        RectPlacement::Strip(from, from + 0.5f, top, 18, 16).ApplyTo(Rect(*FindNamed(*l, std::string(names.first) + " Caption")));
        RectPlacement::Strip(from, from + 0.5f, top + 18, 24, 16).ApplyTo(Rect((*field)->gameObject()));
    }
    page->landscape = landscape;
    landscape->SetActive(false);

    // In portrait the blocks follow each other down the page: values 104 to 434, battery 448 to
    // 504, gauges 518 to 768, refresh line from 780. A change to one height shifts the rest.
    GameObject* battery = Row("Battery", *screen, 448, 56, 16);
    page->layout.Add(Rect(*battery), RectPlacement::Strip(0.5f, 1, 104, 56, 16));
    Card(*battery, kCard, 16);
    page->batteryText =
        TextRow("Battery Text", *battery, 6, 20, "BATTERY", ui::type::Detail, kMuted, ui::TextAlignment::MidlineLeft);
    GameObject* track = Row("Track", *battery, 30, 14, 16);
    Card(*track, kBackground, 7);
    GameObject* fill = Stretched("Fill", *track);
    auto* bar = fill->AddComponent<ui::Image>();
    bar->type = ui::Image::Type::Filled;
    bar->fillMethod = ui::Image::FillMethod::Horizontal;
    bar->fillAmount = 0;
    page->batteryFill = bar;

    GameObject* tubes = Row("Tubes", *screen, 518, 250, 16);
    page->layout.Add(Rect(*tubes), RectPlacement::Strip(0.5f, 1, 168, 176, 16));
    Card(*tubes, kCard, 16);
    // A gauge per channel the cassette can hold, eight to a row.
    constexpr int kPerRow = 8;
    // The gauge's place in page->tubes is its channel index from 0, while the object's name counts
    // from 1. For i = 9 the column is 1 and the row 1: x 47 and y -130 in portrait, 59 and 92 from
    // the top left in landscape. Eight columns of 39 take 312, and a second row still ends inside
    // the card: 238 of 250 in portrait, 172 of 176 in landscape.
    for (int i = 0; i < MyScreen_Device_Status::kTubeGauges; ++i) {
        GameObject* tube = Node("Tube " + std::to_string(i + 1), *tubes);
        auto& r = Rect(*tube);
        r.anchorMin = r.anchorMax = r.pivot = {0, 1};
        r.anchoredPosition = {8.0f + static_cast<float>(i % kPerRow) * 39, -12.0f - static_cast<float>(i / kPerRow) * 118};
        r.sizeDelta = {39, 108};
        page->layout.Add(r, RectPlacement::TopLeft(20.0f + static_cast<float>(i % kPerRow) * 39,
                                                   8.0f + static_cast<float>(i / kPerRow) * 84, 39, 80));
        GameObject* trackTube = Node("Track", *tube);
        auto& tr = Rect(*trackTube);
        // Track and name are anchored by fractions with no size of their own, so they follow when
        // the layout changes the gauge from 108 to 80 high. The track takes the middle 40 percent
        // of the width and everything above 22 percent; the name has the lowest 20 percent.
        tr.anchorMin = {0.3f, 0.22f};
        tr.anchorMax = {0.7f, 1};
        tr.sizeDelta = {0, 0};
        Card(*trackTube, kBackground, 8);
        GameObject* level = Stretched("Fill", *trackTube);
        auto* levelImage = level->AddComponent<ui::Image>();
        levelImage->type = ui::Image::Type::Filled;
        levelImage->fillMethod = ui::Image::FillMethod::Vertical;
        levelImage->fillAmount = 0;
        GameObject* name = Node("Name", *tube);
        auto& nr = Rect(*name);
        nr.anchorMin = {0, 0};
        nr.anchorMax = {1, 0.2f};
        nr.sizeDelta = {0, 0};
        ui::Label* caption = Text(*name, "...", 10, kMuted, ui::TextAlignment::Midline);
        // A long scent name shrinks to its gauge's width.
        caption->wordWrapping = false;
        caption->enableAutoSizing = true;
        caption->fontSizeMin = 6;
        caption->fontSizeMax = 10;
        page->tubes.emplace_back(tube);
    }
    GameObject* refreshing = Row("Refreshing", *screen, 780, 24, 16);
    page->layout.Add(Rect(*refreshing), RectPlacement::Strip(0, 0.5f, 336, 20, 16));
    page->refreshText = Text(*refreshing, "Refreshing...", ui::type::Detail, kMuted, ui::TextAlignment::Midline);
    refreshing->AddComponent<ui::CanvasGroup>();
    page->refreshing = refreshing;

    // The warnings overlay over the screen stack.
    GameObject* overlay = Stretched("Warnings Overlay", root);
    overlay->AddComponent<ui::Image>()->color = {0, 0, 0, 0.5f};
    GameObject* card = Row("Card", *overlay, 300, 220, 24);
    Card(*card, {0.3f, 0.12f, 0.16f, 1}, 16);
    TextRow("Title", *card, 14, 26, "Warnings", ui::type::Title, kText, ui::TextAlignment::MidlineLeft, "Inter-Bold")
        ->margin = {16, 0, 0, 0};
    GameObject* holder = Row("Messages", *card, 48, 120, 16);
    // Rows of 34 with a spacing of 6 keep their height; three take 114 of the 120.
    auto* layout = holder->AddComponent<ui::VerticalLayoutGroup>();
    layout->spacing = 6;
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    // The template sits on the card beside the holder, so it is not laid out as a message.
    GameObject* rowTemplate = Row("Warning Row", *card, 0, 34, 16);
    TextRow("Text", *rowTemplate, 0, 34, "", ui::type::Compact, kText);
    rowTemplate->SetActive(false);
    auto* warnings = overlay->AddComponent<Warnings>();
    warnings->messageHolder = holder;
    warnings->warningMessageTemplate = rowTemplate;
    ButtonOn(*Row("Close", *card, 172, 36, 16), "Close", kAccent, ui::type::Body)->onClick.Add(*warnings, [warnings] {
        warnings->Close();
    });
    overlay->SetActive(false);
    // The status object has to exist before the pages are built, because this is the one place
    // here where it is given the overlay. Without an instance the overlay is still built and stays
    // hidden.
    if (session::DeviceStatus* status = session::DeviceStatus::instance()) status->warningsOverlay = overlay;
}

// Builds one row per channel, each with a Calibrate component that is tied to its own labels, bar
// and test button. The rows are added to the page in channel order, so the position in
// calibrateComponents equals the channel index.
void BuildCalibration(GameObject& screens) {
    GameObject* screen = Screen("Screen_Scent_Calibration", screens, "Scent calibration");
    auto* page = screen->AddComponent<MyScreen_Scent_Calibration>();
    page->internalApp = true;
    // Landscape: two columns of eight rows, the reset beside the title.
    OrientedLayout& turning = screen->AddComponent<TurningLayout>()->layout;
    Stretched("Test_Animation_Holder", *screen);
    // One compact row per channel of the largest cassette, so all sixteen fit above the reset.
    for (int i = 0; i < session::DeviceStatus::NUM_TUBES; ++i) {
        // In portrait the rows are 36 apart, so row 15 runs from 640 to 673 and clears the reset
        // at 686. In landscape the first eight go left and the rest right: channel 11 gets column
        // 0.5 and a top of 100 + 3 * 31 = 193.
        GameObject* row = Row("Calibrate " + std::to_string(i), *screen, 100.0f + static_cast<float>(i) * 36, 33, 16);
        const float column = static_cast<float>(i / 8) * 0.5f;
        turning.Add(Rect(*row), RectPlacement::Strip(column, column + 0.5f, 100.0f + static_cast<float>(i % 8) * 31, 30, 16));
        Card(*row, kCard, 10);
        auto* widget = row->AddComponent<Calibrate>();
        widget->scentText = TextRow("Scent", *row, 2, 15, std::to_string(i) + "-...", ui::type::Caption, kMuted);
        widget->scentText->margin = {12, 0, 0, 0};
        widget->scrollText =
            TextRow("Percent", *row, 2, 15, "50%", ui::type::Caption, kText, ui::TextAlignment::MidlineRight);
        widget->scrollText->margin = {0, 0, 84, 0};
        GameObject* barObject = Row("Scrollbar", *row, 19, 10, 12);
        // Replaces the symmetric width that Row gave: the bar is 108 shorter than the card and
        // moved 36 to the left, which frees the right side for the test button with its width of
        // 56 and margin of 10. The percent text keeps clear of it with its margin of 84.
        Rect(*barObject).sizeDelta = {-108, 10};
        Rect(*barObject).anchoredPosition = {-36, -19};
        Card(*barObject, kBackground, 8);
        auto* bar = barObject->AddComponent<ui::Scrollbar>();
        GameObject* handle = Node("Handle", *barObject);
        auto* handleImage = handle->AddComponent<ui::Image>();
        handleImage->color = {1, 0.92f, 0.02f, 1};
        widget->scrollHandle = handleImage;
        // The scrollbar places its handle by moving the anchors, so the handle's own size must be
        // 0 for it to cover exactly the span it is given, here 12 percent of the bar.
        Rect(*handle).sizeDelta = {0, 0};
        bar->handleRect = &Rect(*handle);
        bar->SetSize(0.12f);
        // The middle value matches the "50%" written into the label above. It is set without
        // notifying, and the listener is added only afterwards, so building the page never reports
        // a change to the widget.
        bar->SetValueWithoutNotify(0.5f);
        widget->scrollbar = bar;
        bar->onValueChanged.Add(*widget, [widget](float v) { widget->OnChange(v); });
        GameObject* test = Node("Test", *row);
        auto& tr = Rect(*test);
        tr.anchorMin = tr.anchorMax = tr.pivot = {1, 0.5f};
        tr.anchoredPosition = {-10, 0};
        tr.sizeDelta = {56, 27};
        ButtonOn(*test, "Test", kAccent, ui::type::Detail);
        // The test button and the release handler both point to the Calibrate of this same row.
        // The release handler sits on the bar's object, since that is where the pointer events of
        // the bar arrive.
        test->AddComponent<CalibrateTestButton>()->calibrate = widget;
        barObject->AddComponent<CalibrateSnapOnRelease>()->calibrate = widget;
        page->calibrateComponents.emplace_back(row);
    }
    GameObject* reset = Row("Reset", *screen, 686, 44);
    // In landscape the button moves up beside the title, from half the width to 88 percent, which
    // leaves the rest of that line to the menu toggle.
    turning.Add(Rect(*reset), RectPlacement::Strip(0.5f, 0.88f, 50, 40, 8));
    ButtonOn(*reset, "Reset all to 50%", kCard, ui::type::Body)->onClick.Add(*page, [page] { page->Reset(); });
}

// Builds the form for sending a test message. The picker lambda makes each drop-down, the left and
// right lambdas register the landscape places, and the page component receives the controls it
// reads from and the labels it writes to. All objects are first placed for portrait.
void BuildTestData(GameObject& screens) {
    GameObject* screen = Screen("Screen_Test_Data", screens, "Test data");
    auto* page = screen->AddComponent<MyScreen_Test_Data>();
    page->internalApp = true;
    // Landscape: the fields on the left half, the send button and its read-outs on the right.
    OrientedLayout& turning = screen->AddComponent<TurningLayout>()->layout;
    const auto left = [&](GameObject* go, float top, float height) {
        turning.Add(Rect(*go), RectPlacement::Strip(0, 0.5f, top, height, 16));
    };
    const auto right = [&](GameObject* go, float top, float height, float side = 16) {
        turning.Add(Rect(*go), RectPlacement::Strip(0.5f, 1, top, height, side));
    };
    std::vector<GameObject*> lists;
    // From top, the caption takes 18, the field starts at top + 20 with a height of 44, and the
    // list opens at top + 66, 2 below the field. The names derive from the first argument:
    // "Message" gives Message Caption, Message and Message List, and the code after the pickers
    // finds them by these names.
    const auto picker = [&](const char* name, float top, const char* caption) {
        TextRow(std::string(name) + " Caption", *screen, top, 18, caption, ui::type::Detail, kMuted);
        GameObject* field = Row(name, *screen, top + 20, 44);
        ButtonOn(*field, "", kCard, ui::type::Body);
        auto* selection = field->AddComponent<Quorvex_DropDown::DropDownSelection>();
        selection->selectedTF = FindNamedComponent<ui::Label>(*field, "Label");
        GameObject* list = Row(std::string(name) + " List", *screen, top + 66, 320);
        // Subtracting top makes each landscape list end at 348 wherever its field is: the message
        // list is 182 high from 166, the channel list 112 high from 236.
        left(list, top + 66, 348 - top - 66);
        Card(*list, kCard, 12);
        auto* drop = list->AddComponent<Quorvex_DropDown::DropDown>();
        // A scroll view whose content grows with its items, one under another from the top.
        GameObject* scroll = Stretched("Scroll", *list);
        GameObject* viewport = Stretched("Viewport", *scroll);
        Rect(*viewport).SetOffsetMin({0, 6});
        Rect(*viewport).SetOffsetMax({0, -6});
        viewport->AddComponent<ui::RectMask>();
        // The clear image paints nothing but gives the viewport a graphic for the pointer to hit,
        // so a drag that starts between the items still scrolls.
        viewport->AddComponent<ui::Image>()->color = {0, 0, 0, 0};
        GameObject* holder = Row("Content", *viewport, 0, 0, 0);
        auto* items = holder->AddComponent<ui::VerticalLayoutGroup>();
        items->childForceExpandHeight = false;
        items->spacing = 2;
        // The content starts with no height and takes the sum its items ask for. Eleven items need
        // 11 * 28 + 10 * 2 = 328, more than the 308 visible in portrait, so the list scrolls; ten
        // need 298 and fit.
        holder->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
        auto* view = scroll->AddComponent<ui::ScrollRect>();
        view->content = &Rect(*holder);
        view->viewport = &Rect(*viewport);
        view->horizontal = false;
        view->movementType = ui::ScrollRect::MovementType::Clamped;
        // Unlike the other templates, this one lies inside the holder that is laid out. It must
        // stay inactive there, because layout groups skip inactive children and an active one
        // would show as an empty first item.
        GameObject* buttonTemplate = Row("Item", *holder, 0, 28, 8);
        // The list lays its items out one under another, each at its own height.
        buttonTemplate->AddComponent<ui::LayoutElement>()->preferredHeightValue = 28;
        ButtonOn(*buttonTemplate, "", kCard, ui::type::Detail);
        buttonTemplate->AddComponent<Quorvex_DropDown::DropDownButton>()->buttonTF =
            FindNamedComponent<ui::Label>(*buttonTemplate, "Label");
        buttonTemplate->SetActive(false);
        drop->buttonHolder = holder;
        drop->buttonTemplate = buttonTemplate;
        list->SetActive(false);
        selection->dropDown = list;
        // Kept so that the lists can be raised at the end. Siblings made later are drawn above
        // earlier ones, so without that step the value field and the send button would cover an
        // open list.
        lists.push_back(list);
        return field;
    };
    page->messageSelectButton = picker("Message", 100, "MESSAGE TYPE");
    page->tubeSelectButton = picker("Channel", 170, "CHANNEL");
    for (const char* name : {"Message Caption", "Channel Caption"}) {
        GameObject* caption = FindNamed(*screen, name);
        // The top is read back from the portrait position, where y is negative: -100 becomes 100.
        // This works only while the rect still has its portrait values, so it has to happen before
        // a landscape placement is applied.
        left(caption, Rect(*caption).anchoredPosition.y * -1, 18);
    }
    left(FindNamed(*screen, "Message"), 120, 44);
    left(FindNamed(*screen, "Channel"), 190, 44);
    // The arrow binds tighter than the ampersand, so this passes the address of the object that
    // owns the new label.
    left(&TextRow("Value Caption", *screen, 240, 18, "VALUE", ui::type::Detail, kMuted)->gameObject(), 240, 18);
    GameObject* input = Row("Value", *screen, 260, 44);
    left(input, 260, 44);
    Card(*input, kCard, 12);
    auto* field = input->AddComponent<ui::InputField>();
    field->textComponent =
        Text(*Stretched("Text", *input), "", ui::type::Control, kText, ui::TextAlignment::MidlineLeft);
    field->placeholder = Text(*Stretched("Placeholder", *input), "Name or frequency", ui::type::Control, kMuted,
                              ui::TextAlignment::MidlineLeft);
    page->inputText = field;
    GameObject* send = Row("Send", *screen, 320, 48);
    // In landscape the send button is level with the message field at 120, and the three read-outs
    // follow at 176, 200 and 224, each 20 high.
    right(send, 120, 44);
    ButtonOn(*send, "Send", kAccent)->onClick.Add(*page, [page] { page->SendTestData(); });
    page->sentText = TextRow("Sent", *screen, 384, 20, "", ui::type::Compact, kMuted);
    page->resultText = TextRow("Result", *screen, 408, 20, "", ui::type::Compact, kText);
    page->readableResultText = TextRow("Readable", *screen, 432, 20, "", ui::type::Compact, kMuted);
    right(&page->sentText->gameObject(), 176, 20);
    right(&page->resultText->gameObject(), 200, 20);
    right(&page->readableResultText->gameObject(), 224, 20);
    // The frame-rate read-out, shown and hidden by its button.
    GameObject* fpsButton = Row("FPS Button", *screen, 470, 36, 120);
    right(fpsButton, 262, 36, 60);
    ButtonOn(*fpsButton, "", kCard, ui::type::Compact);
    // The display sits on the page and writes into the label of the button, so the button doubles
    // as the read-out and has no fixed caption.
    auto* fps = screen->AddComponent<FPSDisplay>();
    fps->fpsText = FindNamedComponent<ui::Label>(*fpsButton, "Label");
    fpsButton->AddComponent<FPSDisplayButton>();
    // An open list lies over the rows under its field.
    for (GameObject* list : lists) list->transform().SetAsLastSibling();
}

// Screen returns both pages inactive, so internalApp is set before either is first shown. The
// manufacturing page gets its content from BuildManufacturingPages; the mixer page gets only the
// common frame and its component.
void BuildManufacturing(GameObject& screens) {
    GameObject* mfg = Screen("Screen_MFG", screens, "Manufacturing");
    mfg->AddComponent<MyScreen_MFG>()->internalApp = true;
    BuildManufacturingPages(*mfg);
    GameObject* mixer = Screen("Screen_Mixer", screens, "Mixer");
    mixer->AddComponent<MyScreen_Mixer>()->internalApp = true;
}

// Builds the side menu: a dimming block over the whole screen and, after it, the panel, so the
// panel is drawn above the block and its entries can be tapped. The panel hangs on the right edge
// at full height and starts at the closed position that HamburgerMenu defines.
void BuildHamburger(GameObject& root) {
    GameObject* menuRoot = Stretched("Hamburger_Menu", root);
    GameObject* block = Stretched("Block", *menuRoot);
    block->AddComponent<ui::Image>()->color = {0, 0, 0, 0.4f};
    block->SetActive(false);
    GameObject* panel = Node("Panel", *menuRoot);
    auto& pr = Rect(*panel);
    pr.anchorMin = {1, 0};
    pr.anchorMax = {1, 1};
    pr.pivot = {1, 0.5f};
    pr.sizeDelta = {240, 0};
    pr.anchoredPosition = {HamburgerMenu::ClosedX, 0};
    panel->AddComponent<ui::Image>()->color = kCard;
    GameObject* buttons = Row("Buttons", *panel, 100, 400, 16);
    float top = 0;
    auto* menu = menuRoot->AddComponent<HamburgerMenu>();
    // The names serve as identifiers for HamburgerButton and must be kept as they are spelled; the
    // visible labels start empty. Six entries 58 apart run from 0 to 338, inside the 400 of the
    // holder.
    for (std::string_view name : {std::string_view("BACK"), HamburgerMenu::BackToApp, std::string_view("Main Menu"),
                                  std::string_view("UPDATE"), std::string_view("DEBUG"), std::string_view("CLOSE")}) {
        GameObject* entry = Row(std::string(name), *buttons, top, 48, 0);
        top += 58;
        ButtonOn(*entry, "", kBackground, ui::type::Control);
        auto* button = entry->AddComponent<HamburgerButton>();
        button->buttonName = std::string(name);
        button->text = FindNamedComponent<ui::Label>(*entry, "Label");
        if (name == "DEBUG") menu->debugButton = entry;
    }
    menu->menu = &pr;
    menu->buttons = buttons;
    menu->blockButton = block;
    // A tap beside the panel lands on the block and toggles the menu. The block starts inactive,
    // since it would otherwise cover the pages and catch their taps while the menu is closed.
    block->AddComponent<ui::Button>()->onClick.Add(*menu, [menu] { menu->Toggle(); });
}

// Extends the authored settings page rather than building its own. If the page or the row that
// serves as the pattern is absent, nothing is added and the function returns. It has to run after
// BuildMainMenu, because the new row is pointed at that page by name.
void BuildSettingsTools(GameObject& root) {
    GameObject* settings = FindNamed(root, "Settings");
    GameObject* privacy = settings ? FindNamed(*settings, "OpenResetModalButton") : nullptr;
    if (!settings || !privacy) return;
    // The two rows follow the authored ones, the version line under them.
    const float below = Rect(*privacy).anchoredPosition.y;
    // Copying the authored row gives the new ones its look and size. With that row at y -400, for
    // example, the copies go to -464 and -528 and the version line to -596.
    GameObject* tools = engine::Instantiate(privacy, &settings->transform());
    tools->SetName("DeviceToolsButton");
    Rect(*tools).anchoredPosition = {0, below - 64};
    if (auto* label = FindNamedComponent<ui::Label>(*tools, "Label")) label->text = "Device tools";
    if (GameObject* version = FindNamed(*settings, "VersionText")) Rect(*version).anchoredPosition = {0, below - 196};
    auto* connect = tools->AddComponent<ConnectButton>();
    connect->screenToLoad = FindNamed(root, "Screen_Main_Menu");

    GameObject* debugButton = engine::Instantiate(privacy, &settings->transform());
    debugButton->SetName("ScentDebugButton");
    Rect(*debugButton).anchoredPosition = {0, below - 128};
    if (auto* label = FindNamedComponent<ui::Label>(*debugButton, "Label")) label->text = "Scent channels";

    GameObject* panel = Stretched("ScentDebugPanel", *settings);
    panel->AddComponent<ui::Image>()->color = kBackground;
    TextRow("Title", *panel, 56, 36, "Scent channels", 24, kText, ui::TextAlignment::MidlineLeft, "Inter-Bold");
    GameObject* gridObject = Node("Scent Channel Grid", *panel);
    auto& gr = Rect(*gridObject);
    gr.anchorMin = {0, 0};
    gr.anchorMax = {1, 1};
    // Between the title and the app's footer.
    gr.sizeDelta = {0, -200};
    // With stretched anchors, 200 less height and a shift of 10 upward leave 90 free at the top
    // and 110 at the bottom.
    gr.anchoredPosition = {0, 10};
    // The grid is switched off while its fields are filled and on again only once the slider
    // template is set, so whatever it does on becoming active finds complete values. Keep new
    // assignments between the two calls.
    gridObject->SetActive(false);
    auto* grid = gridObject->AddComponent<ScentChannelGridUI>();
    grid->spacingMultiplier = 1.5f;
    grid->nameFontSize = 13;
    grid->indexLabelFontSize = 11;
    grid->channelNameHeight = 22;
    grid->footerHeight = 70;
    grid->footerPosY = 8;
    grid->exitButtonSize = {72, 32};
    grid->exitButtonOffset = {12, 8};
    grid->exitTarget = panel;
    grid->extraTopPadding = 48;
    GameObject* footer = Node("Intensity Template", *panel);
    Card(*footer, kCard, 12);
    // The text takes 6 to 26 and the slider 36 to 56, both within the footerHeight of 70 given to
    // the grid above. The template carries no size of its own here.
    TextRow("Tube Name Text", *footer, 6, 20, "", ui::type::Compact, kMuted)->margin = {12, 0, 0, 0};
    GameObject* sliderObject = Row("Slider", *footer, 36, 20, 12);
    Card(*sliderObject, kBackground, 10);
    auto* slider = sliderObject->AddComponent<ui::Slider>();
    GameObject* sliderFill = Stretched("Fill", *sliderObject);
    Card(*sliderFill, kAccent, 10);
    slider->fillRect = &Rect(*sliderFill);
    footer->SetActive(false);
    grid->globalIntensitySliderTemplate = footer;
    gridObject->SetActive(true);
    panel->SetActive(false);

    auto* page = settings->AddComponent<SettingsPage>();
    page->ScentDebugPanel = panel;
    // The button component comes from the copied row, so the authored row must have a ui::Button;
    // the pointer is used without a test.
    debugButton->GetComponent<ui::Button>()->onClick.Add(*page, [page] { page->OpenScentDebugPanel(); });
}

}  // namespace

// Expects the described tree below root to exist already, with screens as the holder of the pages.
// The builders come first and the lookups by name after them, as a lookup can only find what has
// been built.
void BuildDeviceScreens(GameObject& root, GameObject& screens) {
    BuildIntro(screens);
    BuildMainMenu(screens);
    BuildConnect(screens);
    BuildDeviceStatus(screens, root);
    BuildCalibration(screens);
    BuildTestData(screens);
    BuildManufacturing(screens);
    BuildSettingsTools(root);
    // Closes the link that BuildConnect left open: scanning leads to the intro page, which runs
    // the connection flow.
    if (GameObject* connect = FindNamed(screens, "Scan"))
        if (auto* button = connect->GetComponent<ConnectButton>()) button->screenToLoad = FindNamed(screens, "Screen_Intro");
    // Orientation sits on the holder of the pages, not on one page, and is given the objects it
    // has to turn. Both pages in the loop below had their TurningLayout added by their builders.
    auto* orientation = screens.AddComponent<Orientation>();
    orientation->deviceScreen = FindNamed(screens, "Screen_Device_Status");
    orientation->mainMenuScreen = FindNamed(screens, "Screen_Main_Menu");
    for (const char* name : {"Screen_Scent_Calibration", "Screen_Test_Data"})
        if (GameObject* screen = FindNamed(screens, name)) orientation->turningLayouts.emplace_back(screen->GetComponent<TurningLayout>());
    // The manufacturing menu is optional here; without it these two fields keep their defaults.
    // The mixer meant is the page in the menu's own list that carries an MFGMixer, not
    // Screen_Mixer. The loop does not stop at a match, so with several the last one is kept.
    if (GameObject* mfgMenu = FindNamed(screens, MFG_Menu::ObjectName)) {
        orientation->mfgMenu = mfgMenu;
        if (auto* menu = mfgMenu->GetComponent<MFG_Menu>())
            for (const auto& page : menu->mfgScreens)
                if (page && page->GetComponent<MFGMixer>()) orientation->mixer = page;
    }
    // These two come last on the root because later siblings are drawn on top: the side menu lies
    // above the pages and the warnings, and the busy overlay above everything built before it.
    BuildHamburger(root);
    BuildOverlay(root);
}

}  // namespace virel::admin
