/*
 * Fights a battle that starts on the adventure map and carries its result back to the heroes, the
 * guards, the victory checks and the screen. Guards are first split into an army; the fights here
 * then go through BattleFromMap, which asks a strength service when no human seat takes part,
 * exchanges a record when the defender plays at another machine, and otherwise runs the combat
 * manager. The outside work goes through gMapBattleServices, whose entries can be replaced. The
 * turn timer is paused at the start and released by EndBattleBookkeeping, so a new way out after
 * the pause must call it.
 */
#include "adventure/mapbattle.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "adventure/advhooks.h"
#include "adventure/advnet.h"
#include "adventure/advmgr.h"
#include "adventure/battlerecords.h"
#include "adventure/heromove.h"
#include "adventure/meetings.h"
#include "adventure/visitobject.h"
#include "base/random.h"
#include "combat/battlenet.h"
#include "combat/combatmgr.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "game/turnpresenter.h"
#include "game/victory.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/soundmgr_linux.h"
#include "shell/dialoghooks.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

// Set by BattleFromMap for the time runCombat runs: 1 when more than 900 map sprites are cached, 2
// when more than 2900, and back to 0 afterwards.
int32_t gMapSpriteTrimLevel = 0;
int32_t gMapSpritesCached = 0;

namespace {

// The arrangement of guards among a second kind's stacks: new slot i takes old slot order[n - 1][i].
constexpr int kGuardOrder[6][ARMY_SLOTS] = {
    {1, 2, 3, 0, 4, 5, 6}, {2, 3, 0, 4, 1, 5, 6}, {3, 0, 4, 1, 5, 2, 6},
    {0, 4, 1, 5, 2, 6, 3}, {0, 1, 5, 2, 6, 3, 4}, {0, 1, 2, 6, 3, 4, 5},
};

constexpr int kFadeArea = 224;
constexpr int kFadeTop = 160;
constexpr int kFadeStep = 65;
constexpr int kNecromancyTimeoutMs = 15000;
constexpr int kRowNecromancyMany = 146;
constexpr int kRowNecromancyOne = 147;
constexpr int kRowAttackedBy = 48;
constexpr int kRowAttackedTown = 49;
constexpr int kRowAttackedHero = 50;
constexpr int kRowAttacked = 430;
constexpr int kCreaturePicture = 21;

// When the battle started (for the turn timer), 0 when not noted.
uint32_t gBattleStartTick = 0;
// EndBattleBookkeeping goes by this flag and not by the tick, since a tick count can itself be 0.
bool gBattleStartNoted = false;

// A seat can be human without being controlled here: BattleFromMap takes a human seat that is not
// human controlled as a person at another machine. An owner of -1, as guards have, gives false in
// both tests.
bool IsHumanSeat(int owner) {
  return gpGame && owner >= 0 && owner < MAX_PLAYERS && gpGame->players[owner].humanSeat != 0;
}
bool IsHumanControlled(int owner) {
  return gpGame && owner >= 0 && owner < MAX_PLAYERS && gpGame->players[owner].humanControlled != 0;
}
int OwnerOf(const type_hero* hero) {
  return hero ? hero->owner : -1;
}

// These do nothing but keep the table's entries filled, because BattleFromMap calls its services
// without a null test.
void NoAttackerPreparation(type_hero&, const type_hero*, const type_army&) {}
void NoDefenderArrangement(type_hero&, const type_hero*, const type_army&) {}
void ComputerMeetsNobody(type_hero&, type_hero&) {}
void ComputerLeavesTownAlone(type_hero&, type_town&) {}

void LogMissing(int slot, const char* what) {
  static bool logged[4] = {};
  if (slot < 0 || slot >= 4 || logged[slot]) return;
  logged[slot] = true;
  vorlix_logMessage(3, "Battles from the map: %s is not built yet; nothing happens\n", what);
}
void NoTradeScreen(type_hero&, type_hero&) {
  LogMissing(0, "the trade screen of two heroes");
}

// The combat manager runs in place of the adventure manager while the main chain dispatches; outside it
// (the world tool, tests) the battle is driven here, which a battle with no person to ask can always do.
void RunCombatManager(combatManager& manager) {
  if (gpManagerChain && gpManagerChain->current) {
    RunManagerInPlaceOfCurrent(&manager);
    return;
  }
  if (manager.Open(0) != 0) return;
  // The limit ends a battle that never reports 2, so this loop cannot run forever. Empty messages
  // are all it feeds the manager, which is why no person can take part.
  constexpr int kMostPasses = 200000;
  for (int pass = 0; pass < kMostPasses; ++pass) {
    EventMessage msg{};
    if (manager.ProcessMessage(msg) == 2) break;
  }
  manager.Close();
}

bool GarrisonBattle(type_hero& hero, type_army& defender, int defenderOwner) {
  if (!gpAdvManager) return false;
  const int winner = gpAdvManager->BattleFromMap(hero.Position(), &hero, &hero.army, defenderOwner, nullptr, nullptr,
                                                 &defender, -1, true, false);
  return winner == 0;
}

void PickupFadeHook(int fade) {
  if (gpAdvManager) gpAdvManager->PlayPickupFade(fade);
}

void EraseObjectHook(type_map_cell& cell, uint32_t position, int record) {
  if (gpAdvManager) gpAdvManager->EraseObject(&cell, position, record != 0);
}

void EndBattleBookkeeping() {
  if (gBattleStartNoted && gTurnTimer.limit > 0) {
    // The battle does not eat the turn's time.
    const int32_t spent = static_cast<int32_t>(vorlix_getTicks() - gBattleStartTick);
    // Both marks move by the battle's length. With a start of 1000 and a battle from 5000 to 65000
    // the start becomes 61000, so 4000 ticks of the turn are used, the same as before the battle.
    gTurnTimer.start += spent;
    gTurnTimer.lastTick += spent;
  }
  if (gBattleStartNoted) ResumeTurnTimer();
  gBattleStartNoted = false;
  if (gSoloPlay && gpGame && gLocalPlayerIndex >= 0 && gLocalPlayerIndex < MAX_PLAYERS) {
    gpGame->players[gLocalPlayerIndex].humanSeat = 0;
    gpGame->players[gLocalPlayerIndex].humanControlled = 0;
  }
}

void CheckDefeat(int winnerOwner, const type_hero* loser) {
  if (!gpGame || !loser) return;
  if (gpGame->victory.CheckDefeatHero(winnerOwner, loser)) CheckVictoryAndLoss(FORCE_NOTHING);
}

}  // namespace

