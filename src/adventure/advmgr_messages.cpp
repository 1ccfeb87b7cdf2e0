// The adventure manager's messages: before each one the map's per-message work (the turn's time limit,
// the computer players' turns, the start of a human turn on screen, the edge scrolling, the terrain
// music held back at a turn's start), then the dispatch by type to the idle step, the keys, the mouse
// moves, the window's widget commands and the wheel. A hero that reached an object through a key or a
// command is handed to the arrival. Leaving the map rewrites the message into the leave command.
//
// Each part of the dispatch is its own function: the map-area clicks (click modes, the map cursor) come
// in through gAdvCommandServices.mapClick and mouseMoveOverMap, the screens the buttons open through
// the other services of advcommands.h.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "adventure/advchat.h"
#include "adventure/advcommands.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "adventure/advoptions.h"
#include "adventure/bottomview.h"
#include "adventure/heromove.h"
#include "adventure/radar.h"
#include "adventure/savedialog.h"
#include "adventure/searcharray.h"
#include "combat/combatmgr.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "net/chatlog.h"
#include "net/remotesession.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "render/videomgr_linux.h"
#include "shell/autopilot.h"
#include "shell/dialoghooks.h"
#include "shell/eventmessage.h"
#include "shell/inputmgr.h"
#include "shell/kblinux.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

// Where each hero stands; a computer turn's log line counts the player's heroes that stand elsewhere
// after it.
std::array<uint32_t, HERO_COUNT> HeroPositions(const type_game& game) {
  // Indexed by hero number, so a snapshot taken before a turn can be compared slot by slot in
  // HeroesMoved after it.
  std::array<uint32_t, HERO_COUNT> positions{};
  for (int i = 0; i < HERO_COUNT; ++i) positions[static_cast<size_t>(i)] = game.heroes[i].Position();
  return positions;
}

// The owner is read after the turn: a hero the player lost meanwhile is not counted, while one
// gained meanwhile is, if its position differs from the snapshot.
int HeroesMoved(const type_game& game, int player, const std::array<uint32_t, HERO_COUNT>& before) {
  int moved = 0;
  for (int i = 0; i < HERO_COUNT; ++i)
    if (game.heroes[i].owner == player && game.heroes[i].Position() != before[static_cast<size_t>(i)])
      ++moved;
  return moved;
}

// Either of the two bits is enough; HandleKey tests the mask against zero, not against the full
// value.
constexpr int32_t kCtrlFlags = 4 | 8;
constexpr int kRadarHelpText = 55;
constexpr int kEndTurnReminderText = 56;
constexpr int kRestartQuestion = 68;
constexpr int kNewGameQuestion = 68;
constexpr int kLoadQuestion = 69;
constexpr int kLeaveQuestion = 70;
constexpr int kPanelHelpText = 110;
constexpr int kTurnTimeOutText = 202;
constexpr int32_t kTurnTimeOutBoxMs = 15000;
constexpr uint32_t kTerrainMusicHoldMs = 6000;
constexpr int32_t kClickModeHeroScreen = 2;
constexpr int32_t kClickModeTownScreen = 3;
constexpr int32_t kAdventureCursorSet = 1;


// Rewrites the caller's message in place, so the caller has to return this result at once and must
// not read the old type or subtype afterwards.
int Leave(EventMessage& msg) {
  msg.type = INPUT_SYSTEM_COMMAND;
  msg.subtype = SYSCMD_LEAVE;
  return MSG_HANDLED_WITH_RESULT;
}

// The answer is read from the window manager after the box returns, so nothing may open another
// box between the two lines. With no window manager the answer counts as no.
bool Ask(int entry) {
  ShowNormalDialog(GeneralText(entry), DIALOG_MODE_YES_NO, nullptr, 0);
  return gpWindowManager && gpWindowManager->result == DIALOG_RESULT_YES;
}

void Popup(int entry) {
  ShowNormalDialog(GeneralText(entry), DIALOG_MODE_POPUP, nullptr, 0);
}

// Looks at the player whose turn it is, not at the one LocalPlayer returns; the handlers below use
// it to guard changes to the planned path and the move button.
bool LocalHumanTurn() {
  return gpGame && gpCurrentPlayer && gpCurrentPlayer->IsHuman();
}

bool SeveralHumansOrNetwork() {
  return gNetworkGame || gGameType == GAME_TYPE_HOT_SEAT;
}

// The direction of a step or scroll key (arrows and the keypad's digits), -1 for any other key.
int KeyDirection(int32_t key) {
  // Directions run clockwise from up at 0, so the opposite of a direction is four away: right is 2
  // and left is 6. The same numbers index gStepDirections, where both hero steps and view
  // scrolling look up their offsets.
  switch (key) {
    case SDLK_UP:
    case SDLK_KP_8:
      return 0;
    case SDLK_KP_9:
      return 1;
    case SDLK_RIGHT:
    case SDLK_KP_6:
      return 2;
    case SDLK_KP_3:
      return 3;
    case SDLK_DOWN:
    case SDLK_KP_2:
      return 4;
    case SDLK_KP_1:
      return 5;
    case SDLK_LEFT:
    case SDLK_KP_4:
      return 6;
    case SDLK_KP_7:
      return 7;
    default:
      return -1;
  }
}

