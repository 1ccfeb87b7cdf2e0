// Text entries: key sequences typed into an entry (caret keys, deletion, Ctrl letters, case, the length
// and line limits, characters that cannot be typed), the commit keys, presses and the focus, the entry's
// commands (the buffer's limits among them), and what it draws: the background bitmap tiled, the saved
// screen under it, masking, the caret and the disabled colour.
#include "shell/textentry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/bitmap16.h"
#include "shell/kb.h"
#include "support/test_widgets.h"
#include "support/widget_art.h"
#include "support/widget_messages.h"

namespace {

using namespace widget_flags;

enum : int32_t { SHIFT = MOD_FLAG_SHIFT, CTRL = MOD_FLAG_CTRL, CAPS = MOD_FLAG_CAPS };
constexpr int32_t kKeypad1 = 0x40000059, kKeypad0 = 0x40000062, kF1 = 0x4000003A;

// One key: its code, its modifier flags and the typed character the message carries (0 for none).
struct Key {
  int32_t code;
  int32_t flags = 0;
  int32_t typed = 0;
};

std::vector<Key> Typed(const std::string& text, int32_t flags = 0) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back({c, flags, 0});
  return keys;
}

class TextEntryTest : public WidgetArtTest {
 protected:
  void SetUp() override {
    WidgetArtTest::SetUp();
    ResetShellForTests();
    screenBitmap->FillRect(0, 0, 800, 600, kGround);
  }
  void TearDown() override {
    ResetShellForTests();
    WidgetArtTest::TearDown();
  }
  // An active entry of the art font (advance 4) whose text area is 60 pixels wide.
  static textEntryWidget* MakeEntry(TestWindow& window, const char* text, int32_t maxLength = 16) {
    auto* entry = new textEntryWidget(10, 20, 60, 12, maxLength, text, "medfont.fnt", 1, 0, nullptr, 0, 7, 0, 0, 0,
                                      0, false);
    window.widgets.push_back(entry);
    window.AddWidget(entry);
    entry->active = true;
    return entry;
  }
  static int Press(textEntryWidget& entry, const Key& key, EventMessage* out = nullptr) {
    EventMessage msg = KeyMessage(INPUT_KEY_DOWN, key.code, key.flags);
    msg.item = key.typed;
    const int answer = entry.HandleMessage(msg);
    if (out) *out = msg;
    return answer;
  }
  static constexpr uint16_t kGround = 0x4208;
};

