/*
 * Builds the object tree of the manufacturing screen: a menu with five tabs and five pages, put
 * together from scene_parts helpers and wired to their components. Each page builder places its
 * objects for portrait, then registers a second rectangle for landscape in the layout of that
 * page's own component, while the tabs use the menu's layout. Pages are created inactive and
 * handed to the menu in tab order, together with the page and tab to start with. Button handlers
 * capture component pointers by value, because they run long after the builders have returned.
 */
#include "admin/scene/AdminMfgScreens.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "admin/mfg/MfgChannelPages.h"
#include "admin/mfg/MfgGeneral.h"
#include "admin/mfg/MfgMenu.h"
#include "admin/mfg/PieMixer.h"
#include "admin/mfg/MfgScentNames.h"
#include "admin/scene/AdminEditorPanels.h"
#include "admin/scene/SceneParts.h"
#include "admin/shell/NoticePopUp.h"
#include "admin/shell/Binding.h"
#include "admin/widgets/OrientedLayout.h"
#include "admin/widgets/QuorvexWidgets.h"
#include "platform/ui/style/TypeScale.h"

namespace virel::admin {
namespace {
using namespace scene_parts;

// A page is its parent's height less this value and sits on the parent's bottom edge, so its top
// ends up exactly this far below the parent's top.
constexpr float kPageTop = 150;
// In landscape the menu buttons sit beside the title, and the pages start right below it.
constexpr float kLandscapePageTop = 104;

// The values run anchor min, anchor max, pivot, position, size delta, scale, and the other braced
// placements here use the same order. With a parent 375 high the page becomes 375 - 104 = 271
// high.
RectPlacement PageLandscape() { return {{0, 0}, {1, 1}, {0.5f, 0}, {0, 0}, {0, -kLandscapePageTop}, {1, 1, 1}}; }

// Anchored at the middle of the given side of its parent (x 0 left, 1 right), vertically centred.
RectPlacement Beside(float side, float x, float width, float height) {
    // The pivot is on the same side as the anchors, so x is the distance from that side to the
    // object's own edge. On the right side a negative x moves the object inwards.
    return {{side, 0.5f}, {side, 0.5f}, {side, 0.5f}, {x, 0}, {width, height}, {1, 1, 1}};
}

// Registers the landscape rectangle for one object. A null object is skipped silently, so if a
// lookup by name passed in here yields null, that object gets no landscape placement and nothing
// reports it.
void Turn(OrientedLayout& layout, GameObject* go, const RectPlacement& landscape) {
    if (go) layout.Add(Rect(*go), landscape);
}

// A caption over a value; the value's object carries the field's name.
GameObject* Captioned(GameObject& parent, const char* name, float top, const char* caption) {
    // The caption object is named after the field plus " Caption"; BuildGeneral finds it again by
    // that name for landscape. Caption and value together take 20 + 38 = 58 units, which leaves a
    // gap of 6 in the 64 unit steps used there.
    TextRow(std::string(name) + " Caption", parent, top, 18, caption, ui::type::Detail, kMuted);
    return Row(name, parent, top + 20, 38, 16);
}

ui::Label* ValueLabel(GameObject& parent, const char* name, float top, const char* caption) {
    return Text(*Captioned(parent, name, top, caption), "...", ui::type::BodyLarge, kText,
                ui::TextAlignment::MidlineLeft, "Inter-SemiBold");
}

// The same input is reachable in two ways: through the MfgGeneral_UI on its row and through the
// pointer returned here, which BuildGeneral stores in MfgGeneral.
ui::InputField* ValueInput(GameObject& parent, const char* name, float top, const char* caption) {
    GameObject* row = Captioned(parent, name, top, caption);
    ui::InputField* input = InputOn(*row, caption, ui::type::Control);
    auto* value = row->AddComponent<MfgGeneral_UI>();
    value->valueTF = input;
    return input;
}

// Stretches over the menu with the pivot on the bottom edge, so the negative size delta takes
// height away from the top alone. The page starts inactive; whatever shows it has to activate it.
GameObject* Page(const char* name, GameObject& menu) {
    GameObject* page = Node(name, menu);
    auto& r = Rect(*page);
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0};
    r.sizeDelta = {0, -kPageTop};
    page->SetActive(false);
    return page;
}

// In portrait the six fields step by 64 from 12, so the last begins at 332 and its value ends at
// 332 + 20 + 38 = 390, inside the card's 404. Adding a field means raising the card height and
// moving both buttons, and extending the landscape table below as well.
GameObject* BuildGeneral(GameObject& menu) {
    GameObject* page = Page("General", menu);
    GameObject* card = Row("Card", *page, 0, 404, 16);
    Card(*card, kCard, 16);
    auto* general = page->AddComponent<MfgGeneral>();
    general->deviceNameTF = ValueLabel(*card, "deviceNameTF", 12, "DEVICE NAME");
    general->firmwareVersionTF = ValueLabel(*card, "firmwareVersionTF", 76, "FIRMWARE VERSION");
    general->qimSerialTF = ValueInput(*card, "qimSerialTF", 140, "DEVICE SERIAL");
    general->deviceVersionTF = ValueInput(*card, "deviceVersionTF", 204, "HARDWARE VERSION");
    general->cartridgeSerialTF = ValueInput(*card, "cartridgeSerialTF", 268, "CARTRIDGE SERIAL");
    general->catridgeFillDateTF = ValueInput(*card, "catridgeFillDateTF", 332, "CARTRIDGE FILL DATE");
    ButtonOn(*Row("SubmitButton", *page, 420, 48), "Submit", kAccent)->onClick.Add(*general, [general] { general->Submit(); });
    // The factory values replace every channel's: the user says so first.
    const engine::Ref<MfgGeneral> target(general);
    ButtonOn(*Row("SetDefaultsButton", *page, 480, 48), "Set defaults", kCard)->onClick.Add(*general, [target] {
        NoticePopUp::Confirm("Set factory defaults?",
                             "Every channel of the cassette gets the factory values; what it holds now is replaced.",
                             "Set defaults", [target] {
                                 // The answer comes after the click handler has returned, so the
                                 // callback carries a Ref instead of the raw pointer and tests it
                                 // before the call.
                                 if (target) target->SetDefaults();
                             });
    });

    // Landscape: the fields in two columns of three, the buttons side by side below them.
    OrientedLayout& layout = general->layout;
    Turn(layout, page, PageLandscape());
    // Three fields per column end at 12 + 2 * 64 + 58 = 198, just inside this height of 200. The
    // buttons then start at 212.
    Turn(layout, card, RectPlacement::Strip(0, 1, 0, 200, 16));
    // These names must match the ones given to ValueLabel and ValueInput above, and their order
    // decides the cell: i / 3 is the column and i % 3 the line. For i = 4, deviceVersionTF, that
    // gives from = 0.5 and top = 76, with the caption at 76 and the value at 96.
    const char* fields[] = {"deviceNameTF", "firmwareVersionTF", "qimSerialTF", "deviceVersionTF", "cartridgeSerialTF", "catridgeFillDateTF"};
    for (int i = 0; i < 6; ++i) {
        const float from = static_cast<float>(i / 3) * 0.5f, top = 12 + 64.0f * static_cast<float>(i % 3);
        Turn(layout, FindNamed(*card, std::string(fields[i]) + " Caption"), RectPlacement::Strip(from, from + 0.5f, top, 18, 16));
        Turn(layout, FindNamed(*card, fields[i]), RectPlacement::Strip(from, from + 0.5f, top + 20, 38, 16));
    }
    Turn(layout, FindNamed(*page, "SubmitButton"), RectPlacement::Strip(0, 0.5f, 212, 44, 16));
    Turn(layout, FindNamed(*page, "SetDefaultsButton"), RectPlacement::Strip(0.5f, 1, 212, 44, 16));
    return page;
}

// Sizes the rows, the wedges, the colour table and the numbered scent pack. It has to stay even
// for landscape: with 17, LandscapeRow would put channel 16 in a third column, outside the parent.
// The list from DefaultChannelScents has its own length and does not follow this constant.
constexpr int kChannels = 16;
constexpr float kRowHeight = 31;
constexpr float kRowStep = 33;
// Landscape: two columns of eight channel rows below a top line of controls.
constexpr float kLandscapeRowHeight = 25;
constexpr float kLandscapeRowStep = 27;
// The controls on the top line are 36 high in landscape, which leaves 8 units above the first row.
constexpr float kLandscapeRowsTop = 44;

RectPlacement LandscapeRow(int channel) {
    const int column = channel / (kChannels / 2), line = channel % (kChannels / 2);
    const float from = 0.5f * static_cast<float>(column);
    return {{from, 1}, {from + 0.5f, 1}, {0.5f, 1}, {column == 0 ? -4.0f : 4.0f, -kLandscapeRowStep * static_cast<float>(line)},
            {-8, kLandscapeRowHeight}, {1, 1, 1}};
}
// The height is 27 * 16 / 2 = 216, eight row steps, so the rows take 44 to 260 of the page.
RectPlacement LandscapeRows() { return RectPlacement::Strip(0, 1, kLandscapeRowsTop, kLandscapeRowStep * kChannels / 2, 16); }
// A text strip across a row.
RectPlacement LandscapeRowText() { return RectPlacement::Strip(0, 1, 0, kLandscapeRowHeight, 16); }

// The single value for all rows, the rows below it and the submit button.
template <class Row_, class Page_>
Page_* BuildValuePage(GameObject& page, const char* unit) {
    // Page_ has to offer defaultValue, tMaxTList, layout, SetDefault and Submit, and Row_ has to
    // offer tube, scentName and valueTF. The two types share no interface here; a missing member
    // shows up as a compile error where the template is used.
    auto* values = page.AddComponent<Page_>();
    GameObject* all = Row("Default", page, 0, 40, 16);
    GameObject* field = Node("defaultValue", *all);
    auto& fr = Rect(*field);
    fr.anchorMin = {0, 0};
    fr.anchorMax = {1, 1};
    fr.pivot = {0, 0.5f};
    // With the pivot at the left edge, the 118 units come off the right side: 110 for the "Set
    // all" button and 8 for the gap.
    fr.sizeDelta = {-118, 0};
    fr.anchoredPosition = {0, 0};
    values->defaultValue = InputOn(*field, std::string("One ") + unit + " for every channel");
    GameObject* set = Node("SetDefaultButton", *all);
    auto& sr = Rect(*set);
    sr.anchorMin = sr.anchorMax = sr.pivot = {1, 0.5f};
    sr.sizeDelta = {110, 40};
    ButtonOn(*set, "Set all", kCard, ui::type::Compact)->onClick.Add(*values, [values] { values->SetDefault(); });
    GameObject* rows = Row("Rows", page, 50, kRowStep * kChannels, 16);
    for (int i = 0; i < kChannels; ++i) {
        GameObject* row = Row(std::string(page.GetName()) + "_Row_" + std::to_string(i), *rows, kRowStep * static_cast<float>(i),
                              kRowHeight, 0);
        Card(*row, kCard, 8);
        auto* ui = row->AddComponent<Row_>();
        // Zero-based channel number, equal to the row's index in tMaxTList because the rows are
        // appended in loop order.
        ui->tube = i;
        // The number and the scent name both span the whole row and are kept apart by their left
        // margins, 10 and 40. That is why one full-width landscape strip serves both labels
        // without overlapping them.
        TextRow("Channel", *row, 0, kRowHeight, std::to_string(i), ui::type::Detail, kMuted)->margin = {10, 0, 0, 0};
        ui->scentName = TextRow("scentName", *row, 0, kRowHeight, "...", ui::type::Compact, kText);
        ui->scentName->margin = {40, 0, 0, 0};
        GameObject* value = Node("valueTF", *row);
        auto& vr = Rect(*value);
        vr.anchorMin = vr.anchorMax = vr.pivot = {1, 0.5f};
        vr.anchoredPosition = {-4, 0};
        vr.sizeDelta = {130, kRowHeight - 6};
        ui->valueTF = InputOn(*value, unit, ui::type::Compact);
        values->tMaxTList.emplace_back(row);
        Turn(values->layout, row, LandscapeRow(i));
        Turn(values->layout, FindNamed(*row, "Channel"), LandscapeRowText());
        Turn(values->layout, FindNamed(*row, "scentName"), LandscapeRowText());
        Turn(values->layout, value, Beside(1, -4, 130, kLandscapeRowHeight - 4));
    }
    GameObject* submit = Row("SubmitButton", page, 50 + kRowStep * kChannels + 8, 44);
    ButtonOn(*submit, "Submit", kAccent)->onClick.Add(*values, [values] { values->Submit(); });
    Turn(values->layout, &page, PageLandscape());
    // In landscape the submit button moves up from below the rows to share the top line: the value
    // and its button get the left 62 percent, submit the rest.
    Turn(values->layout, all, RectPlacement::Strip(0, 0.62f, 0, 36, 16));
    Turn(values->layout, set, Beside(1, 0, 110, 36));
    Turn(values->layout, submit, RectPlacement::Strip(0.62f, 1, 0, 36, 16));
    Turn(values->layout, rows, LandscapeRows());
    return values;
}

GameObject* BuildFrequency(GameObject& menu) {
    GameObject* page = Page("Frequency", menu);
    auto* frequency = BuildValuePage<MfgFrequency_UI, MfgFrequency>(*page, "Hz");
    // The field called scents receives the object holding all the rows, not a list of scents. The
    // block built next fills the same rectangle as those rows in both orientations and starts
    // inactive, so rows and block are meant to be shown in turn.
    frequency->scents = FindNamed(*page, "Rows");
    // The single-value view: only the value above, for the whole cartridge.
    GameObject* block = Row("Block", *page, 50, kRowStep * kChannels, 16);
    Card(*block, kCard, 12);
    TextRow("Hint", *block, 16, 40, "Set all writes the value above to every channel.", ui::type::Compact, kMuted,
            ui::TextAlignment::Midline);
    block->SetActive(false);
    frequency->block = block;
    Turn(frequency->layout, block, LandscapeRows());
    return page;
}

GameObject* BuildMaxT(GameObject& menu) {
    GameObject* page = Page("MaxT", menu);
    BuildValuePage<MfgMaxT_UI, MfgMaxT>(*page, "T-max-T");
    return page;
}

GameObject* BuildScents(GameObject& menu) {
    GameObject* page = Page("Scents", menu);
    auto* scents = page->AddComponent<MfgScentNames>();
    ScentPack starter{"Starter Pack", {}};
    for (const char* name : DefaultChannelScents()) starter.scents.emplace_back(name);
    ScentPack numbered{"Default", {}};
    // The names count from 1 while the rows below are labelled from 0, so "Scent 1" is at index 0
    // of the pack and "Scent 16" at index 15.
    for (int i = 0; i < kChannels; ++i) numbered.scents.push_back("Scent " + std::to_string(i + 1));
    scents->scentPackList = {starter, numbered};

    GameObject* pick = Node("scentPackSelectButton", *page);
    auto& pr = Rect(*pick);
    pr.anchorMin = pr.anchorMax = pr.pivot = {0, 1};
    pr.anchoredPosition = {16, 0};
    pr.sizeDelta = {166, 40};
    ButtonOn(*pick, "", kCard, ui::type::Compact);
    auto* selection = pick->AddComponent<Quorvex_DropDown::DropDownSelection>();
    // The label is looked up by name beneath the button, so this has to come after ButtonOn.
    selection->selectedTF = FindNamedComponent<ui::Label>(*pick, "Label");
    scents->scentPackSelectButton = pick;
    GameObject* custom = Node("customScentPackInput", *page);
    auto& cr = Rect(*custom);
    cr.anchorMin = cr.anchorMax = cr.pivot = {1, 1};
    cr.anchoredPosition = {-16, 0};
    // On a page 375 wide the two top controls take 16 to 182 and 190 to 359, leaving 8 between
    // them. The landscape placement at x = 190 keeps that same gap.
    cr.sizeDelta = {169, 40};
    scents->customScentPackInput = InputOn(*custom, "Custom pack name", ui::type::Compact);
    // The component pointer is used without a test, so InputOn must already have given this object
    // its RoundedImage.
    custom->GetComponent<ui::RoundedImage>()->color = kCard;

    GameObject* rows = Row("Rows", *page, 50, kRowStep * kChannels, 16);
    for (int i = 0; i < kChannels; ++i) {
        GameObject* row = Row("Scents_Row_" + std::to_string(i), *rows, kRowStep * static_cast<float>(i), kRowHeight, 0);
        Card(*row, kCard, 8);
        auto* ui = row->AddComponent<MfgScentName_UI>();
        ui->tube = i;
        ui->tubeNumTF = TextRow("tubeNumTF", *row, 0, kRowHeight, "# " + std::to_string(i), ui::type::Detail, kMuted);
        ui->tubeNumTF->margin = {10, 0, 0, 0};
        GameObject* name = Node("scentNameTF", *row);
        auto& nr = Rect(*name);
        nr.anchorMin = nr.anchorMax = nr.pivot = {0, 0.5f};
        nr.anchoredPosition = {52, 0};
        nr.sizeDelta = {142, kRowHeight - 6};
        ui->scentNameTF = InputOn(*name, "Scent name", ui::type::Compact);
        GameObject* track = Node("Track", *row);
        auto& tr = Rect(*track);
        tr.anchorMin = tr.anchorMax = tr.pivot = {1, 0.5f};
        // In a row 343 wide the track covers 203 to 283. The name field ends before it at 52 + 142
        // = 194, and the burst count has the space to its right. The track needs no landscape
        // rectangle: it hangs on the right edge, vertically centred, and its height of 10 fits the
        // lower row too.
        tr.anchoredPosition = {-60, 0};
        tr.sizeDelta = {80, 10};
        Card(*track, kBackground, 5);
        auto* fill = Stretched("fill", *track)->AddComponent<ui::Image>();
        fill->type = ui::Image::Type::Filled;
        fill->fillMethod = ui::Image::FillMethod::Horizontal;
        fill->fillAmount = 0;
        ui->fill = fill;
        ui->burstCountTF = TextRow("burstCountTF", *row, 0, kRowHeight, "...", ui::type::Detail, kMuted,
                                   ui::TextAlignment::MidlineRight);
        ui->burstCountTF->margin = {0, 0, 8, 0};
        scents->scentList.emplace_back(row);
        Turn(scents->layout, row, LandscapeRow(i));
        Turn(scents->layout, FindNamed(*row, "tubeNumTF"), LandscapeRowText());
        Turn(scents->layout, name, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {52, 0}, {142, kLandscapeRowHeight - 4}, {1, 1, 1}});
        Turn(scents->layout, FindNamed(*row, "burstCountTF"), LandscapeRowText());
    }
    GameObject* bottom = Row("Bottom", *page, 50 + kRowStep * kChannels + 8, 44, 16);
    GameObject* reset = Node("ResetBurstsButton", *bottom);
    auto& rr = Rect(*reset);
    rr.anchorMin = rr.anchorMax = rr.pivot = {0, 0.5f};
    rr.sizeDelta = {166, 44};
    ButtonOn(*reset, "Reset bursts", kCard, ui::type::Compact)->onClick.Add(*scents, [scents] {
        scents->ToggleBursts();
    });
    GameObject* submit = Node("SubmitButton", *bottom);
    auto& sr = Rect(*submit);
    sr.anchorMin = sr.anchorMax = sr.pivot = {1, 0.5f};
    sr.sizeDelta = {169, 44};
    ButtonOn(*submit, "Submit", kAccent)->onClick.Add(*scents, [scents] { scents->Submit(); });