// The seat number is clamped before it indexes the array, so a negative value yields the first
// player and one past the end the last. Null comes back only when there is no game.
type_player* LocalPlayer() {
  return gpGame ? &gpGame->players[std::clamp(gpGame->GetLocalPlayer(), 0, MAX_PLAYERS - 1)] : nullptr;
}

// Whether the mouse is over the game's window (a scripted pointer always is).
bool MouseInWindow() {
  // An inactive game ends the test first, so even a scripted pointer causes no edge scrolling
  // then.
  if (!vorlix_isGameActive()) return false;
  return gShellHooks.mousePosition != nullptr || SDL_GetMouseFocus() != nullptr;
}

// Set while the turn's time-out box is up, so that no message runs the map until the turn has ended.
bool gTurnTimeOutShowing = false;

}  // namespace

// Called on idle messages while another machine plays. It repaints only when the log needs
// composing or its oldest line has run out, so waiting does not redraw the map on each pass.
void advManager::ShowChatLogWhileWaiting() {
  auto* log = window ? dynamic_cast<textWidget*>(window->GetWidget(ADV_WIDGET_TEXT_AREA)) : nullptr;
  if (!log) return;
  // A paused log never counts as expiring, which keeps its old lines on screen until the pause
  // ends.
  const bool expiring = !gChatLog.Paused() && gChatLog.OldestLineExpired(vorlix_getTicks());
  if (!gChatLog.NeedsComposing(log) && !expiring) return;
  // The log is drawn over the map: the map beneath it first, so that a line gone leaves no trace.
  RedrawMap(false);
  UpdateMapArea();
}

