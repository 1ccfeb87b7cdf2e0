// Ending a turn, choosing the next player and starting the new turn; the map's timed and town events.
#include "game/turn.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "ai/aimove.h"
#include "base/byte_reader.h"
#include "base/log.h"
#include "game/advhooks.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gametransfer.h"
#include "game/replay.h"
#include "game/texttables.h"
#include "game/turnpresenter.h"
#include "game/victory.h"
#include "net/netmsg.h"
#include "net/turntimer.h"
#include "shell/preferences.h"

int32_t gCurrentTurnIsHuman = 0;

namespace {

// Picture type of a player's crest in a message box.
constexpr int32_t kPictureCrest = 10;
// A loss shown in a message box: the amount taken minus this.
constexpr int32_t kLossMark = 100000;
// Turn limits up to this long warn at half the limit, longer ones at a quarter.

bool AnyPlayerLeft(const type_game& game) {
  for (uint8_t out : game.eliminated) {
    if (!out) return true;
  }
  return false;
}

// One step along the turn order from a seat of a kind (human or computer): the next index; past the
// last index the other kind from the start (index -1, which takes no turn). True when the step went
// over to the human seats: a new day.
bool StepTurnOrder(int& index, bool& human) {
  if (++index < MAX_PLAYERS) return false;
  index = -1;
  human = !human;
  return human;
}

bool TakesTurn(const type_game& game, int index, bool human) {
  return index >= 0 && !game.eliminated[index] && (game.players[index].humanSeat != 0) == human;
}

// The autosave of a human player's turn (and of a seat handed back). A failed save has shown its own
// message and left the previous autosave as it was; the turn goes on.
void Autosave(type_game& game) {
  TurnPresenter& presenter = GetTurnPresenter();
  presenter.SetStatusText(GeneralText(TURN_TEXT_AUTOSAVING));
  if (!game.SaveGame(GeneralText(TURN_TEXT_AUTOSAVE_NAME), true, false, true, false)) {
    vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "Autosave failed; the turn goes on\n");
  }
  presenter.SetStatusText("");
}

// The victory checks at the end of the current player's turn; false when the game is over.
bool CheckConditionsAtTurnEnd(type_game& game) {
  type_victory_condition& victory = game.victory;
  victory.CheckAcquireArtifact();
  victory.CheckAccumulateCreatures();
  victory.CheckAccumulateResources();
  victory.CheckUpgradeTown();
  victory.CheckBuildGrail();
  CheckVictoryAndLoss(FORCE_NOTHING);
  return !gGameOver;
}

void EndTurnUpkeep(type_game& game, int previous) {
  type_player& player = game.players[previous];
  for (int32_t tavernHero : player.tavernHeroes) {
    if (type_hero* hero = game.GetHero(tavernHero)) hero->flags &= ~HERO_KEPT_IN_TAVERN;
  }
  if (player.IsHuman()) gTurnTimer.start = gTurnTimer.lastTick = gTurnTimer.warning = 0;
  gAITurnCounter = 0;
  if (player.IsHuman() && gPrefs.autosave) Autosave(game);
  if (player.townLossCountdown > 0) --player.townLossCountdown;
  player.selectedTown = -1;
  if (gAdventureHooks.putSelectedHeroOnMap) gAdventureHooks.putSelectedHeroOnMap(0);
  player.selectedHero = -1;
}

// The next player to take a turn after the previous one, running the new day on the way; -1 when the
// game ended (a condition decided it, or nobody is left to play: logged). With a player left the search
// finds it within two passes over the seats; with none it ends the game at once rather than going round.
int ChooseNextPlayer(type_game& game, int previous) {
  bool human = game.IsHumanSeat(previous) != 0;
  int index = previous;
  for (;;) {
    if (!AnyPlayerLeft(game)) {
      vorlix_logMessage(LOG_CONSOLE | LOG_PORT, "No player is left to take a turn: the game ends\n");
      gGameOver = 1;
      return -1;
    }
    if (StepTurnOrder(index, human)) {
      game.NewDay();
      if (gNetworkGame) {
        // No player is current at the day change: the time limit names the one whose turn ended.
        game.loss.CheckTimeLimit();
        CheckVictoryAndLoss(FORCE_NOTHING);
      }
      if (gGameOver) return -1;
    }
    if (TakesTurn(game, index, human)) return index;
  }
}

