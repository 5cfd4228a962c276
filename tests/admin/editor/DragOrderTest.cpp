/*
 * Checks reordering by drag on a container with five image rows, driven by calling the pointer
 * handlers directly. Beginning a drag records the row in the container, entering another row moves
 * the dragged one there, and ending the drag clears the record. The order is read back from the
 * container's children.
 */
#include <gtest/gtest.h>

#include <vector>

#include "admin/editor/DragOrder.h"
#include "platform/ui/graphics/Image.h"
#include "tests/support/EngineTest.h"

namespace virel::admin {
namespace {

using engine::GameObject;

class DragOrderTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* list = GameObject::Create("List");
        container = list->AddComponent<DragOrderContainer>();
        container->DragColor = engine::Color(1, 0, 0, 1);
        for (int i = 0; i < 5; ++i) {
            auto* row = GameObject::Create("Row " + std::to_string(i), &list->transform());
            row->AddComponent<ui::Image>();
            rows.push_back(row->AddComponent<DragOrderObject>());
        }
        // Gives the rows a frame to start, in which they find their container and switch
        // themselves off.
        engine::Engine::Step(1.0 / 60);
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (int i = 0; i < container->transform().childCount(); ++i)
            names.push_back(container->transform().GetChild(i)->gameObject().name());
        return names;
    }
    DragOrderContainer* container = nullptr;
    std::vector<DragOrderObject*> rows;
    // One default event serves the calls, as the tests depend on which row is called and not on a
    // position.
    ui::PointerEventData event;
};

TEST_F(DragOrderTest, RowsStartOffAndTakeNoDrag) {
    for (DragOrderObject* row : rows) EXPECT_FALSE(row->enabled());
    EXPECT_EQ(rows[0]->container.Get(), container) << "found among its parents";
    rows[4]->OnBeginDrag(event);
    rows[1]->OnPointerEnter(event);
    EXPECT_FALSE(container->objectBeingDragged);
    EXPECT_EQ(Order(), (std::vector<std::string>{"Row 0", "Row 1", "Row 2", "Row 3", "Row 4"}));
}

TEST_F(DragOrderTest, ADraggedRowTakesThePlaceOfTheRowItEntersAndTheOthersShift) {
    for (DragOrderObject* row : rows) row->SetEnabled(true);
    rows[4]->OnBeginDrag(event);
    EXPECT_EQ(container->objectBeingDragged.Get(), rows[4]);
    // Green tells the drag colour from white; red and alpha are 1 in both.
    EXPECT_FLOAT_EQ(rows[4]->gameObject().GetComponent<ui::Image>()->color.g, 0) << "the drag colour";
    rows[1]->OnPointerEnter(event);
    // Row 4 leaves the end and takes index 1; rows 1 to 3 move down by one.
    EXPECT_EQ(Order(), (std::vector<std::string>{"Row 0", "Row 4", "Row 1", "Row 2", "Row 3"}));

    rows[2]->OnEndDrag(event);
    EXPECT_EQ(container->objectBeingDragged.Get(), rows[4]) << "only the dragged row ends the drag";
    rows[4]->OnEndDrag(event);
    EXPECT_FALSE(container->objectBeingDragged);
    // After the drag the image is fully transparent.
    EXPECT_FLOAT_EQ(rows[4]->gameObject().GetComponent<ui::Image>()->color.a, 0);
    rows[0]->OnPointerEnter(event);
    EXPECT_EQ(Order()[0], "Row 0") << "no row moves once the drag ended";
}

}  // namespace
}  // namespace virel::admin
