/*
 * Builds and runs the dialog that closes a battle, from the rules that pick its sentence, music
 * and video to the modal loop that ends it. ShowCombatResults reads the battle from
 * gpCombatManager and constructs the window, whose constructor applies the rules, lays out the
 * widgets and opens the video. The chosen music travels back through gCombatOutcomeMusic, so the
 * window has to exist before the music starts. While the dialog runs, CombatResultsHandler watches
 * for OK and for the tick in gCombatResultsDeadline. The video is closed once, by Hide or else by
 * the destructor.
 */
#include "combat/combatresults.h"

#include <algorithm>
#include <memory>

#include "combat/battleinput.h"
#include "combat/battleresult.h"
#include "combat/combatmgr.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "platform/ticks.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "shell/autopilot.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/manager.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

int gCombatOutcomeMusic = OUTCOME_MUSIC_WIN;
int gCombatOutcomeVideo = 0;
// Set by ShowCombatResults just before the modal run and cleared by the handler when it closes the
// window; 0 means no deadline.
uint32_t gCombatResultsDeadline = 0;
TCombatResultsWindow* gpCombatResultsWindow = nullptr;

namespace {

constexpr int16_t kLabelId = 200;
constexpr int32_t kAttackerRowY = 343;
constexpr int32_t kDefenderRowY = 440;
constexpr int kCasualtyStep = 42;
// The outcome video's place relative to the 800-wide screen.
constexpr int32_t kVideoX = 272;
constexpr int32_t kVideoY = 89;
constexpr int32_t kVideoWidth = 200;
constexpr int32_t kVideoHeight = 90;
// The video kinds by outcome.
enum : int { kVideoWin = 0, kVideoLoseCastle = 1, kVideoRetreat = 2, kVideoSurrender = 3, kVideoDefend = 4, kVideoLose = 5 };

// Indexed by the OUTCOME_MUSIC_ values, so the order here must match that enum: index 3 is the
// retreat tune, index 5 the lost castle.
constexpr const char* kOutcomeMusic[] = {"WinBattle",     "LoseCombat",      "DefendCastle",
                                         "RetreatBattle", "SurrenderBattle", "LoseCastle"};

int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

// Centres an 800-wide layout on a wider screen: a width of 1024 gives 112, a width of 800 gives 0.
int32_t ScreenLeft() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

int LocalColour() {
  return gpGame ? gpGame->GetLocalPlayer() : 0;
}

// A slot counts as soon as it has a kind; the stack's remaining count plays no part.
int CountStacks(const combatManager& manager, int side) {
  int n = 0;
  for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s)
    if (manager.stacks[side][s].kind >= 0) ++n;
  return n;
}

}  // namespace

const char* OutcomeMusicName(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kOutcomeMusic))) return "";
  return kOutcomeMusic[index];
}

// A winner of -1 matches neither side, so both sides then fall through to the losing branch.
// Surrender is tested before retreat throughout, so it wins when both flags are set.
CombatOutcome ChooseCombatOutcome(int viewingSide, int winner, bool siege, bool viewingHero, bool viewingHeroDefends,
                                  bool surrendered, bool retreated) {
  CombatOutcome o;
  if (viewingSide == winner) {
    o.line = surrendered ? 303 : retreated ? 304 : 305;
    o.heroLine = viewingHero ? 306 : -1;
    // The castle defence needs a hero on the defending side; any other win, a siege won by the
    // attacker included, gets the plain victory music and video.
    if (siege && viewingHero && viewingHeroDefends) {
      o.music = OUTCOME_MUSIC_DEFEND_CASTLE;
      o.video = kVideoDefend;
    } else {
      o.music = OUTCOME_MUSIC_WIN;
      o.video = kVideoWin;
    }
    return o;
  }
  if (viewingHero) {
    o.line = surrendered ? 307 : retreated ? 308 : 309;
    o.withName = true;
  } else {
    o.line = surrendered ? 310 : retreated ? 311 : 312;
  }
  if (siege && (!viewingHero || viewingHeroDefends)) {
    o.music = OUTCOME_MUSIC_LOSE_CASTLE;
    o.video = kVideoLoseCastle;
  } else if (surrendered) {
    o.music = OUTCOME_MUSIC_SURRENDER;
    o.video = kVideoSurrender;
  } else if (retreated) {
    o.music = OUTCOME_MUSIC_RETREAT;
    o.video = kVideoRetreat;
  } else {
    o.music = OUTCOME_MUSIC_LOSE;
    o.video = kVideoLose;
  }
  return o;
}