// "gosolo" let the computer play the local human's seat: at the start of a new cycle of turns the player
// is asked whether it stays so. No gives the seat back.
void OfferSeatBack(type_game& game, int previous, int next) {
  if (!gSeatHandBack || next >= previous || (gNetworkGame && gHumanPlayerCount != 1)) return;
  if (gPrefs.autosave) Autosave(game);
  const int32_t network = gNetworkGame;
  gNetworkGame = 1;
  gSeatHandBack = 0;
  int answer = GetTurnPresenter().AskYesNo(GeneralText(TURN_TEXT_HAND_BACK));
  gNetworkGame = network;
  SettleSeatHandBack(game, answer);
}

void RefreshHeroMovement(type_hero& hero) {
  hero.movementOfDay = hero.movementLeft = hero.GetMaxMovementPoints((hero.flags & HERO_IN_BOAT) != 0);
}

void RefreshMovementOf(type_game& game, type_player& player) {
  for (int i = 0; i < std::clamp<int>(player.heroCount, 0, PLAYER_MAX_HEROES); ++i) {
    if (type_hero* hero = game.GetHero(player.heroes[i])) RefreshHeroMovement(*hero);
  }
  for (int32_t tavernHero : player.tavernHeroes) {
    if (type_hero* hero = game.GetHero(tavernHero)) RefreshHeroMovement(*hero);
  }
  for (int i = 0; i < std::clamp<int>(player.townCount, 0, PLAYER_MAX_TOWNS); ++i) {
    type_town* town = game.GetTown(player.towns[i]);
    type_hero* hero = town ? game.GetHero(town->garrisonHero) : nullptr;
    if (!hero) continue;
    RefreshHeroMovement(*hero);
    hero->asleep = 0;
  }
}

void BeginLocalHumanTurn(type_game& game, int next) {
  TurnPresenter& presenter = GetTurnPresenter();
  presenter.BeginLocalTurn();
  SetViewingPlayer(next);
  if (gHotSeatAnnounce && gHumanPlayerCount > 1 && !gNetworkGame) {
    std::string text;
    if (FormatChecked(text, GeneralText(TURN_TEXT_HOT_SEAT), {game.GetPlayerName(next)})) {
      presenter.ShowHotSeatTurnMessage(text.c_str(), next);
    } else {
      vorlix_logMessage(LOG_PORT, "genrltxt.txt line %d does not fit its arguments\n", TURN_TEXT_HOT_SEAT);
    }
  }
  gCurrentTurnIsHuman = 1;
  presenter.RefreshRadarAndPanels();
}

void StartHumanTurnTimer(const type_game& game, int next) {
  if (game.players[next].IsHuman()) StartTurnTimer();
}

std::string ArrayTextFormatted(int line, std::initializer_list<FormatArg> args) {
  std::string text;
  AppendArrayText(text, line, args);
  return text;
}

