// Wandering monsters and creature banks: the monsters weigh the visiting hero and attack, offer to join
// (free or for gold) or flee; a bank's guards fight a battle whose random numbers follow from the bank's
// position, and the victor takes the reward. Also what the creature visits share (their boxes, the
// guards' fight, the baseline services) and the installation of their handlers.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/creaturevisits_shared.h"
#include "adventure/heromove.h"
#include "adventure/treasureobjects.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "ai/aistrength.h"
#include "base/random.h"
#include "game/army.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/position.h"
#include "game/texttables.h"
#include "game/victory.h"
#include "shell/kblinux.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

// Settles a hero's visit to wandering monsters or a creature bank, from the question box to
// battle, reward and removal. EncounterMonster feeds the hero's strength and the cell's packed
// bits to DecideMonsterEncounter and acts on the answer: fight at once, offer to join, or fight or
// flee. The bank visits check the looted bit and lead to FightCreatureBank, which sets that bit
// once the reward is handed over. Counts and treasure are found through the cell's objectData, so
// they are read before the object is removed. People get boxes, while computer heroes decide
// through replaceable service functions.
uint32_t gLastBankBattleSeed = 0;

namespace {

// The fade a monster's removal plays ("killfade.82M").
constexpr int kKillFade = 0;

enum : int {
  kRowBackpackFull = 2,
  kRowBankQuestion = 32,
  kRowBankLooted = 33,
  kRowDragonQuestion = 47,
  kRowFreeJoin = 86,
  kRowOfferRefused = 87,
  kRowPaidJoinOne = 88,
  kRowPaidJoinMany = 89,
  kRowPaidJoinManyPrice = 90,
  kRowPursue = 91,
};
enum : int {
  kGeneralRewardArtifact = 45,
  kGeneralBankVictory = 136,
  kGeneralListLast = 142,
  kGeneralDragonLooted = 425,
};
enum : int32_t {
  kPictureArtifact = 8,
  kPictureCreature = 21,
  kPictureGoldWithArtifacts = 35,
  kPictureMoraleDown = 16,
};
constexpr int kMonsterSkill = 4;  // the secondary skill that makes monsters join
// Each row ties an object type to its question, its looted text and the hero state bit that a
// looted bank of that type sets. GuardedBank<Type> finds its row by the first column, so a type
// without a row would get a handler that does nothing.
constexpr int kGuardedBankTypes[][4] = {
    // object type, question row, looted row, hero state bit
    {24, 41, 42, HERO_BIT_BANK_24},
    {84, 119, 120, HERO_BIT_BANK_84},
    {85, 122, 123, HERO_BIT_BANK_85},
};

bool IsHumanHero(const type_hero& hero) {
  return gpGame && hero.owner >= 0 && hero.owner < MAX_PLAYERS && gpGame->players[hero.owner].IsHuman();
}

type_player* OwnerOf(const type_hero& hero) {
  if (!gpGame || hero.owner < 0 || hero.owner >= MAX_PLAYERS) return nullptr;
  return &gpGame->players[hero.owner];
}

// Only a count of exactly 1 takes the singular, so callers pass 2 when they want the plural
// whatever the stack's size. Kinds outside the table give an empty name, which covers the -1 of
// BankGuardNameKind.
const char* CreatureName(int kind, int64_t count) {
  if (!IsCreatureKind(kind)) return "";
  return count == 1 ? gCreatureTable[kind].singularName.c_str() : gCreatureTable[kind].pluralName.c_str();
}

// The cell's data word packs a flag, a record index and the count. An index past the list is
// logged, and the monster then counts as having no message and no treasure.
const type_map_monster_message* MonsterRecord(const type_map_cell& cell) {
  const uint32_t data = static_cast<uint32_t>(cell.objectData);
  if (!(data & MONSTER_HAS_RECORD) || !gpGame) return nullptr;
  const uint32_t index = (data >> MONSTER_RECORD_SHIFT) & MONSTER_RECORD_MASK;
  if (index >= gpGame->map.monsterMessages.size()) {
    LogBadVisitIndex("monster record", index);
    return nullptr;
  }
  return &gpGame->map.monsterMessages[index];
}

void TestDefeatMonsterVictory(const type_hero& hero, uint32_t position) {
  if (gpGame && gpGame->victory.CheckDefeatMonster(&hero, position)) CheckVictoryAndLoss(FORCE_NOTHING);
}

void RedrawBottomPanel() {
  if (gpAdvManager && gpAdvManager->window) gpAdvManager->UpdateBottomView(true, true, true);
}

// --- The baseline services ------------------------------------------------------------------------------
bool gLoggedNoRecruitWindow = false;
// Both join-window baselines below share this flag, so the log gets one line however many stacks
// are offered.
bool gLoggedNoJoinWindow = false;

void NoRecruitWindow(type_hero&, const int32_t*, int32_t*, bool) {
  if (gLoggedNoRecruitWindow) return;
  gLoggedNoRecruitWindow = true;
  vorlix_logMessage(3, "Object visit: the recruitment window is not built yet; nobody is recruited\n");
}

// Keeps the most valuable stacks of the army and the offered creatures.
void KeepStrongestStacks(type_hero& hero, int kind, int32_t count) {
  type_army offered;
  offered.Add(kind, count);
  hero.army.TakeStrongestFrom(offered);
}

void ShareOutWithoutJoinWindow(type_hero& hero, int kind, int32_t count) {
  if (!gLoggedNoJoinWindow) {
    gLoggedNoJoinWindow = true;
    vorlix_logMessage(3, "Object visit: the join window is not built yet; the strongest stacks are kept\n");
  }
  KeepStrongestStacks(hero, kind, count);
}

void ShareArmyOutWithoutJoinWindow(type_hero& hero, type_army& offered) {
  if (!gLoggedNoJoinWindow) {
    gLoggedNoJoinWindow = true;
    vorlix_logMessage(3, "Object visit: the join window is not built yet; the strongest stacks are kept\n");
  }
  hero.army.TakeStrongestFrom(offered);
}

// As many as the owner can pay for and the army can take.
int32_t ComputerHiresWhatItCanAfford(type_hero& hero, int kind, int32_t count) {
  // Returns the number left unhired, so the early exits hand back the full count and the treasury
  // stays as it was.
  type_player* owner = OwnerOf(hero);
  if (!owner || !IsCreatureKind(kind) || count <= 0 || !hero.army.CanAccept(kind)) return count;
  // The scarcest resource sets the number: 5 offered at 200 gold each with 850 gold in the
  // treasury gives min(5, 850 / 200) = 4, which costs 800 and leaves 1 as the return value. A
  // negative treasury counts as 0.
  int64_t hired = count;
  for (int r = 0; r < RESOURCE_COUNT; ++r) {
    const int64_t cost = gCreatureTable[kind].cost[r];
    if (cost > 0) hired = std::min<int64_t>(hired, std::max<int32_t>(owner->resources[r], 0) / cost);
  }
  if (hired <= 0) return count;
  for (int r = 0; r < RESOURCE_COUNT; ++r)
    owner->resources[r] -= static_cast<int32_t>(hired * gCreatureTable[kind].cost[r]);
  hero.army.Add(kind, static_cast<int32_t>(hired));
  return count - static_cast<int32_t>(hired);
}

void ComputerHiresFromEachSlot(type_hero& hero, type_dwelling& dwelling) {
  // Slots are served in order and draw on the same treasury, so what slot 0 costs is no longer
  // there for slot 3.
  for (int slot = 0; slot < 4; ++slot) {
    const int32_t kind = dwelling.creatures[slot];
    if (!IsCreatureKind(kind) || dwelling.available[slot] <= 0) continue;
    dwelling.available[slot] =
        static_cast<int16_t>(ComputerHiresWhatItCanAfford(hero, kind, dwelling.available[slot]));
  }
}

// Pays while half its gold stays in the treasury.
bool ComputerPaysWhileHalfItsGoldStays(type_hero& hero, int, int32_t, int64_t price) {
  const type_player* owner = OwnerOf(hero);
  return owner && price * 2 <= owner->resources[RESOURCE_GOLD];
}

// The walk hook brings no ask flag, so it is worked out here from the hero's owner.
void VisitMonsterFromWalk(type_hero& hero, uint32_t position) {
  if (!gpAdvManager || !gpGame) return;
  type_map_cell* cell = gpGame->GetMapCell(position);
  if (!cell) return;
  gpAdvManager->VisitMonster(cell, &hero, position, IsHumanHero(hero));
}

template <auto Visit>
void HeroCellPositionAsk(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask) {
  if (gpAdvManager) (gpAdvManager->*Visit)(hero, cell, position, ask);
}

// The ask flag is dropped: VisitGuardedBank decides from the hero's owner whether a person is
// asked.
template <int Type>
void GuardedBank(type_hero* hero, type_map_cell* cell, uint32_t position, bool) {
  if (!gpAdvManager) return;
  for (const auto& row : kGuardedBankTypes) {
    if (row[0] == Type)
      gpAdvManager->VisitGuardedBank(hero, cell, row[1], row[2], static_cast<uint32_t>(row[3]), position);
  }
}

}  // namespace