std::string ComposeOutcomeText(const CombatOutcome& outcome, const char* heroName, int64_t experience) {
  const char* name = heroName ? heroName : "";
  std::string text = outcome.withName ? FormatGeneralText(outcome.line, {name}) : GeneralText(outcome.line);
  if (outcome.heroLine >= 0) {
    const std::string more = FormatGeneralText(outcome.heroLine, {name, static_cast<long long>(experience)});
    // The separating space goes in when both parts have text, so an empty one leaves no stray
    // blank.
    if (!text.empty() && !more.empty()) text += " ";
    text += more;
  }
  return text;
}

std::vector<std::pair<int, int32_t>> CollectCasualties(const combatManager& manager, int side) {
  std::vector<std::pair<int, int32_t>> kinds;
  if (side < 0 || side >= BATTLE_SIDES) return kinds;
  for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
    const type_battle_stack& stack = manager.stacks[side][s];
    if (stack.kind < 0) continue;
    // Taken in 64 bits so the subtraction cannot overflow. A stack going from 20 to 13 lost 7; one
    // that ended level or larger gives 0 or less and is skipped.
    const int64_t lost = static_cast<int64_t>(stack.startingCount) - stack.count;
    if (lost <= 0) continue;
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == stack.kind; });
    // Stacks of the same kind merge into one entry, capped at INT32_MAX. Once the list is full a
    // new kind is dropped, but further losses of a listed kind are still added.
    if (it != kinds.end()) {
      it->second = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, it->second + lost));
    } else if (static_cast<int>(kinds.size()) < COMBAT_RESULTS_MAX_KINDS) {
      kinds.emplace_back(stack.kind, static_cast<int32_t>(std::min<int64_t>(INT32_MAX, lost)));
    }
  }
  return kinds;
}

// Centres the row by its total width of 42 per kind. Seven kinds start at (468 - 294) / 2 + 11 =
// 98, a single kind at 224.
int CasualtyRowStart(int shown) {
  return (468 - kCasualtyStep * shown) / 2 + 11;
}

int ChooseArmyRepresentative(const combatManager& manager, int side) {
  int best = 0;
  int bestValue = 0;
  for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
    const int kind = manager.stacks[side][s].kind;
    if (!IsCreatureKind(kind)) continue;
    const int value = gCreatureTable[kind].armyValue;
    // The strict comparison keeps the earlier slot on a tie. With no value above 0 the result is
    // slot 0, which may be empty, so callers check the kind before using it.
    if (value > bestValue) {
      bestValue = value;
      best = s;
    }
  }
  return best;
}

std::string ArmyRepresentativeName(const combatManager& manager, int side) {
  const int kind = manager.stacks[side][ChooseArmyRepresentative(manager, side)].kind;
  if (!IsCreatureKind(kind)) return "";
  const type_creature& c = gCreatureTable[kind];
  return CountStacks(manager, side) > 1 ? c.pluralName.c_str() : c.singularName.c_str();
}

uint32_t CombatResultsTimeout(bool networkSession, bool localTurn, bool solo) {
  if (solo) return COMBAT_RESULTS_SOLO_TIMEOUT;
  if (networkSession && !localTurn) return COMBAT_RESULTS_NETWORK_TIMEOUT;
  return 0;
}

// --- the window -----------------------------------------------------------------------------------

