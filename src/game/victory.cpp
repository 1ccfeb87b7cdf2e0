// The evaluation of victory and loss after an action, the texts of a met condition, and the messages that
// tell the other machines.
#include "game/victory.h"

#include <cstdio>

#include "base/log.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/texttables.h"
#include "game/victorymsg.h"
#include "net/netmsg.h"
#include "shell/kb.h"

int32_t gGameResult = 0;
uint8_t gSharedVictory = 0;
uint8_t gWonByConquest = 0;
int32_t gSeatHandBack = 0;
int32_t gSeatHandBackPlayer = 0;

namespace {

// Stands for "no line to show": a victory kind whose loss is not announced, or a loss condition
// that does not concern the local player.
constexpr int kNoText = -1;
constexpr int kConquestLine = 660;
constexpr int kTimeLimitLine = 255;
constexpr int kLostHeroLine = 254;
constexpr int kAllyLostHeroLine = 671;
constexpr int kLostTownLine = 252;

// The texts of a met victory condition, by kind: won here and on another machine, lost here, and lost on
// another machine when the winner's team is one player or several. Whether the remote won text starts
// with the winner's name and the remote lost text with the winning team's names.
struct VictoryTexts {
  int wonHere;
  int wonRemote;
  int lostHere;
  int lostRemoteOne;
  int lostRemoteSeveral;
  bool winnerFirst;
  bool namesFirst;
};
// Indexed by the condition's kind, so the rows must stay in the order of the VICTORY_ values, with
// the transported artifact last.
constexpr VictoryTexts kVictoryTexts[11] = {
    {281, 638, 282, 632, 633, true, true},                // acquire an artifact
    {277, 277, 278, 634, 635, false, true},               // accumulate creatures
    {279, 279, 280, 636, 637, false, true},               // accumulate a resource
    {283, 639, 284, 640, 641, true, true},                // upgrade a town
    {285, 642, 286, 643, 644, true, true},                // build the grail structure
    {253, 253, kNoText, kNoText, kNoText, false, false},  // defeat a hero
    {250, 250, 251, 251, 251, false, false},              // capture a town
    {287, 645, 288, 646, 647, true, true},                // defeat a monster
    {289, 289, 290, 648, 649, false, true},               // flag every dwelling
    {291, 291, 292, 650, 651, false, true},               // flag every mine
    {293, 652, 294, 653, 654, true, true},                // transport an artifact
};

const char* HeroName(int hero) {
  const type_hero* record = gpGame->GetHero(hero);
  return record ? record->name : "";
}

const char* TownNameAt(int x, int y, int level) {
  const type_town* town = gpGame->GetTown(gpGame->FindTownAt(x, y, level));
  return town ? town->name : "";
}

// What the text of a kind says of the condition, after the names that may lead it.
std::vector<FormatArg> ConditionArgs(const type_victory_condition& c, std::string& creature) {
  // The order of the arguments must match the placeholders of the text line: accumulated creatures
  // give the count first, then the name. Kinds without arguments of their own return an empty
  // list.
  switch (c.kind) {
    case VICTORY_ACQUIRE_ARTIFACT:
      return {IsArtifactId(c.artifact) ? gArtifactTable[c.artifact].name.c_str() : ""};
    case VICTORY_ACCUMULATE_CREATURES:
      creature = IsCreatureKind(c.creatureKind) ? GetCreatureName(c.creatureKind, c.creatureCount) : "";
      return {c.creatureCount, creature};
    case VICTORY_ACCUMULATE_RESOURCE:
      return {c.resourceAmount,
              c.resource >= 0 && c.resource < 7 ? TextOrEmpty(gResourceNames[c.resource]) : ""};
    case VICTORY_DEFEAT_HERO:
      return {HeroName(c.targetHero)};
    case VICTORY_CAPTURE_TOWN:
      return {TownNameAt(c.townX, c.townY, c.townLevel)};
    default:
      return {};
  }
}

// Set while CheckVictoryAndLoss runs, so that a nested call returns at once instead of evaluating
// and announcing the same condition again.
bool gEvaluating = false;

}  // namespace

