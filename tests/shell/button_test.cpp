// Buttons: the message table (hot keys, presses, releases, the right-click help, commands, the flags
// that turn them away), the press's tracking loop run by scripted input inside a modal loop (spring back
// and press again with a second click, a release outside that clicks nothing, the close mode), the frame
// each state shows, the caption's offsets, the palette and player-colour commands and the function
// button's callback.
#include "shell/button.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/palette.h"
#include "render/sample.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/kb.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/winmgr.h"
#include "support/fake_mixer.h"
#include "support/scripted_input.h"
#include "support/test_widgets.h"
#include "support/virtual_clock.h"
#include "support/widget_messages.h"
#include "support/wav_writer.h"
#include "support/widget_art.h"

namespace {

using namespace widget_flags;
using testing::ElementsAre;

class ButtonTable : public testing::Test {
 protected:
  void SetUp() override { ResetShellForTests(); }
  void TearDown() override { ResetShellForTests(); }
};

// Each row: the button's flags, a message, the answer, the message after it and the flags after. The
// button (id 7, at (10, 20), 30 x 12, hot key 'o') sits in a window at (100, 50); no tracking loop runs
// here (left presses inside are the loop's test below).
TEST_F(ButtonTable, Messages) {
  const std::string untouched = "";
  const std::vector<WidgetMessageCase> cases = {
      {"hot key down", S | D, KeyMessage(1, 'o', 0x303), 2, "512/12/7/771", S | D | P},
      {"other key down", S | D, KeyMessage(1, 'x'), 0, untouched, S | D},
      {"hot key while input-ignored", S | D | I, KeyMessage(1, 'o'), 0, untouched, S | D | I},
      {"hot key while disabled", S | D | X, KeyMessage(1, 'o'), 0, untouched, S | D | X},
      {"hot key while hidden", S, KeyMessage(1, 'o'), 0, untouched, S},
      {"hot key up while pressed", S | D | P, KeyMessage(2, 'o'), 2, "512/13/7/0", S | D},
      {"hot key up while not pressed", S | D, KeyMessage(2, 'o'), 0, untouched, S | D},
      {"left up while pressed", S | D | P, MouseMessage(16, 0, 0), 2, "512/13/7/0", S | D},
      {"left up while not pressed", S | D, MouseMessage(16, 115, 75), 0, untouched, S | D},
      {"left up pressed but input-ignored", S | D | P | I, MouseMessage(16, 115, 75), 0, untouched, S | D | P | I},
      {"left down while disabled", S | D | X, MouseMessage(8, 115, 75), 0, untouched, S | D | X},
      {"left down while input-ignored", S | D | I, MouseMessage(8, 115, 75), 0, untouched, S | D | I},
      {"left down outside", S | D, MouseMessage(8, 100, 75), 0, untouched, S | D},
      {"right down inside", S | D, MouseMessage(32, 139, 81), 2, "512/14/7/512", S | D},
      {"right down on a disabled button", S | D | X | I, MouseMessage(32, 110, 70), 2, "512/14/7/512", S | D | X | I},
      {"right down outside", S | D, MouseMessage(32, 140, 70), 0, untouched, S | D},
      {"right down while hidden", S, MouseMessage(32, 110, 70), 0, untouched, S},
      {"mouse move inside (hover)", S | D, MouseMessage(4, 110, 70), 2, "4/110/7/0", S | D},
      {"mouse move while input-ignored", S | D | I, MouseMessage(4, 110, 70), 0, untouched, S | D | I},
      {"not mouse-sensitive", D, KeyMessage(1, 'o'), 0, untouched, D},
      {"withdrawn", S | D | W, MouseMessage(32, 110, 70), 0, untouched, S | D | W},
  };
  for (const WidgetMessageCase& c : cases) {
    TestWindow window(100, 50, 200, 100, 0);
    button* b = window.Make<button>(10, 20, 30, 12, 7, nullptr, 0, 1, 0, 'o');
    gButtonPressModifiers = 0;
    ExpectWidgetMessage(*b, c);
  }
}

TEST_F(ButtonTable, ThePressKeepsItsModifierBitsForTheRelease) {
  button b(0, 0, 10, 10, 3, nullptr, 0, 1, 0, 13);
  EventMessage down = KeyMessage(1, 13, 0x223);
  b.HandleMessage(down);
  EXPECT_EQ(gButtonPressModifiers, 0x200);
  EventMessage up = KeyMessage(2, 13, 0x104);
  EXPECT_EQ(b.HandleMessage(up), 2);
  EXPECT_EQ(up.flags, 0x200) << "the press's bits, not the release's";
  EXPECT_EQ(gButtonPressModifiers, 0);
}

TEST_F(ButtonTable, TheCloseModeReleasesIntoTheCloseCommand) {
  button b(0, 0, 10, 10, 30722, nullptr, 0, 1, 1, 27);
  EventMessage down = KeyMessage(1, 27), up = KeyMessage(2, 27);
  b.HandleMessage(down);
  EXPECT_EQ(b.HandleMessage(up), 2);
  EXPECT_EQ(MessageText(up), "512/10/30722/0");
}

TEST_F(ButtonTable, CommandsNeedTheIdAndAMouseSensitiveButton) {
  button b(0, 0, 10, 10, 4, nullptr, 0, 1, 0, 0);
  EventMessage set = CommandMessage(WIDGET_CMD_SET_TEXT, 4, reinterpret_cast<intptr_t>("Done"));
  EXPECT_EQ(b.HandleMessage(set), 1);
  EXPECT_EQ(b.caption, "Done");
  EventMessage other = CommandMessage(WIDGET_CMD_SET_TEXT, 5, reinterpret_cast<intptr_t>("Other"));
  EXPECT_EQ(b.HandleMessage(other), 0);
  EXPECT_EQ(b.caption, "Done");
  b.flags = WIDGET_DRAWN;
  for (int32_t subtype : {WIDGET_CMD_SET_TEXT, WIDGET_CMD_SET_SPRITE, WIDGET_CMD_SET_PALETTE, WIDGET_CMD_PLAYER_COLOUR}) {
    EventMessage cmd = CommandMessage(subtype, 4, reinterpret_cast<intptr_t>("x.def"));
    EXPECT_EQ(b.HandleMessage(cmd), 0) << subtype;
  }
  EXPECT_EQ(b.caption, "Done");
  EXPECT_EQ(b.sprite, nullptr);
  EventMessage show = CommandMessage(WIDGET_CMD_SET_FLAGS, 4, WIDGET_MOUSE_SENSITIVE);
  EXPECT_EQ(b.HandleMessage(show), 1) << "the common commands still reach it";
}

TEST_F(ButtonTable, TheFunctionButtonHandsItsCommandsToTheCallback) {
  static std::vector<std::string> seen;
  seen.clear();
  TestWindow window(0, 0, 100, 100, 0);
  auto* b = window.Make<type_func_button>(0, 0, 10, 10, 9, nullptr, 0, 1, 0, 'k', [](EventMessage& m) {
    seen.push_back(MessageText(m) + (m.window ? " w" : ""));
    return 5;
  });
  EventMessage key = KeyMessage(1, 'k');
  EXPECT_EQ(b->HandleMessage(key), 5) << "its pressed notification";
  EventMessage unknown = CommandMessage(40, 9);
  EXPECT_EQ(b->HandleMessage(unknown), 5);
  EventMessage caption = CommandMessage(WIDGET_CMD_SET_TEXT, 9, reinterpret_cast<intptr_t>("A"));
  EXPECT_EQ(b->HandleMessage(caption), 1) << "an answer 1 of the button is final";
  EventMessage elsewhere = CommandMessage(40, 8);
  EXPECT_EQ(b->HandleMessage(elsewhere), 0);
  EventMessage outside = MouseMessage(8, 50, 50);
  EXPECT_EQ(b->HandleMessage(outside), 0);
  EXPECT_THAT(seen, ElementsAre("512/12/9/0 w", "512/40/9/0 w"));
}

// With the art, the screen, the managers and the click sound. Time moves only when a test moves it: the
// software cursor follows the mouse only once its move interval has passed, so on the real clock where
// it rests (and which pixels it covers) would depend on the machine's load.
class ButtonScreen : public WidgetArtTest {
 protected:
  void SetUp() override {
    clock = std::make_unique<VirtualClock>();
    WidgetArtTest::SetUp();
    OpenManagers();
    savedPrefs = gPrefs;
    gPrefs.soundVolume = 9;
    mixer = std::make_unique<FakeMixer>();
    sound = std::make_unique<soundManager>();
    gpSoundManager = sound.get();
    ASSERT_EQ(sound->Open(-1), 0);
    const std::string wav = ToneWav(20, 440);
    click = std::make_unique<sample>("button.wav", reinterpret_cast<const uint8_t*>(wav.data()),
                                     static_cast<int32_t>(wav.size()));
    gpButtonSample = click.get();
  }
  void TearDown() override {
    gpButtonSample = nullptr;
    sound->Close();
    gpSoundManager = nullptr;
    sound.reset();
    ResetSoundForTests();
    mixer.reset();
    click.reset();
    gPrefs = savedPrefs;
    WidgetArtTest::TearDown();
    clock.reset();
  }
  int Clicks() const {
    int plays = 0;
    for (const FakeChannel& c : mixer->channels) plays += c.started > 0 ? 1 : 0;
    return plays;
  }