std::string CapitalisedCreatureName(int kind) {
  std::string name = IsCreatureKind(kind) ? gCreatureTable[kind].singularName.c_str() : "";
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

const char* CreatureName(int kind) {
  return IsCreatureKind(kind) ? gCreatureTable[kind].singularName.c_str() : "";
}

// The month's text on the first week of a month with a normal week, else the week's.
std::string WeekAnnouncement(const type_game& game) {
  if (game.week == 1 && gWeekEventKind == WEEK_NORMAL) {
    switch (gMonthEventKind) {
      case MONTH_NORMAL: {
        int name = std::clamp<int>(gMonthEventIndex, 0, MONTH_NAME_COUNT - 1);
        return ArrayTextFormatted(ARRAY_TEXT_NORMAL_MONTH, {ArrayText(ARRAY_TEXT_MONTH_NAMES + name)});
      }
      case MONTH_CREATURE:
        return ArrayTextFormatted(ARRAY_TEXT_CREATURE_MONTH, {CapitalisedCreatureName(gMonthEventIndex)});
      default:
        return ArrayTextFormatted(ARRAY_TEXT_PLAGUE, {});
    }
  }
  switch (gWeekEventKind) {
    case WEEK_NORMAL: {
      int name = std::clamp<int>(gWeekEventIndex, 0, WEEK_NAME_COUNT - 1);
      return ArrayTextFormatted(ARRAY_TEXT_NORMAL_WEEK, {ArrayText(ARRAY_TEXT_WEEK_NAMES + name)});
    }
    case WEEK_CREATURE:
      return ArrayTextFormatted(ARRAY_TEXT_CREATURE_WEEK, {CreatureName(gWeekEventIndex)});
    default:
      return ArrayTextFormatted(ARRAY_TEXT_SPECIAL_WEEK, {CreatureName(gWeekEventIndex)});
  }
}

void WarnOfTownLoss() {
  type_player& player = *gpCurrentPlayer;
  if (player.townLossCountdown < 0) return;
  std::string text = player.townLossCountdown == 1
                         ? ArrayTextFormatted(ARRAY_TEXT_TOWN_LOSS_LAST_DAY, {player.GetName()})
                         : ArrayTextFormatted(ARRAY_TEXT_TOWN_LOSS_DAYS,
                                              {player.GetName(), static_cast<int>(player.townLossCountdown)});
  DialogPicture crest{kPictureCrest, gCurrentPlayerIndex};
  GetTurnPresenter().ShowMessage(text.c_str(), &crest, 1);
}

void SelectFirstActive(type_game& game) {
  type_player& player = *gpCurrentPlayer;
  if (gAdventureHooks.putSelectedHeroOnMap) gAdventureHooks.putSelectedHeroOnMap(0);
  player.selectedHero = -1;
  int hero = player.FindNextActiveHero();
  if (hero != -1) {
    player.selectedHero = static_cast<int8_t>(hero);
    if (gAdventureHooks.setSelectedHero) gAdventureHooks.setSelectedHero(hero, 0, 0, 1);
  } else if (player.townCount > 0 && game.GetTown(player.towns[0])) {
    player.selectedTown = player.towns[0];
    if (gAdventureHooks.setSelectedTown) gAdventureHooks.setSelectedTown(player.towns[0], 0, 1);
  }
  GetTurnPresenter().UpdateNextHeroButton();
}

}  // namespace

// --- the turn order ---

void type_game::NextPlayer() {
  TurnPresenter& presenter = GetTurnPresenter();
  VORLIX_ASSERT(IsPlayerIndex(gCurrentPlayerIndex));
  int next = -1;
  // A hand-over that failed because a peer dropped passes the turn again from the same player.
  for (;;) {
    if (!CheckConditionsAtTurnEnd(*this)) return;
    const int previous = gCurrentPlayerIndex;
    EndTurnUpkeep(*this, previous);
    next = ChooseNextPlayer(*this, previous);
    if (next < 0) return;
    OfferSeatBack(*this, previous, next);
    SetCurrentPlayer(next);
    type_player& player = players[next];
    if (gNetworkGame && !player.humanSeat) TellTurnStarted(next);
    PurgeReplayRecords(next);
    RefreshMovementOf(*this, player);

    if (player.IsHuman()) {
      BeginLocalHumanTurn(*this, next);
      break;
    }
    presenter.BeginOtherTurn(next, player.humanSeat != 0,
                             player.humanControlled || (gAIMoveDisplay[0] && gAIMoveDisplay[1]));
    gCurrentTurnIsHuman = 0;
    if (!gNetworkGame || !player.humanSeat) break;
    if (!HandOverGameState(next)) break;
    SetCurrentPlayer(previous);
  }

  presenter.ClearTurnState();
  StartHumanTurnTimer(*this, next);
  StartHumanTurn();
  if (players[next].IsHuman()) presenter.RefreshMouseOver();
}

// --- the start of a turn ---

void type_game::StartHumanTurn() {
  VORLIX_ASSERT(gpCurrentPlayer);
  type_player& player = *gpCurrentPlayer;
  if (!player.humanSeat) {
    TriggerTimedEvents();
    TriggerTownEvents();
    return;
  }
  if (!player.humanControlled) return;

  loss.CheckTimeLimit();
  victory.CheckAccumulateResources();
  CheckVictoryAndLoss(FORCE_NOTHING);
  if (gGameOver) return;
  TriggerTimedEvents();
  TriggerTownEvents();

  TurnPresenter& presenter = GetTurnPresenter();
  presenter.ShowTurnStart();
  WarnOfTownLoss();
  SelectFirstActive(*this);
  if (day == 1 && GetDayCount() != 1 && gWeekEventKind != -1) {
    std::string text = WeekAnnouncement(*this);
    presenter.AnnounceWeek(text.c_str(), week == 1);
  }
}