// Order matters here: game over, the time limit and the network come first, then the computer or
// human turn, and only then the dispatch. The early returns keep input away from a map whose turn
// is not the person's.
int advManager::ProcessMessage(EventMessage& msg) {
  if (open == MANAGER_SUSPENDED || gTurnTimeOutShowing) return MSG_NOT_HANDLED;
  if (gGameOver) return Leave(msg);
  if (gpGame && gpCurrentPlayer && LocalHumanTurn() && TurnTimeExpired()) {
    // The box runs while this call is still active, and messages may come back in here meanwhile;
    // the flag turns those away at the top until NextPlayer has finished.
    gTurnTimeOutShowing = true;
    ShowNormalDialog(GeneralText(kTurnTimeOutText), DIALOG_MODE_OK, nullptr, 0, kTurnTimeOutBoxMs);
    ResetTurnTimer();
    // No day equals -1, so the next message for a human player sets up the view again even if the
    // day and the player turn out to be the same as before.
    shownDay = -1;
    gpGame->NextPlayer();
    gTurnTimeOutShowing = false;
    return MSG_NOT_HANDLED;
  }
  // The map's network handler takes one received message per input message.
  if (gNetworkGame && gpRemoteSession) gpRemoteSession->Current().Poll(false);
  // Polling runs the network handler, which may have ended the game, so the flag is tested a
  // second time before the turn logic.
  if (gGameOver) return Leave(msg);
  if (gpGame && gpCurrentPlayer) {
    // Pointer subtraction gives the seat number, which holds only while gpCurrentPlayer points
    // into this game's players array.
    gCurrentPlayerIndex = static_cast<int32_t>(gpCurrentPlayer - gpGame->players);
    // The solo player's turns are the computer player's, on its own machine in a network game too.
    const bool solo = gSoloPlay && gCurrentPlayerIndex == gSoloPlayer;
    if (!gpCurrentPlayer->IsHuman() || solo) {
      // Another machine's person, or a computer played on the machine of the person before it: this
      // machine waits for the game state to come back.
      if (gNetworkGame && !gLocalTurn && !solo) {
        // Only the idle message refreshes the chat. Keys, clicks and moves are swallowed by the
        // return below, so nothing can act on the map during another machine's turn.
        if (msg.type == INPUT_NONE) ShowChatLogWhileWaiting();
        return MSG_HANDLED;
      }
      // The seat is kept in a local because the computer's turn may change the current player;
      // SetCurrentPlayer puts it back before NextPlayer moves on from it.
      const int32_t current = gCurrentPlayerIndex;
      type_player& player = gpGame->players[current];
      shownDay = -1;
      // The panel is switched only if it does not show the enemy turn yet, which spares a redraw
      // when several computer players follow one another.
      if (bottomPanelShown != BOTTOM_PANEL_ENEMY_TURN) UpdateBottomView(false, true, true);
      AutopilotMoment("computer", gpGame->GetDayCount());
      const int32_t turnDay = gpGame->GetDayCount();
      // Has to be taken before the computer's turn runs, since the log line below compares against
      // it.
      const std::array<uint32_t, HERO_COUNT> before = HeroPositions(*gpGame);
      // The solo player is a person's seat played by the computer: both flags are cleared for the
      // length of aiPlayerTurn and set again right after it, ahead of the game-over exit, so that
      // no way out leaves the seat marked as a computer's.
      if (solo) player.humanControlled = player.humanSeat = 0;
      if (gAdvManagerServices.aiPlayerTurn) gAdvManagerServices.aiPlayerTurn();
      vorlix_logMessage(3, "advManager: player %d's computer turn of day %d ended, %d of its heroes moved\n",
                        static_cast<int>(current), static_cast<int>(turnDay),
                        HeroesMoved(*gpGame, current, before));
      if (solo) {
        player.humanControlled = player.humanSeat = 1;
        if (!gNetworkGame) gViewingPlayerBit = 0xFF;
      }
      // A turn can end the game, and then no further player may be started.
      if (gGameOver) return Leave(msg);
      SetCurrentPlayer(current);
      gpGame->NextPlayer();
      // NextPlayer can also end the game, so the flag is read once more after it.
      return gGameOver ? Leave(msg) : MSG_HANDLED;
    }
    const int32_t day = gpGame->GetDayCount();
    // Both values are compared because in a hot-seat game the day stays the same while the player
    // changes. The first message that finds a difference sets up the view and repaints the whole
    // screen; later ones skip this.
    if (day != shownDay || gCurrentPlayerIndex != shownPlayer) {
      shownDay = day;
      shownPlayer = gCurrentPlayerIndex;
      if (gAdvManagerServices.initViewForPlayer) gAdvManagerServices.initViewForPlayer();
      if (gAdvManagerServices.redrawAdventureScreen) gAdvManagerServices.redrawAdventureScreen();
      AutopilotStage("turn", day);
    }
    // Nothing waiting in the input: the map stands ready for the person's next move.
    if (msg.type == INPUT_NONE) AutopilotStage("map", day);
  }
  // The mouse is read afresh instead of taken from the message, so edge scrolling goes on while
  // the pointer rests in the band and only idle messages arrive.
  if (MouseInWindow()) {
    int32_t x = 0, y = 0;
    ReadMousePosition(&x, &y);
    ScrollViewAtEdge(x, y);
  }
  const uint32_t now = vorlix_getTicks();
  // Zero means no music is held back. While sound or music is off the mark stays set, so the held
  // music starts with the first message after it is turned on again, provided the six seconds have
  // passed.
  if (terrainMusicHeldSince != 0 && now - terrainMusicHeldSince > kTerrainMusicHoldMs && !gNoSound && !gSoundOff &&
      gPrefs.musicVolume > 0) {
    terrainMusicHeldSince = 0;
    if (type_hero* hero = GetSelectedHero()) {
      heroTerrain = -1;
      FollowTerrainMusic(hero->x, hero->y, hero->level);
    }
    UpdateAmbientSounds(GetViewCenter(), 0);
  }

  bool leave = false;
  // The handlers fill these two through references. A non-null object after the switch means a
  // hero reached something, and position tells where.
  uint32_t position = 0;
  type_map_cell* object = nullptr;
  int answer = MSG_HANDLED;
  switch (msg.type) {
    case INPUT_NONE:
      // The map is repainted only when the animation has advanced, but the bottom panel gets its
      // timed update on each idle message.
      if (AdvanceAnimationTick(now)) {
        heldFrame = 0;
        RedrawMap(false);
        UpdateMapArea();
      }
      if (window && window->bottomView) window->bottomView->TimedUpdate();
      return gGameOver ? Leave(msg) : MSG_HANDLED;
    case INPUT_KEY_DOWN:
      answer = HandleKey(msg, leave, position, object);
      break;
    case INPUT_MOUSE_MOVE:
      HandleMouseMove(msg);
      break;
    case INPUT_COMMAND:
      // A press goes to HandlePressedCommand and a completed click to HandleClickedCommand, so a
      // widget may react to both in turn. A click that carries the right-button flag is dropped.
      if (msg.subtype == WIDGET_NOTE_PRESSED) {
        answer = HandlePressedCommand(msg, leave, position, object);
      } else if (msg.subtype == WIDGET_NOTE_CLICKED) {
        if (!(msg.flags & FLAG_RIGHT_BUTTON_COMMAND)) answer = HandleClickedCommand(msg, leave);
      } else if (msg.subtype == WIDGET_NOTE_RIGHT_PRESSED && (msg.flags & FLAG_RIGHT_BUTTON_COMMAND)) {
        // The window gets the first chance at a right press; only what it declines reaches the
        // map, the radar and the panel help.
        if (!(window && window->HandleRightClick(msg))) answer = HandlePressedCommand(msg, leave, position, object);
      }
      break;
    case INPUT_WHEEL:
      HandleWheel(msg);
      break;
    default:
      break;
  }
  // The arrival comes before the leave test because what happens there, such as a fight, can end
  // the game.
  if (object && gAdvCommandServices.arriveAtObject) gAdvCommandServices.arriveAtObject(object, position);
  if (gGameOver || leave) return Leave(msg);
  return answer;
}