TEST_F(TextEntryTest, KeySequences) {
  struct Case {
    const char* name;
    const char* start;
    int caret;  // -1: at the end
    std::vector<Key> keys;
    const char* text;
    int caretAfter;
    int maxLength = 16;
  };
  const std::vector<Case> cases = {
      {"typing", "", -1, Typed("abc"), "abc", 3},
      {"typing at the caret", "ad", 1, Typed("bc"), "abcd", 3},
      {"shift makes capitals", "", -1, Typed("ab1", SHIFT), "AB1", 3},
      {"caps lock makes capitals", "", -1, Typed("ab", CAPS), "AB", 2},
      {"caps lock with shift makes small letters", "", -1, Typed("ab", CAPS | SHIFT), "ab", 2},
      {"the message's typed character wins", "", -1, {{'x', 0, 'q'}}, "q", 1},
      {"keypad digits", "", -1, {{kKeypad1}, {kKeypad0}}, "10", 2},
      {"keys that type nothing", "ab", -1, {{kF1}, {0}}, "ab", 2},
      {"braces cannot be typed", "a", -1, Typed("{}"), "a", 1},
      {"the length limit keeps maxLength - 1", "", -1, Typed("abcdefghijklmnopqrs"), "abcdefghijklmno", 15},
      {"a limit of 1 takes nothing", "", -1, Typed("ab"), "", 0, 1},
      {"home and end", "abc", 1, {{TEXT_KEY_HOME}, {'x'}, {TEXT_KEY_END}, {'y'}}, "xabcy", 5},
      {"left and right", "abc", 1, {{TEXT_KEY_LEFT}, {TEXT_KEY_LEFT}, {TEXT_KEY_RIGHT}}, "abc", 1},
      {"left at the start stays", "abc", 0, {{TEXT_KEY_LEFT}}, "abc", 0},
      {"right at the end stays", "abc", -1, {{TEXT_KEY_RIGHT}}, "abc", 3},
      {"backspace", "abc", 2, {{TEXT_KEY_BACKSPACE}}, "ac", 1},
      {"backspace at the start", "abc", 0, {{TEXT_KEY_BACKSPACE}}, "abc", 0},
      {"delete", "abc", 1, {{TEXT_KEY_DELETE}}, "ac", 1},
      {"delete at the end", "abc", -1, {{TEXT_KEY_DELETE}}, "abc", 3},
      {"ctrl+a and ctrl+e", "abc", 1, {{'a', CTRL}, {'x'}, {'e', CTRL}, {'y'}}, "xabcy", 5},
      {"ctrl+b and ctrl+f", "abc", 1, {{'b', CTRL}, {'x'}, {'f', CTRL}, {'f', CTRL}}, "xabc", 3},
      {"ctrl+d deletes at the caret", "abc", 0, {{'d', CTRL}}, "bc", 0},
      {"ctrl+k cuts at the caret", "abcd", 2, {{'k', CTRL}}, "ab", 2},
      {"ctrl+u empties", "abcd", 2, {{'u', CTRL}}, "", 0},
      {"ctrl+x empties", "abcd", 2, {{'x', CTRL}}, "", 0},
      {"ctrl+c and ctrl+v leave the text", "abcd", 2, {{'c', CTRL}, {'v', CTRL}}, "abcd", 2},
      {"other ctrl letters type", "ab", -1, {{'z', CTRL}}, "abz", 3},
  };
  for (const Case& c : cases) {
    TestWindow window(0, 0, 200, 100, 0);
    textEntryWidget* entry = MakeEntry(window, c.start, c.maxLength);
    if (c.caret >= 0) entry->caret = static_cast<uint16_t>(c.caret);
    for (const Key& key : c.keys) {
      EventMessage msg{};
      EXPECT_EQ(Press(*entry, key, &msg), MSG_HANDLED_WITH_RESULT) << c.name;
      // Every key, even one that changes nothing, tells the window.
      EXPECT_EQ(MessageText(msg), "512/12/7/" + std::to_string(key.flags)) << c.name;
    }
    EXPECT_EQ(entry->text, c.text) << c.name;
    EXPECT_EQ(entry->caret, c.caretAfter) << c.name;
  }
}

TEST_F(TextEntryTest, ACharacterThatWouldWrapIsTakenBack) {
  TestWindow window(0, 0, 200, 100, 0);
  // At 14 pixels the font's wrap keeps four glyphs of 4 on a line (the fourth ends it); a fifth needs a
  // second line.
  auto* entry = new textEntryWidget(0, 0, 14, 12, 16, "", "medfont.fnt", 1, 0, nullptr, 0, 7, 0, 0, 0, 0, false);
  window.widgets.push_back(entry);
  window.AddWidget(entry);
  entry->active = true;
  for (const Key& key : Typed("abcdef")) Press(*entry, key);
  EXPECT_EQ(entry->text, "abcd");
  EXPECT_EQ(entry->caret, 4);
  entry->caret = 1;
  Press(*entry, {'x'});
  EXPECT_EQ(entry->text, "abcd");
  EXPECT_EQ(entry->caret, 1) << "the caret stays where it was";
  entry->maxLines = 2;
  Press(*entry, {'x'});
  EXPECT_EQ(entry->text, "axbcd");
  EXPECT_EQ(entry->caret, 2);
}

TEST_F(TextEntryTest, CommitKeysAndInactiveEntriesLeaveTheMessage) {
  TestWindow window(0, 0, 200, 100, 0);
  textEntryWidget* entry = MakeEntry(window, "ab");
  for (int32_t key : {9, 13, 27}) {
    EventMessage msg = KeyMessage(INPUT_KEY_DOWN, key);
    EXPECT_EQ(entry->HandleMessage(msg), MSG_NOT_HANDLED) << key;
    EXPECT_EQ(MessageText(msg), MessageText(KeyMessage(INPUT_KEY_DOWN, key))) << key;
  }
  entry->active = false;
  EXPECT_EQ(Press(*entry, {'c'}), MSG_NOT_HANDLED);
  EXPECT_EQ(entry->text, "ab");
  entry->active = true;
  // Keys while input-ignored, hidden or disabled do not edit.
  for (uint16_t flags : {uint16_t(S | D | I), uint16_t(S), uint16_t(S | D | X)}) {
    entry->flags = flags;
    EXPECT_EQ(Press(*entry, {'c'}), MSG_NOT_HANDLED) << flags;
  }
  EXPECT_EQ(entry->text, "ab");
}

