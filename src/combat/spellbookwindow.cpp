/*
 * Builds the spellbook pop-up from widgets at fixed pixel positions and keeps them in step with
 * the book member, which holds the rules. Input reaches WindowHandler, which asks the book what a
 * key or press means and hands the answer to Apply for the page-turn, the redraw, the message box
 * and the closing. ShowPage copies the book's page into widget state without painting, so a window
 * already on screen needs DrawWidgets after it. The answer travels through the window manager's
 * result, which RunSpellbook reads after the modal loop and checks.
 */
#include "combat/spellbookwindow.h"

#include <cstdio>

#include "combat/spell.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/texttables.h"
#include "render/sdlgraph.h"
#include "render/videomgr_linux.h"
#include "shell/border.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/preferences.h"
#include "shell/textwidget.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"

namespace {

constexpr int32_t kTextColour = 1;
constexpr int32_t kPointsColour = 7;
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kAlignCentreMiddle = 5;

// The level frames by school index (air, fire, water, earth).
const char* const kLevelSprites[4] = {"SPLEVA.def", "SPLEVF.def", "SPLEVW.def", "SPLEVE.def"};

// The tab borders on the strip, by tab index air, fire, water, earth, all.
constexpr int16_t kTabY[SPELLBOOK_TABS] = {87, 205, 268, 145, 329};

// Slots 0..5 lie on the left page and the rest on the right, two to a row. With the picture
// origins 117 and 333, slot 9 lands at 333 + 86 = 419.
int16_t SlotX(int slot, int16_t left, int16_t right) {
  return static_cast<int16_t>((slot < 6 ? left : right) + 86 * (slot % 2));
}
// The row restarts on the right page because of the remainder by 6: slot 9 gives 3 / 2 = row 1, so
// a top of 89 becomes 185.
int16_t SlotY(int slot, int16_t top) {
  return static_cast<int16_t>(top + 96 * ((slot % 6) / 2));
}

// A hidden widget is neither drawn nor pressed nor found under the mouse.
void SetShown(widget* w, bool shown) {
  if (!w) return;
  if (shown) {
    // The three flags change together, so a widget can't end up invisible yet still catch clicks,
    // or drawn yet dead to the mouse.
    w->flags = static_cast<uint16_t>((w->flags | WIDGET_DRAWN) & ~(WIDGET_INPUT_IGNORED | WIDGET_NO_HIT_TEST));
  } else {
    w->flags = static_cast<uint16_t>((w->flags & ~WIDGET_DRAWN) | WIDGET_INPUT_IGNORED | WIDGET_NO_HIT_TEST);
  }
}

}  // namespace

template <typename W, typename... Args>
W* TSpellbookWindow::Make(Args... args) {
  // The widget goes into two places: the widgets list, through which the destructor frees it, and
  // the window itself through AddWidget.
  W* w = new W(args...);
  widgets.push_back(w);
  AddWidget(w);
  return w;
}