TCombatResultsWindow::TCombatResultsWindow(type_hero* attackerHero, type_hero* defenderHero, int viewingSide,
                                           int winner, bool siege, int64_t experience)
    : heroWindow(ScreenLeft() + 165, 19, COMBAT_RESULTS_WIDTH, COMBAT_RESULTS_HEIGHT, WINDOW_DROP_SHADOW) {
  gpCombatResultsWindow = this;
  auto* background = new bitmapBorder(0, 0, 470, 561, kLabelId, "CPResult.pcx");
  background->SetPlayerColour(LocalColour());
  widgets.push_back(background);
  widgets.push_back(new textWidget(0, 290, 466, 100, GeneralText(408), "BigFont.fnt", 8, kLabelId, 1, 0, 0));
  widgets.push_back(new textWidget(0, 315, 466, 100, GeneralText(409), "BigFont.fnt", 4, kLabelId, 1, 0, 0));
  widgets.push_back(new textWidget(0, 412, 466, 100, GeneralText(410), "BigFont.fnt", 4, kLabelId, 1, 0, 0));
  AddCommander(0, attackerHero);
  AddCommander(1, defenderHero);
  widgets.push_back(
      new textWidget(17, 116, 84, 20, GeneralText(winner == 0 ? 411 : 412), "smalfont.fnt", 1, kLabelId, 1, 0, 0));
  widgets.push_back(
      new textWidget(367, 116, 84, 20, GeneralText(winner == 1 ? 411 : 412), "smalfont.fnt", 1, kLabelId, 1, 0, 0));

  // Any viewing side other than 1 is treated as the attacker's. The pointer is null when that side
  // has no hero, which selects the sentences without a name.
  type_hero* viewing = viewingSide == 1 ? defenderHero : attackerHero;
  outcome = ChooseCombatOutcome(viewingSide, winner, siege, viewing != nullptr,
                                viewing != nullptr && viewing == defenderHero, gBattleSurrendered != 0,
                                gBattleRetreated != 0);
  message = ComposeOutcomeText(outcome, viewing ? viewing->name : "", experience);
  widgets.push_back(new textWidget(68, 202, 332, 70, message.c_str(), "smalfont.fnt", 4, 207, 5, 0, 0));
  AddCasualtyRow(0, kAttackerRowY);
  AddCasualtyRow(1, kDefenderRowY);
  widgets.push_back(new bitmapBorder(384, 506, 66, 32, kLabelId, "Box64x30.pcx"));
  // Return and Escape both work as OK.
  auto* ok = new button(385, 507, 64, 30, I16(COMBAT_RESULTS_OK), "iOkay.def", 0, 1, 0, kKeyReturn);
  ok->hotKeys.push_back(kKeyEscape);
  widgets.push_back(ok);
  LinkWidgets();

  // Published before the constructor ends, because ShowCombatResults reads the music index right
  // after building the window.
  gCombatOutcomeMusic = outcome.music;
  gCombatOutcomeVideo = outcome.video;
  // The position is in screen coordinates, not relative to the window. The window starts at
  // ScreenLeft() + 165 and 19, so the video sits 107 across and 70 down inside it.
  OpenVideo(outcome.video, ScreenLeft() + kVideoX, kVideoY, kVideoWidth, kVideoHeight, true, true, false);
  videoOpen_ = true;
}

TCombatResultsWindow::~TCombatResultsWindow() {
  // Covers a window destroyed without having been hidden, as when ShowCombatResults returns before
  // the modal run.
  if (videoOpen_) CloseVideo();
  for (widget* w : widgets) delete w;
  widgets.clear();
  // Cleared only if it still points here, so a window created later keeps its registration.
  if (gpCombatResultsWindow == this) gpCombatResultsWindow = nullptr;
}

// Adds one side's picture and name, mirrored for side 1. Widget ids step by 3 per side: name 201
// and picture 202 for side 0, 204 and 205 for side 1. With neither a hero nor a combat manager,
// the name stays empty and no picture is added.
void TCombatResultsWindow::AddCommander(int side, type_hero* hero) {
  const int16_t nameX = side == 0 ? 89 : 266;
  const int16_t pictureX = side == 0 ? 21 : 392;
  const int32_t align = side == 0 ? 0 : 2;
  std::string name;
  if (hero) {
    name = hero->name;
    const int traits = hero->portrait;
    const char* portrait = traits < HERO_TRAITS_COUNT ? gHeroTraitsTable[traits].largePortrait.c_str() : "";
    widgets.push_back(new bitmapBorder(pictureX, 38, 58, 64, I16(202 + 3 * side), *portrait ? portrait : nullptr));
  } else if (gpCombatManager) {
    name = ArmyRepresentativeName(*gpCombatManager, side);
    const int kind = gpCombatManager->stacks[side][ChooseArmyRepresentative(*gpCombatManager, side)].kind;
    auto* icon = new iconWidget(pictureX, 38, 58, 64, I16(202 + 3 * side), "TwCrPort.def", 0, 0, side == 1, 0,
                                ICON_MODE_CORNER);
    const int frames = icon->FramesOf(0);
    // A portrait sprite without frames leaves the picture blank rather than dividing by nothing.
    if (frames > 0 && kind >= 0) icon->frame = (kind + 2) % frames;
    widgets.push_back(icon);
  }
  auto* label = new textWidget(nameX, 37, 115, 20, "", "smalfont.fnt", 4, I16(201 + 3 * side), align, 0, 0);
  label->SetText(name.c_str());
  widgets.push_back(label);
}