    // Landscape: the pack controls and the buttons on one line above two columns of rows.
    OrientedLayout& layout = scents->layout;
    Turn(layout, page, PageLandscape());
    Turn(layout, pick, RectPlacement::TopLeft(16, 0, 166, 36));
    Turn(layout, custom, RectPlacement::TopLeft(190, 0, 169, 36));
    Turn(layout, rows, LandscapeRows());
    // The right edge is 16 from the page's right and the width is the page's less 391, so the left
    // edge is at 375, 16 past the custom pack input ending at 359. The two buttons need 166 + 169
    // = 335 units, so they begin to overlap on a page narrower than 726.
    Turn(layout, bottom, {{0, 1}, {1, 1}, {1, 1}, {-16, 0}, {-391, 36}, {1, 1, 1}});
    Turn(layout, reset, Beside(0, 0, 166, 36));
    Turn(layout, submit, Beside(1, 0, 169, 36));
    return page;
}

// Indexed by channel and used for both the pie wedge and the mixer row, so that a channel has the
// same colour in both places.
const Color kSliceColors[kChannels] = {
    {0.86f, 0.16f, 0.35f, 1}, {0.16f, 0.78f, 0.55f, 1}, {0.59f, 0.43f, 0.82f, 1}, {0.12f, 0.47f, 0.78f, 1},
    {0.12f, 0.43f, 0.24f, 1}, {0.98f, 0.71f, 0.12f, 1}, {0.94f, 0.86f, 0.67f, 1}, {0.43f, 0.43f, 0.43f, 1},
    {0.43f, 0.27f, 0.16f, 1}, {0.47f, 0.63f, 0.75f, 1}, {0.63f, 0.39f, 0.24f, 1}, {0.98f, 0.96f, 0.86f, 1},
    {0.78f, 0.16f, 0.16f, 1}, {0.47f, 0.24f, 0.12f, 1}, {0.35f, 0.75f, 0.24f, 1}, {0.9f, 0.55f, 0.16f, 1},
};