// The horizontal position keeps a margin of 90 within a centred 800-pixel area: a screen 1000 wide
// gives 100 + 90 = 190.
TSpellbookWindow::TSpellbookWindow(type_hero& hero, const type_army* enemy, int32_t mode, bool forcedExpert)
    : CAdvPopup((vorlix_getEnlargedWidth() - 800) / 2 + 90, 2, SPELLBOOK_WIDTH, SPELLBOOK_HEIGHT,
                WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW),
      book(hero, enemy, mode, forcedExpert, gSpellbookMemory) {
  auto* background = Make<bitmapBorder>(0, 0, SPELLBOOK_WIDTH, SPELLBOOK_HEIGHT, SPELLBOOK_ID_BACKGROUND,
                                        "Spelback.pcx");
  // A hero without an owner has a negative one, which can't pick a player colour; the local player
  // stands in, or player 0 when no game is loaded.
  int owner = hero.owner >= 0 ? hero.owner : (gpGame ? gpGame->GetLocalPlayer() : 0);
  background->SetPlayerColour(owner);
  for (int s = 0; s < SPELLBOOK_SLOTS; ++s) {
    // The frames start without a sprite, since it depends on the school of the spell in the slot;
    // ShowPage sets it before showing them.
    frames_[s] = Make<iconWidget>(SlotX(s, 117, 333), SlotY(s, 89), int16_t{78}, int16_t{65},
                                  static_cast<int16_t>(SPELLBOOK_ID_FRAME + s), nullptr, 0, 0, false, 0,
                                  ICON_MODE_CORNER);
  }
  for (int s = 0; s < SPELLBOOK_SLOTS; ++s) {
    pictures_[s] = Make<iconWidget>(SlotX(s, 117, 333), SlotY(s, 89), int16_t{78}, int16_t{65},
                                    static_cast<int16_t>(SPELLBOOK_ID_PICTURE + s), "spells.def", 0, 0, false, 0,
                                    ICON_MODE_CORNER);
  }
  for (int s = 0; s < SPELLBOOK_SLOTS; ++s) {
    // The caption starts where the picture ends (89 + 65 = 154) and reaches 4 pixels past it on
    // both sides, so centred text stays under the picture.
    texts_[s] = Make<textWidget>(SlotX(s, 113, 329), SlotY(s, 154), int16_t{86}, int16_t{36}, "", "tiny.fnt",
                                 kTextColour, static_cast<int16_t>(SPELLBOOK_ID_TEXT + s), kAlignCentre, 0, 0);
  }
  school_ = Make<iconWidget>(int16_t{117}, int16_t{74}, int16_t{160}, int16_t{96}, int16_t{SPELLBOOK_ID_SCHOOL},
                             "schools.def", 0, 0, false, 0, ICON_MODE_CORNER);
  tabStrip_ = Make<iconWidget>(int16_t{524}, int16_t{88}, int16_t{83}, int16_t{294},
                               int16_t{SPELLBOOK_ID_TAB_STRIP}, "SpelTab.def", 0, 0, false, 0, ICON_MODE_CORNER);
  for (int tab = 0; tab < SPELLBOOK_TABS; ++tab) {
    // The strip is one widget for the five tabs; these borders give each tab an id of its own to
    // be pressed and looked up by.
    Make<border>(int16_t{523}, kTabY[tab], int16_t{83}, int16_t{43}, static_cast<int16_t>(SPELLBOOK_ID_TAB + tab),
                 uint16_t{WIDGET_TYPE_FRAME});
  }
  previous_ = Make<bitmapBorder>(int16_t{97}, int16_t{77}, int16_t{33}, int16_t{39}, int16_t{SPELLBOOK_ID_PREVIOUS},
                                 "SpelTrnL.pcx");
  next_ = Make<bitmapBorder>(int16_t{487}, int16_t{74}, int16_t{29}, int16_t{32}, int16_t{SPELLBOOK_ID_NEXT},
                             "SpelTrnR.pcx");
  Make<border>(int16_t{219}, int16_t{404}, int16_t{37}, int16_t{47}, int16_t{SPELLBOOK_ID_COMBAT_LIST},
               uint16_t{WIDGET_TYPE_FRAME});
  Make<border>(int16_t{353}, int16_t{405}, int16_t{35}, int16_t{41}, int16_t{SPELLBOOK_ID_ADVENTURE_LIST},
               uint16_t{WIDGET_TYPE_FRAME});
  // A 32-bit number takes at most 11 characters with its sign, so 16 bytes hold it and the
  // terminator.
  char points[16];
  snprintf(points, sizeof points, "%d", hero.spellPoints);
  points_ = Make<textWidget>(int16_t{417}, int16_t{405}, int16_t{36}, int16_t{45}, points, "smalfont.fnt",
                             kPointsColour, int16_t{SPELLBOOK_ID_POINTS}, kAlignCentreMiddle, 0, 0);
  Make<border>(int16_t{478}, int16_t{407}, int16_t{35}, int16_t{42}, static_cast<int16_t>(SPELLBOOK_ID_CLOSE),
               uint16_t{WIDGET_TYPE_FRAME});
  status_ = Make<bitmapBackedTextWidget>(int16_t{8}, int16_t{569}, int16_t{605}, int16_t{19}, "", "smalfont.fnt",
                                         kTextColour, int16_t{SPELLBOOK_ID_STATUS}, kAlignCentre, 0, 0,
                                         "spelroll.pcx");
  // Runs after the last Make call so that it reaches the whole set of widgets; ids without a help
  // row answer a negative index and are passed over.
  for (widget* w : widgets) {
    int index = SpellbookHelpIndex(w->id);
    if (index < 0) continue;
    type_help_text help = HelpText(SPELLBOOK_HELP_FIRST_ROW + index);
    w->SetHelpTexts(help.status, help.rightClick, false);
  }
  // Has to come last: ShowPage dereferences the slot widgets, the school picture and the tab strip
  // without testing them.
  ShowPage();
}