// --- The plain rules ------------------------------------------------------------------------------------

int32_t WithMonsterCount(int32_t data, int64_t count) {
  // Replaces just the count bits and keeps the rest of the word, which also carries the
  // disposition, flags and record index. Without the clamp a count above the mask would spill into
  // those bits, and a negative one would set them.
  const uint32_t held = static_cast<uint32_t>(std::clamp<int64_t>(count, 0, MONSTER_COUNT_MASK));
  return static_cast<int32_t>((static_cast<uint32_t>(data) & ~MONSTER_COUNT_MASK) | held);
}

// Turns hero strength over monster strength into a score from -3 to 11. From 1 up it is 2 * ratio
// - 2 cut to a whole number: 1.4 gives 0, 2.5 gives 3 and 6.9 gives 11, where it stays from 7 on.
// Below 1 it falls in steps, and the strict comparisons put exactly 0.5 at -2.
int MonsterRatioScore(float ratio) {
  if (ratio >= 7.0f) return 11;
  if (ratio >= 1.0f) return static_cast<int>(std::trunc(2.0f * ratio - 2.0f));
  if (ratio > 0.5f) return -1;
  if (ratio > 0.333f) return -2;
  return -3;
}

// Weighs the monsters' disposition against the sum of three scores. Strength 3000 against 10
// monsters of value 100 is a ratio of 3, score 4; with share 1 and skill 1 the sum is 6.
// Disposition 7 then fights at once, 6 is even and fights without a question, 4 offers to join for
// gold and 3 or less for free. Disposition 5 makes no offer and leaves the fight to the hero's
// choice, unless neverFlees is set.
MonsterDecision DecideMonsterEncounter(int64_t heroStrength, int32_t count, int32_t kindValue,
                                       int disposition, int share, int skillLevel, bool easyHuman,
                                       bool neverFlees) {
  MonsterDecision d;
  const int64_t monsters = static_cast<int64_t>(std::max(count, 1)) * std::max(kindValue, 1);
  d.ratioScore = MonsterRatioScore(static_cast<float>(heroStrength) / static_cast<float>(monsters));
  d.share = share;
  d.skill = std::clamp(skillLevel, 0, 3);
  if (easyHuman) d.skill = std::min(d.skill + 1, 3);
  d.sum = d.ratioScore + d.share + d.skill;
  d.even = disposition == d.sum;
  d.fightAtOnce = disposition > d.sum;
  if (!d.fightAtOnce) {
    // Without the skill both limits are share + 1, so a paid offer cannot come up. Each level of
    // skill moves the free limit by 1 and the paid one by 2.
    if (disposition <= d.share + d.skill + 1)
      d.offer = MonsterOffer::Free;
    else if (disposition <= d.share + 2 * d.skill + 1)
      d.offer = MonsterOffer::ForGold;
  }
  d.fightWithoutQuestion = d.even || neverFlees;
  return d;
}