// One wedge is a sixteenth of a full turn, 22.5 degrees. The fill origin is the same for all
// wedges, so the direction a wedge points in comes entirely from the rotation of its object.
ui::Image* Wedge(GameObject& go, Color color) {
    auto* image = go.AddComponent<ui::Image>();
    image->type = ui::Image::Type::Filled;
    image->fillMethod = ui::Image::FillMethod::Radial360;
    image->fillOrigin = 2;
    image->fillAmount = 1.0f / kChannels;
    image->color = color;
    return image;
}

// The pie: sixteen wedges about its centre, laid out in the slices' own units (a slice reaches 347
// from the centre) and scaled down to fit.
GameObject* BuildPie(GameObject& parent, PieMixer*& pie) {
    GameObject* holder = Node("Pie", parent);
    auto& hr = Rect(*holder);
    hr.anchorMin = hr.anchorMax = {0.5f, 1};
    hr.pivot = {0.5f, 0.5f};
    // The holder is 700 units scaled by 0.4, so it shows 280 across and spans 10 to 290 below the
    // page's top, level with the scaler. The shift of 14 to the left makes room for that scaler.
    hr.anchoredPosition = {-14, -150};
    hr.sizeDelta = {700, 700};
    holder->transform().localScale = {0.4f, 0.4f, 1};
    Card(*Stretched("Backdrop", *holder), kCard, 0)->shape = ui::RoundedImage::Shape::Circle;
    GameObject* slices = Stretched("Slices", *holder);
    for (int i = 0; i < kChannels; ++i) {
        GameObject* s = Node(std::string(Slice::NamePrefix) + std::to_string(i), *slices);
        Rect(*s).sizeDelta = {694, 694};
        // Slice 4 is turned by -90 degrees. The fill and the two overlays are children of the
        // slice and inherit its turn, so they cover the same 22.5 degrees without being rotated
        // themselves.
        s->transform().localRotation = engine::Quaternion::Euler(0, 0, -360.0f / kChannels * static_cast<float>(i));
        auto* slice = s->AddComponent<Slice>();
        Color dim = kSliceColors[i];
        dim.a = 0.18f;
        slice->slice = Wedge(*s, dim);
        GameObject* fill = Stretched("Fill", *s);
        slice->fill = Wedge(*fill, kSliceColors[i]);
        GameObject* selected = Stretched("Selected", *s);
        // The overlays and the fill do not take pointer hits. Otherwise they would lie over the
        // slice's own dim wedge and catch the hits meant for it.
        Wedge(*selected, {1, 1, 1, 0.25f})->raycastTarget = false;
        selected->SetActive(false);
        GameObject* grayed = Stretched("Grayed", *s);
        Wedge(*grayed, {0, 0, 0, 0.3f})->raycastTarget = false;
        grayed->SetActive(false);
        slice->selected = selected;
        slice->grayed = grayed;
        fill->GetComponent<ui::Image>()->raycastTarget = false;
    }
    GameObject* button = Node("QimButton", *holder);
    Rect(*button).sizeDelta = {96, 96};
    auto* hit = button->AddComponent<ui::Image>();
    // This image is fully transparent and is the one PieMixer receives; what the user sees is the
    // disc of its child "Mark". Its 96 units show as about 38 after the holder's scale.
    hit->color = {0, 0, 0, 0};
    Card(*Stretched("Mark", *button), kAccent, 0)->shape = ui::RoundedImage::Shape::Circle;
    pie = holder->AddComponent<PieMixer>();
    pie->qimButtonImage = hit;
    return holder;
}