// For a move message subtype and item carry the screen x and y, unlike widget commands, where item
// is the widget's id.
void advManager::HandleMouseMove(const EventMessage& msg) {
  if (!window) return;
  // The map's mouse move owns the cursor and the status line, over the view and off it (leaving the
  // view puts the arrow back and forgets the view's cell).
  if (gAdvCommandServices.mouseMoveOverMap)
    gAdvCommandServices.mouseMoveOverMap(msg.subtype, msg.item);
  else if (!IsPointInMapView(msg.subtype, msg.item))
    window->MouseMoveOverWidgets(msg.subtype, msg.item);
}

// A positive subtype scrolls up (direction 0); zero and negative values scroll down (direction 4).
// The cursor is left as it is.
void advManager::HandleWheel(const EventMessage& msg) {
  ScrollView(msg.subtype > 0 ? 0 : 4, false);
}

// Returns the cell the hero reached, or null when the step is refused or nothing was reached. The
// position is written only together with a non-null cell, and the caller passes both on to the
// arrival.
type_map_cell* advManager::StepSelectedHeroByKey(int direction, uint32_t& position) {
  type_hero* hero = GetSelectedHero();
  // The refusal comes before any change, so a blocked step leaves the planned path, the button and
  // the cursor untouched.
  if (!LocalHumanTurn() || !hero || !CanStepTo(*hero, direction, false)) return nullptr;
  SetMoveHeroButtonEnabled(false);
  // The old destination is dropped and its path cleared before the neighbouring cell becomes the
  // new destination; clearing later would work on the new destination instead of the old one.
  hero->destinationX = -1;
  ClearPath(true, true, false);
  if (gpMouseManager) gpMouseManager->HideMouseCursor();
  hero->destinationX = hero->x + gStepDirections[direction][0];
  hero->destinationY = hero->y + gStepDirections[direction][1];
  hero->destinationLevel = hero->level;
  uint32_t next = 0;
  bool stopped = false;
  bool fought = false;
  type_map_cell* reached = MoveSelectedHero(direction, true, next, stopped, false, fought, false);
  if (window) window->UpdateHeroSlot(-1, true, true);
  // Balances the hide above. No return stands between the two, and one added there would leave the
  // cursor hidden.
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
  FollowTerrainMusic(hero->x, hero->y, hero->level);
  if (reached) {
    StopHeroAnimation();
    position = next;
  }
  searchStarted = 0;
  RefreshMouseOverMap();
  UpdateBottomView(false, true, true);
  // The path and the hero list are brought back only for a hero who can still move; with no
  // movement left there is nothing more to plan this turn.
  if (hero->movementLeft > 0) {
    ShowPath(true, true);
    if (window) window->UpdateHeroList(-1, true, true);
  }
  return reached;
}