TSpellbookWindow::~TSpellbookWindow() {
  for (widget* w : widgets) delete w;
  // The list is emptied so that the base class destructor, which runs next, finds no pointers to
  // freed widgets.
  widgets.clear();
}

void TSpellbookWindow::FillPages(int page) {
  book.FillPage(page);
  ShowPage();
}

void TSpellbookWindow::ChangeSchool(int tab) {
  // Tabs are compared by their school mask, so pressing the tab already shown costs neither a
  // page-turn nor a redraw.
  if (SpellbookTabMask(tab) == book.schoolMask) return;
  // The turn plays while the widgets still hold the old page; the new one is laid out and painted
  // afterwards.
  PlayTurn(SpellbookAction::RIGHT_TURN);
  book.ChangeSchool(tab);
  ShowPage();
  DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

std::string TSpellbookWindow::GetSpellText(int spell, const type_hero* hero, bool shortForm) const {
  return SpellbookSpellText(spell, hero, book.forcedExpert, shortForm);
}

void TSpellbookWindow::ShowPage() {
  const SpellbookPage& page = book.shown;
  for (int s = 0; s < SPELLBOOK_SLOTS; ++s) {
    const SpellbookEntry& entry = page.slots[s];
    const bool filled = book.filled && entry.spell >= 0;
    // An empty slot has a negative spell id, which must not reach the frame or school lookups; its
    // widgets keep their former art and are just hidden.
    if (filled) {
      frames_[s]->SetSprite(kLevelSprites[GetSchoolIndex(entry.school)]);
      frames_[s]->SetFrame(entry.skillLevel);
      pictures_[s]->SetFrame(entry.spell);
    }
    SetShown(frames_[s], filled);
    SetShown(pictures_[s], filled);
    // The caption is blanked instead of hidden, which is why it isn't passed to SetShown.
    texts_[s]->SetText(filled ? book.SlotText(s).c_str() : "");
    if (filled && !book.SlotAffordable(s)) {
      texts_[s]->flags |= WIDGET_DISABLED;
    } else {
      // Cleared explicitly, because the widgets are reused from page to page and the slot would
      // otherwise keep the look of an unaffordable spell.
      texts_[s]->flags &= static_cast<uint16_t>(~WIDGET_DISABLED);
    }
  }
  const bool picture = book.filled && page.schoolPicture;
  SetShown(school_, picture);
  if (picture) school_->SetFrame(GetSchoolIndex(book.schoolMask));
  SetShown(previous_, book.filled && page.previousCorner);
  SetShown(next_, book.filled && page.nextCorner);
  tabStrip_->SetFrame(SpellbookTabIndex(book.schoolMask));
}

void TSpellbookWindow::PlayTurn(SpellbookAction::Turn turn) {
  if (turn == SpellbookAction::NO_TURN || !gPrefs.spellbookAnimation) return;
  // A missing video plays nothing: the page turns at once.
  const int kind = turn == SpellbookAction::LEFT_TURN ? VIDEO_PAGE_TURN_LEFT : VIDEO_PAGE_TURN_RIGHT;
  // The size shrinks by the same 13 and 14 pixels as the corner moves in, so the video ends at the
  // window's right and bottom edges.
  PlayVideoModal(kind, x + 13, y + 14, SPELLBOOK_WIDTH - 13, SPELLBOOK_HEIGHT - 14, false);
}

// The order of the steps is visible to the player: the turn first, then the new page, then the box
// on top of it. Closing comes last, so an answer may carry both a box and a close.
int TSpellbookWindow::Apply(const SpellbookAction& action, EventMessage& msg) {
  if (!action.handled) return MSG_NOT_HANDLED;
  PlayTurn(action.turn);
  if (action.redraw) {
    ShowPage();
    DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  }
  if (!action.box.empty()) {
    DialogPicture picture{9, action.boxSpell};
    // A negative boxSpell means a box of text alone: the picture pointer is null and the picture
    // count 0.
    ShowNormalDialog(action.box.c_str(), DIALOG_MODE_OK, action.boxSpell >= 0 ? &picture : nullptr,
                     action.boxSpell >= 0 ? 1 : 0);
  }
  if (!action.close) return MSG_HANDLED;
  if (gpWindowManager) gpWindowManager->result = action.result;
  // The incoming message is rewritten into a close command, and the different return value marks
  // that it now carries a result.
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = 10;
  return MSG_HANDLED_WITH_RESULT;
}

void TSpellbookWindow::UpdateStatus(int32_t id) {
  // Mouse moves arrive far more often than the widget under the mouse changes; the id kept in the
  // book's memory stops repeated redraws.
  if (id == book.memory.lastWidget) return;
  book.memory.lastWidget = id;
  if (gWindowHooks.rolloverCursor) gWindowHooks.rolloverCursor(id != -1);
  const int help = SpellbookHelpIndex(id);
  if (help >= 0) {
    statusText_ = HelpText(SPELLBOOK_HELP_FIRST_ROW + help).status;
  } else {
    statusText_ = book.SlotStatusText(id);
  }
  status_->SetText(statusText_.c_str());
  DrawWidgets(false, SPELLBOOK_ID_STATUS, SPELLBOOK_ID_STATUS);
  // Widget coordinates are relative to the window, so its origin is added to get the screen
  // region. Just the status line is refreshed.
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(x + status_->x, y + status_->y, status_->width,
                                                           status_->height);
}

int TSpellbookWindow::WindowHandler(EventMessage& msg) {
  // Tested before the plain press below, because a right click can carry the same
  // WIDGET_NOTE_PRESSED subtype and would otherwise reach the book as a choice.
  if (msg.type == INPUT_COMMAND && (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) &&
      (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED)) {
    const int slot = msg.item - SPELLBOOK_ID_PICTURE;
    if (slot >= 0 && slot < SPELLBOOK_SLOTS && book.shown.slots[slot].spell >= 0) {
      const int spell = book.shown.slots[slot].spell;
      const std::string text = GetSpellText(spell, &book.hero, false);
      DialogPicture picture{9, spell};
      ShowNormalDialog(text.c_str(), DIALOG_MODE_POPUP, &picture, 1);
    } else if (SpellbookHelpIndex(msg.item) >= 0) {
      ShowNormalDialog(HelpText(SPELLBOOK_HELP_FIRST_ROW + SpellbookHelpIndex(msg.item)).rightClick,
                       DIALOG_MODE_POPUP, nullptr, 0);
    }
    // Right clicks end here even when nothing was found to explain, so none falls through to the
    // book.
    return MSG_HANDLED;
  }
  if (msg.type == INPUT_KEY_DOWN) return Apply(book.Key(msg.subtype), msg);
  if (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_PRESSED) return Apply(book.Press(msg.item), msg);
  if (msg.type == INPUT_MOUSE_MOVE) {
    UpdateStatus(WidgetIdAt(msg.x, msg.y));
    return MSG_HANDLED;
  }
  return MSG_NOT_HANDLED;
}

int32_t RunSpellbook(type_hero& hero, const type_army* enemy, int32_t mode, bool forcedExpert) {
  auto window = std::make_unique<TSpellbookWindow>(hero, enemy, mode, forcedExpert);
  window->RunModal(false);
  // Without a window manager there is no result to read, which counts as no choice; a result
  // outside the valid answers is treated the same way on the next line.
  const int32_t answer = gpWindowManager ? gpWindowManager->result : SPELLBOOK_NO_CHOICE;
  return SpellbookAnswerValid(answer) ? answer : SPELLBOOK_NO_CHOICE;
}