// Acts only when the seat that was handed over is the current one and is not marked human already;
// changed_ records that, so Restore undoes nothing but its own marks. There is no destructor:
// without a call to Restore the seat stays human.
SoloSeatScope::SoloSeatScope() {
  if (!gpGame || !gSeatHandBack || !IsPlayerIndex(gSeatHandBackPlayer) ||
      gSeatHandBackPlayer != gCurrentPlayerIndex) {
    return;
  }
  type_player& seat = gpGame->players[gSeatHandBackPlayer];
  if (seat.humanControlled) return;
  seat.humanControlled = 1;
  seat.humanSeat = 1;
  changed_ = true;
}

void SoloSeatScope::Restore() {
  // gSeatHandBack is tested again because the seat may have gone back to its person since the
  // constructor ran; clearing the human marks then would take it away again.
  if (!changed_ || !gSeatHandBack) return;
  type_player& seat = gpGame->players[gSeatHandBackPlayer];
  seat.humanControlled = 0;
  seat.humanSeat = 0;
  changed_ = false;
}

void ShowGeneralTextBox(int line, const std::vector<FormatArg>& args, const DialogPicture* pictures,
                        int pictureCount, int32_t autoCloseDelay) {
  std::string text;
  std::string error;
  if (!FormatChecked(text, GeneralText(line), args, &error)) {
    vorlix_logMessage(LOG_PORT, "genrltxt.txt line %d does not fit its arguments: %s\n", line, error.c_str());
    return;
  }
  // The text is cut to the shared buffer's size if it is longer, and stays terminated.
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  if (autoCloseDelay > 0) {
    ShowNormalDialog(gTextBuffer, DIALOG_MODE_OK, pictures, pictureCount, autoCloseDelay);
  } else {
    ShowNormalDialog(gTextBuffer, DIALOG_MODE_OK, pictures, pictureCount);
  }
}

bool CheckVictoryCondition(const type_victory_condition& condition, bool& won, bool& lost, bool remote) {
  // The upper bound on the kind keeps the lookup within the rows of kVictoryTexts.
  if (!gpGame || !condition.satisfied || condition.kind > VICTORY_TRANSPORT_ARTIFACT) return won || lost;
  const VictoryTexts& texts = kVictoryTexts[condition.kind];
  // The winner is stored as an unsigned byte; the cast turns a stored 255 back into -1, which
  // stands for no player.
  const int winner = static_cast<int8_t>(condition.winner);
  const bool wonOnEntry = won;
  bool wonText = false;
  if (gpGame->AreAllies(winner, gpGame->GetLocalPlayer())) {
    won = true;
    wonText = true;
  } else {
    // Defeating a hero has no lost texts: when another team does it, both flags stay as they came
    // and nothing is sent or shown.
    if (texts.lostHere == kNoText) return won || lost;
    lost = true;
    // A caller that comes in with won already set still gets the won text, although lost is now
    // set as well.
    wonText = wonOnEntry;
  }

  std::string names;
  std::string creature;
  std::vector<FormatArg> args;
  int line;
  if (wonText) {
    line = remote ? texts.wonRemote : texts.wonHere;
    if (remote && texts.winnerFirst) args.push_back(gpGame->GetPlayerName(winner));
  } else if (!remote) {
    line = texts.lostHere;
  } else {
    // FormatTeamNames fills names in both cases; its answer only chooses between the wording for
    // one survivor and for several.
    line = FormatTeamNames(winner, names) ? texts.lostRemoteSeveral : texts.lostRemoteOne;
    if (texts.namesFirst) args.push_back(names);
  }
  // The condition's own arguments follow a leading name: a remote loss to accumulated creatures
  // passes the team names, the count and the creature, in that order.
  for (const FormatArg& arg : ConditionArgs(condition, creature)) args.push_back(arg);

  // Sent before the box opens, so the peers need not wait until the local player closes it. A
  // remote condition is not sent on, or it would travel back to the machines that know it.
  if (!remote) SendVictoryConditionMsg();
  ShowGeneralTextBox(line, args);
  return won || lost;
}