TEST_F(TextEntryTest, TypedCharacters) {
  struct Case {
    int32_t code;
    char typed;
  } cases[] = {{'a', 'a'}, {'{', 0}, {'}', 0}, {71 << 8, '7'}, {72 << 8, '8'}, {73 << 8, '9'}, {74 << 8, 0},
               {75 << 8, '4'}, {77 << 8, '6'}, {78 << 8, 0}, {79 << 8, '1'}, {81 << 8, '3'}, {82 << 8, '0'},
               {83 << 8, 0}, {70 << 8, 0}, {(1 << 16) | (82 << 8), '0'}, {-5, 0}};
  for (const Case& c : cases) EXPECT_EQ(TranslateTypedChar(KeyMessage(INPUT_KEY_DOWN, c.code)), c.typed) << c.code;
}

TEST_F(TextEntryTest, PressesAndTheFocus) {
  TestWindow window(100, 50, 200, 100, 0);
  textEntryWidget* first = MakeEntry(window, "one");
  auto* second = new textEntryWidget(10, 40, 60, 12, 16, "two", "medfont.fnt", 1, 0, nullptr, 0, 8, 0, 0, 0, 0, false);
  window.widgets.push_back(second);
  window.AddWidget(second);
  first->active = false;

  struct Case {
    WidgetMessageCase row;
    bool firstActive;
  };
  const Case cases[] = {
      {{"left press on an inactive entry", S | D, MouseMessage(8, 115, 75), 2, "512/12/7/0", S | D}, true},
      {{"left press on the active entry", S | D, MouseMessage(8, 115, 75), 2, "512/12/7/0", S | D}, true},
      {{"right press", S | D, MouseMessage(32, 115, 75), 2, "512/14/7/512", S | D}, true},
      {{"press outside", S | D, MouseMessage(8, 190, 75), 0, "", S | D}, true},
      {{"press on a hidden entry", S, MouseMessage(8, 115, 75), 0, "", S}, true},
      {{"left press while input-ignored", S | D | I, MouseMessage(8, 115, 75), 0, "", S | D | I}, true},
      {{"right press while input-ignored", S | D | I, MouseMessage(32, 115, 75), 2, "512/14/7/512", S | D | I}, true},
  };
  for (const Case& c : cases) {
    ExpectWidgetMessage(*first, c.row);
    EXPECT_EQ(first->active, c.firstActive) << c.row.name;
  }
  EXPECT_EQ(window.focusId, 7) << "the press gave the window's focus";

  // The focus moving to the second entry makes the first inactive.
  window.SetFocusWidget(8);
  EXPECT_FALSE(first->active);
  EXPECT_TRUE(second->active);

  // The focus broadcast reaches every entry and no entry consumes it.
  EXPECT_EQ(window.SendCommand(TEXT_ENTRY_CMD_FOCUS, 7, 0), MSG_NOT_HANDLED);
  EXPECT_TRUE(first->active);
  EXPECT_FALSE(second->active);
}