// The same cell always gives the same seed, and with it the same draws. For x 1, y 2, level 0 the
// sum is 553178 + 0 + 248071 + 155303 = 956552; larger sums wrap as unsigned numbers.
uint32_t GuardPositionSeed(int x, int y, int level) {
  return static_cast<uint32_t>(y) * 276589u + static_cast<uint32_t>(level) * 310111u +
         static_cast<uint32_t>(x) * 248071u + 155303u;
}

// The weaker the hero is against the guards, the more stacks it meets. Each limit belongs to the
// smaller number: a ratio of exactly 1.0 gives 4, not 5.
int GuardStackCount(double ratio) {
  if (ratio < 0.5) return 7;
  if (ratio < 0.67) return 6;
  if (ratio < 1.0) return 5;
  if (ratio < 1.5) return 4;
  if (ratio < 2.0) return 3;
  return 2;
}

// A kind without a value counts as 1 and not 0, because SplitGuards divides by the sum built from
// this.
int64_t GuardFightValue(int kind) {
  if (!IsCreatureKind(kind)) return 1;
  const int64_t value = gCreatureTable[kind].combatValue;
  return value == 0 ? 1 : value;
}

GuardSplit SplitGuards(int64_t heroStrength, int kind, int32_t count, uint32_t position, int secondKind,
                       int32_t secondCount, int secondStacks) {
  GuardSplit split;
  split.army.Clear();
  split.seed = GuardPositionSeed(PositionX(position), PositionY(position), PositionLevel(position));
  // This reseeds the shared generator, even when no guards follow. The size draw and the upgrade
  // draw come next in that order, so an extra Rand between them would change which guards are
  // upgraded.
  SRand(split.seed);
  if (count <= 0) return split;
  int64_t guards = GuardFightValue(kind) * count;
  const bool second = secondKind != -1 && IsCreatureKind(secondKind) && secondCount > 0 && secondStacks > 0;
  if (second) guards += GuardFightValue(secondKind) * secondCount;
  // A hero worth 5000 against 20 guards worth 200 each has a ratio of 5000 / 4000 = 1.25, which
  // gives 4 stacks.
  const double ratio = static_cast<double>(heroStrength) / static_cast<double>(guards);
  int n = GuardStackCount(ratio);
  const int r = Rand() % 100 + 1;
  split.stackDraw = r;
  // The draw runs from 1 to 100: up to 20 takes a stack away, from 80 on adds one, and between
  // them the number stays. Seven stacks are not raised, as the army has no eighth slot.
  if (r <= 20)
    --n;
  else if (r >= 80 && n < 7)
    ++n;
  // A second kind takes its stacks out of this number; whatever that leaves, the next two lines
  // keep at least one stack and no stack without a creature.
  if (second) n -= std::min(secondStacks, ARMY_SLOTS - 1);
  if (n < 1) n = 1;
  if (n > count) n = count;
  for (int i = 0; i < n; ++i) {
    split.army.kind[i] = kind;
    // The first count % n stacks get one more: 20 guards in 3 stacks become 7, 7 and 6.
    split.army.count[i] = count / n + (i < count % n ? 1 : 0);
  }
  // Guards that share the fight with a second kind are never upgraded, and no draw is made for it.
  if (secondKind == -1 && n >= 2 && IsBaseTownCreature(kind)) {
    const int u = Rand() % 100;
    split.upgradeDraw = u;
    // Half of the 100 possible draws upgrade the middle stack, slot 2 of 4 for example. This
    // relies on an upgrade following its base creature in the table.
    if (u <= 49) split.army.kind[n / 2] = kind + 1;
  }
  if (second) {
    const int k = std::min(secondStacks, ARMY_SLOTS - n);
    for (int i = 0; i < k; ++i) {
      split.army.kind[n + i] = secondKind;
      split.army.count[n + i] = secondCount / k + (i < secondCount % k ? 1 : 0);
    }
    if (n <= 6) {
      // The copy is needed because slots are read after others were overwritten. With n 2, row {2,
      // 3, 0, 4, 1, 5, 6} sends the guards from slots 0 and 1 to slots 2 and 4, and the second
      // kind's first two stacks to slots 0 and 1.
      const type_army before = split.army;
      for (int i = 0; i < ARMY_SLOTS; ++i) {
        split.army.kind[i] = before.kind[kGuardOrder[n - 1][i]];
        split.army.count[i] = before.count[kGuardOrder[n - 1][i]];
      }
    }
  }
  split.stacks = n;
  return split;
}