bool CheckLossCondition(const type_loss_condition& condition, bool& won, bool& lost, bool remote) {
  if (!gpGame || !condition.satisfied) return won || lost;
  const int local = gpGame->GetLocalPlayer();
  const int loser = static_cast<int8_t>(condition.loser);
  int line = kNoText;
  std::vector<FormatArg> args;
  switch (condition.kind) {
    // The time limit strikes every player, so it is the one kind without a team test.
    case LOSS_TIME_LIMIT:
      line = kTimeLimitLine;
      break;
    case LOSS_LOSE_HERO:
      // Another team's lost hero leaves line at kNoText, and the function then returns without
      // touching the flags.
      if (!gpGame->AreAllies(local, loser)) break;
      if (local == loser) {
        line = kLostHeroLine;
        args = {HeroName(condition.targetHero)};
      } else {
        line = kAllyLostHeroLine;
        args = {gpGame->GetPlayerName(loser), HeroName(condition.targetHero)};
      }
      break;
    case LOSS_LOSE_TOWN:
      if (!gpGame->AreAllies(local, loser)) break;
      line = kLostTownLine;
      args = {TownNameAt(condition.townX, condition.townY, condition.townLevel)};
      break;
    default:
      break;
  }
  if (line == kNoText) return won || lost;
  lost = true;
  if (remote) {
    // A remote condition ends the game right here; one evaluated on this machine does so through
    // SendLossConditionMsg in a network game and through SetGameResult afterwards.
    gGameOver = 1;
  } else {
    SendLossConditionMsg();
  }
  ShowGeneralTextBox(line, args);
  return won || lost;
}

void SendVictoryConditionMsg() {
  // Outside a network game gGameOver is left alone as well; SetGameResult sets it there.
  if (!gNetworkGame || !gpGame) return;
  std::vector<uint8_t> message =
      BuildVictoryConditionMsg(static_cast<int8_t>(gpGame->victory.winner), gpGame->victory);
  SendNetMsgToAllPeers(message);
  gGameOver = 1;
}

void SendLossConditionMsg() {
  if (!gNetworkGame || !gpGame) return;
  std::vector<uint8_t> message = InitLossCondition(static_cast<int8_t>(gpGame->loss.loser), gpGame->loss);
  SendNetMsgToAllPeers(message);
  gGameOver = 1;
}

void SetGameResult(bool won, bool lost) {
  if (lost) {
    gGameOver = 1;
    gGameResult = 0;
  }
  if (won) {
    gGameOver = 1;
    gGameResult = 1;
  }
}

void CheckVictoryAndLoss(int forced) {
  if (!gpGame || !gLocalTurn || gStartingNewGame || gGameOver || gEvaluating) return;
  gEvaluating = true;
  // Must come first: the count of enemies and the search for a remaining human both depend on who
  // is eliminated.
  CheckPlayerEliminations();
  const int enemies = CountEnemyPlayersAlive();
  // Has to be in place before the search for a remaining human below; otherwise a lone human who
  // typed "gosolo" would count as gone and the game would end as lost.
  SoloSeatScope solo;

  bool won = false;
  bool lost = false;
  // The loss condition is looked at only when the victory condition set neither flag, so one
  // evaluation announces at most one of them.
  if (!CheckVictoryCondition(gpGame->victory, won, lost, false))
    CheckLossCondition(gpGame->loss, won, lost, false);
  const bool standard = gpGame->victory.kind == CONDITION_NONE || gpGame->victory.standardVictoryAllowed;
  SetGameResult(won, lost);
  // Runs after SetGameResult, so beating the last enemy makes the result a win even if a loss
  // condition was met in the same evaluation.
  if (standard && enemies == 0) {
    gWonByConquest = 1;
    gGameOver = 1;
    gGameResult = 1;
    if (gNetworkGame) {
      std::vector<uint8_t> message = BuildGameWonMsg(gpGame->GetLocalPlayer());
      SendNetMsgToPlayer(message, 127);
    }
    ShowGeneralTextBox(kConquestLine, {});
  } else {
    // A game set up with nobody in it (the computer playing itself) goes on until its conquest.
    bool humanLeft = false;
    for (int p = 0; p < MAX_PLAYERS; ++p)
      humanLeft = humanLeft || (!gpGame->eliminated[p] && IsHumanPlayer(p));
    if (gpGame->setup.humanPlayerCount > 0 && !humanLeft) {
      gGameOver = 1;
      gGameResult = 0;
    }
  }
  // Placed last so that a forced result replaces whatever the tests above decided.
  if (forced == FORCE_WIN) {
    gGameOver = 1;
    gGameResult = 1;
  } else if (forced == FORCE_LOSS) {
    gGameOver = 1;
    gGameResult = 0;
  }
  // Once the game is over the seat keeps its human marks; only a game that goes on returns it to
  // the computer.
  if (!gGameOver) solo.Restore();
  gEvaluating = false;
}