// Only sets the leave flag and the pending menu choice; ProcessMessage turns the flag into the
// leave command after the arrival has run. Keys without a meaning here still count as handled.
int advManager::HandleKey(EventMessage& msg, bool& leave, uint32_t& position, type_map_cell*& object) {
  // The chat line takes every key while it has the focus.
  if (window && window->focusId == ADV_WIDGET_CHAT) return MSG_NOT_HANDLED;
  const int32_t key = msg.subtype;
  const bool ctrl = (msg.flags & kCtrlFlags) != 0;
  // Step keys are sorted out before the switch: with ctrl they scroll the view, without it they
  // move the hero. The keypad's 9 thus steps up and to the right, or scrolls that way with ctrl.
  const int direction = KeyDirection(key);
  if (direction >= 0) {
    if (ctrl)
      ScrollView(direction, false);
    else
      object = StepSelectedHeroByKey(direction, position);
    return MSG_HANDLED;
  }
  switch (key) {
    case kKeyReturn: {
      if (!gpGame) break;
      type_player* local = LocalPlayer();
      // A selected town wins over a selected hero. For a hero, the screen opens only if the hero
      // is held; otherwise the key selects the hero, dropping the planned path first on a human's
      // turn.
      if (local && local->selectedTown >= 0) {
        clickMode = kClickModeTownScreen;
        if (gAdvCommandServices.townScreen) gAdvCommandServices.townScreen(local->selectedTown);
      } else if (local && local->selectedHero >= 0) {
        if (selectedHeroHeld) {
          clickMode = kClickModeHeroScreen;
          if (gAdvCommandServices.heroScreen) gAdvCommandServices.heroScreen(local->selectedHero);
        } else {
          if (LocalHumanTurn()) {
            SetMoveHeroButtonEnabled(false);
            ClearPath(true, false, false);
          }
          SetSelectedHero(local->selectedHero, 0, 0, 1);
        }
      }
      break;
    }
    case 'd':
      if (LocalHumanTurn() && GetSelectedHero() && gAdvCommandServices.dig) gAdvCommandServices.dig();
      break;
    case 'p':
      if (gAdvCommandServices.puzzleMap) gAdvCommandServices.puzzleMap();
      break;
    case 'v':
      if (gAdvCommandServices.viewWorld) gAdvCommandServices.viewWorld();
      break;
    case 's':
      if (gAdvCommandServices.saveGame) gAdvCommandServices.saveGame();
      break;
    case CHAT_KEY_TAB:
      if (window)
        if (auto* chat = dynamic_cast<CGameChatEdit*>(window->GetWidget(ADV_WIDGET_CHAT))) chat->Open();
      break;
    case 'i':
      if (gpMouseManager) gpMouseManager->SetCursor(0, kAdventureCursorSet, false);
      // The question comes up only if the screen answers with a restart, and only a yes sets the
      // choice. The choice is stored along with the flag so that whoever receives the leave
      // command finds it in place.
      if (gAdvCommandServices.scenarioInfo && gAdvCommandServices.scenarioInfo() == ADVENTURE_ANSWER_RESTART &&
          Ask(kRestartQuestion)) {
        gPendingMenuChoice = MENU_CHOICE_START_PREPARED;
        leave = true;
      }
      break;
    case 'n':
      // With several humans or a network game the first test fails and the question is not even
      // shown. Loading below follows the same rule.
      if (!SeveralHumansOrNetwork() && Ask(kNewGameQuestion)) {
        gPendingMenuChoice = MENU_CHOICE_NEW_GAME;
        leave = true;
      }
      break;
    case 'l':
      if (!SeveralHumansOrNetwork() && Ask(kLoadQuestion)) {
        gPendingMenuChoice = MENU_CHOICE_LOAD_GAME;
        leave = true;
      }
      break;
    case kKeyEscape: {
      // Video stands still while the question is up and resumes before the answer is looked at, so
      // both yes and no continue it.
      PauseVideo();
      const bool yes = Ask(kLeaveQuestion);
      ResumeVideo();
      if (yes) {
        gPendingMenuChoice = MENU_CHOICE_MAIN_MENU;
        leave = true;
      }
      break;
    }
    case 't':
      if (LocalHumanTurn()) {
        SetMoveHeroButtonEnabled(false);
        ClearPath(true, false, false);
      }
      // GetNextTown gives a negative number when there is no town to go to, and the selection then
      // stays as it was.
      if (type_player* local = LocalPlayer()) {
        const int town = local->GetNextTown();
        if (town >= 0) SetSelectedTown(town, 0, 1);
      }
      break;
    default:
      break;
  }
  return MSG_HANDLED;
}

// Handles the moment a button goes down. The tests run from the map to the radar, the panel and
// the lists, and the first match returns; the lists need a local player, the others do not.
int advManager::HandlePressedCommand(EventMessage& msg, bool& leave, uint32_t& position, type_map_cell*& object) {
  (void)leave;
  const int32_t id = msg.item;
  const bool right = (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) != 0;
  if (id == ADV_WIDGET_MAP_VIEW || id == ADV_WIDGET_TEXT_AREA) {
    // The map's own clicks (click modes, walks) answer for themselves.
    return gAdvCommandServices.mapClick ? gAdvCommandServices.mapClick(msg, position, object) : MSG_HANDLED;
  }
  if (id == ADV_WIDGET_RADAR) {
    if (right)
      Popup(kRadarHelpText);
    else
      RadarDrag(msg.x, msg.y);
    return MSG_HANDLED;
  }
  // A left press on the panel is swallowed without effect, since the panel changes on the
  // completed click in HandleClickedCommand.
  if (id >= BOTTOM_PANEL_ID_BACKGROUND && id <= 2200) {
    if (right) Popup(kPanelHelpText);
    return MSG_HANDLED;
  }
  type_player* local = LocalPlayer();
  if (!local || !gpGame) return MSG_HANDLED;
  if (id >= ADV_WIDGET_HERO_SLOT && id < ADV_WIDGET_HERO_SLOT + ADV_LIST_SLOTS && !right) {
    // The slot on screen plus the list's scroll offset gives the index: the third slot with the
    // list scrolled by two is entry 4. Empty slots fail the range checks that follow and do
    // nothing.
    const int index = id - ADV_WIDGET_HERO_SLOT + (window ? window->firstHeroSlot : 0);
    if (index < 0 || index >= local->heroCount || index >= PLAYER_MAX_HEROES) return MSG_HANDLED;
    const int hero = local->heroes[index];
    if (hero < 0 || hero >= HERO_COUNT) return MSG_HANDLED;
    // Pressing the hero already selected opens the hero screen; pressing another one only selects
    // it.
    if (hero == local->selectedHero) {
      clickMode = kClickModeHeroScreen;
      if (gAdvCommandServices.heroScreen) gAdvCommandServices.heroScreen(hero);
    } else {
      SetSelectedHero(hero, 0, LocalHumanTurn() ? 0 : 1, 1);
    }
    return MSG_HANDLED;
  }
  if (id >= ADV_WIDGET_TOWN_SLOT && id < ADV_WIDGET_TOWN_SLOT + ADV_LIST_SLOTS && !right) {
    const int index = id - ADV_WIDGET_TOWN_SLOT + (window ? window->firstTownSlot : 0);
    if (index < 0 || index >= local->townCount || index >= PLAYER_MAX_TOWNS) return MSG_HANDLED;
    const int town = local->towns[index];
    if (town < 0) return MSG_HANDLED;
    // The planned path belongs to the selected hero, so it is cleared before the town takes over,
    // whether the town is then opened or just selected.
    if (LocalHumanTurn()) {
      SetMoveHeroButtonEnabled(false);
      ClearPath(true, false, false);
    }
    if (town == local->selectedTown) {
      clickMode = kClickModeTownScreen;
      if (gAdvCommandServices.townScreen) gAdvCommandServices.townScreen(town);
    } else {
      SetSelectedTown(town, 0, 1);
    }
  }
  return MSG_HANDLED;
}

