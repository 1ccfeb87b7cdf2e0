// The army strip: what a row of the town screen shows of an army and its owner, by the commands the
// strip sends to its window's widgets.
#include "town/armystrip.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/army.h"
#include "shell/herowindow.h"
#include "shell/iconwidget.h"
#include "shell/widget.h"
#include "support/test_widgets.h"

namespace {

// Every widget id of both rows, each a box that keeps the frame and picture name it was given.
class StripWindow : public heroWindow {
 public:
  StripWindow() : heroWindow(0, 0, 800, 600, WINDOW_BASE) {
    std::vector<int> ids = {STRIP_ID_CREST, STRIP_ID_UPPER_PORTRAIT, STRIP_ID_UPPER_PORTRAIT_FRAME,
                            STRIP_ID_LOWER_PORTRAIT, STRIP_ID_LOWER_PORTRAIT_FRAME};
    for (int first : {STRIP_ID_UPPER_PICTURE, STRIP_ID_UPPER_COUNT, STRIP_ID_UPPER_FRAME,
                      STRIP_ID_LOWER_PICTURE, STRIP_ID_LOWER_COUNT, STRIP_ID_LOWER_FRAME})
      for (int k = 0; k < 7; ++k) ids.push_back(first + k);
    for (int id : ids) {
      auto box = std::make_unique<BoxWidget>(0, 0, 10, 10, static_cast<int16_t>(id));
      BoxWidget* raw = box.get();
      box->script = [this, raw](EventMessage& msg) {
        if (msg.type == INPUT_COMMAND && msg.item == raw->id) {
          if (msg.subtype == ICON_CMD_SET_FRAME) frames[raw->id] = static_cast<int>(msg.value);
          if (msg.subtype == WIDGET_CMD_SET_BITMAP)
            pictures[raw->id] = reinterpret_cast<const char*>(msg.value);
          if (msg.subtype == WIDGET_CMD_SET_TEXT) texts[raw->id] = reinterpret_cast<const char*>(msg.value);
        }
        return BoxWidget::kPass;
      };
      box->flags = 0;
      widgets.push_back(box.get());
      boxes.push_back(std::move(box));
    }
    LinkWidgets();
  }
  ~StripWindow() override {
    for (auto& box : boxes) RemoveWidget(box.get());
  }
  bool Shown(int id) { return GetWidget(id) && (GetWidget(id)->flags & WIDGET_DRAWN); }
  // The ids among first..first + 6 that are shown.
  std::vector<int> ShownSlots(int first) {
    std::vector<int> slots;
    for (int k = 0; k < 7; ++k)
      if (Shown(first + k)) slots.push_back(k);
    return slots;
  }

  std::vector<std::unique_ptr<BoxWidget>> boxes;
  std::map<int, int> frames;
  std::map<int, std::string> pictures, texts;
};

type_army Army(std::vector<std::pair<int, int>> slots) {
  type_army army;
  for (size_t k = 0; k < slots.size(); ++k) {
    army.kind[k] = slots[k].first;
    army.count[k] = slots[k].second;
  }
  return army;
}

}  // namespace

TEST(ArmyStrip, SlotsPicturesAndCounts) {
  StripWindow window;
  // Slot 1 has a kind but no creatures: it shows as empty.
  type_army army = Army({{4, 12}, {6, 0}, {-1, 0}, {9, 1}});
  type_army_strip strip(&window, 241, 387, 0, 2, STRIP_PICTURE_CREST, &army, 2, nullptr);
  strip.Update(false, -1);
  EXPECT_EQ(window.ShownSlots(STRIP_ID_UPPER_PICTURE), (std::vector<int>{0, 3}));
  EXPECT_EQ(window.ShownSlots(STRIP_ID_UPPER_COUNT), (std::vector<int>{0, 3}));
  EXPECT_EQ(window.frames[STRIP_ID_UPPER_PICTURE], 6) << "frame kind + 2";
  EXPECT_EQ(window.frames[STRIP_ID_UPPER_PICTURE + 3], 11);
  EXPECT_EQ(window.texts[STRIP_ID_UPPER_COUNT], "12");
  EXPECT_EQ(window.texts[STRIP_ID_UPPER_COUNT + 3], "1");
  EXPECT_TRUE(window.ShownSlots(STRIP_ID_UPPER_FRAME).empty());
  // The town's crest in the owner's colour, no hero portrait.
  EXPECT_TRUE(window.Shown(STRIP_ID_CREST));
  EXPECT_EQ(window.frames[STRIP_ID_CREST], 2);
  EXPECT_FALSE(window.Shown(STRIP_ID_UPPER_PORTRAIT));
  // A town without owner and garrison hero shows neither.
  strip.portrait = -1;
  strip.Update(false, -1);
  EXPECT_FALSE(window.Shown(STRIP_ID_CREST));
  EXPECT_FALSE(window.Shown(STRIP_ID_UPPER_PORTRAIT));
}

TEST(ArmyStrip, LowerRowWithoutAHeroShowsNothing) {
  StripWindow window;
  type_army_strip strip(&window, 241, 483, 1, 0, STRIP_PICTURE_HERO, nullptr, -1, nullptr);
  for (int highlight : {-1, 4}) {
    strip.Update(false, highlight);
    EXPECT_FALSE(window.Shown(STRIP_ID_LOWER_PORTRAIT)) << highlight;
    EXPECT_FALSE(window.Shown(STRIP_ID_LOWER_PORTRAIT_FRAME)) << highlight;
    for (int first : {STRIP_ID_LOWER_PICTURE, STRIP_ID_LOWER_COUNT, STRIP_ID_LOWER_FRAME})
      EXPECT_TRUE(window.ShownSlots(first).empty()) << first << " with highlight " << highlight;
  }
}

TEST(ArmyStrip, FramesTheSelectionOrTheSplitTargets) {
  StripWindow window;
  type_army upper = Army({{4, 12}, {6, 3}, {4, 1}, {-1, 0}, {8, 2}, {4, 5}, {6, 1}});
  type_army lower = Army({{6, 2}, {4, 7}});
  type_army_strip top(&window, 241, 387, 0, 0, STRIP_PICTURE_CREST, &upper, 0, nullptr);
  type_army_strip bottom(&window, 241, 483, 1, 0, STRIP_PICTURE_HERO, &lower, 3, nullptr);
  // No highlight: only the selected slot is framed; the portrait's frame for -1.
  top.selectedSlot = 2;
  top.Update(false, -1);
  EXPECT_EQ(window.ShownSlots(STRIP_ID_UPPER_FRAME), (std::vector<int>{2}));
  top.selectedSlot = STRIP_PORTRAIT;
  top.Update(false, -1);
  EXPECT_TRUE(window.ShownSlots(STRIP_ID_UPPER_FRAME).empty());
  EXPECT_TRUE(window.Shown(STRIP_ID_UPPER_PORTRAIT_FRAME));
  // Splitting the stack of kind 4 in slot 0: every empty slot and every other slot of kind 4, in both rows.
  top.selectedSlot = 0;
  bottom.selectedSlot = STRIP_NO_SELECTION;
  top.Update(false, 4);
  bottom.Update(false, 4);
  EXPECT_EQ(window.ShownSlots(STRIP_ID_UPPER_FRAME), (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(window.ShownSlots(STRIP_ID_LOWER_FRAME), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(window.Shown(STRIP_ID_UPPER_PORTRAIT_FRAME));
}