  std::unique_ptr<VirtualClock> clock;
  Preferences savedPrefs;
  std::unique_ptr<FakeMixer> mixer;
  std::unique_ptr<soundManager> sound;
  std::unique_ptr<sample> click;
};

// The window runs modally on a script; the handler records the commands it sees and closes on 'q'.
struct ModalRun {
  std::vector<std::string> commands;
  std::vector<bool> pressed;  // the button's pressed flag at each idle tick, changes only
  std::vector<uint16_t> shown;  // the button's centre pixel at each change
};
ModalRun* gRun = nullptr;
button* gWatched = nullptr;
void (*gIdleBefore)() = nullptr;
// Run at each idle tick before the program's (a test moves its clock there).
std::function<void()> gBeforeIdle;

void WatchButton() {
  if (gBeforeIdle) gBeforeIdle();
  if (gIdleBefore) gIdleBefore();
  // The window's drawing runs idle ticks too: its states count once it is up.
  if (!gWatched->parent->shown) return;
  const bool pressed = (gWatched->flags & WIDGET_PRESSED) != 0;
  if (gRun->pressed.empty() || gRun->pressed.back() != pressed) {
    gRun->pressed.push_back(pressed);
    gRun->shown.push_back(screenBitmap->Pixel(gWatched->ScreenX() + 10, gWatched->ScreenY() + 5));
  }
}

// The watcher runs at every idle tick, ahead of the script's (which runs the program's).
ModalRun RunWindow(TestWindow& window, button* watched, ScriptedInput&) {
  ModalRun run;
  gRun = &run;
  gWatched = watched;
  gIdleBefore = gShellHooks.idleTick;
  gShellHooks.idleTick = WatchButton;
  window.handler = [&run](EventMessage& m) {
    if (m.type == INPUT_COMMAND) run.commands.push_back(MessageText(m));
    if (m.type == INPUT_KEY_DOWN && m.subtype == 'q') {
      m = EventMessage{INPUT_COMMAND, WINDOW_CLOSE_COMMAND, 0, 0, 0, 0, 0, nullptr};
      return 2;
    }
    return BoxWidget::kPass;
  };
  gpWindowManager->RunModalDialog(&window, DefaultDialogHandler, false);
  gShellHooks.idleTick = gIdleBefore;
  gRun = nullptr;
  return run;
}

// The clock stands still: the cursor stays where it began and never covers the pixel read.
TEST_F(ButtonScreen, APressSpringsBackOutsideAndPressesAgainWhenTheMouseReturns) {
  TestWindow window(100, 100, 200, 100, 0);
  button* b = window.Make<button>(20, 30, 20, 10, 11, "ibtn.def", 0, 1, 0, 0);
  ModalRun run;
  {
    ScriptedInput script;
    script.LeftDown(125, 135).Move(180, 180).Move(130, 133).LeftUp(131, 134).Key('q');
    run = RunWindow(window, b, script);
  }
  EXPECT_THAT(run.commands, ElementsAre("512/13/11/0")) << "the press's 12 never reaches the window";
  EXPECT_THAT(run.pressed, ElementsAre(false, true, false, true, false));
  EXPECT_THAT(run.shown, ElementsAre(WidgetArtColour(130), WidgetArtColour(140), WidgetArtColour(130),
                                     WidgetArtColour(140), WidgetArtColour(130)));
  EXPECT_EQ(Clicks(), 2) << "a click sound for each press";
  EXPECT_EQ(Sd(130, 135), WidgetArtColour(130));
  EXPECT_EQ(Shown(130, 135), WidgetArtColour(130)) << "each change reached the screen";
}

// The cursor catches up with the mouse once, when the pressed frame has reached the screen, and then
// rests over the button while the release redraws it: the background it saved is the pressed frame, so
// the release must replace it there, or the cursor's next move puts the pressed frame back.
TEST_F(ButtonScreen, TheReleaseRedrawnUnderTheRestingCursorShowsWhenTheCursorLeaves) {
  TestWindow window(100, 100, 200, 100, 0);
  button* b = window.Make<button>(20, 30, 20, 10, 11, "ibtn.def", 0, 1, 0, 0);
  bool followed = false;
  ModalRun run;
  {
    ScriptedInput script;
    script.LeftDown(125, 135).Move(180, 180).Move(130, 133).LeftUp(131, 134).Key('q');
    gBeforeIdle = [&] {
      if (!followed && Shown(130, 135) == WidgetArtColour(140) && script.MouseX() == 131) {
        clock->Advance(2 * CURSOR_MOVE_INTERVAL_MS);
        followed = true;
      }
    };
    run = RunWindow(window, b, script);
    gBeforeIdle = nullptr;
  }
  ASSERT_TRUE(followed);
  EXPECT_THAT(run.pressed, ElementsAre(false, true, false, true, false));
  const ScreenRect resting = gpMouseManager->GetCursorRect();
  ASSERT_EQ(resting.left, 131) << "the cursor rests where the button went up";
  ASSERT_EQ(resting.top, 134);
  // Under the cursor's own pixels the screen shows the cursor; under its transparent ones, the button.
  SDL_Surface* image = vorlix_cursorImageSurface;
  Uint32 key = 0;
  SDL_GetColorKey(image, &key);
  const uint16_t cursorPixel = static_cast<const uint16_t*>(image->pixels)[2 * image->pitch / 2 + 1];
  EXPECT_EQ(Shown(132, 136), cursorPixel == key ? WidgetArtColour(130) : cursorPixel);

  // No script now: the mouse is elsewhere, and the cursor's next move uncovers the button.
  clock->Advance(2 * CURSOR_MOVE_INTERVAL_MS);
  RunIdleTick();
  ASSERT_NE(gpMouseManager->GetCursorRect().left, 131);
  EXPECT_EQ(Shown(132, 136), WidgetArtColour(130));
  EXPECT_EQ(Sd(132, 136), WidgetArtColour(130));
}

TEST_F(ButtonScreen, AReleaseOutsideClicksNothing) {
  TestWindow window(100, 100, 200, 100, 0);
  button* b = window.Make<button>(20, 30, 20, 10, 11, "ibtn.def", 0, 1, 0, 0);
  ModalRun run;
  {
    ScriptedInput script;
    script.LeftDown(125, 135).Move(10, 10).LeftUp(10, 10).Key('q');
    run = RunWindow(window, b, script);
  }
  EXPECT_TRUE(run.commands.empty());
  EXPECT_FALSE(b->flags & WIDGET_PRESSED);
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonScreen, AClosingButtonEndsTheDialogWithItsId) {
  TestWindow window(100, 100, 200, 100, 0);
  button* b = window.Make<button>(20, 30, 20, 10, 30725, "ibtn.def", 0, 1, 1, 0);
  {
    ScriptedInput script;
    script.LeftDown(125, 135).LeftUp(125, 135);
    RunWindow(window, b, script);
  }
  EXPECT_EQ(gpWindowManager->result, 30725);
}

TEST_F(ButtonScreen, AHotKeyShowsThePressedFrameUntilItGoesUp) {
  TestWindow window(100, 100, 200, 100, 0);
  button* b = window.Make<button>(20, 30, 20, 10, 12, "ibtn.def", 0, 1, 0, 13);
  ModalRun run;
  {
    ScriptedInput script;
    script.Key(13).Add(KeyMessage(2, 13)).Key('q');
    run = RunWindow(window, b, script);
  }
  EXPECT_THAT(run.commands, ElementsAre("512/12/12/0", "512/13/12/0"));
  EXPECT_THAT(run.shown, ElementsAre(WidgetArtColour(130), WidgetArtColour(140), WidgetArtColour(130)));
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonScreen, EachStateShowsItsFrame) {
  struct Case {
    const char* def;
    uint16_t flags;
    int index;  // at the button's centre; -1: nothing drawn
  };
  const Case cases[] = {
      {"ibtn.def", S | D, 130},         {"ibtn.def", S | D | P, 140},     {"ibtn.def", S | D | X, 150},
      {"ibtn.def", S | D | I, 150},     {"ibtn.def", S | D | H, 160},     {"ibtn.def", S | D | H | P, 140},
      {"ibtn.def", S | D | H | X, 160}, {"ibtn.def", S, -1},              {"ibtn2.def", S | D | H, 170},
      {"ibtn2.def", S | D | X, 170},    {"ibtn2.def", S | D | P, 180},    {"icorner.def", S | D, 210},
  };
  for (const Case& c : cases) {
    screenBitmap->FillRect(0, 0, 100, 100, 0x0841);
    button b(40, 40, 20, 10, 1, c.def, 0, 1, 0, 0);
    b.flags = c.flags;
    b.Draw();
    const uint16_t want = c.index < 0 ? 0x0841 : WidgetArtColour(c.index);
    EXPECT_EQ(Sd(45, 42), want) << c.def << " flags " << c.flags;
    if (c.index >= 0) {
      EXPECT_COLOUR(Hd(45, 42), WidgetArtArgb(c.index), 24) << c.def << " flags " << c.flags;
    }
  }
  button none(40, 40, 20, 10, 1, "ibtn.def", 0, 1, 0, 0);
  EXPECT_EQ(none.GetWidth(), 20);
  EXPECT_EQ(none.GetHeight(), 10);
}

TEST_F(ButtonScreen, TheCaptionSitsOnePixelUpAndMovesRightAndDownWhenPressed) {
  // The ink's bounding box of the caption drawn over the button, in colour entry c + 9 of the font.
  struct Box {
    int left = 1000, top = 1000, right = -1, bottom = -1;
  };
  const auto inkBox = [](uint16_t ink) {
    Box b;
    for (int y = 30; y < 60; ++y)
      for (int x = 30; x < 70; ++x)
        if (Sd(x, y) == ink) {
          b.left = std::min(b.left, x);
          b.top = std::min(b.top, y);
          b.right = std::max(b.right, x);
          b.bottom = std::max(b.bottom, y);
        }
    return b;
  };
  textButton b(40, 40, 20, 10, 1, "ibtn.def", "II", "smalfont.fnt", 0, 0, 0, 0, 0, 100);
  b.Draw();
  const Box up = inkBox(WidgetArtColour(109));
  EXPECT_EQ(up.right - up.left + 1, 7) << "two glyphs 3 wide, 4 apart";
  EXPECT_EQ(up.bottom - up.top + 1, kArtFontHeight);
  // Centred: (20 - 8) / 2 from the left, (10 - 5) / 2 from the top, one pixel up.
  EXPECT_EQ(up.left, 46);
  EXPECT_EQ(up.top, 41);
  b.flags |= WIDGET_PRESSED;
  b.Draw();
  const Box down = inkBox(WidgetArtColour(109));
  EXPECT_EQ(down.left, up.left + 1);
  EXPECT_EQ(down.top, up.top + 1);
  b.flags = S | D | X;
  b.Draw();
  EXPECT_EQ(inkBox(WidgetArtColour(111)).left, up.left) << "disabled: colour + 2";
}

TEST_F(ButtonScreen, SpriteAndPaletteCommands) {
  button b(0, 0, 20, 10, 6, "ibtn.def", 0, 1, 0, 0);
  EventMessage sprite = CommandMessage(WIDGET_CMD_SET_SPRITE, 6, reinterpret_cast<intptr_t>("ibtn2.def"));
  EXPECT_EQ(b.HandleMessage(sprite), 1);
  ASSERT_NE(b.sprite, nullptr);
  EXPECT_STREQ(b.sprite->name, "IBTN2.DEF");

  EventMessage palette = CommandMessage(WIDGET_CMD_SET_PALETTE, 6, reinterpret_cast<intptr_t>("Players.pal"));
  EXPECT_EQ(b.HandleMessage(palette), 1);
  EXPECT_EQ(b.sprite->palette16->colors[40], WidgetPlayerColour(1, 8));

  b.SetPalette("game.pal");
  EventMessage colour = CommandMessage(WIDGET_CMD_PLAYER_COLOUR, 6, 3);
  EXPECT_EQ(b.HandleMessage(colour), 1);
  for (int k : {0, 17, 31}) {
    EXPECT_EQ(b.sprite->palette16->colors[224 + k], WidgetPlayerColour(3, k)) << k;
    EXPECT_EQ(b.sprite->palette24->colors[224 + k][1], k * 8) << k;
  }
  EXPECT_EQ(b.sprite->palette16->colors[223], WidgetArtColour(223));
  for (int bad : {8, -1, 1000}) {
    EventMessage wrong = CommandMessage(WIDGET_CMD_PLAYER_COLOUR, 6, bad);
    EXPECT_EQ(b.HandleMessage(wrong), 1);
    EXPECT_EQ(b.sprite->palette16->colors[224], WidgetPlayerColour(3, 0)) << bad << " changes nothing";
  }
}

}  // namespace
