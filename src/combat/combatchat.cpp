/*
 * Runs the chat line of the battle window, from the key that opens it to the text that leaves it.
 * A key-down event passes through HandleCombatChatKey to the line owned by gpCombatWindow; a
 * finished text comes back through SendText, which may let the cheat check rewrite it before it is
 * submitted. Sending and cancelling both end in CloseLine. The line's own open flag, the window's
 * chatOpen and the drawn and mouse flags of the status line describe one state, so they have to
 * change together. Received texts take a separate path, straight to the message display and a
 * battlefield redraw.
 */
#include "combat/combatchat.h"

#include <strings.h>

#include "adventure/advchat.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "combat/spell.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "net/netsession.h"
#include "shell/keycodes.h"
#include "shell/manager.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

constexpr int kSideFalls = 1;
constexpr int kOtherSideFalls = 2;
constexpr int kHeroSpells = 3;
// The stacks the first two codes strike: the army's own slots.
constexpr int kArmySlotsStruck = 7;
constexpr int kSpellPointsGranted = 999;
constexpr int kSpellBookArtifact = 0;
constexpr int kSpellBookSlot = 17;
// The battle's codes in the chat lines' scrambled form (ScrambleLetters), code n at index n - 1.
constexpr const char* kScrambledCombatCodes[COMBAT_CHEAT_CODE_COUNT] = {"qkrtfzyqss", "qkrtfzkgxz", "qkrtfzqkeqfq"};

// Empties the army slots of one side. A missing manager or a side other than 0 or 1 leaves the
// battle untouched, and slots with a negative kind hold no stack and are skipped.
void StrikeDown(int side) {
  combatManager* m = gpCombatManager;
  if (!m || side < 0 || side > 1) return;
  if (m->highlightedHex >= 0) {
    // The highlight would point at a stack that is about to leave the field.
    m->ResetRedrawArea();
    m->highlightedHex = -1;
    // A battle that is not on the screen still loses its highlight, but nothing is drawn for it.
    if (m->IsScreenShown()) m->DrawBattlefield(true, false, false, 0, true, false);
  }
  for (int s = 0; s < kArmySlotsStruck; ++s) {
    type_battle_stack& stack = m->stacks[side][s];
    if (stack.kind < 0) continue;
    stack.count = 0;
    stack.Kill();
  }
}

// The points are set to 999, not added to what the hero had. The book is added only when its slot
// holds something else, so using the code twice gives no second book.
bool GrantAllSpells(type_hero& hero) {
  hero.spellPoints = kSpellPointsGranted;
  if (hero.worn[kSpellBookSlot].id != kSpellBookArtifact) {
    type_artifact_slot book;
    book.id = kSpellBookArtifact;
    hero.AddArtifact(book);
  }
  for (int spell = 0; spell < SPELL_COUNT; ++spell) {
    hero.learnedSpells[spell] = 1;
    hero.availableSpells[spell] = 1;
  }
  return true;
}

CCombatChatEdit* ChatLine() {
  return gpCombatWindow ? gpCombatWindow->chatLine : nullptr;
}

}  // namespace

int MatchCombatCheatCode(const char* typed) {
  const std::string scrambled = ScrambleLetters(typed);
  // The typed text is scrambled and compared in that form, so no code has to stand here in plain
  // letters. The index is shifted by one to keep 0 free for "no match": a hit at index 1 answers
  // 2, which is kOtherSideFalls.
  for (int i = 0; i < COMBAT_CHEAT_CODE_COUNT; ++i)
    if (strcasecmp(scrambled.c_str(), kScrambledCombatCodes[i]) == 0) return i + 1;
  return 0;
}

bool CheckCombatCheatCode(std::string& text) {
  const int code = MatchCombatCheatCode(text.c_str());
  combatManager* m = gpCombatManager;
  if (code == 0 || !m) return false;
  // Whatever is not 1 counts as side 0, so a sideToAct of -1 still gives a valid index into
  // heroes, and 1 - acting is always the opposite side.
  const int acting = m->sideToAct == 1 ? 1 : 0;
  switch (code) {
    case kSideFalls:
      StrikeDown(acting);
      break;
    case kOtherSideFalls:
      StrikeDown(1 - acting);
      break;
    case kHeroSpells:
      // Leaving here skips the log, the achievement and the game's mark, and the text goes out as
      // it was typed.
      if (!m->heroes[acting]) return false;
      GrantAllSpells(*m->heroes[acting]);
      break;
    default:
      return false;
  }
  vorlix_logMessage(3, "vorlix_cheating\n");
  unlock_achievement(CHEAT_ACHIEVEMENT);
  // The caller's string is overwritten, and SendText submits that same string afterwards.
  text = GeneralText(CHEAT_REPLACEMENT_TEXT);
  if (gpGame) gpGame->MarkCheatUsed();
  return true;
}

