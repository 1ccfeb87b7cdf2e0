// The map objects that hold creatures: mines and flaggable structures with their guards, creature
// dwellings and camps (dwellingvisits.cpp), wandering monsters and creature banks (monstervisits.cpp).
// The decisions that do not touch the game (a monster's choice, a bank's seed, a join price) are plain
// functions here so that the tools and the tests reach them without a visit.
//
// Game thread only.
#pragma once

#include <cstdint>

class type_army;
class type_hero;
struct type_dwelling;
struct type_creature_bank_site;

// --- A wandering monster's data word (object type 54) ---------------------------------------------------
constexpr uint32_t MONSTER_COUNT_MASK = 0xFFF;  // bits 0-11
constexpr int MONSTER_DISPOSITION_SHIFT = 12;   // bits 12-16, signed
constexpr uint32_t MONSTER_NEVER_FLEES = 1u << 17;
constexpr uint32_t MONSTER_DOES_NOT_GROW = 1u << 18;
constexpr int MONSTER_RECORD_SHIFT = 19;  // bits 19-30
constexpr uint32_t MONSTER_RECORD_MASK = 0xFFF;
constexpr uint32_t MONSTER_HAS_RECORD = 1u << 31;

inline int32_t MonsterCount(int32_t data) {
  return static_cast<int32_t>(static_cast<uint32_t>(data) & MONSTER_COUNT_MASK);
}
// The disposition D, -16 .. 15.
inline int MonsterDisposition(int32_t data) {
  const int raw = static_cast<int>((static_cast<uint32_t>(data) >> MONSTER_DISPOSITION_SHIFT) & 0x1F);
  return raw >= 16 ? raw - 32 : raw;
}
// The data word with the count replaced (held within 0..4095).
int32_t WithMonsterCount(int32_t data, int64_t count);

// What a wandering monster does when a hero comes (the rules of the encounter, without the questions).
enum class MonsterOffer { None, Free, ForGold };
struct MonsterDecision {
  int ratioScore = 0;  // R
  int share = 0;       // A
  int skill = 0;       // K
  int sum = 0;         // S = R + A + K
  bool even = false;   // D equals S
  // D > S: the monsters attack without a word.
  bool fightAtOnce = false;
  MonsterOffer offer = MonsterOffer::None;
  // With no join: fight without asking (even, or the monsters never flee) instead of asking whether to
  // pursue them.
  bool fightWithoutQuestion = false;
};
// R from the strength ratio r (hero strength over the monsters').
int MonsterRatioScore(float ratio);
// heroStrength is GetHeroArmyStrength; kindValue the kind's army value (0 counts as 1); skillLevel the
// hero's level in secondary skill 4; easyHuman a person visiting in a game of difficulty 0.
MonsterDecision DecideMonsterEncounter(int64_t heroStrength, int32_t count, int32_t kindValue,
                                       int disposition, int share, int skillLevel, bool easyHuman,
                                       bool neverFlees);
// 0 when the army leads none of the kind or its pair (kind + 1 for an even kind, kind - 1 for an odd one;
// none for a kind of no faction), 2 when they make more than half of it, else 1.
int RateArmyShareOfKind(const type_army& army, int kind);
// The price of a paid join: count x the kind's gold cost, in 64 bits; -1 for a kind outside the table.
int64_t MonsterJoinPrice(int kind, int32_t count);

// --- Creature banks -------------------------------------------------------------------------------------
constexpr uint32_t BANK_LOOTED = 0x2000000;  // bit 25 of the bank cell's data word
constexpr int BANK_SITE_SHIFT = 13;          // bits 13-24: the site record
constexpr uint32_t BANK_SITE_MASK = 0xFFF;
// The seed of a bank's battle: x x 170101 + level x 250037 + y x 223252 + 82037, wrapping in 32 bits.
uint32_t CreatureBankSeed(int x, int y, int level);
// The seed of the last bank battle begun (0 before the first).
extern uint32_t gLastBankBattleSeed;
// The guard kind that names a bank's guards: the highest fight value (the first value word) above 0, the
// earlier slot on a tie; -1 when none has a value.
int BankGuardNameKind(const type_army& guards);

// --- What the towns' windows and the computer player do with creatures -------------------------------
// Until those subsystems are built the defaults are a plain baseline: the recruitment window logs once
// that it is not there, the join window shares the creatures out as the computer does, and the computer
// hires what it can pay for, pays monsters only while it keeps half its gold, and keeps its strongest
// stacks when creatures join a full army.
struct CreatureVisitServices {
  // The recruitment window for the army: four kinds (-1 empty) with their counts, which it writes back;
  // foreign marks recruiting at a dwelling of another owner.
  void (*recruitUnit)(type_hero& hero, const int32_t kinds[4], int32_t counts[4], bool foreign);
  // A person whose army is full chooses which creatures to keep.
  void (*runMonsterJoinWindow)(type_hero& hero, int kind, int32_t count);
  // The same for several stacks at once (a map event's creatures that found no slot); what the person
  // leaves behind is left in offered.
  void (*runMonsterJoinWindowForArmy)(type_hero& hero, type_army& offered);
  void (*aiRecruitFromObject)(type_hero& hero, type_dwelling& dwelling);
  // Hires at a camp; answers the count left for hire.
  int32_t (*aiRecruitFromDwelling)(type_hero& hero, int kind, int32_t count);
  bool (*aiAcceptPaidJoin)(type_hero& hero, int kind, int32_t count, int64_t price);
  // Makes room in a full army for creatures that join: the offered creatures and the army are shared.
  void (*aiRedistributeArmy)(type_hero& hero, int kind, int32_t count);
};
extern CreatureVisitServices gCreatureVisitServices;
CreatureVisitServices BaselineCreatureVisitServices();

// Puts creatures into the hero's army: the slot of their kind, else the first empty one; when neither is
// free a person chooses in the join window (ask) and a computer player's hero shares them out.
void JoinHeroArmy(type_hero& hero, int kind, int32_t count, bool ask);

// Fills the dispatcher's slots of these objects and the walk's guard attack. Called with the dispatcher's
// own hooks.
void InstallCreatureVisitHandlers();
// The services back to the baseline. Tests only.
void ResetCreatureVisitsForTests();