int RateArmyShareOfKind(const type_army& army, int kind) {
  if (!IsCreatureKind(kind)) return 0;
  // An even kind is paired with the next odd one, for example 4 with 5, and both then count as the
  // same creature. Neutral creatures have no partner.
  int paired = kind % 2 == 0 ? kind + 1 : kind - 1;
  if (gCreatureTable[kind].faction == FACTION_NEUTRAL || !IsCreatureKind(paired)) paired = -1;
  int64_t total = 0;
  int64_t ofKind = 0;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    if (army.count[slot] <= 0) continue;
    total += army.count[slot];
    if (army.kind[slot] == kind || (paired >= 0 && army.kind[slot] == paired)) ofKind += army.count[slot];
  }
  if (ofKind == 0) return 0;
  // More than half of the army, counted by head, rates 2. With 15 of the kind, 14 others give 2
  // (30 > 29) and 15 others give 1 (30 > 30 fails).
  return ofKind * 2 > total ? 2 : 1;
}

int64_t MonsterJoinPrice(int kind, int32_t count) {
  if (!IsCreatureKind(kind)) return -1;
  return static_cast<int64_t>(std::max(count, 0)) * gCreatureTable[kind].cost[RESOURCE_GOLD];
}

// The seed depends on the position alone, so a later visit to the same cell gets the same one. The
// arithmetic is unsigned and wraps modulo 2^32 instead of overflowing: (1, 2) on level 0 gives
// 170101 + 446504 + 82037 = 698642.
uint32_t CreatureBankSeed(int x, int y, int level) {
  return static_cast<uint32_t>(x) * 170101u + static_cast<uint32_t>(level) * 250037u +
         static_cast<uint32_t>(y) * 223252u + 82037u;
}