CCombatChatEdit::CCombatChatEdit()
    : CGameChatEdit(214, 563, 400, 32, COMBAT_CHAT_MAX_CHARS + 1, "", "smalfont.fnt", 4, 0, "cRollovr.pcx", 0,
                    static_cast<int16_t>(COMBAT_ID_CHAT), 0, 0, 0, 0, false) {
  flags = static_cast<uint16_t>(flags & ~(WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE));
}

int CCombatChatEdit::HandleKey(EventMessage& msg) {
  if (open) {
    if (msg.subtype == kKeyEscape) {
      Cancel();
      return MSG_HANDLED;
    }
    return CChatEdit::HandleKey(msg);
  }
  if (msg.subtype != CHAT_KEY_TAB) return MSG_NOT_HANDLED;
  if (parent) {
    if (widget* status = parent->GetWidget(COMBAT_ID_STATUS))
      status->flags = static_cast<uint16_t>(status->flags & ~(WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN));
  }
  // Set before Redraw below, which does nothing while the line is closed.
  open = 1;
  if (gpCombatWindow) gpCombatWindow->chatOpen = true;
  SetText("");
  flags = static_cast<uint16_t>(flags | WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE);
  SetVisible(true);
  if (parent)
    parent->SetFocusWidget(id);
  else
    SetActive(true);
  Redraw();
  return MSG_HANDLED;
}

void CCombatChatEdit::SendText(const char* line, int32_t target) {
  std::string text = line ? line : "";
  // Works on a local copy, and before the submission, so that a replaced text is what gets sent.
  if (!gNetworkGame && gGameType != GAME_TYPE_HOT_SEAT) CheckCombatCheatCode(text);
  open = 0;
  // An empty line is not submitted; Enter then merely closes it.
  if (!text.empty()) SubmitChatText(text.c_str(), target);
  CloseLine(false);
}

int CCombatChatEdit::Cancel() {
  open = 0;
  CloseLine(true);
  return MSG_HANDLED;
}

// Common end of SendText and Cancel, both of which clear open first. The order counts: the text is
// emptied and the focus given up while the widget can still be drawn, then it is hidden, and only
// then does the status line return and the bar get painted over the place.
void CCombatChatEdit::CloseLine(bool drawLine) {
  if (gpCombatWindow) gpCombatWindow->chatOpen = false;
  SetText("");
  if (parent && parent->focusId == id) parent->SetFocusWidget(-1);
  if (active) SetActive(false);
  // Draw is called directly because Redraw would return at once with open already 0.
  if (drawLine) Draw();
  textEntryWidget::SetVisible(false);
  flags = static_cast<uint16_t>(flags & ~(WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE));
  if (!parent) return;
  if (widget* status = parent->GetWidget(COMBAT_ID_STATUS))
    status->flags = static_cast<uint16_t>(status->flags | WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
  parent->DrawWidgets(false, COMBAT_ID_BAR, COMBAT_ID_DEFEND);
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(parent->x, COMBAT_BAR_Y, 800, COMBAT_BAR_HEIGHT);
}

void CCombatChatEdit::Redraw() {
  if (!open) return;
  Draw();
  RefreshScreen();
}

int HandleCombatChatKey(EventMessage& msg) {
  CCombatChatEdit* line = ChatLine();
  // Other event types, and keys arriving while there is no battle window, are reported as not
  // handled so the caller can go on with them.
  if (!line || msg.type != INPUT_KEY_DOWN) return MSG_NOT_HANDLED;
  return line->HandleKey(msg);
}

void ReceiveCombatChat(const char* text, int fromPlayer) {
  ShowChatMessage(text, fromPlayer);
  combatManager* m = gpCombatManager;
  if (gpCombatWindow && m && m->IsScreenShown()) m->DrawBattlefield(true, false, false, 0, true, false);
}