GameObject* BuildMixer(GameObject& menu) {
    GameObject* page = Page("Mixer", menu);
    auto* mixer = page->AddComponent<MFGMixer>();
    // BuildPie fills this in through its reference parameter. The handlers below copy the pointer,
    // so the pie has to be built before the action list.
    PieMixer* pie = nullptr;
    GameObject* pieObject = BuildPie(*page, pie);
    // The test mix plays each channel by the name of the default cartridge's scent.
    for (const char* scent : DefaultChannelScents()) {
        auto asset = std::make_shared<Kyt::OdorAsset>(scent);
        asset->odorName = scent;
        // The assets are appended in the order of the default scents, which is channel order, so
        // an asset's index is its channel.
        pie->odorAssets.push_back(std::move(asset));
    }

    // The scaler beside the pie: up grows every share, down shrinks them.
    GameObject* track = Node("Scaler", *page);
    auto& tr = Rect(*track);
    tr.anchorMin = tr.anchorMax = tr.pivot = {1, 1};
    tr.anchoredPosition = {-18, -10};
    tr.sizeDelta = {24, 280};
    Card(*track, kCard, 12);
    GameObject* knob = Node("ScalerHandle", *track);
    Rect(*knob).sizeDelta = {24, 40};
    Card(*knob, kAccent, 12);
    auto* scaler = knob->AddComponent<ScalerHandle>();
    scaler->rt = &Rect(*knob);
    knob->transform().localScale = {1, 280.0f / 340.0f, 1};

    GameObject* rows = Row("Rows", *page, 310, 18.0f * kChannels, 16);
    for (int i = 0; i < kChannels; ++i) {
        GameObject* r = Row(std::string(MixerRow::NamePrefix) + std::to_string(i), *rows, 18.0f * static_cast<float>(i), 17, 0);
        auto* row = r->AddComponent<MixerRow>();
        row->scentNameTF = TextRow("scentNameTF", *r, 0, 17, "...", ui::type::Caption, kText);
        GameObject* barHolder = Node("Bar", *r);
        auto& br = Rect(*barHolder);
        br.anchorMin = br.anchorMax = br.pivot = {0, 0.5f};
        br.anchoredPosition = {92, 0};
        br.sizeDelta = {400, 20};
        // The bar keeps its own units of 400 by 20 and shows as 160 by 12, from 92 to 252 in the
        // row. The handle is its child, so its position is in the bar's units and its 26 by 26
        // shows as about 10 by 16.
        barHolder->transform().localScale = {0.4f, 0.6f, 1};
        row->bar = barHolder->AddComponent<ui::Image>();
        GameObject* h = Node("Handle", *barHolder);
        // This must stay a reference: its address is stored in the MixerHandle below, and the
        // address of a local copy would dangle once this pass of the loop ends.
        auto& hr2 = Rect(*h);
        hr2.anchorMin = hr2.anchorMax = {0, 0.5f};
        hr2.sizeDelta = {26, 26};
        row->handle = h->AddComponent<ui::Image>();
        auto* handle = h->AddComponent<MixerHandle>();
        handle->rt = &hr2;
        handle->mixerRow = row;
        row->mixerHandle = handle;
        GameObject* value = Node("scentValueIF", *r);
        auto& vr = Rect(*value);
        vr.anchorMin = vr.anchorMax = vr.pivot = {1, 0.5f};
        vr.sizeDelta = {70, 17};
        row->scentValueIF = InputOn(*value, "%", ui::type::Caption);
        value->GetComponent<ui::RoundedImage>()->color = kCard;
        row->color = kSliceColors[i];
        mixer->scentRowArray.emplace_back(r);
        // Sixteen steps of 15 make 240, the landscape height given to the rows' parent. The bar
        // keeps its portrait placement, since its visible height of 12 still fits a row of 14.
        Turn(mixer->layout, r, RectPlacement::Strip(0, 1, 15.0f * static_cast<float>(i), 14, 0));
        Turn(mixer->layout, FindNamed(*r, "scentNameTF"), RectPlacement::Strip(0, 1, 0, 14, 16));
        Turn(mixer->layout, value, Beside(1, 0, 70, 14));
    }
    GameObject* buttons = Row("Buttons", *page, 310 + 18.0f * kChannels + 8, 40, 16);
    // The text is both the button's label and the start of its object name. "MultiButton" is
    // looked up by name further down and dereferenced at once, so renaming "Multi" here means
    // changing that lookup too.
    const std::vector<std::pair<const char*, std::function<void()>>> actions{
        {"Play", [pie] { pie->PlayMixer(); }},       {"Stop", [pie] { pie->StopMixer(); }},
        {"Multi", [pie] { pie->ToggleSelectMultiple(); }}, {"Fill", [pie] { pie->FillAll(); }},
        {"Clear", [pie] { pie->ClearAll(); }},       {"Random", [pie] { pie->CreateRandomColor(); }},
    };
    // Six buttons with five gaps of 5 share the 343 units: (343 - 25) / 6 = 53. The last one
    // starts at 5 * 58 = 290 and ends at 343.
    const float w = (343.0f - 5 * 5) / 6;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        GameObject* b = Node(std::string(actions[i].first) + "Button", *buttons);
        auto& r = Rect(*b);
        r.anchorMin = r.anchorMax = r.pivot = {0, 0.5f};
        r.anchoredPosition = {static_cast<float>(i) * (w + 5), 0};
        r.sizeDelta = {w, 40};
        ButtonOn(*b, actions[i].first, i == 0 ? kAccent : kCard, ui::type::Detail)
            ->onClick.Add(*pie, actions[i].second);
        // The sixth button starts at 5 * 40.8 = 204 and ends at 240, filling the height of the
        // landscape column exactly.
        Turn(mixer->layout, b, RectPlacement::TopLeft(0, 40.8f * static_cast<float>(i), 124, 36));
    }
    GameObject* multi = Node("x", *FindNamed(*buttons, "MultiButton"));
    auto& mr = Rect(*multi);
    mr.anchorMin = mr.anchorMax = mr.pivot = {1, 1};
    mr.sizeDelta = {10, 10};
    Card(*multi, {1, 0.78f, 0.9f, 1}, 5)->shape = ui::RoundedImage::Shape::Circle;
    multi->SetActive(false);
    pie->x = multi;

    // Landscape: the pie at the left with the scaler beside it, the rows next, the buttons in a
    // column at the right.
    OrientedLayout& layout = mixer->layout;
    Turn(layout, page, PageLandscape());
    // At a scale of 0.34 the pie is 238 across and covers 21 to 259, left of the scaler at 278.
    // The rows follow from 318 to 661, and the button column takes 140 units at the right, so the
    // page has to be at least 801 wide for the two not to overlap.
    Turn(layout, pieObject, {{0, 1}, {0, 1}, {0.5f, 0.5f}, {140, -128}, {700, 700}, {0.34f, 0.34f, 1}});
    Turn(layout, track, RectPlacement::TopLeft(278, 8, 24, 252));
    Turn(layout, rows, RectPlacement::TopLeft(318, 8, 343, 240));
    Turn(layout, buttons, {{1, 1}, {1, 1}, {1, 1}, {-16, -8}, {124, 240}, {1, 1, 1}});
    return page;
}

}  // namespace

