/*
 * Shows the dialog in which a hero who gained a level sees the raised primary skill and picks one
 * of up to two secondary skill offers. RunLevelUpWindowModal builds the window, runs it modally
 * with the turn timer paused and returns the window manager's result. The constructor lays out the
 * widgets for no, one or two offers; WindowHandler then turns keys and clicks into calls to
 * Choose, and OK or a timeout into a closing message. Offers travel as packed codes that
 * DecodeLevelUpOffer splits into skill and level. The global gDialogCloseDeadline is shared by
 * constructor, handler and runner, and zero means no deadline.
 */
#include "screens/levelup.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/texttables.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/font.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "screens/creatureinfo.h"
#include "screens/heroscreens.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

// Set as the last step of the window's constructor and cleared by its destructor.
TLevelUpWindow* gpLevelUpWindow = nullptr;

namespace {

constexpr const char* kMediumFont = "medfont.fnt";
constexpr const char* kSmallFont = "smalfont.fnt";
constexpr int32_t kTextColour = 1;
constexpr int32_t kCentredBothWays = 5;
constexpr int32_t kKeyOne = 49;
constexpr int32_t kKeyTwo = 50;
constexpr int32_t kMapCursorSet = 1;
constexpr int32_t kFrameColourEntry = 45;
// General texts: the title, the level line, one offer, two offers, "or".
constexpr int kTextTitle = 445;
constexpr int kTextLevel = 446;
constexpr int kTextOneOffer = 204;
constexpr int kTextTwoOffers = 205;
constexpr int kTextOr = 5;

int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

const char* OrEmpty(const char* text) {
  return text ? text : "";
}

// An undecodable code gives an empty string, so the result can go straight into a std::string or a
// text format.
const char* SkillName(int32_t code) {
  int skill = 0, level = 0;
  return DecodeLevelUpOffer(code, skill, level) ? OrEmpty(gSecondarySkillTable[skill].name.get()) : "";
}

const char* LevelName(int32_t code) {
  int skill = 0, level = 0;
  return DecodeLevelUpOffer(code, skill, level) ? OrEmpty(gSkillLevelNames[level]) : "";
}

// "%s\n%s": the level's name over the skill's.
std::string Caption(int32_t code) {
  return std::string(LevelName(code)) + "\n" + SkillName(code);
}

// Falls back to a fixed 16-bit colour when the palette cannot be had. The entry is copied out
// before Release, because the palette must not be read after that.
uint16_t FrameColour() {
  uint16_t colour = 0xFFE0;
  if (TPalette16* game = ResourceManager::GetPalette(TEXT_BACKGROUND_PALETTE)) {
    colour = game->colors[kFrameColourEntry];
    ResourceManager::Release(game);
  }
  return colour;
}

bool CurrentPlayerHuman() {
  return gpGame && IsPlayerIndex(gCurrentPlayerIndex) && gpGame->players[gCurrentPlayerIndex].IsHuman();
}

bool ScreenTurnTimeExpired() {
  return gNormalDialogHooks.turnTimeExpired && gNormalDialogHooks.turnTimeExpired();
}

// Stores the result first, then rewrites the message in place into a close command. The caller has
// to return MSG_HANDLED_WITH_RESULT along with it, as both uses in WindowHandler do.
void CloseWith(EventMessage& msg, int32_t result) {
  if (gpWindowManager) gpWindowManager->result = result;
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = 10;
}

}  // namespace

// A code is 3 x (skill + 1) + level, with level 0 to 2: code 14 gives skill 14 / 3 - 1 = 3 and
// level 14 % 3 = 2. Codes below 3, including the -1 for no offer, fail and leave the outputs
// untouched. A code past the last skill also fails, but has already written them, so use the
// outputs only on true.
bool DecodeLevelUpOffer(int32_t code, int& skill, int& level) {
  if (code < 3) return false;
  skill = code / 3 - 1;
  level = code % 3;
  return skill < SECONDARY_SKILL_COUNT;
}

