#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/list_layout.h"
#include "engine/ui/scroll_view.h"
#include "tests/engine/ui/ui_fixture.h"

namespace hr::test {
namespace {

// A skin shop: a 600 x 700 window onto a three-column grid of 21 entries, each a button.
class ShopList : public ::testing::Test {
protected:
    ShopList() {
        view = &w.Make("View", {0.0f, 0.0f}, {600.0f, 700.0f});  // x 60..660, y 290..990
        scroll = &view->AddComponent<ScrollView>();
        GameObject& content = w.Make("Content", {0.0f, 0.0f}, {600.0f, 0.0f}, &view->transform());
        list = &content.AddComponent<ListLayout>();
        list->SetMode(ListMode::Grid);
        list->SetColumns(3);
        list->SetCellSize({180.0f, 200.0f});
        list->SetSpacing({10.0f, 20.0f});
        list->SetPadding({15.0f, 15.0f, 10.0f, 10.0f});
        list->SetFitHeight(true);
        scroll->SetContent(content.GetComponent<RectTransform>());
        for (int i = 0; i < 21; ++i) {
            GameObject& entry = w.Make("Skin" + std::to_string(i), {0.0f, 0.0f}, {50.0f, 50.0f},
                                       &content.transform());
            entry.AddComponent<Image>();
            Button& b = entry.AddComponent<Button>();
            subs.push_back(b.OnClick.Subscribe(rec.Hook("skin" + std::to_string(i))));
            entries.push_back(&entry);
        }
        w.Step();
    }

    glm::vec2 CellCentre(int i) {
        const UiRect r = entries[i]->GetComponent<RectTransform>()->WorldRect();
        return r.Center();
    }