int32_t CountGuardsLeft(const type_army& guards, int kind) {
  int64_t left = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (guards.kind[i] == kind) left += guards.count[i];
  }
  return static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
}

bool SimulateBattleByArmyStrength(type_hero*, type_army* attackerArmy, type_hero*, type_army* defenderArmy,
                                  type_town*, uint32_t) {
  // The greater fight value wins, and a tie goes to the defender because the comparison is strict.
  // The loser's army is emptied while the winner's loses nothing; a null army counts as 0.
  const int64_t attack = attackerArmy ? attackerArmy->GetFightValue() : 0;
  const int64_t defence = defenderArmy ? defenderArmy->GetFightValue() : 0;
  const bool attackerWon = attack > defence;
  type_army* loser = attackerWon ? defenderArmy : attackerArmy;
  if (loser) loser->Clear();
  return attackerWon;
}

MapBattleServices BaselineMapBattleServices() {
  MapBattleServices s{};
  s.simulateBattle = SimulateBattleByArmyStrength;
  s.runCombat = RunCombatManager;
  s.aiPrepareAttackerArmy = NoAttackerPreparation;
  s.aiArrangeDefenderArmy = NoDefenderArrangement;
  s.waitForRemoteBattle = [](int player, std::vector<uint8_t>& record) {
    return WaitForPeerMessage(NET_MSG_BATTLE_RECORD, player, record);
  };
  s.waitForLevelPick = [](int player, std::vector<uint8_t>& message) {
    return WaitForPeerMessage(NET_MSG_LEVEL_PICK, player, message);
  };
  s.aiHeroMeeting = ComputerMeetsNobody;
  s.aiVisitTown = ComputerLeavesTownAlone;
  s.runTradeScreen = NoTradeScreen;
  return s;
}