void advManager::EndTurnFromButton() {
  if (!gpGame || !gpCurrentPlayer) return;
  // The reminder is skipped in the tutorial, when the preference is off, or when no active hero is
  // left. Answering no keeps the turn going with nothing changed.
  const bool reminder = !gpGame->tutorial && gPrefs.warnEndOfTurn && gpCurrentPlayer->FindNextActiveHero() != -1;
  if (reminder && !Ask(kEndTurnReminderText)) return;
  shownDay = -1;
  gpGame->NextPlayer();
}

// Handles completed left clicks. Screens that can end the game session report it through their
// answer, which becomes the leave flag.
int advManager::HandleClickedCommand(EventMessage& msg, bool& leave) {
  const int32_t id = msg.item;
  type_player* local = LocalPlayer();
  if (id >= BOTTOM_PANEL_ID_BACKGROUND && id <= 2200) {
    CycleBottomPanel();
    return MSG_HANDLED;
  }
  switch (id) {
    case ADV_WIDGET_KINGDOM: {
      // The map's ambient sounds are moved to a position off the map and the sample cache is
      // trimmed before the overview covers the map.
      UpdateAmbientSounds(PackPosition(-1, 0, 0), 0);
      TrimAmbientSampleCache(0);
      // Filled in by the overview through its reference. It starts at -1, so an answer without a
      // town, or no overview at all, leads back to the map.
      int town = -1;
      const int answer = gAdvCommandServices.kingdomOverview ? gAdvCommandServices.kingdomOverview(town) : 0;
      const bool toTown = answer == KINGDOM_OVERVIEW_GO_TO_TOWN && town >= 0;
      if (toTown) {
        PutSelectedHeroOnMap(0);
        if (gpMouseManager) gpMouseManager->SetCursor(0, kAdventureCursorSet, false);
        if (gAdvCommandServices.townScreen) gAdvCommandServices.townScreen(town);
      } else {
        UpdateAmbientSounds(GetViewCenter(), 0);
      }
      RedrawAdventureScreen(true);
      if (!toTown && gpWindowManager) gpWindowManager->FadeIn();
      break;
    }
    case ADV_WIDGET_LEVEL:
      // Maps with one level ignore the button. Otherwise the view switches between levels 0 and 1
      // at the same x and y; the hero is put on the map first, while the old origin still holds.
      if (map && map->Levels() > 1) {
        PutSelectedHeroOnMap(0);
        const uint32_t origin = viewOrigin.load();
        const int level = PositionLevel(origin) == 0 ? 1 : 0;
        viewOrigin = PackPosition(PositionX(origin), PositionY(origin), level);
        if (window) window->SetLevelButton(level);
        RedrawAdventureScreen(true);
      }
      break;
    case ADV_WIDGET_QUEST_LOG:
      if (gAdvCommandServices.questLog && local) gAdvCommandServices.questLog(local->number);
      break;
    case ADV_WIDGET_SLEEP: {
      type_hero* hero = GetSelectedHero();
      if (!hero || !local) break;
      // Waking a hero only changes the flag and the buttons. Putting one to sleep also drops the
      // planned path and passes the selection to the next active hero, if there is one.
      hero->asleep = hero->asleep ? 0 : 1;
      if (hero->asleep) {
        if (LocalHumanTurn()) {
          SetMoveHeroButtonEnabled(false);
          ClearPath(true, false, false);
        }
        const int next = gpCurrentPlayer ? gpCurrentPlayer->FindNextActiveHero() : -1;
        if (next >= 0) SetSelectedHero(next, 0, 0, 1);
      }
      // Asked again because the selection may have moved on: the button has to show the state of
      // the hero selected now, not of the one just put to sleep.
      type_hero* now = GetSelectedHero();
      if (window) window->SetSleepButtonState(now && now->asleep);
      UpdateNextHeroButton();
      break;
    }
    case ADV_WIDGET_MOVE:
      // The walk of the planned path belongs to the map's clicks (click mode 7).
      if (gAdvCommandServices.mapClick) {
        // This function has no out-parameters for a reached object, so it keeps its own pair and
        // calls the arrival itself instead of leaving it to ProcessMessage.
        uint32_t position = 0;
        type_map_cell* object = nullptr;
        gAdvCommandServices.mapClick(msg, position, object);
        if (object && gAdvCommandServices.arriveAtObject) gAdvCommandServices.arriveAtObject(object, position);
      }
      break;
    case ADV_WIDGET_SPELL:
      if (gAdvCommandServices.castSpell) gAdvCommandServices.castSpell();
      break;
    case ADV_WIDGET_ADVENTURE_OPTIONS:
      if (gAdvCommandServices.adventureOptions && gAdvCommandServices.adventureOptions() == ADVENTURE_ANSWER_RESTART &&
          Ask(kRestartQuestion)) {
        gPendingMenuChoice = MENU_CHOICE_START_PREPARED;
        leave = true;
      }
      break;
    case ADV_WIDGET_SYSTEM_OPTIONS:
      if (gAdvCommandServices.systemOptions) leave = gAdvCommandServices.systemOptions();
      break;
    case ADV_WIDGET_NEXT_HERO:
      if (LocalHumanTurn()) ClearPath(true, false, false);
      if (gpCurrentPlayer) {
        const int next = gpCurrentPlayer->FindNextActiveHero();
        if (next >= 0) SetSelectedHero(next, 0, 0, 1);
      }
      break;
    case ADV_WIDGET_END_TURN:
      EndTurnFromButton();
      break;
    case ADV_WIDGET_HERO_UP:
    case ADV_WIDGET_HERO_DOWN:
      if (window && local) {
        const int step = id == ADV_WIDGET_HERO_UP ? -1 : 1;
        // The inner minimum stops the list at its last full page. With fewer heroes than slots
        // that limit is negative, and the outer maximum turns it into 0. The town list below works
        // alike.
        window->firstHeroSlot = std::max(0, std::min<int32_t>(window->firstHeroSlot + step, local->heroCount - ADV_LIST_SLOTS));
        window->UpdateHeroList(-1, true, true);
      }
      break;
    case ADV_WIDGET_TOWN_UP:
    case ADV_WIDGET_TOWN_DOWN:
      if (window && local) {
        const int step = id == ADV_WIDGET_TOWN_UP ? -1 : 1;
        window->firstTownSlot = std::max(0, std::min<int32_t>(window->firstTownSlot + step, local->townCount - ADV_LIST_SLOTS));
        window->UpdateTownList(-1, true, true);
      }
      break;
    default:
      break;
  }
  return MSG_HANDLED;
}