// The guards are named after their most valuable creature. The comparison is strict, so the first
// slot wins a tie, and an army without valid creatures gives -1.
int BankGuardNameKind(const type_army& guards) {
  int best = -1;
  int32_t bestValue = 0;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int32_t kind = guards.kind[slot];
    if (!IsCreatureKind(kind)) continue;
    if (gCreatureTable[kind].combatValue > bestValue) {
      best = kind;
      bestValue = gCreatureTable[kind].combatValue;
    }
  }
  return best;
}

CreatureVisitServices BaselineCreatureVisitServices() {
  CreatureVisitServices s{};
  s.recruitUnit = NoRecruitWindow;
  s.runMonsterJoinWindow = ShareOutWithoutJoinWindow;
  s.runMonsterJoinWindowForArmy = ShareArmyOutWithoutJoinWindow;
  s.aiRecruitFromObject = ComputerHiresFromEachSlot;
  s.aiRecruitFromDwelling = ComputerHiresWhatItCanAfford;
  s.aiAcceptPaidJoin = ComputerPaysWhileHalfItsGoldStays;
  s.aiRedistributeArmy = KeepStrongestStacks;
  return s;
}

CreatureVisitServices gCreatureVisitServices = BaselineCreatureVisitServices();

void ResetCreatureVisitsForTests() {
  gCreatureVisitServices = BaselineCreatureVisitServices();
  gLoggedNoRecruitWindow = false;
  gLoggedNoJoinWindow = false;
  gLastBankBattleSeed = 0;
}

// The window or the computer's redistribution is used just when Add reports failure. This relies
// on Add leaving the army untouched in that case, since the full count is offered again.
void JoinHeroArmy(type_hero& hero, int kind, int32_t count, bool ask) {
  if (!IsCreatureKind(kind) || count <= 0) return;
  if (hero.army.Add(kind, count)) return;
  if (ask)
    gCreatureVisitServices.runMonsterJoinWindow(hero, kind, count);
  else
    gCreatureVisitServices.aiRedistributeArmy(hero, kind, count);
}

// --- What the creature visits share -------------------------------------------------------------------

void ShowVisitText(const std::string& text, const DialogPicture* pictures, int pictureCount) {
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, pictures, std::min(pictureCount, DIALOG_MAX_PICTURES));
}

int AskVisitQuestionResult(const std::string& text) {
  // The result is set to -1 first so that an answer left over from an earlier dialog is not read
  // as this one's. Without a window manager the caller also gets -1.
  if (gpWindowManager) gpWindowManager->result = -1;
  ShowNormalDialog(text.c_str(), DIALOG_MODE_YES_NO, nullptr, 0);
  return gpWindowManager ? gpWindowManager->result : -1;
}

// Anything but an explicit yes counts as a refusal, including a missing window manager.
bool AskVisitQuestion(const std::string& text, const DialogPicture* pictures, int pictureCount) {
  if (gpWindowManager) gpWindowManager->result = -1;
  ShowNormalDialog(text.c_str(), DIALOG_MODE_YES_NO, pictures, std::min(pictureCount, DIALOG_MAX_PICTURES));
  return gpWindowManager && gpWindowManager->result == DIALOG_RESULT_YES;
}

void AppendVisitText(std::string& message, const std::string& line) {
  message += line;
}

void ClearBottomPanelRequest() {
  if (!gpAdvManager) return;
  gpAdvManager->bottomPanelRequested = 0;
  RedrawBottomPanel();
}

std::string FormatEventRow(int row, std::initializer_list<FormatArg> args) {
  std::string text;
  FormatChecked(text, AdventureEventText(row), args);
  return text;
}

// The count goes into the battle through survivors and comes back as what is left of the stack.
// Without a manager it stays at the full count, so a caller does not take the stack for beaten.
bool FightGuardStack(type_hero& hero, int kind, int32_t count, uint32_t position, int32_t& survivors) {
  survivors = count;
  if (!gpAdvManager) return false;
  return gpAdvManager->FightGuards(&hero, kind, &survivors, position, -1, 0, 0) == 0;
}