    UiWorld w;
    GameObject* view = nullptr;
    ScrollView* scroll = nullptr;
    ListLayout* list = nullptr;
    std::vector<GameObject*> entries;
    Recorder rec;
    std::vector<Subscription> subs;
};

TEST_F(ShopList, LaysOutEntriesInChildOrder) {
    // Seven rows of 200 with 20 between, plus padding 10 + 10.
    EXPECT_FLOAT_EQ(list->ContentHeight(), 7 * 200.0f + 6 * 20.0f + 20.0f);
    EXPECT_FLOAT_EQ(scroll->MaxScroll(), list->ContentHeight() - 700.0f);
    for (int i = 0; i < 21; ++i) {
        const UiRect r = entries[i]->GetComponent<RectTransform>()->WorldRect();
        const int col = i % 3;
        const int row = i / 3;
        EXPECT_NEAR(r.min.x, 60.0f + 15.0f + col * 190.0f, 0.01f) << i;
        EXPECT_NEAR(r.Max().y, 990.0f - 10.0f - row * 220.0f, 0.01f) << i;
        EXPECT_NEAR(r.size.x, 180.0f, 0.01f);
        EXPECT_NEAR(r.size.y, 200.0f, 0.01f);
    }

    // Hidden entries leave no gap; moving one in the hierarchy moves it in the grid.
    entries[1]->SetActive(false);
    entries[20]->transform().SetSiblingIndex(0);
    w.Step();
    EXPECT_NEAR(CellCentre(20).x, 60.0f + 15.0f + 90.0f, 0.01f);
    EXPECT_NEAR(CellCentre(0).x, 60.0f + 15.0f + 190.0f + 90.0f, 0.01f);
    EXPECT_NEAR(CellCentre(2).x, 60.0f + 15.0f + 2 * 190.0f + 90.0f, 0.01f);
    EXPECT_FLOAT_EQ(list->ContentHeight(), 7 * 200.0f + 6 * 20.0f + 20.0f);  // still 20 = 7 rows
}

TEST_F(ShopList, VerticalModeStacksFullWidthRows) {
    list->SetMode(ListMode::Vertical);
    list->SetSpacing({0.0f, 5.0f});
    float heights = 0.0f;
    for (int i = 0; i < 21; ++i) {
        entries[i]->GetComponent<RectTransform>()->SetSizeDelta({0.0f, 40.0f + i});
        heights += 40.0f + i;
    }
    w.Step();
    float top = 990.0f - 10.0f;
    for (int i = 0; i < 3; ++i) {
        const UiRect r = entries[i]->GetComponent<RectTransform>()->WorldRect();
        EXPECT_NEAR(r.Max().y, top, 0.01f);
        EXPECT_NEAR(r.min.x, 75.0f, 0.01f);
        EXPECT_NEAR(r.size.x, 570.0f, 0.01f);
        top -= r.size.y + 5.0f;
    }
    EXPECT_FLOAT_EQ(list->ContentHeight(), heights + 20 * 5.0f + 20.0f);
}

TEST_F(ShopList, ScrollsByDragAndWheelWithinItsBounds) {
    const float max = scroll->MaxScroll();
    ASSERT_GT(max, 0.0f);
    const glm::vec2 first = CellCentre(0);

    // Drag up by 300: the content follows and a drag is no click.
    w.input().Press(w.Pixels(first));
    w.Step();
    w.input().Release(w.Pixels(first + glm::vec2(0.0f, 300.0f)));
    w.Step();
    EXPECT_NEAR(scroll->ScrollOffset(), 300.0f, 0.01f);
    EXPECT_NEAR(CellCentre(0).y, first.y + 300.0f, 0.01f);
    EXPECT_TRUE(rec.calls.empty());

    // A small wobble is still a click.
    const glm::vec2 seven = CellCentre(7);
    w.input().Press(w.Pixels(seven));
    w.Step();
    w.input().Release(w.Pixels(seven + glm::vec2(4.0f, 4.0f)));
    w.Step();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"skin7"}));

    // The wheel, towards the player, scrolls down; it clamps at the end and at the top.
    w.input().Scroll(-100.0f);
    w.Step();
    EXPECT_FLOAT_EQ(scroll->ScrollOffset(), max);
    w.Step();
    const UiRect last = entries[20]->GetComponent<RectTransform>()->WorldRect();
    EXPECT_NEAR(last.min.y, 290.0f + 10.0f, 0.01f);  // the last row rests on the bottom padding
    w.input().Scroll(1.0f);
    w.Step();
    EXPECT_FLOAT_EQ(scroll->ScrollOffset(), max - scroll->WheelStep());
    w.input().Scroll(100.0f);
    w.Step();
    EXPECT_FLOAT_EQ(scroll->ScrollOffset(), 0.0f);

    // The wheel outside the window does nothing.
    w.input().Press(w.Pixels({700.0f, 100.0f}));
    w.input().Scroll(-1.0f);
    w.Step();
    EXPECT_FLOAT_EQ(scroll->ScrollOffset(), 0.0f);
}

TEST_F(ShopList, EntriesOutsideTheWindowAreClippedAndTakeNoPress) {
    // Row 3 (entries 9..11) straddles the bottom edge at 290: its top is at 980 - 3 * 220.
    const UiDrawList& list = w.Draw();
    float lowest = 1e9f;
    for (const UiVertex& v : list.vertices) {
        lowest = std::min(lowest, v.position.y);
    }
    EXPECT_NEAR(lowest, 290.0f, 0.01f);
    // Visible: rows 0-2 whole, and row 3 from its top at 320 down to 290, in three columns.
    const float rowsShown = 3 * 200.0f + (980.0f - 3 * 220.0f - 290.0f);
    EXPECT_NEAR(CoveredArea(list), 3 * 180.0f * rowsShown, 1.0f);

    const glm::vec2 hidden = CellCentre(15);  // below the window
    EXPECT_LT(hidden.y, 290.0f);
    EXPECT_EQ(w.ui().HitTest(hidden), nullptr);
    EXPECT_NE(w.ui().HitTest(CellCentre(0)), nullptr);
}

}  // namespace
}  // namespace hr::test