// --- timed events ---

bool TimedEventFiresOn(const type_timed_event& event, int32_t dayCount) {
  const int32_t first = event.firstDay;
  if (first == dayCount) return true;
  const int32_t interval = event.repeatInterval;
  return interval > 0 && first < dayCount && (dayCount - first) % interval == 0;
}

bool TimedEventAppliesToCurrentPlayer(const type_timed_event& event) {
  if (!gpGame || !gpCurrentPlayer) return false;
  const bool humanSeat = gpCurrentPlayer->humanSeat != 0;
  return (humanSeat || event.appliesToComputer) && (event.players & gCurrentPlayerBit) != 0;
}

int32_t AddResourceAmount(int32_t held, int64_t amount) {
  int64_t sum = static_cast<int64_t>(held) + amount;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

void ApplyEventResources(const type_timed_event& event) {
  VORLIX_ASSERT(gpGame && gpCurrentPlayer);
  type_player& player = *gpCurrentPlayer;
  DialogPicture pictures[RESOURCE_COUNT];
  int count = 0;
  for (int k = 0; k < RESOURCE_COUNT; ++k) {
    const int32_t before = player.resources[k];
    player.resources[k] = AddResourceAmount(before, event.resources[k]);
    const int32_t change = player.resources[k] - before;
    if (change == 0) continue;
    pictures[count++] = DialogPicture{k, change < 0 ? change - kLossMark : change};
  }
  if (!player.IsHuman()) return;
  TurnPresenter& presenter = GetTurnPresenter();
  presenter.UpdateResourceBar();
  presenter.ShowMessage(event.message.c_str(), pictures, count);
}

void ApplyTownEventIfOwner(const type_town_event& event) {
  VORLIX_ASSERT(gpGame);
  type_town* town = gpGame->GetTown(event.town);
  if (!town || town->owner != gCurrentPlayerIndex) return;
  ApplyEventResources(event);
  town->ApplyTimedEvent(event);
}

void type_game::TriggerTimedEvents() {
  const int32_t today = GetDayCount();
  for (const type_timed_event& event : map.timedEvents) {
    if (TimedEventAppliesToCurrentPlayer(event) && TimedEventFiresOn(event, today)) ApplyEventResources(event);
  }
}

void type_game::TriggerTownEvents() {
  const int32_t today = GetDayCount();
  for (const type_town_event& event : map.townEvents) {
    if (TimedEventAppliesToCurrentPlayer(event) && TimedEventFiresOn(event, today)) ApplyTownEventIfOwner(event);
  }
}

void ResetTurnGlobalsForTests() {
  gCurrentTurnIsHuman = 0;
  gHotSeatAnnounce = 0;
  gAITurnCounter = 0;
  gAIMoveDisplay[0] = gAIMoveDisplay[1] = 0;
  SetTurnPresenter(nullptr);
}

bool GiveSeatBackOnNo(type_game& game, int player, int answer) {
  if (answer != DIALOG_RESULT_NO || !IsPlayerIndex(player)) return false;
  type_player& seat = game.players[player];
  seat.humanControlled = 1;
  seat.humanSeat = 1;
  gViewingPlayerBit = 1u << player;
  return true;
}

void SettleSeatHandBack(type_game& game, int answer) {
  if (!GiveSeatBackOnNo(game, gSeatHandBackPlayer, answer)) gSeatHandBack = 1;
}

int NextSeatInTurnOrder(const type_game& game, int player) {
  if (!IsPlayerIndex(player) || !AnyPlayerLeft(game)) return -1;
  bool human = game.IsHumanSeat(player) != 0;
  int index = player;
  // Two passes over both kinds reach every seat still in the game.
  for (int step = 0; step < 4 * (MAX_PLAYERS + 1); ++step) {
    StepTurnOrder(index, human);
    if (TakesTurn(game, index, human)) return index;
  }
  return -1;
}

void TellTurnStarted(int player) {
  std::vector<uint8_t> payload(4);
  PutU32At(payload, 0, static_cast<uint32_t>(player));
  std::vector<uint8_t> message = BuildNetMsg(NET_MSG_COMPUTER_TURN, payload);
  SendNetMsgToAllPeers(message);
}