void RemoveMapObject(type_map_cell& cell, uint32_t position) {
  if (gpAdvManager) gpAdvManager->RemoveObjectWithFade(&cell, position, kKillFade);
}

// --- Wandering monsters ---------------------------------------------------------------------------------

void advManager::VisitMonster(type_map_cell* cell, type_hero* hero, uint32_t position, bool ask) {
  if (!cell || !hero) return;
  // These fields describe the attack while the view is redrawn and the encounter runs; the object
  // and kind are reset to -1 afterwards. attackSide is 1 when the monster stands to the right of
  // the hero.
  attackingObject = cell->objectIndex;
  attackKind = cell->subtype;
  attackSide = hero->x < PositionX(position) ? 1 : 0;
  // A closed manager (a tool, a headless run) has no view to redraw.
  if (open || gAdventureHooks.refreshMapView) ShowRedrawnMapView(*this);
  vorlix_processSystemEvents();
  EncounterMonster(cell, hero, position, ask);
  attackingObject = -1;
  attackKind = -1;
}

// The order of the cases matters. An attack at once leaves no room for an offer, and a refused or
// failed offer goes on to the fight or to the question whether to pursue. A bad creature kind is
// logged and dropped before the creature table is read with it.
void advManager::EncounterMonster(type_map_cell* cell, type_hero* hero, uint32_t position, bool ask) {
  if (!cell || !hero || !gpGame) return;
  const int32_t count = MonsterCount(cell->objectData);
  // A stack of none is gone already.
  if (count == 0) return;
  const int kind = cell->subtype;
  if (!IsCreatureKind(kind)) {
    LogBadVisitIndex("monster creature", kind);
    return;
  }
  const type_map_monster_message* record = MonsterRecord(*cell);
  if (record && ask && !record->message.empty()) ShowVisitText(record->message);

  const MonsterDecision d = DecideMonsterEncounter(
      GetHeroArmyStrength(*hero), count, gCreatureTable[kind].armyValue, MonsterDisposition(cell->objectData),
      RateArmyShareOfKind(hero->army, kind), hero->GetSkillLevel(kMonsterSkill),
      ask && gpGame->setup.difficulty == 0, (cell->objectData & MONSTER_NEVER_FLEES) != 0);
  if (d.fightAtOnce) {
    FightMonster(hero, cell, position, ask);
    return;
  }
  bool joined = false;
  if (d.offer == MonsterOffer::Free)
    joined = OfferMonstersJoin(hero, cell, position, d.even, ask);
  else if (d.offer == MonsterOffer::ForGold)
    joined = OfferMonstersJoinForGold(hero, cell, position, d.even, ask);
  if (joined) {
    TestDefeatMonsterVictory(*hero, position);
    return;
  }
  if (d.fightWithoutQuestion)
    FightMonster(hero, cell, position, ask);
  else
    AskFightMonster(hero, cell, position, ask);
}

bool advManager::OfferMonstersJoin(type_hero* hero, type_map_cell* cell, uint32_t position, bool even,
                                   bool ask) {
  const int kind = cell->subtype;
  const int32_t count = MonsterCount(cell->objectData);
  // A computer's hero takes a free offer without further test. After a person's refusal the extra
  // text is shown only when even is set, a case in which EncounterMonster goes straight to the
  // fight.
  if (ask && !AskVisitQuestion(FormatEventRow(kRowFreeJoin, {CreatureName(kind, 2)}))) {
    if (even) ShowVisitText(AdventureEventText(kRowOfferRefused));
    return false;
  }
  JoinHeroArmy(*hero, kind, count, ask);
  // The treasure record is found through the cell's data, so it has to be given before the removal
  // wipes that data.
  GiveMonsterTreasure(hero, cell, ask);
  if (ask) RedrawBottomPanel();
  RemoveMapObject(*cell, position);
  return true;
}