// Builds the whole menu beneath the given screen. The tabs come first, then the pages, and the
// menu's references are set last, when the objects they point to exist.
void BuildManufacturingPages(GameObject& mfgScreen) {
    GameObject* menuObject = Stretched(std::string(MFG_Menu::ObjectName), mfgScreen);
    auto* menu = menuObject->AddComponent<MFG_Menu>();
    GameObject* tabs = Row("Tabs", *menuObject, 100, 36, 16);
    // The page builders give their page objects these same names, and the pages are listed in this
    // same order below. Change a name or its position in both places together.
    const std::vector<std::string_view> names{"General", "Frequency", "MaxT", "Scents", "Mixer"};
    // Five tabs with four gaps of 6 give (343 - 24) / 5 = 63.8 each.
    const float width = (343.0f - 6.0f * static_cast<float>(names.size() - 1)) / static_cast<float>(names.size());
    std::vector<GameObject*> buttons;
    for (std::size_t i = 0; i < names.size(); ++i) {
        GameObject* b = Node(std::string(names[i]), *tabs);
        auto& r = Rect(*b);
        r.anchorMin = r.anchorMax = r.pivot = {0, 0.5f};
        r.anchoredPosition = {static_cast<float>(i) * (width + 6), 0};
        r.sizeDelta = {width, 36};
        // The tab of the page on show is the one that cannot be pressed: it reads as selected.
        auto* button = ButtonOn(*b, std::string(names[i]), Color::white, ui::type::Detail);
        button->colors.normalColor = kCard;
        // Hovering, pressing and selecting look the same as the normal state, so that the accent
        // of the disabled state is the one visible change.
        button->colors.highlightedColor = button->colors.pressedColor = button->colors.selectedColor = kCard;
        button->colors.disabledColor = kAccent;
        b->AddComponent<MFGButton>();
        buttons.push_back(b);
    }
    // The left edge is fixed at 230, clear of the title, and the right edge is 60 from the menu's
    // right. The strip covers 56 to 92 from the top, which ends 12 above the landscape pages.
    menu->layout.Add(Rect(*tabs), {{0, 1}, {1, 1}, {1, 1}, {-60, -56}, {-290, 36}, {1, 1, 1}});
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const float from = static_cast<float>(i) / static_cast<float>(buttons.size());
        // Each tab spans a fifth of the strip and gives up 6 units, 3 on either side as the pivot
        // is in the middle. On a strip 522 wide a tab is 104.4 - 6 = 98.4.
        menu->layout.Add(Rect(*buttons[i]), {{from, 0.5f}, {from + 1.0f / static_cast<float>(buttons.size()), 0.5f}, {0.5f, 0.5f}, {0, 0}, {-6, 36}, {1, 1, 1}});
    }
    GameObject* general = BuildGeneral(*menuObject);
    // A braced list is evaluated from left to right, so the pages are created and stored in tab
    // order. General is built beforehand because its pointer is needed again below.
    for (GameObject* page : {general, BuildFrequency(*menuObject), BuildMaxT(*menuObject), BuildScents(*menuObject), BuildMixer(*menuObject)}) menu->mfgScreens.emplace_back(page);
    menu->defaultMFG = general;
    // The first tab belongs to General, so it has to stay paired with the default page set just
    // above.
    menu->defaultButton = buttons.front();
}

}  // namespace virel::admin