MapBattleServices gMapBattleServices = BaselineMapBattleServices();

// Until this has run, garrison fights, fades and object removal asked for through these tables do
// not reach the manager. ResetHeroMoveForTests clears the fade hook again.
void InstallMapBattleHooks() {
  gVisitServices.battleFromMap = GarrisonBattle;
  gHeroMoveHooks.playPickupFade = PickupFadeHook;
  gAdventureHooks.eraseObject = EraseObjectHook;
  // While a battle runs it reads the queue itself; the map's messages wait for the map.
  gCombatHooks.installPauseHandler = PushNetMsgPause;
  gCombatHooks.removePauseHandler = PopNetMsgPause;
  InstallMeetingHandlers();
}

void ResetMapBattleForTests() {
  gMapBattleServices = BaselineMapBattleServices();
  gBattleRetreated = gBattleSurrendered = 0;
  gMapSpriteTrimLevel = 0;
  gMapSpritesCached = 0;
  gBattleStartNoted = false;
}

// --- The battle ---------------------------------------------------------------------------------------------

int advManager::BattleFromMap(uint32_t position, type_hero* attacker, type_army* attackerArmy, int defenderOwner,
                              type_town* town, type_hero* defender, type_army* defenderArmy, int32_t seed,
                              bool removeLoser, bool bankBattle) {
  // The result is 0 when the attacker won, 1 when the defender did and -1 when neither did. This
  // refusal also gives 1, and it comes before the timer is paused, so there is nothing to undo.
  if (!gpGame || !attackerArmy || !defenderArmy) return 1;
  const int attackerOwner = OwnerOf(attacker);
  if (gTurnTimer.limit > 0) {
    gBattleStartTick = vorlix_getTicks();
    gBattleStartNoted = true;
    // Neither the countdown nor the turn's end come during a battle.
    PauseTurnTimer();
  }
  // Must come before the two seats are read below: in solo play the local player counts as human
  // for the battle, which keeps its fights from going to the strength service.
  if (gSoloPlay && gLocalPlayerIndex >= 0 && gLocalPlayerIndex < MAX_PLAYERS) {
    gpGame->players[gLocalPlayerIndex].humanSeat = 1;
    gpGame->players[gLocalPlayerIndex].humanControlled = 1;
  }
  const bool defenderHuman = IsHumanSeat(defenderOwner);
  const bool attackerHuman = IsHumanSeat(attackerOwner);
  if (seed == -1) {
    seed = Rand() % 1000 + 1;
  }
  PutSelectedHeroOnMap(0);
  ClearPath(false, false, false);

  const int32_t savedPlayer = gCurrentPlayerIndex;
  int winner = 1;
  // With no human seat on either side the result comes from the service, and the steps for levels
  // and necromancy further down are skipped. The victory check still sees the loser before it is
  // removed.
  if (!defenderHuman && !attackerHuman) {
    const bool attackerWon =
        gMapBattleServices.simulateBattle(attacker, attackerArmy, defender, defenderArmy, town, position);
    winner = attackerWon ? 0 : 1;
    CheckDefeat(winner == 0 ? attackerOwner : defenderOwner, winner == 0 ? defender : attacker);
    if (open) SelectDefaultHeroOrTown(1, 0, 0);
    // Losers leave the map as after a fought battle, unless the simulation already took them off.
    type_hero* loser = winner == 0 ? defender : attacker;
    if (removeLoser && loser && loser->owner >= 0)
      RemoveDefeatedHero(loser,
                         winner == 0 && town && defender && town->garrisonHero == defender->id ? -1 : 0);
    EndBattleBookkeeping();
    return winner;
  }

  if (gpMouseManager) gpMouseManager->SetCursor(0, 1, false);
  bool fought = true;
  if (attackerOwner >= 0 && defenderOwner >= 0 && defenderHuman) {
    if (!IsHumanControlled(defenderOwner)) {
      // The defender plays at another machine.
      gBattleNetPlayers[0] = gLocalPlayerIndex;
      gBattleNetPlayers[1] = defenderOwner;
      // When a person attacks, both machines fight the battle from this record and nothing is
      // waited for here. A computer attacker's side waits instead for the result fought at the
      // defender's machine.
      const bool sent = SendBattleRecord(position, attacker, attackerArmy, defenderOwner, town, defender,
                                         defenderArmy, seed, defenderOwner, 0, 0, 0);
      if (!attackerHuman) {
        std::vector<uint8_t> answer;
        BattleRecord record;
        std::string error;
        winner = 0;
        if (sent && gMapBattleServices.waitForRemoteBattle(defenderOwner, answer)) {
          if (ReadBattleRecordMsg(answer, RecordBounds(), record, error)) {
            // The answer is copied into the caller's own objects, a town or hero only where both
            // sides have one. With fought set to false the combat is skipped, while the levels,
            // victory checks and removal still run here.
            if (town && record.hasTown) *town = record.town;
            if (defender && record.hasDefender) *defender = record.defenderHero;
            if (attacker && record.hasAttacker) *attacker = record.attackerHero;
            *attackerArmy = record.attackerArmy;
            *defenderArmy = record.defenderArmy;
            winner = record.winner;
            gBattleRetreated = record.retreated;
            gBattleSurrendered = record.surrendered;
            fought = false;
          } else {
            vorlix_logMessage(2, "%s\n", std::string("Battle record dropped: " + error).c_str());
          }
        }
        // Without an answer nobody waits on: the battle is fought here.
      }
    } else if (!IsHumanControlled(attackerOwner)) {
      char text[256];
      const int about = town ? kRowAttackedTown : defender ? kRowAttackedHero : kRowAttacked;
      snprintf(text, sizeof text, "%s %s", GeneralText(kRowAttackedBy), GeneralText(about));
      std::string message = text;
      // The name is put in by search and replace after the formatting, so a percent sign in a
      // player's name is plain text here.
      const std::string name = gpGame->GetPlayerName(attackerOwner);
      const size_t at = message.find("%s");
      if (at != std::string::npos) message.replace(at, 2, name);
      GetTurnPresenter().ShowHotSeatTurnMessage(message.c_str(), defenderOwner);
    }
  }

  combatManager* manager = gpCombatManager;
  if (fought && manager) {
    if (manager->InitCombat(position, attacker, attackerArmy, defenderOwner, town, defender, defenderArmy,
                            PositionX(position), PositionY(position), bankBattle)) {
      // The battle places the stacks when it opens: a computer hero spreads its own army before that. A
      // garrison or a guard army is never spread.
      if (attacker && attackerArmy == &attacker->army && !IsHumanSeat(attackerOwner))
        gMapBattleServices.aiPrepareAttackerArmy(*attacker, defender, *defenderArmy);
      // A computer defender arranges its army only when no hero leads the attack or its own
      // tactics skill is higher; equal skill leaves the army as it is.
      if (defender && defenderArmy == &defender->army && !defenderHuman &&
          (!attacker || defender->GetSkillLevel(SKILL_TACTICS) > attacker->GetSkillLevel(SKILL_TACTICS)))
        gMapBattleServices.aiArrangeDefenderArmy(*defender, attacker, *attackerArmy);
      if (gMapSpritesCached > 2900)
        gMapSpriteTrimLevel = 2;
      else if (gMapSpritesCached > 900)
        gMapSpriteTrimLevel = 1;
      gMapBattleServices.runCombat(*manager);
      gMapSpriteTrimLevel = 0;
      if (gpMouseManager) gpMouseManager->SetCursor(0, 1, false);
      // Anything but 0 or 1 from the manager means no winner, and then both heroes are checked for
      // defeat and, if asked for, removed.
      winner = manager->winner == 0 ? 0 : manager->winner == 1 ? 1 : -1;
    } else {
      vorlix_logMessage(2, "A battle from the map could not be set up; the attacker is taken as beaten\n");
      winner = 1;
    }
  }

  // Levels.
  if (attacker && attacker->owner >= 0) attacker->LevelUp();
  if (defender && defender->owner >= 0) {
    const bool twoPeople = gNetworkGame && attackerHuman && defenderHuman;
    // When the defender wins between two people, the level choice is made on one machine only: the
    // defender's sends it, and the other applies it if it names the same hero. Each machine
    // choosing for itself could leave two different heroes.
    if (twoPeople && winner == 1) {
      if (IsHumanControlled(defenderOwner)) {
        defender->LevelUp();
        std::vector<uint8_t> pick = BuildLevelPickMsg(*defender);
        SendNetMsgToPlayer(pick, gCurrentPlayerIndex);
      } else {
        std::vector<uint8_t> message;
        LevelPick pick;
        std::string error;
        if (gMapBattleServices.waitForLevelPick(defenderOwner, message)) {
          if (ReadLevelPickMsg(message, pick, error) && pick.hero == defender->id)
            ApplyLevelPick(pick, *defender);
          else
            vorlix_logMessage(2, "%s\n", std::string("Level choice dropped: " + (error.empty() ? std::string("another hero") : error)).c_str());
        }
      }
    } else {
      defender->LevelUp();
    }
  }

  // Victory conditions.
  if (winner == -1) {
    CheckDefeat(attackerOwner, defender);
    CheckDefeat(defenderOwner, attacker);
  } else {
    CheckDefeat(winner == 0 ? attackerOwner : defenderOwner, winner == 0 ? defender : attacker);
  }

  // Necromancy.
  if (manager && fought && winner == 0 && manager->raisedCount >= 1 && attackerOwner >= 0 &&
      IsHumanControlled(attackerOwner) && attackerHuman && IsCreatureKind(manager->raisedKind)) {
    int channel = -1;
    sample* played = nullptr;
    if (!gNoSound) {
      // Which sample plays is cosmetic and drawn only with sound: the rule generator must not move.
      played = PlaySampleNamed(PickupSampleName(gCosmeticRandom.Next()).c_str(), &channel);
    }
    const type_creature& kind = gCreatureTable[manager->raisedKind];
    std::string text = GeneralText(manager->raisedCount == 1 ? kRowNecromancyOne : kRowNecromancyMany);
    if (manager->raisedCount == 1) {
      const size_t at = text.find("%s");
      if (at != std::string::npos) text.replace(at, 2, kind.singularName.c_str());
    } else {
      const size_t d = text.find("%d");
      if (d != std::string::npos) text.replace(d, 2, std::to_string(manager->raisedCount));
      const size_t s = text.find("%s");
      if (s != std::string::npos) text.replace(s, 2, kind.pluralName.c_str());
    }
    // The count goes above the low 16 bits and the kind below: 12 of kind 56 give 12 * 65536 + 56
    // = 786488.
    const DialogPicture raised{kCreaturePicture, manager->raisedCount * 65536 + manager->raisedKind};
    ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, &raised, 1, kNecromancyTimeoutMs);
    if (gpGame->victory.CheckAccumulateCreatures()) CheckVictoryAndLoss(FORCE_NOTHING);
    // The cache holds the sample for this message only: halt it and give it back.
    if (played) StopSample(played, channel);
  }

  // The losers leave the map.
  if (removeLoser) {
    // A hero garrisoned in the town gets -1, for which PlayPickupFade redraws without a fade. The
    // lambda is called as an argument, so the garrison is read before the defender is removed.
    auto defenderFade = [&] { return town && defender && town->garrisonHero == defender->id ? -1 : 0; };
    if (winner == -1) {
      RemoveDefeatedHero(attacker, 0);
      RemoveDefeatedHero(defender, defenderFade());
    } else if (winner == 0) {
      RemoveDefeatedHero(defender, defenderFade());
    } else {
      RemoveDefeatedHero(attacker, 0);
    }
  }

  // Back to the map.
  SetCurrentPlayer(savedPlayer);
  if (gpCurrentPlayer && !gpCurrentPlayer->humanSeat) {
    if (!gNetworkGame) PlayComputerTheme();
  } else {
    gComputerTurnMusic = 0;
  }
  if (open) SelectDefaultHeroOrTown(1, 0, 0);
  // With removeLoser false the two flags survive the call: ApplyRemoteBattle sends them back and
  // clears them itself.
  if (removeLoser) gBattleRetreated = gBattleSurrendered = 0;
  CheckVictoryAndLoss(FORCE_NOTHING);
  EndBattleBookkeeping();
  return winner;
}