bool advManager::OfferMonstersJoinForGold(type_hero* hero, type_map_cell* cell, uint32_t position, bool even,
                                          bool ask) {
  const int kind = cell->subtype;
  const int32_t count = MonsterCount(cell->objectData);
  type_player* owner = OwnerOf(*hero);
  const int64_t price = MonsterJoinPrice(kind, count);
  // An offer the owner cannot pay is not even mentioned: false sends EncounterMonster on to the
  // fight or the question. The test also keeps the price within 32 bits for the casts below.
  if (!owner || price < 0 || price > owner->resources[RESOURCE_GOLD]) return false;
  if (!ask) {
    if (!gCreatureVisitServices.aiAcceptPaidJoin(*hero, kind, count, price)) return false;
  } else {
    std::string question;
    if (count == 1) {
      question = FormatEventRow(kRowPaidJoinOne, {CreatureName(kind, 1), static_cast<long long>(price)});
    } else {
      question = AdventureEventText(kRowPaidJoinMany);
      question += FormatEventRow(kRowPaidJoinManyPrice,
                                 {count, CreatureName(kind, count), static_cast<long long>(price)});
    }
    const DialogPicture gold{RESOURCE_GOLD, static_cast<int32_t>(price)};
    if (!AskVisitQuestion(question, &gold, 1)) {
      if (even) ShowVisitText(AdventureEventText(kRowOfferRefused));
      return false;
    }
  }
  owner->resources[RESOURCE_GOLD] -= static_cast<int32_t>(price);
  JoinHeroArmy(*hero, kind, count, ask);
  GiveMonsterTreasure(hero, cell, ask);
  if (ask) {
    if (gAdventureHooks.updateResourceDisplay) gAdventureHooks.updateResourceDisplay(1, 1);
    RedrawBottomPanel();
  }
  RemoveMapObject(*cell, position);
  return true;
}

void advManager::AskFightMonster(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask) {
  // Declining means the monsters get away, not that they stay: the stack leaves the map without
  // giving its treasure, yet its removal is still put to the defeat-monster victory test.
  const bool fight = ask ? AskVisitQuestion(FormatEventRow(kRowPursue, {CreatureName(cell->subtype, 2)}))
                         : gVisitServices.aiMapObjectValue(*hero, position) > 0;
  if (fight) {
    FightMonster(hero, cell, position, ask);
    return;
  }
  // The monsters flee.
  RemoveMapObject(*cell, position);
  TestDefeatMonsterVictory(*hero, position);
}

void advManager::FightMonster(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask) {
  int32_t survivors = 0;
  const bool won = FightGuardStack(*hero, cell->subtype, MonsterCount(cell->objectData), position, survivors);
  // The survivors are written back whatever the result, so a hero who loses can leave a smaller
  // stack for the next visitor.
  cell->objectData = WithMonsterCount(cell->objectData, survivors);
  if (won) {
    GiveMonsterTreasure(hero, cell, ask);
    TestDefeatMonsterVictory(*hero, position);
  }
  // Removal hangs on the survivors, not on the win, so a stack that dies along with its attacker
  // goes too. It comes last because the treasure is read through the cell.
  if (survivors == 0) RemoveMapObject(*cell, position);
}

void advManager::GiveMonsterTreasure(type_hero* hero, type_map_cell* cell, bool ask) {
  const type_map_monster_message* record = MonsterRecord(*cell);
  if (!record) return;
  // An artifact of -1 means there is none. A full backpack skips the artifact alone; the resources
  // below are still paid.
  if (record->artifact != -1) {
    if (!IsArtifactId(record->artifact)) {
      LogBadVisitIndex("monster treasure artifact", record->artifact);
    } else if (hero->CountBackpackArtifacts(true) >= HERO_BACKPACK_SIZE) {
      if (ask) ShowVisitText(AdventureEventText(kRowBackpackFull));
    } else {
      if (ask) {
        const DialogPicture picture{kPictureArtifact, record->artifact};
        ShowVisitText("", &picture, 1);
      }
      // Handed over as every picked-up artifact is: a computer's hero then wears what is worth more.
      treasure::GiveArtifact(*hero, record->artifact, -1);
    }
  }
  for (int r = 0; r < RESOURCE_COUNT; ++r) {
    const int32_t amount = record->resources[r];
    if (amount == 0) continue;
    if (ask) {
      const DialogPicture picture{r, amount};
      ShowVisitText("", &picture, 1);
    }
    hero->AddResource(r, amount);
  }
}

// --- Creature banks -------------------------------------------------------------------------------------

void advManager::VisitCreatureBank(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask) {
  if (!cell || !hero) return;
  cell->MarkVisitedByTeam(hero->owner);
  const int bank = cell->subtype;
  const char* name = bank >= 0 && bank < CREATURE_BANK_COUNT ? gCreatureBankTable[bank].name.c_str() : "";
  if (static_cast<uint32_t>(cell->objectData) & BANK_LOOTED) {
    if (ask) ShowVisitText(FormatEventRow(kRowBankLooted, {name}));
    return;
  }
  if (ask) {
    ClearBottomPanelRequest();
    if (AskVisitQuestion(FormatEventRow(kRowBankQuestion, {name})))
      FightCreatureBank(hero, cell, position, true);
  } else if (gVisitServices.aiMapObjectValue(*hero, position) > 0) {
    FightCreatureBank(hero, cell, position, false);
  }
}