TEST_F(TextEntryTest, CommandsKeepTheBufferWhole) {
  TestWindow window(0, 0, 200, 100, 0);
  textEntryWidget* entry = MakeEntry(window, "ab", 40);
  entry->caret = 0;
  const std::string longText(1000, 'z');
  EXPECT_EQ(window.SendCommand(WIDGET_CMD_SET_TEXT, 7, reinterpret_cast<intptr_t>(longText.c_str())), MSG_HANDLED);
  EXPECT_EQ(entry->text, std::string(TEXT_ENTRY_BUFFER - 1, 'z'));
  EXPECT_EQ(entry->caret, TEXT_ENTRY_BUFFER - 1) << "the caret goes to the end";

  EventMessage query = CommandMessage(TEXT_ENTRY_CMD_QUERY, 7);
  EXPECT_EQ(entry->HandleMessage(query), MSG_HANDLED);
  EXPECT_EQ(reinterpret_cast<const char*>(query.value), entry->text);

  struct Case {
    int32_t asked;
    int32_t kept;
  } lengths[] = {{10, 10}, {5000, TEXT_ENTRY_BUFFER}, {-3, 0}, {TEXT_ENTRY_BUFFER, TEXT_ENTRY_BUFFER}};
  for (const Case& c : lengths) {
    EXPECT_EQ(window.SendCommand(TEXT_ENTRY_CMD_MAX_LENGTH, 7, c.asked), MSG_HANDLED);
    EXPECT_EQ(entry->maxLength, c.kept) << c.asked;
  }
  // A full buffer takes nothing more, however large the limit.
  Press(*entry, {'q'});
  EXPECT_EQ(entry->text.size(), static_cast<size_t>(TEXT_ENTRY_BUFFER - 1));

  textEntryWidget big(0, 0, 10, 10, 100000, nullptr, nullptr, 1, 0, nullptr, 0, 3, 0, 0, 0, 0, false);
  EXPECT_EQ(big.maxLength, TEXT_ENTRY_BUFFER);
  EXPECT_EQ(big.text, "");
  // Commands to another id and the label's colour command are the common handling's.
  EXPECT_EQ(window.SendCommand(WIDGET_CMD_SET_TEXT, 9, reinterpret_cast<intptr_t>("x")), MSG_NOT_HANDLED);
  EXPECT_EQ(entry->text.size(), static_cast<size_t>(TEXT_ENTRY_BUFFER - 1));
}

TEST_F(TextEntryTest, FrameStyleFourInsetsTheTextArea) {
  textEntryWidget inset(10, 20, 100, 30, 16, "", nullptr, 1, 0, nullptr, 0, 1, 0, TEXT_ENTRY_FRAME_INSET, 5, 3, false);
  EXPECT_EQ(inset.editX, 15);
  EXPECT_EQ(inset.editY, 23);
  EXPECT_EQ(inset.editWidth, 90);
  EXPECT_EQ(inset.editHeight, 24);
  textEntryWidget plain(10, 20, 100, 30, 16, "abc", nullptr, 1, 0, nullptr, 0, 1, 0, 3, 5, 3, false);
  EXPECT_EQ(plain.editX, 10);
  EXPECT_EQ(plain.editWidth, 100);
  EXPECT_EQ(plain.caret, 3);
  EXPECT_FALSE(plain.active);
  EXPECT_FALSE(plain.visible);
}

// --- Drawing ----------------------------------------------------------------------------------------

// The columns of the entry's text area that hold ink of the colour, as a string of '#' and '.'.
std::string InkRow(int x, int y, int w, uint16_t ink) {
  std::string row;
  for (int col = x; col < x + w; ++col) row += screenBitmap->Pixel(col, y) == ink ? '#' : '.';
  return row;
}

TEST_F(TextEntryTest, MaskingTheCaretAndTheDisabledColour) {
  TestWindow window(100, 100, 200, 100, 0);
  auto* entry = new textEntryWidget(0, 0, 20, 8, 16, "ab", "medfont.fnt", 20, 0, nullptr, 0, 7, 0, 0, 0, 0, false);
  window.widgets.push_back(entry);
  window.AddWidget(entry);
  const uint16_t ink = WidgetArtColour(29);
  entry->Draw();
  EXPECT_EQ(InkRow(100, 100, 12, ink), "###.###.....");
  entry->masked = true;
  screenBitmap->FillRect(0, 0, 800, 600, kGround);
  entry->Draw();
  EXPECT_EQ(InkRow(100, 100, 12, ink), ".#...#......") << "a '*' for each character";

  // The caret: an underscore on the bottom row where the caret stands, only while active.
  entry->masked = false;
  entry->caret = 2;
  entry->active = true;
  screenBitmap->FillRect(0, 0, 800, 600, kGround);
  entry->Draw();
  EXPECT_EQ(InkRow(100, 102, 12, ink), "###.###.....") << "no underscore in the middle rows";
  EXPECT_EQ(InkRow(100, 104, 12, ink), "###.###.###.");
  entry->active = false;
  screenBitmap->FillRect(0, 0, 800, 600, kGround);
  entry->Draw();
  EXPECT_EQ(InkRow(100, 104, 12, ink), "###.###.....");

  entry->flags |= WIDGET_DISABLED;
  screenBitmap->FillRect(0, 0, 800, 600, kGround);
  entry->Draw();
  EXPECT_EQ(InkRow(100, 100, 12, ink), "............");
  EXPECT_EQ(InkRow(100, 100, 12, WidgetArtColour(TEXT_ENTRY_DISABLED_COLOUR + 9)), "###.###.....");
}