int advManager::FightGuards(type_hero* hero, int kind, int32_t* count, uint32_t position, int secondKind,
                            int32_t secondCount, int secondStacks) {
  if (!hero || !count || *count <= 0) return -1;
  PutSelectedHeroOnMap(0);
  int64_t strength = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (hero->army.kind[i] != ARMY_EMPTY && hero->army.count[i] > 0)
      strength += GuardFightValue(hero->army.kind[i]) * hero->army.count[i];
  }
  GuardSplit split = SplitGuards(strength, kind, *count, position, secondKind, secondCount, secondStacks);
  // The battle works on split.army in place, and the next line counts the survivors from it into
  // *count.
  const int winner = BattleFromMap(position, hero, &hero->army, -1, nullptr, nullptr, &split.army,
                                   static_cast<int32_t>(split.seed), true, false);
  *count = CountGuardsLeft(split.army, kind);
  // The fight may have cost the player the selected hero. The choice falls on the same hero if
  // still owned, then on the next active hero, then on a town; with none of them nothing is
  // selected.
  if (!selectedHeroHeld && gpCurrentPlayer && open) {
    type_player& player = *gpCurrentPlayer;
    if (player.FindHero(player.selectedHero) >= 0) {
      SetSelectedHero(player.selectedHero, 0, 0, 1);
    } else if (const int next = player.FindNextActiveHero(); next != -1) {
      SetSelectedHero(next, 0, 0, 1);
    } else if (const int town = player.GetNextTown(); town != -1) {
      SetSelectedTown(town, 0, 1);
    }
  }
  return winner;
}