void TCombatResultsWindow::AddCasualtyRow(int side, int32_t rowY) {
  std::vector<std::pair<int, int32_t>> lost;
  if (gpCombatManager) lost = CollectCasualties(*gpCombatManager, side);
  // A side without losses gets a line of text in place of the pictures, and its shownLosses stays
  // empty.
  if (lost.empty()) {
    widgets.push_back(
        new textWidget(42, I16(rowY + 10), 384, 36, GeneralText(32), "smalfont.fnt", 1, kLabelId, 1, 0, 0));
    return;
  }
  // Up to 20 kinds may be collected but the row holds 7; the first seven in slot order are kept,
  // not the largest losses.
  const int n = std::min<int>(static_cast<int>(lost.size()), COMBAT_RESULTS_SHOWN_KINDS);
  shownLosses[side].assign(lost.begin(), lost.begin() + n);
  int32_t x = CasualtyRowStart(n);
  for (const auto& [kind, count] : shownLosses[side]) {
    auto* picture = new iconWidget(I16(x), I16(rowY), 32, 32, kLabelId, "cprsmall.def", 0, 0, false, 0, ICON_MODE_CORNER);
    const int frames = picture->FramesOf(0);
    if (frames > 0) picture->frame = (kind + 2) % frames;
    widgets.push_back(picture);
    char number[16];
    snprintf(number, sizeof number, "%d", count);
    widgets.push_back(new textWidget(I16(x - 5), I16(rowY + 38), 32, 32, number, "smalfont.fnt", 1, kLabelId, 1, 0, 0));
    x += kCasualtyStep;
  }
}

int TCombatResultsWindow::Show(int32_t level, bool update) {
  // The base class is told not to update the screen, as the widgets and the video frame are still
  // to be drawn. The single update below then covers the whole 800 by 600 area.
  const int answer = heroWindow::Show(level, false);
  DrawWidgets(false, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  DrawVideoFrame();
  if (update && gpWindowManager) gpWindowManager->UpdateScreenRegion(ScreenLeft(), 0, 800, 600);
  return answer;
}

void TCombatResultsWindow::Hide(bool update) {
  if (videoOpen_) {
    CloseVideo();
    // Clearing the flag keeps the destructor from closing the video a second time.
    videoOpen_ = false;
  }
  heroWindow::Hide(update);
}

int CombatResultsHandler(EventMessage& msg) {
  IdleTick();
  if (msg.type == INPUT_NONE) AutopilotStage("results");
  const bool ok = msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_CLICKED && msg.item == COMBAT_RESULTS_OK;
  // The signed difference keeps the test right when the tick counter wraps. With a deadline of 5
  // and a tick of 0xFFFFFFFE the difference is -7, so it is not yet due. The deadline is noticed
  // only when a message reaches this handler.
  const bool due = gCombatResultsDeadline != 0 && static_cast<int32_t>(vorlix_getTicks() - gCombatResultsDeadline) >= 0;
  if (!ok && !due) return MSG_HANDLED;
  // The message is rewritten in place into a close command. OK and the deadline leave the same
  // result, so the caller cannot tell them apart.
  msg.type = INPUT_COMMAND;
  msg.subtype = WINDOW_CLOSE_COMMAND;
  msg.item = 10;
  if (gpWindowManager) gpWindowManager->result = COMBAT_RESULTS_OK;
  gCombatResultsDeadline = 0;
  return MSG_HANDLED_WITH_RESULT;
}

void ShowCombatResults(int viewingSide, int64_t experience, int timeout) {
  combatManager* m = gpCombatManager;
  if (!m || !gpWindowManager) return;
  // A winner other than 0 or 1 is passed on as -1, and a battle with a town counts as a siege.
  auto window = std::make_unique<TCombatResultsWindow>(m->heroes[0], m->heroes[1], viewingSide,
                                                       m->winner == 0 || m->winner == 1 ? m->winner : -1,
                                                       m->town != nullptr, experience);
  if (gpSoundManager) gpSoundManager->PlayMusic(OutcomeMusicName(gCombatOutcomeMusic), 1, true);
  // Nobody at the machine reads it or clicks OK (no display, the autopilot): waiting would stop the
  // game for good, so the window is left out.
  if (!BattleInputHasPerson()) return;
  // A time-out of 0 or less sets no deadline, so the dialog waits for OK.
  gCombatResultsDeadline = timeout > 0 ? vorlix_getTicks() + static_cast<uint32_t>(timeout) : 0;
  // A deadline of exactly tick 0 would read as none.
  if (timeout > 0 && gCombatResultsDeadline == 0) gCombatResultsDeadline = 1;
  gpWindowManager->RunModalDialog(window.get(), CombatResultsHandler, false);
  // Resets the deadline even if the dialog ended by a route other than the handler's closing
  // branch, so no old tick carries over to the next window.
  gCombatResultsDeadline = 0;
}
