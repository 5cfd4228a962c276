// The shell's toggles, the list drag state and the authored scene cards.
#include <gtest/gtest.h>

#include "admin/shell/AppManager.h"
#include "admin/shell/AuthoredSceneCards.h"
#include "admin/shell/Navigation.h"
#include "admin/shell/PublishButton.h"
#include "admin/shell/Toggles.h"
#include "admin/shell/UIManager.h"
#include "platform/ui/controls/ScrollRect.h"
#include "tests/admin/AdminTestSupport.h"

namespace virel::admin {
namespace {

using Kyt::Data::OMD;
using testing::Scene;

class WidgetsTest : public testing::AdminTest {
protected:
    // Without a parent the node becomes a root object.
    ui::RectTransform* Node(const char* name, ui::RectTransform* parent = nullptr) { return ui::RectTransform::Create(name, parent); }
    // Creates the node and returns the new component, not the object, so a test can assign the
    // result straight to a widget's field.
    template <class T>
    T* Add(const char* name, ui::RectTransform* parent) { return Node(name, parent)->gameObject().AddComponent<T>(); }
    // Returns a reference to the state inside the AppManager singleton, the same one the widgets
    // use, so a test can set the lock here and see it obeyed.
    AppStateMachine& State() { return AppManager::Instance()->appStateMachine; }
};

TEST_F(WidgetsTest, TwoTabsSwapContentAndStylesAndIgnoreClicksWhileLocked) {
    ui::RectTransform* header = Node("Tabs");
    // The header stays inactive until the texts, buttons, underlays and contents are assigned, so
    // the controller wakes with its references filled in.
    header->gameObject().SetActive(false);
    auto* tabs = header->gameObject().AddComponent<TwoToggleElementController>();
    tabs->toggleOneText = Add<ui::TextLabel>("One", header);
    tabs->toggleTwoText = Add<ui::TextLabel>("Two", header);
    tabs->toggleOneText->text = "Mine";
    tabs->toggleTwoText->text = "Saved";
    tabs->toggleOneButton = Add<ui::Button>("B1", header);
    tabs->toggleTwoButton = Add<ui::Button>("B2", header);
    tabs->underlayOne = &Node("U1", header)->gameObject();
    tabs->underlayTwo = &Node("U2", header)->gameObject();
    tabs->toggleOneContent = &Node("C1", header)->gameObject();
    tabs->toggleTwoContent = &Node("C2", header)->gameObject();
    tabs->activeColor = {1, 0, 0, 1};
    // The two colours differ in blue, 0 for active and 1 for disabled, so the blue channel alone
    // shows which one a label took.
    tabs->disabledColor = {0, 0, 1, 1};
    header->gameObject().SetActive(true);

    // The click event is raised directly, so it is the controller itself that must check the lock.
    // The first tab's content is the one showing at this point.
    State().lockState = LockState::Locked;
    tabs->toggleTwoButton->onClick.Raise();
    EXPECT_TRUE(tabs->toggleOneContent->activeSelf()) << "locked: nothing changes";

    State().lockState = LockState::Free;
    tabs->toggleTwoButton->onClick.Raise();
    EXPECT_TRUE(tabs->toggleTwoContent->activeSelf());
    EXPECT_FALSE(tabs->toggleOneContent->activeSelf());
    // Selecting a tab puts its label in capitals, so "Saved" becomes "SAVED", and also makes it
    // bold, while the other label returns to the normal style.
    EXPECT_EQ(tabs->toggleTwoText->text, "SAVED");
    EXPECT_EQ(tabs->toggleTwoText->fontStyle, ui::FontStyle::Bold);
    EXPECT_EQ(tabs->toggleOneText->fontStyle, ui::FontStyle::Normal);
    EXPECT_EQ(tabs->toggleOneText->color.b, 1);
    // The underlays change scale over time; after 0.2 seconds the chosen one must be at full width
    // and the other at zero.
    engine::Engine::Step(0.2);
    EXPECT_FLOAT_EQ(tabs->underlayTwo->transform().localScale.x, 1);
    EXPECT_FLOAT_EQ(tabs->underlayOne->transform().localScale.x, 0);
}

TEST_F(WidgetsTest, SpecialToggleShowsThePanelOfItsValueAndHeaderButtonEnablesItsTarget) {
    ui::RectTransform* node = Node("Toggle");
    auto* toggle = node->gameObject().AddComponent<ui::Toggle>();
    ui::RectTransform* on = Node("On");
    ui::RectTransform* off = Node("Off");
    // Switched off before SpecialToggle is added, so both panels are assigned by the time that
    // component wakes.
    node->gameObject().SetActive(false);
    auto* special = node->gameObject().AddComponent<SpecialToggle>();
    special->truePanel = &on->gameObject();
    special->falsePanel = &off->gameObject();
    node->gameObject().SetActive(true);
    // The panels must be opposites after each change: false hides On and shows Off, and true does
    // the reverse.
    for (const bool value : {false, true}) {
        toggle->SetIsOn(value);
        EXPECT_EQ(on->gameObject().activeSelf(), value);
        EXPECT_EQ(off->gameObject().activeSelf(), !value);
    }

    ui::RectTransform* header = Node("Header");
    header->gameObject().AddComponent<ui::Button>();
    auto* headerButton = header->gameObject().AddComponent<ToggleHeaderBtnAndText>();
    // These fields are filled while the header is already active, so the component has to read
    // them when the click arrives.
    headerButton->targetButton = Add<ui::Button>("Target", header);
    headerButton->buttonText = Add<ui::TextLabel>("Text", header);
    headerButton->inactiveColor = {0, 0, 1, 1};
    header->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    EXPECT_FALSE(headerButton->targetButton->interactable());
    EXPECT_EQ(headerButton->buttonText->color.b, 1);
}

// The drag handlers are called directly with a default event. They write to the shared
// AppStateMachine, so the result is read there and not from the component.
TEST_F(WidgetsTest, DraggingAListMarksScrollingUntilTheDragEnds) {
    ui::RectTransform* view = Node("Scroll");
    view->gameObject().AddComponent<ui::ScrollRect>();
    auto* state = view->gameObject().AddComponent<ScrollableState>();
    ui::PointerEventData drag;
    state->OnBeginDrag(drag);
    EXPECT_EQ(State().scrollingState, ScrollingState::Scrolling);
    state->OnEndDrag(drag);
    EXPECT_EQ(State().scrollingState, ScrollingState::Idle);
}

// Builds cards by hand with the child names that BindParts looks for. A card is kept inactive
// until its record is set, because waking is when it acts on that record.
class AuthoredCardTest : public WidgetsTest {
protected:
    // An Explore card with both bookmark toggles, its record set before it wakes.
    ExploreScenePreview* ExploreCard(const OMD& scene) {
        ui::RectTransform* card = Node("Card");
        card->gameObject().SetActive(false);
        Add<ui::Button>("bookmarkButton", card);
        Add<ui::Button>("modalBookmarkButton", card);
        auto* preview = card->gameObject().AddComponent<ExploreScenePreview>();
        for (const char* name : {"bookmarkButton", "modalBookmarkButton"}) {
            auto* toggle = FindNamed(card->gameObject(), name)->AddComponent<BrandedBookmarkButton>();
            // The modal button is the one marked as the options toggle; the other keeps false.
            toggle->isOptionsButton = std::string_view(name) == "modalBookmarkButton";
            toggle->image = FindNamed(card->gameObject(), name)->AddComponent<ui::Image>();
            toggle->activeColor = {1, 0, 0, 1};
        }
        // Binding has to follow the loop, since the bookmark toggles must already be on the card
        // to be picked up, and the visuals are set on the bound parts after that.
        preview->BindParts();
        preview->InitializeExploreSceneVisuals(scene, scene.OMDSceneName, "Focus", "0m 20s", "04/02/2025", nullptr);
        card->gameObject().SetActive(true);
        return preview;
    }
};

TEST_F(AuthoredCardTest, ABookmarkToggleSetsBothTogglesAndIsSavedAndRemovedByName) {
    // Two cards show scenes of the same name, which is what ties them together: bookmarking one
    // must also count for the other.
    ExploreScenePreview* card = ExploreCard(Scene("Dawn"));
    ExploreScenePreview* twin = ExploreCard(Scene("Dawn"));
    ASSERT_TRUE(card->bookmarkButton && card->modalBookmarkButton);
    card->bookmarkButton->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    SavedDataManager* data = SavedDataManager::Instance();
    ASSERT_EQ(data->BookmarkedScenes.size(), 1u);
    EXPECT_TRUE(card->isBookmarked);
    EXPECT_TRUE(card->modalBookmarkButton->isBookmarked);
    // The active colour has green at 0, so this channel shows that the click on the card's own
    // button also recoloured the options toggle.
    EXPECT_EQ(card->modalBookmarkButton->image->color.g, 0) << "the options toggle takes the active colour";
    // The twin is hidden and shown again because its bookmark state is checked as of being
    // enabled, not at the moment of the click.
    twin->gameObject().SetActive(false);
    twin->gameObject().SetActive(true);
    EXPECT_TRUE(twin->bookmarkButton->isBookmarked) << "the same name shows bookmarked once shown again";

    // The second click goes through the other toggle, so removal must work from either button and
    // clear both.
    card->modalBookmarkButton->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    EXPECT_TRUE(data->BookmarkedScenes.empty());
    EXPECT_FALSE(card->bookmarkButton->isBookmarked);
}

TEST_F(AuthoredCardTest, CardsWithoutARecordGoAwayAtStartAndAPublishedUserSceneLooksPublished) {
    ExploreScenePreview* empty = ExploreCard(OMD{});
    // The empty card is destroyed during the step, which would leave a plain pointer dangling. The
    // Ref turns false instead, so the check after the step goes through it and the raw pointer is
    // not used again.
    engine::Ref<engine::GameObject> emptyObject(&empty->gameObject());
    ExploreScenePreview* kept = ExploreCard(Scene("Dawn"));
    Step();
    EXPECT_FALSE(emptyObject);
    EXPECT_TRUE(kept->gameObject().activeSelf());

    OMD mine = Scene("Mine");
    mine.IsPublished = true;
    // Replaces the user's scene list with this one record, so the stored scene and the copy given
    // to the card are both marked as published.
    SavedDataManager::Instance()->MyScenes = {mine};
    ui::RectTransform* card = Node("User card");
    card->gameObject().SetActive(false);
    // The publish button, its text and the edit button are placed under the modal before BindParts
    // runs, so there is something to bind.
    ui::RectTransform* modal = Node("sceneOptionsModal", card);
    auto* publish = Add<PublishButton>("publishButton", modal);
    publish->gameObject().AddComponent<ui::Button>();
    auto* text = Add<ui::TextLabel>("buttonText", modal);
    auto* edit = Add<ui::Button>("editButton", modal);
    auto* user = card->gameObject().AddComponent<UserScenePreview>();
    user->BindParts();
    user->InitializeUserSceneVisuals(mine, "Mine", "Focus", "0m 20s", "04/02/2025", nullptr);
    card->gameObject().SetActive(true);
    // A published scene must lock both actions: publish and edit stop being interactable, and the
    // label changes to match.
    EXPECT_TRUE(user->IsPublished());
    EXPECT_EQ(text->text, "PUBLISHED");
    EXPECT_FALSE(edit->interactable());
    EXPECT_FALSE(publish->gameObject().GetComponent<ui::Button>()->interactable());
}

}  // namespace
}  // namespace virel::admin