void advManager::RemoveDefeatedHero(type_hero* hero, int fade) {
  if (!hero || hero->id < 0 || !gpGame) return;
  // The hero must still be on the screen here, because PlayPickupFade saves that picture and fades
  // from it.
  if (window && gMapShown) RedrawMap(false);
  const int owner = hero->owner;
  hero->RemoveFromGame(false);
  PlayPickupFade(fade);
  if (window) {
    DrawRadar(viewOrigin.load(), false, false, false, false);
    UpdateHeroList(-1, 1, 1);
  }
  if (gpGame->loss.CheckLoseHero(hero)) {
    gpGame->loss.loser = static_cast<uint8_t>(owner);
    CheckVictoryAndLoss(FORCE_NOTHING);
  }
}

void advManager::PlayPickupFade(int fade) {
  if (!gbScreenTransitions || (fade != 0 && fade != 1)) {
    // No fade: what left the map must still leave the view at once, not at the next redraw.
    if (window && gMapShown) {
      RedrawMap(false);
      UpdateMapArea();
    }
    return;
  }
  if (fade == 1) {
    // Which pick-up sound plays is cosmetic, and fades are a preference: the rule generator must not move.
    const std::string name = PickupSampleName(gCosmeticRandom.Next());
    if (!gNoSound) PlaySampleNamedUnheld(name.c_str());
  } else if (!gNoSound) {
    PlaySampleNamedUnheld("killfade.82M");
  }
  if (!gpWindowManager || !window || !gMapShown) return;
  if (gpMouseManager) gpMouseManager->HideMouseCursor();
  // With 15 columns this is (7 - 3) * 32 = 128, so the square covers columns 4 to 10 around the
  // middle column 7.
  const int x = (vorlix_getMapViewColumns() / 2 - 3) * 32;
  gpWindowManager->SaveRegion(x, kFadeTop, kFadeArea, kFadeArea);
  RedrawMap(false);
  gpWindowManager->CrossFadeRegion(x, kFadeTop, kFadeArea, kFadeArea, kFadeStep);
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
}