TEST_F(TextEntryTest, TheBackgroundBitmapIsTiledAcrossTheTextArea) {
  TestWindow window(100, 100, 200, 100, 0);
  // "entry.pcx" is 8 x 12: two whole tiles and a cut one over 20 pixels, no further.
  auto* entry = new textEntryWidget(10, 10, 20, 10, 16, "", "medfont.fnt", 20, 0, "entry.pcx", 0, 7, 0, 0, 0, 0, false);
  window.widgets.push_back(entry);
  window.AddWidget(entry);
  entry->Draw();
  const uint16_t tile = WidgetArtColour(230);
  for (int x : {110, 117, 118, 129}) EXPECT_EQ(Sd(x, 115), tile) << x;
  EXPECT_EQ(Sd(130, 115), kGround);
  EXPECT_EQ(Sd(115, 120), kGround) << "the tiles are as high as the text area";
  entry->SetVisible(true);
  EXPECT_EQ(entry->saved, nullptr) << "an entry with a bitmap needs no saved screen";
}

TEST_F(TextEntryTest, TheScreenUnderAnEntryIsSavedAndPutBack) {
  OpenManagers(false);
  TestWindow window(100, 100, 200, 100, 0);
  window.shown = 1;
  auto* entry = new textEntryWidget(10, 10, 20, 10, 16, "abc", "medfont.fnt", 20, 0, nullptr, 0, 7, 0, 0, 0, 0, false);
  window.widgets.push_back(entry);
  window.AddWidget(entry);
  PaintPattern();
  entry->SetActive(true);
  EXPECT_EQ(Sd(110, 110), PatternAt(110, 110)) << "an entry that is not visible does not draw itself";
  entry->SetVisible(true);
  EXPECT_EQ(entry->saved, nullptr) << "the copy is made by the first draw";
  // The first draw takes the screen under it, then draws the text over it.
  entry->SetActive(false);
  ASSERT_NE(entry->saved, nullptr);
  EXPECT_TRUE(entry->saved->valid);
  EXPECT_EQ(Sd(110, 110), WidgetArtColour(29));
  // Each later draw puts the saved screen back first: the text gone by editing leaves the pattern.
  entry->active = true;
  Press(*entry, {'u', CTRL});
  for (int x = 110; x < 130; ++x) EXPECT_EQ(Sd(x, 110), PatternAt(x, 110)) << x;
}

// A window's constructor focuses its entry before the window is on the screen: the entry waits for the
// window's Show, which draws it over the window's own pictures, and those are what it saves and puts back.
TEST_F(TextEntryTest, AnEntryOfAWindowNotShownWaitsForTheShow) {
  OpenManagers(false);
  TestWindow window(100, 100, 200, 100, 0);
  constexpr uint16_t kPlate = 0x1234;
  window.Make<BoxWidget>(0, 0, 200, 100, 5)->paint = [](BoxWidget& w) {
    screenBitmap->FillRect(w.ScreenX(), w.ScreenY(), w.width, w.height, kPlate);
  };
  auto* entry =
      new textEntryWidget(10, 10, 20, 10, 16, "abc", "medfont.fnt", 20, 0, nullptr, 0, 7, 0, 0, 0, 0, false);
  window.widgets.push_back(entry);
  window.AddWidget(entry);
  PaintPattern();
  entry->SetVisible(true);
  entry->SetActive(true);
  entry->SetText("");
  for (int x = 110; x < 130; ++x)
    EXPECT_EQ(Sd(x, 110), PatternAt(x, 110)) << "nothing drawn before the window, " << x;
  EXPECT_EQ(entry->saved, nullptr);
  window.Show(0, false);
  ASSERT_NE(entry->saved, nullptr);
  EXPECT_TRUE(entry->saved->valid);
  // Typed and taken back: the redraw puts back the window's plate, not the screen of before the window.
  Press(*entry, {'a'});
  Press(*entry, {TEXT_KEY_BACKSPACE});
  for (int x = 110; x < 130; ++x) EXPECT_EQ(Sd(x, 110), kPlate) << x;
}

}  // namespace