void advManager::VisitDragonBank(type_hero* hero, type_map_cell* cell, uint32_t position, bool ask) {
  if (!cell || !hero) return;
  cell->MarkVisitedByTeam(hero->owner);
  if (!ask) {
    // The computer values a looted bank at 0, so it never fights one.
    if (gVisitServices.aiMapObjectValue(*hero, position) > 0) FightCreatureBank(hero, cell, position, false);
    return;
  }
  if (static_cast<uint32_t>(cell->objectData) & BANK_LOOTED) {
    ShowVisitText(GeneralText(kGeneralDragonLooted));
    return;
  }
  ClearBottomPanelRequest();
  // Only a plain No keeps the dragons asleep: a box closed any other way starts the fight.
  if (AskVisitQuestionResult(AdventureEventText(kRowDragonQuestion)) != DIALOG_RESULT_NO)
    FightCreatureBank(hero, cell, position, true);
}

void advManager::VisitGuardedBank(type_hero* hero, type_map_cell* cell, int questionRow, int lootedRow,
                                  uint32_t stateBit, uint32_t position) {
  if (!cell || !hero) return;
  const bool human = IsHumanHero(*hero);
  if (human) {
    if (!AskVisitQuestion(AdventureEventText(questionRow))) return;
  } else if (gVisitServices.aiMapObjectValue(*hero, position) <= 0) {
    return;
  }
  // Unlike the other two bank visits, this one marks the cell only once the hero has agreed to
  // enter. The looted check also comes after the question, so a person is asked even at an empty
  // bank, and entering one lowers the hero's morale.
  cell->MarkVisitedByTeam(hero->owner);
  if (static_cast<uint32_t>(cell->objectData) & BANK_LOOTED) {
    if (human) {
      const DialogPicture moraleDown{kPictureMoraleDown, 0};
      ShowVisitText(AdventureEventText(lootedRow), &moraleDown, 1);
    }
    // Once until the hero's next battle.
    TakeHeroStateBonus(*hero, stateBit, -1, 0);
    return;
  }
  FightCreatureBank(hero, cell, position, human);
}