// Jumps the view to the pressed spot, then runs its own message loop until the button is released.
// The message that started the drag is answered only after that.
void advManager::RadarDrag(int32_t x, int32_t y) {
  widget* radar = window ? window->GetWidget(ADV_WIDGET_RADAR) : nullptr;
  if (!radar || !map) return;
  const int size = static_cast<int>(map->size);
  const double scale = RadarDragScale(size);
  const int half = vorlix_getMapViewHalfColumns();
  const int32_t left = radar->ScreenX();
  const int32_t top = radar->ScreenY();
  // Read once, so the whole drag stays on the level shown when it began.
  const int level = PositionLevel(viewOrigin.load());
  PutSelectedHeroOnMap(0);
  // Pixels divided by the scale give the cell; taking off half the view centres it. On a map of 72
  // the scale is 2, so 100 pixels from the radar's left edge is column 50 and the origin column is
  // 50 - half.
  int ox = static_cast<int>((x - left) / scale) - half;
  int oy = static_cast<int>((y - top) / scale) - 8;
  ClampViewOrigin(ox, oy, size, half);
  MoveViewTo(PackPosition(ox, oy, level));
  // Follow the mouse until the button goes up. A lost button-up must not hold the game: the loop also
  // ends when the window loses the mouse, a quit is asked or the game session ends.
  for (;;) {
    vorlix_processSystemEvents();
    RunIdleTick();
    if (open != MANAGER_OPEN || !gpInputManager || gGameOver || !vorlix_isGameActive() || SDL_QuitRequested()) break;
    EventMessage in{};
    gpInputManager->GetInputMessage(in);
    if (in.type == INPUT_LEFT_UP || in.type == INPUT_SYSTEM_COMMAND) break;
    // With no input waiting the loop sleeps 10 ms so as not to keep the processor busy. Messages
    // other than mouse moves are read and dropped.
    if (in.type == INPUT_NONE) {
      if (gpInputManager->open == MANAGER_CLOSED) break;
      vorlix_sleep(10);
      continue;
    }
    if (in.type != INPUT_MOUSE_MOVE) continue;
    // The pointer may leave the radar during the drag; clamping pins it to the nearest edge, so
    // the view keeps following along the other axis.
    const int32_t mx = std::clamp(in.x, left, left + radar->width - 1);
    const int32_t my = std::clamp(in.y, top, top + radar->height - 1);
    if (gpMouseManager) gpMouseManager->RedrawCursor(false);
    // The cell is clamped to the map, so the origin needs no ClampViewOrigin here: cell 0 gives
    // -half and cell size - 1 gives size - 1 - half, the same limits. On a map of 108, pixel 100
    // is cell 75.
    const int cx = std::clamp(static_cast<int>((mx - left) / scale), 0, size - 1);
    const int cy = std::clamp(static_cast<int>((my - top) / scale), 0, size - 1);
    if (MoveViewTo(PackPosition(cx - half, cy - 8, level))) {
      AdvanceAnimationTick(vorlix_getTicks());
    }
  }
}