// Starts from the preset and lets later rules override earlier ones, so the computer-player wait
// wins over the others. If no rule applies the preset comes back unchanged, and a preset of 0 then
// means the window waits without limit.
uint32_t LevelUpDeadline(uint32_t now, uint32_t preset) {
  uint32_t deadline = preset;
  if (gNetworkGame && !CurrentPlayerHuman()) deadline = now + LEVEL_UP_WAIT_MS;
  const bool timerRuns = gNormalDialogHooks.turnTimerRunning ? gNormalDialogHooks.turnTimerRunning() : true;
  // Applies when the running turn would end less than LEVEL_UP_WAIT_MS from now: the player still
  // gets that full wait. The sums are made in 64 bits so that they cannot wrap before the
  // comparison.
  if (gTurnTimer.limit > 0 && !gInCampaign && gTurnTimer.start != 0 && timerRuns &&
      static_cast<int64_t>(gTurnTimer.start) + gTurnTimer.limit <
          static_cast<int64_t>(now) + LEVEL_UP_WAIT_MS)
    deadline = now + LEVEL_UP_WAIT_MS;
  if (gNormalDialogHooks.computerPlaysLocalTurn && gNormalDialogHooks.computerPlaysLocalTurn())
    deadline = now + LEVEL_UP_COMPUTER_WAIT_MS;
  return deadline;
}