// Returns 1 for a win and 0 for a loss, a bad site index or missing arguments. The looted bit is
// set just on a win, so a bank that beats its visitor can be fought again.
int advManager::FightCreatureBank(type_hero* hero, type_map_cell* cell, uint32_t position, bool human) {
  if (!cell || !hero || !gpGame) return 0;
  const uint32_t index = (static_cast<uint32_t>(cell->objectData) >> BANK_SITE_SHIFT) & BANK_SITE_MASK;
  if (index >= gpGame->bankSites.size()) {
    LogBadVisitIndex("creature bank site", index);
    return 0;
  }
  // A copy: the battle and the rewards below may change the game's lists.
  const type_creature_bank_site site = gpGame->bankSites[index];
  const int64_t guardTotal = site.guards.GetTotalCount();
  const char* guardsName = human ? CreatureName(BankGuardNameKind(site.guards), guardTotal) : "";

  // The selection is the screen's: a closed manager (a tool, a headless run) has none to put back.
  if (open && selectedHeroHeld) PutSelectedHeroOnMap(1);
  gLastBankBattleSeed = CreatureBankSeed(PositionX(position), PositionY(position), PositionLevel(position));
  // The seed starts the random stream and is also handed to the battle. A random number drawn
  // between this line and the battle would shift the sequence. The guards go in from the game's
  // own list, not from the copy, so the battle works on the stored army.
  SRand(gLastBankBattleSeed);
  // The bank battle places the guards in the bank's own fixed arrangement.
  const bool won = BattleFromMap(position, hero, &hero->army, -1, nullptr, nullptr, &gpGame->bankSites[index].guards,
                                 static_cast<int32_t>(gLastBankBattleSeed), true, true) == 0;
  if (open) SelectDefaultHeroOrTown(1, 0, 0);
  if (!won) return 0;

  if (human) {
    std::vector<DialogPicture> pictures;
    std::vector<std::string> texts;
    std::string text;
    // Pictures and texts are built side by side, one of each per reward. The box is shown before
    // anything is handed over, so it comes ahead of a join window or a level-up.
    if (site.rewardCreatureCount > 0 && IsCreatureKind(site.rewardCreature)) {
      pictures.push_back({kPictureCreature, site.rewardCreature});
      FormatChecked(text, "%d %s",
                    {static_cast<int>(site.rewardCreatureCount),
                     CreatureName(site.rewardCreature, site.rewardCreatureCount)});
      texts.push_back(text);
    }
    for (int32_t artifact : site.rewardArtifacts) {
      if (!IsArtifactId(artifact)) continue;
      pictures.push_back({kPictureArtifact, artifact});
      texts.push_back(FormatGeneralText(kGeneralRewardArtifact, {gArtifactTable[artifact].name.c_str()}));
    }
    for (int r = 0; r < RESOURCE_COUNT; ++r) {
      const int32_t amount = site.rewardResources[r];
      if (amount <= 0) continue;
      // Gold gets a different picture when the site also lists artifacts; the other resources use
      // their own number as the picture type.
      const bool goldWithArtifacts = r == RESOURCE_GOLD && !site.rewardArtifacts.empty();
      pictures.push_back({goldWithArtifacts ? kPictureGoldWithArtifacts : r, amount});
      FormatChecked(text, "%d %s", {amount, gResourceNames[r] ? gResourceNames[r] : ""});
      texts.push_back(text);
    }
    std::string list;
    for (size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) list += i + 1 == texts.size() ? GeneralText(kGeneralListLast) : ", ";
      list += texts[i];
    }
    ShowVisitText(FormatGeneralText(kGeneralBankVictory, {guardsName, list}), pictures.data(),
                  static_cast<int>(pictures.size()));
  }
  if (site.rewardCreatureCount > 0) JoinHeroArmy(*hero, site.rewardCreature, site.rewardCreatureCount, human);
  for (int32_t artifact : site.rewardArtifacts)
    if (IsArtifactId(artifact)) hero->AddArtifact(type_artifact_slot{artifact, -1});
  for (int r = 0; r < RESOURCE_COUNT; ++r)
    if (site.rewardResources[r] != 0) hero->AddResource(r, site.rewardResources[r]);
  cell->objectData = static_cast<int32_t>(static_cast<uint32_t>(cell->objectData) | BANK_LOOTED);
  hero->LevelUp();
  return 1;
}

// --- The dispatcher's slots -----------------------------------------------------------------------------

void InstallCreatureVisitHandlers() {
  // The lambdas reorder or drop arguments for methods whose parameters differ from the handler
  // table's; methods that match it go through HeroCellPositionAsk.
  gObjectVisitHandlers[OBJECT_KIND_MINE] = [](type_hero* hero, type_map_cell* cell, uint32_t position,
                                              bool ask) {
    if (gpAdvManager) gpAdvManager->VisitMine(cell, hero, position, ask);
  };
  gObjectVisitHandlers[42] = [](type_hero*, type_map_cell* cell, uint32_t, bool ask) {
    if (gpAdvManager) gpAdvManager->VisitFlaggableStructure(cell, ask);
  };
  gObjectVisitHandlers[DWELLING_ONE_CREATURE] = HeroCellPositionAsk<&advManager::VisitCreatureDwelling>;
  gObjectVisitHandlers[DWELLING_FOUR_CREATURES] = HeroCellPositionAsk<&advManager::VisitCreatureDwelling>;
  gObjectVisitHandlers[78] = [](type_hero* hero, type_map_cell* cell, uint32_t, bool ask) {
    if (gpAdvManager) gpAdvManager->VisitCreatureCamp(hero, cell, ask);
  };
  gObjectVisitHandlers[OBJECT_KIND_MONSTER] = [](type_hero* hero, type_map_cell* cell, uint32_t position,
                                                 bool ask) {
    if (gpAdvManager) gpAdvManager->VisitMonster(cell, hero, position, ask);
  };
  gObjectVisitHandlers[16] = HeroCellPositionAsk<&advManager::VisitCreatureBank>;
  gObjectVisitHandlers[25] = HeroCellPositionAsk<&advManager::VisitDragonBank>;
  gObjectVisitHandlers[24] = GuardedBank<24>;
  gObjectVisitHandlers[84] = GuardedBank<84>;
  gObjectVisitHandlers[85] = GuardedBank<85>;
  // Walking into a monster goes by its own hook beside the visit handler above, and both end in
  // VisitMonster.
  gHeroMoveHooks.visitMonster = VisitMonsterFromWalk;
}