// --- The screens the keys and buttons open, until each is built -------------------------------------------

namespace {

void LogNotBuilt(const char* what) {
  vorlix_logMessage(3, "advManager: %s is not built yet\n", what);
}

// Leaves the town at the caller's -1, so the click on the kingdom button returns to the map.
int DefaultKingdomOverview(int&) {
  LogNotBuilt("the kingdom overview");
  return 0;
}
void DefaultQuestLog(int) {
  LogNotBuilt("the quest log");
}
void DefaultPuzzleMap() {
  LogNotBuilt("the puzzle map");
}
void DefaultViewWorld() {
  LogNotBuilt("the view-world screen");
}
int DefaultScenarioInfo() {
  LogNotBuilt("the scenario information");
  return 0;
}
int RunAdventureOptionsOfMap() {
  return gpAdvManager ? gpAdvManager->RunAdventureOptions() : 0;
}
// Without an adventure manager the answer is false, which keeps the player on the map.
bool RunSystemOptionsOfMap() {
  return gpAdvManager && SystemOptionsLeaveMap(gpAdvManager->RunSystemOptions());
}
int DefaultSystemOptionsWindow() {
  LogNotBuilt("the system options window");
  return DIALOG_RESULT_CANCEL;
}
void DefaultCastSpell() {
  if (gpAdvManager) gpAdvManager->CastSpellCommand();
}
void DigWithSelectedHero() {
  if (gpAdvManager) gpAdvManager->DigForUltimateArtifact(-1, 0, 0);
}
void DefaultHeroScreen(int) {
  LogNotBuilt("the hero screen");
}
void DefaultTownScreen(int) {
  LogNotBuilt("the town screen");
}

void SaveGameFromMap() {
  SaveGameDialog(false);
}

// The map's own presses: a walk has handed what it reached to the arrival already, so nothing goes back.
int MapClick(EventMessage& msg, uint32_t& position, type_map_cell*& object) {
  object = nullptr;
  position = NO_POSITION;
  if (gpAdvManager) gpAdvManager->HandleMapMouse(msg);
  return MSG_HANDLED;
}

void MouseMoveOverMap(int32_t x, int32_t y) {
  if (gpAdvManager) gpAdvManager->MouseMoveOverMap(x, y);
}

// Takes the hero selected at the moment of arrival, so the selection must not change between the
// step that reached the object and this call.
void DefaultArriveAtObject(type_map_cell* object, uint32_t position) {
  type_hero* hero = GetSelectedHero();
  if (hero && object && gHeroMoveHooks.arriveAtObject) gHeroMoveHooks.arriveAtObject(*hero, *object, position, true);
}

}  // namespace

// Defined ahead of gCommandServicesReady on purpose: objects in one source file are initialised in
// order of definition, so the table exists before the defaults are written into it.
AdvCommandServices gAdvCommandServices{};

// The entries are matched to the struct's fields by position. Several share a signature, such as
// the puzzle map and the view-world screen, so swapping two of them would still compile.
void ResetAdvCommandServicesForTests() {
  gAdvCommandServices = AdvCommandServices{DefaultKingdomOverview,
                                           DefaultQuestLog,
                                           DefaultPuzzleMap,
                                           DefaultViewWorld,
                                           DefaultScenarioInfo,
                                           RunAdventureOptionsOfMap,
                                           RunSystemOptionsOfMap,
                                           DefaultCastSpell,
                                           DigWithSelectedHero,
                                           SaveGameFromMap,
                                           DefaultHeroScreen,
                                           DefaultTownScreen,
                                           MapClick,
                                           DefaultArriveAtObject,
                                           MouseMoveOverMap,
                                           DefaultSystemOptionsWindow};
}

namespace {
// The defaults are in place before the first game.
const bool gCommandServicesReady = (ResetAdvCommandServicesForTests(), true);
}  // namespace