// --- Records ---------------------------------------------------------------------------------------------

type_record_bounds advManager::RecordBounds() {
  type_record_bounds bounds;
  if (gpGame) {
    bounds.mapSize = static_cast<int32_t>(gpGame->map.size);
    bounds.levels = gpGame->map.Levels();
    bounds.townCount = static_cast<int32_t>(gpGame->towns.size());
    bounds.boatCount = static_cast<int32_t>(gpGame->boats.size());
    bounds.mineCount = static_cast<int32_t>(gpGame->mines.size());
  }
  return bounds;
}

bool advManager::SendBattleRecord(uint32_t position, type_hero* attacker, type_army* attackerArmy, int defenderOwner,
                                  type_town* town, type_hero* defender, type_army* defenderArmy, int32_t seed,
                                  int destination, int winner, uint8_t retreated, uint8_t surrendered) {
  BattleRecord r;
  r.fromPlayer = gLocalPlayerIndex;
  r.senderId = gLocalNetworkId;
  r.position = position;
  r.hasAttacker = attacker != nullptr;
  r.hasTown = town != nullptr;
  r.hasDefender = defender != nullptr;
  r.seed = seed;
  r.winner = winner;
  r.retreated = retreated;
  r.surrendered = surrendered;
  r.attackerOwner = attacker ? attacker->owner : -1;
  r.attackerGold = attacker && gpGame && attacker->owner >= 0 ? gpGame->players[attacker->owner].resources[RESOURCE_GOLD] : 0;
  r.defenderOwner = defenderOwner;
  r.defenderGold = defender && gpGame && defenderOwner >= 0 && defenderOwner < MAX_PLAYERS
                       ? gpGame->players[defenderOwner].resources[RESOURCE_GOLD]
                       : 0;
  // Both armies are read without a test, so callers must pass them; BattleFromMap has turned null
  // ones away at its start.
  r.attackerArmy = *attackerArmy;
  r.defenderArmy = *defenderArmy;
  if (town) r.town = *town;
  if (attacker) r.attackerHero = *attacker;
  if (defender) r.defenderHero = *defender;
  std::vector<uint8_t> message = BuildBattleRecordMsg(r);
  // A player without a machine has nobody to answer: the send fails and the battle is fought here.
  if (!gNetworkGame) return false;
  // 127 passes without a seat of its own; any other destination has to be a player with a peer id
  // other than 0.
  if (destination != 127 && (destination < 0 || destination >= MAX_PLAYERS || gpGame->players[destination].peerId == 0))
    return false;
  if (!SendNetMsgToPlayer(message, destination)) {
    vorlix_logMessage(2, "%s\n", std::string("The battle record could not be sent to player " + std::to_string(destination)).c_str());
    return false;
  }
  return true;
}