// Half of the extra screen width is added to the x position: a screen 200 pixels wider than the
// original moves the window 100 to the right. The y position is fixed.
TLevelUpWindow::TLevelUpWindow(const type_hero& hero, int primarySkill, int32_t first, int32_t second)
    : CAdvPopup((vorlix_getEnlargedWidth() - ORIGINAL_SCREEN_WIDTH) / 2 + LEVEL_UP_X, LEVEL_UP_Y,
                LEVEL_UP_WIDTH, LEVEL_UP_HEIGHT, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {
  int skill = 0, level = 0;
  firstOffer = DecodeLevelUpOffer(first, skill, level) ? first : -1;
  secondOffer = DecodeLevelUpOffer(second, skill, level) ? second : -1;
  // A lone second offer is the first.
  if (firstOffer < 0) std::swap(firstOffer, secondOffer);
  // An index out of range becomes 0, since it is used below to index the name table and as a
  // picture frame.
  if (primarySkill < 0 || primarySkill >= PRIMARY_SKILL_COUNT) primarySkill = 0;

  auto keep = [this](widget* w) { widgets.push_back(w); };
  auto text = [&keep](int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* font, int32_t align,
                      const std::string& content) {
    keep(new (std::nothrow) textWidget(I16(x), I16(y), I16(w), I16(h), content.c_str(), font, kTextColour,
                                       I16(id), align, 0, 0));
  };
  auto icon = [&keep](int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* sprite,
                      int32_t frame) {
    auto* made = new (std::nothrow)
        iconWidget(I16(x), I16(y), I16(w), I16(h), I16(id), sprite, 0, 0, false, 0, ICON_MODE_CORNER);
    if (made) made->SetFrame(frame);
    keep(made);
  };
  auto frame = [&keep](int32_t x, int32_t id) {
    keep(new (std::nothrow) coloredBorderFrame(I16(x), 325, 47, 46, I16(id), FrameColour()));
  };

  auto* background = new (std::nothrow)
      bitmapBorder(0, 0, LEVEL_UP_WIDTH, LEVEL_UP_HEIGHT, LEVEL_UP_ID_BACKGROUND, "lvlupbkg.pcx");
  if (background && IsPlayerIndex(hero.owner)) background->SetPlayerColour(hero.owner);
  keep(background);
  const char* portrait =
      hero.portrait < HERO_TRAITS_COUNT ? gHeroTraitsTable[hero.portrait].largePortrait.get() : nullptr;
  keep(new (std::nothrow) bitmapBorder(171, 66, 58, 64, LEVEL_UP_ID_PORTRAIT, portrait));
  const char* className = hero.heroClass >= 0 && hero.heroClass < HERO_CLASS_COUNT
                              ? OrEmpty(gHeroClassTable[hero.heroClass].name.get())
                              : "";
  text(23, 22, 339, 23, LEVEL_UP_ID_TITLE, kMediumFont, kCentredBothWays,
       FormatGeneralText(kTextTitle, {hero.name}));
  text(23, 151, 339, 23, LEVEL_UP_ID_LEVEL_LINE, kMediumFont, kCentredBothWays,
       FormatGeneralText(kTextLevel, {hero.name, static_cast<int>(hero.heroLevel), className}));
  text(23, 242, 339, 23, LEVEL_UP_ID_PRIMARY_LINE, kMediumFont, kCentredBothWays,
       std::string(OrEmpty(gPrimarySkillNames[primarySkill])) + " +1");
  icon(174, 190, 42, 42, LEVEL_UP_ID_PRIMARY_PICTURE, "pskil42.def", primarySkill);
  if (firstOffer >= 0 && secondOffer < 0) {
    text(23, 270, 339, 52, LEVEL_UP_ID_OFFER_LINE, kMediumFont, FONT_CENTRE,
         FormatGeneralText(kTextOneOffer, {LevelName(firstOffer), SkillName(firstOffer)}));
    frame(169, LEVEL_UP_ID_FIRST_FRAME);
    // The packed offer code is itself the frame number in the sprite, so it is passed without
    // decoding.
    icon(170, 326, 44, 44, LEVEL_UP_ID_FIRST_OFFER, "secskill.def", firstOffer);
    text(149, 375, 87, 40, LEVEL_UP_ID_FIRST_CAPTION, kSmallFont, kCentredBothWays, Caption(firstOffer));
    // A lone offer is chosen from the start, so OK can close at once with this id.
    chosen = LEVEL_UP_ID_FIRST_OFFER;
  } else if (firstOffer >= 0) {
    text(23, 270, 339, 52, LEVEL_UP_ID_OFFER_LINE, kMediumFont, FONT_CENTRE,
         FormatGeneralText(kTextTwoOffers, {LevelName(firstOffer), SkillName(firstOffer),
                                            LevelName(secondOffer), SkillName(secondOffer)}));
    text(169, 325, 50, 46, LEVEL_UP_ID_OR, kMediumFont, kCentredBothWays, OrEmpty(GeneralText(kTextOr)));
    frame(122, LEVEL_UP_ID_FIRST_FRAME);
    frame(220, LEVEL_UP_ID_SECOND_FRAME);
    icon(124, 326, 44, 44, LEVEL_UP_ID_FIRST_OFFER, "secskill.def", firstOffer);
    icon(222, 326, 44, 44, LEVEL_UP_ID_SECOND_OFFER, "secskill.def", secondOffer);
    text(102, 375, 87, 40, LEVEL_UP_ID_FIRST_CAPTION, kSmallFont, kCentredBothWays, Caption(firstOffer));
    text(200, 375, 87, 40, LEVEL_UP_ID_SECOND_CAPTION, kSmallFont, kCentredBothWays, Caption(secondOffer));
  }
  auto* ok = new (std::nothrow) button(296, 413, 64, 30, LEVEL_UP_ID_OK, "iokay.def", 0, 1, 0, kKeyReturn);
  // Escape is one more hot key of OK, not a way to cancel.
  if (ok) ok->hotKeys.push_back(kKeyEscape);
  keep(ok);
  LinkWidgets();
  if (secondOffer >= 0) {
    // Both frames start hidden so that neither offer looks chosen; Choose later shows exactly one.
    for (int32_t id : {LEVEL_UP_ID_FIRST_FRAME, LEVEL_UP_ID_SECOND_FRAME})
      if (widget* w = GetWidget(id)) w->SetVisible(false);
    // Two offers: OK waits for a choice.
    if (ok) ok->SetEnabled(false);
  }
  // The current global value goes in as the preset, so a deadline set before construction survives
  // unless a rule replaces it.
  gDialogCloseDeadline = LevelUpDeadline(vorlix_getTicks(), gDialogCloseDeadline);
  if (gpMouseManager && gpMouseManager->open == MANAGER_OPEN)
    gpMouseManager->SetCursor(0, kMapCursorSet, false);
  gpLevelUpWindow = this;
}

TLevelUpWindow::~TLevelUpWindow() {
  for (widget* w : widgets) {
    RemoveWidget(w);
    delete w;
  }
  widgets.clear();
  // The check keeps the pointer of another window that has registered itself since.
  if (gpLevelUpWindow == this) gpLevelUpWindow = nullptr;
}

// A value of 1 means the first offer and anything else the second. An empty offer is ignored, so
// pressing the second key with a single offer leaves the choice alone. What is stored is the
// widget id of the offer, not its skill code, and OK hands that id back as the result.
void TLevelUpWindow::Choose(int which) {
  const bool first = which == 1;
  if ((first ? firstOffer : secondOffer) < 0) return;
  if (widget* w = GetWidget(LEVEL_UP_ID_FIRST_FRAME)) w->SetVisible(first);
  if (widget* w = GetWidget(LEVEL_UP_ID_SECOND_FRAME)) w->SetVisible(!first);
  chosen = first ? LEVEL_UP_ID_FIRST_OFFER : LEVEL_UP_ID_SECOND_OFFER;
  if (widget* ok = GetWidget(LEVEL_UP_ID_OK)) ok->SetEnabled(true);
  if (shown) DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

int TLevelUpWindow::WindowHandler(EventMessage& msg) {
  // The popup's own handling runs only while no deadline is set. If it ends the message just as
  // the turn time has run out, the result is replaced by the timeout.
  if (gDialogCloseDeadline == 0) {
    if (const int answer = CAdvPopup::WindowHandler(msg)) {
      if (ScreenTurnTimeExpired() && gpWindowManager) gpWindowManager->result = LEVEL_UP_TIMED_OUT;
      return answer;
    }
  }
  IdleTick();
  // The signed difference keeps the test right when the tick counter wraps: with the deadline at
  // 0xFFFFFFF0 and the clock at 0x10 it is 32, so the time is up.
  if (gDialogCloseDeadline != 0 && static_cast<int32_t>(vorlix_getTicks() - gDialogCloseDeadline) >= 0) {
    CloseWith(msg, LEVEL_UP_TIMED_OUT);
    gDialogCloseDeadline = 0;
    return MSG_HANDLED_WITH_RESULT;
  }
  if (msg.type == INPUT_KEY_DOWN) {
    if (msg.subtype == kKeyOne) Choose(1);
    if (msg.subtype == kKeyTwo) Choose(2);
    return MSG_HANDLED;
  }
  if (msg.type == INPUT_MOUSE_MOVE) {
    const int32_t under = WidgetIdAt(msg.x, msg.y);
    // The cursor is set again only when the pointer passes to another widget, not on each move.
    if (under != hoverId) {
      hoverId = under;
      if (gpMouseManager && gpMouseManager->open == MANAGER_OPEN)
        gpMouseManager->SetCursor(0, kMapCursorSet, false);
    }
    return MSG_HANDLED;
  }
  if (msg.type != INPUT_COMMAND) return MSG_NOT_HANDLED;
  if (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) {
    if (msg.subtype != WIDGET_NOTE_RIGHT_PRESSED) return MSG_HANDLED;
    // Stays -1 for a press on any other widget; decoding then fails and no description pops up.
    int32_t code = -1;
    if (msg.item == LEVEL_UP_ID_FIRST_OFFER || msg.item == LEVEL_UP_ID_FIRST_FRAME) code = firstOffer;
    if (msg.item == LEVEL_UP_ID_SECOND_OFFER || msg.item == LEVEL_UP_ID_SECOND_FRAME) code = secondOffer;
    int skill = 0, level = 0;
    if (DecodeLevelUpOffer(code, skill, level)) {
      // The description goes through "%s" so that a percent sign in it is not taken for a format.
      snprintf(gTextBuffer, sizeof gTextBuffer, "%s",
               OrEmpty(gSecondarySkillTable[skill].levelDescriptions[level].get()));
      gScreensMessageBox(gTextBuffer, DIALOG_MODE_POPUP, -1, -1, PICTURE_NONE, 0, PICTURE_NONE, 0);
    }
    return MSG_HANDLED;
  }
  if (msg.subtype != WIDGET_NOTE_CLICKED) return MSG_HANDLED;
  switch (msg.item) {
    case LEVEL_UP_ID_OK:
      CloseWith(msg, chosen);
      return MSG_HANDLED_WITH_RESULT;
    case LEVEL_UP_ID_FIRST_OFFER:
    case LEVEL_UP_ID_FIRST_FRAME:
      Choose(1);
      break;
    case LEVEL_UP_ID_SECOND_OFFER:
    case LEVEL_UP_ID_SECOND_FRAME:
      Choose(2);
      break;
    default:
      break;
  }
  return MSG_HANDLED;
}

// Returns the widget id of the chosen offer, or LEVEL_UP_TIMED_OUT on timeout, lack of memory or a
// missing window manager. A lone offer2 comes back as LEVEL_UP_ID_FIRST_OFFER, because the window
// moves it to first place.
int RunLevelUpWindowModal(type_hero& hero, int primarySkill, int offer1, int offer2) {
  std::unique_ptr<TLevelUpWindow> window(new (std::nothrow)
                                             TLevelUpWindow(hero, primarySkill, offer1, offer2));
  if (!window) {
    OutOfMemory();
    return LEVEL_UP_TIMED_OUT;
  }
  // The deadline is set (the window is made): from here on the turn's time stands still until the
  // choice is made.
  if (gpWindowManager) {
    PauseTurnTimer();
    gpWindowManager->RunModalDialog(window.get(), DefaultDialogHandler, false);
    ResumeTurnTimer();
  }
  const int32_t result = gpWindowManager ? gpWindowManager->result : LEVEL_UP_TIMED_OUT;
  // Without this reset the next level-up window would take the old deadline as its preset.
  gDialogCloseDeadline = 0;
  return result;
}