bool advManager::ApplyRemoteBattle(const std::vector<uint8_t>& message) {
  BattleRecord r;
  std::string error;
  // The rights are asked only of a record that could be read. If either step fails, the message is
  // dropped before the battle state is touched.
  if (!ReadBattleRecordMsg(message, RecordBounds(), r, error) || !BattleRecordRightsHold(r, error))
    return DropPeerMessage(message, error);
  gBattleRetreated = r.retreated;
  gBattleSurrendered = r.surrendered;
  // The purses are this machine's own: a peer's record never sets gold.
  gBattleNetPlayers[0] = r.fromPlayer;
  gBattleNetPlayers[1] = gLocalPlayerIndex;
  if (gNetworkGame && open) {
    if (r.hasDefender)
      SetSelectedHero(r.defenderHero.id, 0, 0, 1);
    else if (r.hasTown)
      SetSelectedTown(r.town.id, 0, 1);
  }
  // The battle runs on the record's copies, with removeLoser false: the loser is not taken off
  // here, and the retreat flags stay set for the answer below.
  const int winner = BattleFromMap(r.position, r.hasAttacker ? &r.attackerHero : nullptr, &r.attackerArmy,
                                   r.defenderOwner, r.hasTown ? &r.town : nullptr,
                                   r.hasDefender ? &r.defenderHero : nullptr, &r.defenderArmy, r.seed, false, false);
  // Answers the machine that waits in BattleFromMap after a computer's attack. When a person
  // attacks, that machine fights the battle itself and needs no answer.
  if (!IsHumanSeat(r.attackerOwner)) {
    SendBattleRecord(r.position, r.hasAttacker ? &r.attackerHero : nullptr, &r.attackerArmy, r.defenderOwner,
                     r.hasTown ? &r.town : nullptr, r.hasDefender ? &r.defenderHero : nullptr, &r.defenderArmy,
                     r.seed, r.fromPlayer, winner, gBattleRetreated, gBattleSurrendered);
  }
  gBattleRetreated = gBattleSurrendered = 0;
  return true;
}
