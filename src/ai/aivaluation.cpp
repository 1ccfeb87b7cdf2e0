/*
 * Puts a price, in one common value scale, on letting a hero visit a map object. The search calls
 * in through the installed hook, AIComputeMapObjectValue reads the cell at the position and picks
 * a rule by object kind, and the rule adds battle estimate, goods, skills and victory shares. A
 * visit that cannot gain anything is worth 0, while a lost fight gives a value at or below
 * AI_VALUE_CLOSED. The route cost is passed by reference because some visits give movement back or
 * use it up. Weights come from the owning or the current player's record, and the army optimiser
 * is reached through hooks that may be null.
 */
#include "ai/aivaluation.h"

#include <algorithm>
#include <cmath>

#include "adventure/advmgr.h"
#include "adventure/mapevents.h"
#include "adventure/treasureobjects.h"
#include "adventure/visitobject.h"
#include "adventure/visitrecords.h"
#include "ai/aiarmy.h"
#include "ai/aiartifactvalue.h"
#include "ai/aidestinations.h"
#include "ai/aihooks.h"
#include "ai/aikingdom.h"
#include "ai/aisearch.h"
#include "ai/aisimbattle.h"
#include "ai/aiskills.h"
#include "ai/aispellvalue.h"
#include "ai/aitactics.h"
#include "ai/aiturn.h"
#include "base/saturate.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/mineoutput.h"
#include "game/movement.h"
#include "game/scenario.h"
#include "game/spell.h"
#include "game/town.h"
#include "game/victory.h"
#include "game/warmachine.h"

// While these pointers are null, recruitment, exchange and last offer all count as 0, so the rules
// still run without the optimiser.
AIValuationHooks gAIValuationHooks{};
// Null means no breakdown is kept. When it is set, Resources, Artifacts and Estimate add to it on
// each call and nothing here resets it, so the one who sets it must clear it between objects.
AIValueTerms* gAIValueTerms = nullptr;

namespace {

// Rates handed to MoraleLuckValue for a step up and a step down. Its result is multiplied by the
// hero's strength S, so they act as fractions of that strength.
constexpr double kMoraleUp = 0.0173, kMoraleDown = -0.0833;
constexpr double kLuckUp = 0.0173, kLuckDown = -0.0122;
// Worth of a visit whose movement refund covers the whole route. AIMovementRefundValue and
// StablesRule share it, so the two stay comparable.
constexpr int32_t kRefundNow = 10000;
constexpr int kFullBackpack = HERO_BACKPACK_SIZE;
constexpr uint32_t kNonLiving = 0x40000;
constexpr uint32_t kShooter = 0x4;

// The valuation mixes whole sums and real products; each comes back to 32 bits by the shared rules.
int32_t Clamp32(int64_t v) {
  return SaturateToInt32(v);
}
int32_t Clamp32(double v) {
  return TruncToInt32(v);
}

// Each term as it enters a sum, for whoever keeps them.
template <typename T>
T Resources(T v) {
  // The record gets the value with its fraction cut off, while the caller gets it back unchanged;
  // keeping the terms therefore never alters a result.
  if (gAIValueTerms) gAIValueTerms->resources += static_cast<int64_t>(v);
  return v;
}
template <typename T>
T Artifacts(T v) {
  if (gAIValueTerms) gAIValueTerms->artifacts += static_cast<int64_t>(v);
  return v;
}

bool IsPlayer(int p) {
  return p >= 0 && p < MAX_PLAYERS;
}

// The owner's weight of a resource (0 wood .. 6 gold).
double W(const type_hero& hero, int r) {
  // A hero without a valid owner, or a resource outside 0 to 6, weighs nothing, so callers may
  // pass an index read from a cell without checking it first.
  if (!gpGame || !IsPlayer(hero.owner) || r < 0 || r > 6) return 0;
  return gpGame->players[hero.owner].aiResourceWeights[r];
}
double Gw(const type_hero& hero) {
  return W(hero, 6);
}

// Used throughout as the value of one experience point: 1000 experience is priced at 1000 times
// this.
double Vpe(const type_hero& hero) {
  return hero.aiWeight;
}
// One experience step priced in full precision. Rules that multiply or subtract before clamping
// start from this; L is the 32-bit form for whole-level sums.
double LevelValueRaw(const type_hero& hero) {
  return static_cast<double>(hero.GetExperienceStep()) * Vpe(hero);
}
int32_t L(const type_hero& hero) {
  return Clamp32(LevelValueRaw(hero));
}

const type_player* Player(int p) {
  return gpGame && IsPlayer(p) ? &gpGame->players[p] : nullptr;
}
int Current() {
  return gCurrentPlayerIndex;
}
// Stands for the worth of an artifact whose identity is not looked up. Rules scale it by a count
// or take a fraction of it.
double AvgArt(int p) {
  const type_player* player = Player(p);
  return player ? player->aiFloat : 0.0;
}
// The mean weight of the six non-gold resources (the sum truncated as it runs).
int32_t AvgW(int p) {
  const type_player* player = Player(p);
  if (!player) return 0;
  int64_t sum = 0;
  for (int r = 0; r < 6; ++r)
    sum = static_cast<int64_t>(static_cast<double>(sum) + player->aiResourceWeights[r]);
  return static_cast<int32_t>(sum / 5);
}
// An unknown player or resource owns 0, so an affordability test against a positive price fails
// instead of reading out of bounds.
int32_t Resource(int p, int r) {
  const type_player* player = Player(p);
  return player && r >= 0 && r < 7 ? player->resources[r] : 0;
}

int64_t FightValue(const type_army& army) {
  return army.GetFightValue();
}
// Army strength raised by the hero's primary skills, one fortieth for each point: a total of 10
// gives 50/40, or 1.25 times the fight value. The product is formed in 64 bits before the
// division, so small armies do not lose the bonus to rounding.
int64_t S(const type_hero& hero) {
  return (static_cast<int64_t>(hero.GetPrimarySkillTotal()) + 40) * FightValue(hero.army) / 40;
}

// Only today's remaining movement counts. Bonuses that are worth something only on arrival today
// depend on this test.
bool ReachableToday(const type_hero& hero, int32_t routeCost) {
  return routeCost <= hero.movementLeft;
}
bool BackpackFull(const type_hero& hero) {
  return hero.CountBackpackArtifacts(false) >= kFullBackpack;
}
// Shifting a 32-bit one by 32 is undefined, hence the separate mask for a full-width field. The
// word is made unsigned first so that bit 31 is not smeared downwards.
uint32_t Bits(int32_t word, int from, int count) {
  return (static_cast<uint32_t>(word) >> from) & ((count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1));
}
// Sign-extends a field by flipping its top bit and subtracting it again. With four bits, 15
// becomes 7 - 8 = -1, while 5 becomes 13 - 8 = 5. The count must be from 1 to 32.
int32_t SignedBits(int32_t word, int from, int count) {
  const uint32_t v = Bits(word, from, count);
  const uint32_t sign = 1u << (count - 1);
  return static_cast<int32_t>((v ^ sign)) - static_cast<int32_t>(sign);
}

// Judged for the player whose turn is running, not for the hero's owner. An owner outside the
// player range is on no team, so unowned objects stay open to capture.
bool OnCurrentTeam(int owner) {
  return IsPlayer(owner) && IsPlayer(Current()) && gpGame->AreAllies(owner, Current());
}
bool HasSpellBook(const type_hero& hero) {
  return hero.worn[WORN_SLOT_SPELL_BOOK].id == ARTIFACT_SPELL_BOOK;
}
int64_t TownsInGame() {
  return static_cast<int64_t>(gpGame->towns.size());
}
bool OwnsTown(int player) {
  const type_player* p = Player(player);
  return p && p->townCount > 0;
}
// The battle estimate of the hero against an army (with its hero and town, or none).
int32_t Estimate(const type_hero& hero, const type_army& army, const type_hero* enemyHero = nullptr,
                 const type_town* town = nullptr, const type_map_cell* cell = nullptr) {
  // Every fight in these rules is priced here, so the kept terms see each one. Callers compare the
  // result with AI_VALUE_CLOSED to recognise a fight that must not be taken.
  const int32_t e = EstimateBattleOutcome(hero, enemyHero, army, town, cell);
  if (gAIValueTerms) gAIValueTerms->estimate += e;
  return e;
}
type_army EvenArmy(int kind, int32_t count) {
  type_army army;
  army.FillEvenly(kind, count);
  return army;
}
// Extra share for taking something from an opponent, used mostly as 1 + factor. An unowned object
// gives 0 and so keeps its plain value.
float EnemyFactor(int owner) {
  if (!IsPlayer(owner) || !gpGame) return 0.0f;
  return gpGame->players[owner].IsHuman() ? gAIHumanHeroFactor : gAIComputerHeroFactor;
}
int Difficulty() {
  return gpGame ? gpGame->setup.difficulty : 0;
}
// A victory condition is pursued when it is open to computer players, or when the current team has
// a human on it who could win by it.
bool VictoryApplies() {
  const type_victory_condition& v = gpGame->victory;
  return v.appliesToComputer || CurrentTeamHasHuman();
}
bool VictoryNamesTown(int kind, const type_town& town) {
  const type_victory_condition& v = gpGame->victory;
  return v.kind == kind && v.townX == town.x && v.townY == town.y && v.townLevel == town.level;
}
// Spreads a large bonus evenly over all objects that have to be taken. A count of zero gives 0 and
// avoids the division.
int32_t Divided(int32_t value, int64_t count) {
  return count > 0 ? static_cast<int32_t>(value / count) : 0;
}
// The weighted price of one creature (each resource truncated as it is added).
int64_t CreaturePrice(const type_hero& hero, int kind) {
  // A kind outside the creature table is priced at 0 here but refused by CanPayCreature, so
  // callers that spend must ask both.
  if (!IsCreatureKind(kind)) return 0;
  int64_t p = 0;
  for (int r = 0; r < 7; ++r) p += static_cast<int64_t>(gCreatureTable[kind].cost[r] * W(hero, r));
  return p;
}
bool CanPayCreature(int kind, int player) {
  if (!IsCreatureKind(kind)) return false;
  for (int r = 0; r < 7; ++r)
    if (Resource(player, r) < gCreatureTable[kind].cost[r]) return false;
  return true;
}

// The spell a hero could learn is worth the evaluator's value; 0 above its wisdom, when known, or
// without a spell book.
int32_t SpellLearningValue(const type_hero& hero, int spell) {
  if (spell < 0 || spell >= SPELL_COUNT || !HasSpellBook(hero)) return 0;
  // The reachable spell level is wisdom plus two: without the skill, levels 1 and 2; with wisdom
  // 3, level 5.
  if (gSpellTable[spell].level > hero.GetSkillLevel(SKILL_WISDOM) + 2 || hero.learnedSpells[spell]) return 0;
  return AISpellValueForHero(hero, spell);
}

// --- rules with a record of their own ---

int32_t ArtifactRule(const type_hero& hero, const type_map_cell& cell, const type_map_cell* at) {
  // A full backpack cannot take the artifact, so not even the fight for it is priced.
  if (BackpackFull(hero)) return 0;
  // The floor of 10 keeps an artifact the kingdom has no use for worth a short walk. Only the low
  // seven bits of the subtype form the id.
  const int32_t a = Artifacts(std::max(10, AIArtifactValueForPlayer(cell.subtype & 0x7f, -1, hero.owner)));
  const int32_t word = cell.objectData;
  // Bit 31 says that the word refers to a message record instead of holding the pick-up condition
  // itself. Without guards in that record, or without a record, the artifact counts at its full
  // value.
  if (Bits(word, 31, 1)) {
    const type_map_guarded_message* record = treasure::GuardRecordOf(word);
    if (record && treasure::HasGuards(*record))
      return Clamp32(int64_t{a} + Estimate(hero, treasure::GuardArmy(*record), nullptr, nullptr, at));
    return a;
  }
  // The low four bits choose the condition for taking the artifact. They are read as signed, so 8
  // to 15 turn negative and end in the default, which is worth nothing.
  switch (SignedBits(word, 0, 4)) {
    case 0:
      return a;
    case 1:
      return AIValueAfterPayment(hero, a, 2000, 0, 0);
    case 2:
      return hero.GetSkillLevel(SKILL_WISDOM) > 0 ? a : 0;
    case 3:
      return hero.GetSkillLevel(SKILL_LEADERSHIP) > 0 ? a : 0;
    case 4:
      // The price is 2500 gold and 3 of the resource named in bits 12 to 15. A negative or too
      // large resource gives 0 inside AIValueAfterPayment.
      return AIValueAfterPayment(hero, a, 2500, 3, SignedBits(word, 12, 4));
    case 5:
      return AIValueAfterPayment(hero, a, 3000, 5, SignedBits(word, 12, 4));
    case 6: {
      // The guards are packed in the word itself: the kind in bits 4 to 11 and the count in bits
      // 16 to 30. The count stops short of bit 31, which is the record flag.
      const int kind = SignedBits(word, 4, 8);
      const int32_t count = static_cast<int32_t>(Bits(word, 16, 15));
      if (!IsCreatureKind(kind)) return 0;
      return Clamp32(int64_t{a} + Estimate(hero, EvenArmy(kind, count), nullptr, nullptr, at));
    }
    default:
      return 0;
  }
}

// A fight that is lost is added like any other term here: the sum stays far below zero.
int32_t RewardBoxRule(const type_hero& hero, const type_map_cell& cell, const type_map_cell* at) {
  const type_map_event* event = MapEventRecordOf(cell.objectData);
  if (!event) return 0;
  double v = 0;
  if (event->hasMessage && treasure::HasGuards(event->guarded))
    v = Estimate(hero, treasure::GuardArmy(event->guarded), nullptr, nullptr, at);
  // Clamped at once, so a huge experience reward cannot push the running sum beyond 32 bits before
  // the other terms are added.
  if (event->experience > 0) v = Clamp32(event->experience * Vpe(hero) + v);
  v += Resources(AIValueOfResources(hero.owner, event->resources));
  const int32_t l = L(hero);
  // Each primary skill point gained is valued like one whole level.
  for (uint8_t gain : event->primarySkills) v += static_cast<double>(gain) * l;
  for (const auto& [skill, level] : event->secondarySkills) {
    if (skill < 0 || skill >= SECONDARY_SKILL_COUNT) continue;
    // A new skill counts with all its levels but needs a free skill slot; a known one counts only
    // for the levels it rises. Level 1 raised to 3 adds two levels' worth, and an offer at or
    // below the present level adds nothing.
    const int current = hero.GetSkillLevel(skill);
    if (current == 0 && hero.skillCount < HERO_MAX_SKILLS)
      v += static_cast<double>(level) * l;
    else if (current > 0 && current < level)
      v += static_cast<double>(level - current) * l;
  }
  v = Clamp32(Artifacts(static_cast<double>(event->artifacts.size()) * AvgArt(Current())) + v);
  for (int32_t spell : event->spells) v += SpellLearningValue(hero, spell);
  // A kind already in the army can join its stack, so it counts even when all slots are taken;
  // other kinds need a free slot.
  const bool room = hero.army.CountStacks() < ARMY_SLOTS;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    const int kind = event->creatureKinds[i];
    if (!IsCreatureKind(kind) || event->creatureCounts[i] <= 0) continue;
    if (hero.army.HasKind(kind) || room)
      v += static_cast<double>(event->creatureCounts[i]) * AICreatureValue(kind);
  }
  return Clamp32(v);
}

int32_t BankRule(const type_hero& hero, const type_map_cell& cell, const type_map_cell* at) {
  const int32_t word = cell.objectData;
  // A set bit 25 makes the place worthless at once. Otherwise bits 13 to 24 give the index into
  // the bank sites, checked before use.
  if (Bits(word, 25, 1)) return 0;
  const uint32_t index = Bits(word, 13, 12);
  if (index >= gpGame->bankSites.size()) return 0;
  const type_creature_bank_site& site = gpGame->bankSites[index];
  const int32_t e = Estimate(hero, site.guards, nullptr, nullptr, at);
  // A lost fight is returned as it is, so that no reward, however rich, can lift it back into the
  // range of acceptable targets.
  if (e <= AI_VALUE_CLOSED) return e;
  const int64_t v = int64_t{e} + Resources(AIValueOfResources(hero.owner, site.rewardResources)) +
                    int64_t{site.rewardCreatureCount} * AICreatureValue(site.rewardCreature);
  return Clamp32(static_cast<double>(site.rewardArtifacts.size()) * AvgArt(Current()) +
                 static_cast<double>(v));
}

int32_t RecruitmentOf(const type_hero& hero, const type_dwelling& dwelling) {
  // The hook also determines what LastOffer returns afterwards, so a rule that needs both must
  // call this first and put no other optimiser call between them.
  if (!gAIValuationHooks.recruitmentValue) return 0;
  int32_t counts[4];
  for (int i = 0; i < 4; ++i) counts[i] = dwelling.available[i];
  return gAIValuationHooks.recruitmentValue(hero, dwelling.creatures, counts, nullptr, false);
}
// Reads the offer left by the latest recruitment, exchange or town call. It describes that call
// only, so its place in a rule matters.
int32_t LastOffer() {
  return gAIValuationHooks.lastOfferValue ? gAIValuationHooks.lastOfferValue() : 0;
}
int32_t Exchange(const type_hero& hero, const type_army& other, const type_hero* otherHero) {
  return gAIValuationHooks.exchangeValue ? gAIValuationHooks.exchangeValue(hero, other, otherHero) : 0;
}

int32_t DwellingRule(const type_hero& hero, int32_t routeCost, uint32_t position, const type_map_cell* at) {
  const int index = gpGame->FindDwellingAt(PositionX(position), PositionY(position), PositionLevel(position));
  if (index < 0 || static_cast<size_t>(index) >= gpGame->dwellings.size()) return 0;
  const type_dwelling dwelling = gpGame->dwellings[static_cast<size_t>(index)];
  const bool own = dwelling.owner == Current();
  // An ally's dwelling is neither captured nor recruited from; the player's own one goes on to the
  // recruitment below.
  if (!own && OnCurrentTeam(dwelling.owner)) return 0;
  int32_t e = 0;
  // Guards are fought only when the dwelling is not the player's own, and a lost fight ends the
  // rule before anything is recruited.
  if (!own && dwelling.guards.HasCreatures()) {
    e = Estimate(hero, dwelling.guards, nullptr, nullptr, at);
    if (e <= AI_VALUE_CLOSED) return e;
  }
  int32_t u = RecruitmentOf(hero, dwelling);
  // Returning to an own dwelling from 400 or more away needs an offer of at least a third of the
  // army's fight value. For an army worth 9000, an offer of 2999 is dropped and one of 3000
  // counts. RecruitmentOf must run first, since LastOffer reports on it.
  if (routeCost >= 400 && own && LastOffer() < FightValue(hero.army) / 3) u = 0;
  int64_t value = int64_t{e} + u;
  const type_victory_condition& v = gpGame->victory;
  // Under victory kind 8 each dwelling not yet on the team carries an equal share of the victory
  // value. Dwellings whose first creature has faction -1 get none.
  if (v.kind == 8 && VictoryApplies() && !OnCurrentTeam(dwelling.owner) &&
      IsCreatureKind(dwelling.creatures[0]) && gCreatureTable[dwelling.creatures[0]].faction != -1)
    value += Divided(AI_VALUE_VICTORY, static_cast<int64_t>(gpGame->dwellings.size()));
  return Clamp32(value);
}

int32_t GarrisonRule(const type_hero& hero, const type_map_cell& cell, const type_map_cell* at) {
  const int32_t index = cell.objectData;
  if (index < 0 || static_cast<size_t>(index) >= gpGame->garrisons.size()) return 0;
  const type_map_garrison& garrison = gpGame->garrisons[static_cast<size_t>(index)];
  // At an own garrison the visit is only an exchange of troops, and in a campaign even that is
  // worth nothing. Ownership is tested before alliance so that the hero's own posts do not fall
  // under the ally rule.
  if (garrison.owner == hero.owner) return gInCampaign ? 0 : Exchange(hero, garrison.army, nullptr);
  if (IsPlayer(garrison.owner) && gpGame->AreAllies(garrison.owner, hero.owner)) return 0;
  return Estimate(hero, garrison.army, nullptr, nullptr, at);
}

int32_t HeroRule(const type_hero& hero, int32_t routeCost, const type_map_cell& cell,
                 const type_map_cell* at) {
  const type_hero* other = gpGame->GetHero(cell.objectData);
  if (!other || other == &hero) return 0;
  // Between two heroes of one player the value is that of an exchange, and primary skill totals
  // decide which of them should gain. Equal totals give 0, as does difficulty 0.
  if (other->owner == hero.owner) {
    if (Difficulty() == 0) return 0;
    const int t = hero.GetPrimarySkillTotal(), to = other->GetPrimarySkillTotal();
    if (to < t) {
      const int32_t v = Exchange(hero, other->army, other) / 2;
      // Meeting a weaker hero a full day's movement away or further pays only if the offer reaches
      // this hero's own army value. Exchange has to run before this line, because LastOffer refers
      // to it.
      if (routeCost >= hero.movementOfDay && LastOffer() < FightValue(hero.army)) return 0;
      return v;
    }
    // The roles are swapped: the gain is computed for the stronger hero, which receives this
    // hero's army.
    if (to > t) return Exchange(*other, hero.army, &hero);
    return 0;
  }
  if (IsPlayer(other->owner) && gpGame->AreAllies(other->owner, hero.owner)) return 0;
  int64_t r = Estimate(hero, other->army, other, nullptr, at);
  // An enemy within today's reach earns a bonus scaled by the factor for human or computer
  // opponents. Farther away only the battle estimate counts, since the enemy may have moved by
  // then.
  if (ReachableToday(hero, routeCost))
    r = static_cast<int64_t>(EnemyFactor(other->owner) * static_cast<float>(other->defenceWord + 10000) +
                             static_cast<double>(r));
  if (const type_town* town = other->GetTownUnderHero()) {
    // A kingdom with a town leaves a lost fight alone. One without any town swaps the loss for a
    // fixed penalty, so that the capture value added below can still make the attempt worthwhile.
    if (r <= AI_VALUE_CLOSED) {
      if (OwnsTown(hero.owner)) return Clamp32(r);
      r = -1250000;
    }
    return Clamp32(r + AITownCaptureValue(hero, *town, routeCost, at));
  }
  return Clamp32(r);
}

int32_t MineRule(const type_hero& hero, const type_map_cell& cell, const type_map_cell* at) {
  const int32_t index = cell.objectData;
  if (index < 0 || static_cast<size_t>(index) >= gpGame->mines.size()) return 0;
  const type_mine& mine = gpGame->mines[static_cast<size_t>(index)];
  if (OnCurrentTeam(mine.owner)) return 0;
  int32_t e = 0;
  // A mine without a valid guard kind or with no guards left costs no fight, and the estimate
  // stays 0.
  if (mine.guardCreature != -1 && mine.guardCount > 0 && IsCreatureKind(mine.guardCreature)) {
    e = Estimate(hero, EvenArmy(mine.guardCreature, mine.guardCount), nullptr, nullptr, at);
    if (e <= AI_VALUE_CLOSED) return e;
  }
  if (mine.kind < 0 || mine.kind > 6) return e;
  // Two days of output at the owner's weight, raised when an opponent loses the mine. With 10 a
  // day at weight 3 that is 60, or 90 when the enemy factor is 0.5; both steps are cut to whole
  // numbers.
  double v = static_cast<int32_t>(MineDailyOutput(mine.kind) * W(hero, mine.kind) * 2);
  v = static_cast<int32_t>(v * (1 + EnemyFactor(mine.owner)));
  int64_t value = int64_t{e} + Resources(static_cast<int64_t>(v));
  if (gpGame->victory.kind == 9)
    value += Divided(AI_VALUE_VICTORY, static_cast<int64_t>(gpGame->mines.size()));
  return Clamp32(value);
}

int32_t MonsterRule(const type_hero& hero, const type_map_cell& cell, uint32_t position,
                    const type_map_cell* at) {
  // The subtype is the creature kind and the low 12 bits of the word are the head count.
  if (!IsCreatureKind(cell.subtype)) return 0;
  const int32_t e = Estimate(hero, EvenArmy(cell.subtype, static_cast<int32_t>(Bits(cell.objectData, 0, 12))),
                             nullptr, nullptr, at);
  if (e <= AI_VALUE_CLOSED) return e;
  const type_victory_condition& v = gpGame->victory;
  // The monster of victory kind 7 is recognised by its position on all three axes, not by its
  // kind, so a similar stack elsewhere gets no bonus.
  const bool named = v.kind == 7 && v.monsterX == PositionX(position) && v.monsterY == PositionY(position) &&
                     v.monsterLevel == PositionLevel(position);
  return Clamp32(int64_t{e} + (named ? AI_VALUE_VICTORY : 0));
}

int32_t ObeliskRule(const type_hero& hero) {
  if (!gpGame->grailPlaced || gpGame->grailX < 0) return 0;
  const type_player* owner = Player(hero.owner);
  if (!owner) return 0;
  // Once the player's puzzle centre is already the grail's position, further obelisks tell nothing
  // new. Until then each one is worth an equal part of the artifact's value.
  if (owner->puzzleCentre == PackPosition(gpGame->grailX, gpGame->grailY, gpGame->grailLevel)) return 0;
  return Divided(AIArtifactValueForPlayer(ARTIFACT_2, -1, hero.owner), gpGame->obeliskCount);
}

int32_t SpellPointRule(const type_hero& hero, int32_t routeCost, int kind) {
  // A hero with a destination does not go more than 300 out of its way for spell points, unless
  // that destination is itself one of the two spell point kinds. Without a destination the
  // distance does not matter.
  if (routeCost > 300 && hero.destinationX >= 0) {
    const type_map_cell* target =
        gpGame->map.GetCell(PackPosition(hero.destinationX, hero.destinationY, hero.destinationLevel));
    if (target && target->objectKind != 48 && target->objectKind != 49) return 0;
  }
  return kind == 48 ? AIHeroDoubleValue(hero) : AIHeroRefillValue(hero);
}

int32_t SpellTreasureRule(const type_hero& hero, const type_map_cell& cell, const type_map_cell* at) {
  if (WasVisitedByPlayer(cell, hero.owner) && !Bits(cell.objectData, 0, 1)) return 0;
  // The guards are not stored in the cell but built here as a fixed army of two stacks, used for
  // the battle estimate alone.
  type_army guards;
  guards.kind[0] = 116;
  guards.count[0] = 40;
  guards.kind[1] = 117;
  guards.count[1] = 20;
  int64_t s = 0;
  // The reward is the mean over all level five spells, with those already known counting as 0. If
  // there are four and two unknown ones are worth 3000 and 5000, the result is 8000 / 4 = 2000. A
  // hero below wisdom 3 could not learn them.
  if (hero.GetSkillLevel(SKILL_WISDOM) >= 3) {
    int levelFive = 0;
    const type_AI_spell_evaluator e(hero);
    for (int spell = 0; spell < 70; ++spell) {
      if (gSpellTable[spell].level != 5) continue;
      ++levelFive;
      if (HasSpellBook(hero) && !hero.availableSpells[spell] && !hero.learnedSpells[spell])
        s += e.SpellValue(spell);
    }
    s = levelFive > 0 ? s / levelFive : 0;
  }
  return Clamp32(int64_t{Estimate(hero, guards, nullptr, nullptr, at)} + s);
}

int32_t PileRule(const type_hero& hero, const type_map_cell& cell, const type_map_cell* at) {
  const int32_t word = cell.objectData;
  const int resource = cell.subtype;
  if (resource < 0 || resource > 6) return 0;
  int64_t amount = static_cast<uint32_t>(word);
  int64_t estimate = 0;
  // Without bit 31 the whole word is the amount. With it, only the low 19 bits are, and the other
  // bits lead to the guard record.
  if (Bits(word, 31, 1)) {
    amount = Bits(word, 0, 19);
    const type_map_guarded_message* record = treasure::GuardRecordOf(word);
    if (record && treasure::HasGuards(*record)) {
      const type_army guards = treasure::GuardArmy(*record);
      if (guards.HasCreatures()) estimate = Estimate(hero, guards, nullptr, nullptr, at);
    }
  }
  // Gold is stored in hundreds, so a stored 7 means 700; other resources are stored as they are.
  if (resource == 6) amount *= 100;
  return Clamp32(Resources(static_cast<double>(amount) * W(hero, resource)) + static_cast<double>(estimate));
}

int32_t ScrollRule(const type_hero& hero, const type_map_cell& cell, const type_map_cell* at) {
  if (BackpackFull(hero)) return 0;
  const int32_t word = cell.objectData;
  // A scroll starts at 10 so that a known spell is still worth picking up when near; the spell's
  // effects are added only if the hero cannot cast it yet.
  int64_t v = 10;
  int spell = word;
  // With bit 31 set the spell is in the low eight bits; otherwise the whole word is the spell, and
  // the range check below rejects odd values.
  if (Bits(word, 31, 1)) {
    spell = static_cast<int>(Bits(word, 0, 8));
    const type_map_guarded_message* record = treasure::GuardRecordOf(word);
    if (record && treasure::HasGuards(*record))
      v += Estimate(hero, treasure::GuardArmy(*record), nullptr, nullptr, at);
  }
  if (spell >= 0 && spell < SPELL_COUNT && !hero.availableSpells[spell])
    v += AIArtifactEffectsValue(hero, false, false, ARTIFACT_SPELL_SCROLL, spell);
  return Clamp32(v);
}

int32_t StablesRule(const type_hero& hero, int32_t& routeCost) {
  int64_t v = 0;
  if (!(hero.flags & HERO_STABLES)) {
    // Half of the daily bonus for each day left in the week, today included: on day 3 that is 5
    // days, so a bonus of 400 gives 1000. A longer route is shortened by this amount, while a
    // shorter one becomes free and earns the large value.
    const int32_t refund = (8 - gpGame->day) * gMovementConstants.stablesLand / 2;
    if (routeCost >= refund) {
      routeCost -= refund;
      v = 50;
    } else {
      routeCost = 0;
      v = kRefundNow;
    }
  }
  // The upgrade from kind 10 to 11 counts even when the movement bonus is already held. It is
  // worth a fifth more if kind 11 is in the army, because the upgraded troops can join that stack.
  const int n = hero.CountStacksOfType(10);
  int64_t upgrade = int64_t{AICreatureValue(11) - AICreatureValue(10)} * n;
  if (hero.CountStacksOfType(11) > 0) upgrade = static_cast<int64_t>(static_cast<double>(upgrade) * 1.2);
  return Clamp32(v + upgrade);
}

int32_t HillFortRule(const type_hero& hero, int32_t routeCost) {
  // Share of the gold price by creature level, counted from 0: the lowest level is upgraded for no
  // gold and level 4 and above pay in full.
  static constexpr double kFactor[7] = {0, 0.25, 0.5, 0.75, 1.0, 1.0, 1.0};
  int32_t funds[7];
  for (int r = 0; r < 7; ++r) funds[r] = Resource(Current(), r);
  int64_t v = 0;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int base = hero.army.kind[slot];
    const int32_t count = hero.army.count[slot];
    if (!IsBaseTownCreature(base) || count <= 0) continue;
    const int up = GetUpgradedCreature(base);
    if (!IsCreatureKind(up)) continue;
    int64_t price[7];
    bool covered = true;
    for (int r = 0; r < 7; ++r) {
      // Upgrading costs the difference between the two kinds for the entire stack. Only gold is
      // discounted: a difference of 100 for 20 creatures of level 1 is 2000, of which 500 is
      // charged.
      price[r] = int64_t{gCreatureTable[up].cost[r] - gCreatureTable[base].cost[r]} * count;
      if (r == 6) {
        const int level = std::clamp(gCreatureTable[base].level, 0, 6);
        price[r] = static_cast<int64_t>(static_cast<double>(price[r]) * kFactor[level]);
      }
      covered = covered && funds[r] >= price[r];
    }
    if (!covered) continue;
    v += int64_t{AICreatureValue(up) - AICreatureValue(base)} * count;
    // The price is taken from the local copy of the funds, so later slots compete for what earlier
    // ones left. Slot order therefore decides who is upgraded when money is short.
    for (int r = 0; r < 7; ++r) funds[r] = static_cast<int32_t>(funds[r] - price[r]);
  }
  // From more than 500 away, the total gain must reach a third of the army's fight value.
  if (routeCost > 500 && 3 * v < FightValue(hero.army)) return 0;
  return Clamp32(v);
}

int32_t LevelUpRule(const type_hero& hero, const type_map_cell& cell) {
  if (HeroHasVisited(hero, HERO_MASK_LEVEL_UP, cell.objectData)) return 0;
  const int32_t l = L(hero);
  // Once the player has visited the place, its price in bits 13 to 15 is known and can be charged
  // exactly: 2000 gold, 10 of resource 5, or nothing. A price the player cannot pay makes the
  // visit worthless.
  if (WasVisitedByPlayer(cell, hero.owner)) {
    switch (Bits(cell.objectData, 13, 3)) {
      case 1:
        return Resource(Current(), 6) < 2000 ? 0 : Clamp32(l - 2000 * Gw(hero));
      case 2:
        return Resource(Current(), 5) < 10 ? 0 : Clamp32(l - 10 * W(hero, 5));
      default:
        return l;
    }
  }
  // Before the first visit the price is taken as the mean of the three cases, one of them free. It
  // is capped at two thirds of the level, so exploring stays attractive: with a level worth 3000
  // and a mean price of 5000, the value is 3000 - 2000 = 1000.
  return l - std::min(Clamp32((2000 * Gw(hero) + 10 * W(hero, 5)) / 3), 2 * l / 3);
}

int32_t UniversityRule(const type_hero& hero, const type_map_cell& cell) {
  // Nothing can be learned without a free skill slot and 2000 gold, so the offers are not even
  // looked up.
  if (hero.skillCount >= HERO_MAX_SKILLS || Resource(Current(), 6) < 2000) return 0;
  const uint32_t index = Bits(cell.objectData, 13, 12);
  if (index >= gpGame->universities.size()) return 0;
  int64_t v = 0;
  for (int32_t skill : gpGame->universities[index].skills) {
    if (skill < 0 || skill >= SECONDARY_SKILL_COUNT || hero.GetSkillLevel(skill) > 0) continue;
    // Only skills that the class may learn and that rank among the hero's best choices count, so
    // an unwanted offer cannot draw the hero here.
    if (!AIClassMayLearn(hero, skill) || !AIHookedSkillAmongBest(hero, skill, true)) continue;
    v += AIHookedSkillValue(hero, skill, true);
  }
  return Clamp32(v);
}

int32_t SkillTeacherRule(const type_hero& hero, const type_map_cell& cell) {
  // Before the first visit the taught skill is unknown and is assumed to be worth a level.
  // Afterwards bits 13 to 19 give the real skill, which may turn out to be worth 0 for this hero.
  if (!WasVisitedByPlayer(cell, hero.owner)) return L(hero);
  const int skill = static_cast<int>(Bits(cell.objectData, 13, 7));
  if (skill >= SECONDARY_SKILL_COUNT || hero.skillCount >= HERO_MAX_SKILLS || hero.GetSkillLevel(skill) > 0 ||
      !AIHookedSkillAmongBest(hero, skill, true))
    return 0;
  return AIHookedSkillValue(hero, skill, true);
}

int32_t ArmyForExperienceRule(const type_hero& hero) {
  // The trade runs on a copy, so valuing the place never costs the hero any creatures.
  type_army army = hero.army;
  const int64_t before = FightValue(army);
  const int32_t xp = TradeCreaturesForExperience(hero, army);
  // The strength given up, raised by primary skills in the same way as in S.
  const int64_t loss = (int64_t{hero.GetPrimarySkillTotal()} + 40) * (before - FightValue(army)) / 40;
  if (Vpe(hero) == 0) return Clamp32(-loss);
  // The worth of experience depends on the army that will use it, so it is computed anew for the
  // troops left after the trade.
  const double vpe2 = AIValuePerExperiencePoint(hero, army);
  return Clamp32(xp * vpe2 - static_cast<double>(loss));
}

int32_t OwnTownRule(const type_hero& hero, const type_town& town, int32_t routeCost) {
  int64_t v = AIOwnTownValue(hero, town, routeCost);
  const type_victory_condition& vc = gpGame->victory;
  const int64_t towns = TownsInGame();
  // Carrying this artifact to a town that allows building 26 and lacks it counts as a delivery.
  // Under victory kind 4 only the named town pays, and it pays the full victory value; otherwise
  // the artifact's own value is added.
  if (hero.HasArtifact(ARTIFACT_2) && ((town.allowed >> 26) & 1) && !town.Built(26)) {
    if (vc.kind == 4) {
      if (VictoryNamesTown(4, town)) v += AI_VALUE_VICTORY;
    } else {
      v += AIArtifactValueForPlayer(ARTIFACT_2, -1, hero.owner);
    }
  }
  if (vc.kind == 10 && VictoryApplies() && VictoryNamesTown(10, town) && hero.HasArtifact(vc.artifact))
    v += AI_VALUE_VICTORY;
  // A threatened town draws heroes with a share of the victory value, or with all of it when
  // victory kind 6 names that town.
  if (AITownThreatCount(town) > 0)
    v += VictoryNamesTown(6, town) ? AI_VALUE_VICTORY : Divided(AI_VALUE_VICTORY, towns);
  const type_hero* garrison = gpGame->GetHero(town.garrisonHero);
  if (garrison) {
    // Artifacts 118 to 122 carried by the visitor are valued for the hero in the garrison, who
    // could be given them.
    for (int artifact = 118; artifact <= 122; ++artifact)
      if (hero.HasArtifact(artifact)) v += AIArtifactValueForHero(*garrison, false, artifact, -1);
  }
  const type_player* current = Player(Current());
  // Guard duty needs a second hero in the kingdom and a visitor clearly stronger than the present
  // guard. A guard with a total of 12 gives 5 * 12 / 4 = 15, so the visitor needs at least 16.
  if (current && current->heroCount > 1 && Difficulty() > 0 &&
      (!garrison || 5 * garrison->GetPrimarySkillTotal() / 4 < hero.GetPrimarySkillTotal()) &&
      AIShouldGuardTown(hero, town))
    v += VictoryNamesTown(6, town) ? AI_VALUE_VICTORY : Divided(AI_VALUE_VICTORY, towns);
  // These building bonuses count once for each hero and town. The id is checked against the size
  // of the set before it is tested.
  if (town.id < HERO_TOWNS_VISITED && !hero.townsVisited.test(town.id)) {
    const double step = static_cast<double>(hero.GetExperienceStep()) * Vpe(hero);
    switch (town.faction) {
      case 2:
        if (town.Usable(23)) v += AIHeroKnowledgeValue(hero);
        break;
      case 3:
        if (town.Usable(23)) v += AIHeroPowerValue(hero);
        break;
      case 5:
        if (town.Usable(23)) v = static_cast<int64_t>(Vpe(hero) * 1000 + static_cast<double>(v));
        break;
      case 6:
        if (town.Usable(23)) v = static_cast<int64_t>(step + static_cast<double>(v));
        break;
      case 7:
        if (town.Usable(17)) v = static_cast<int64_t>(step + static_cast<double>(v));
        break;
      default:
        break;
    }
  }
  // Threat, guarding and delivery can add up to several victory values; the cap keeps an own town
  // from outbidding a real victory target.
  return Clamp32(std::min<int64_t>(v, AI_VALUE_VICTORY));
}

int32_t TownRule(const type_hero& hero, int32_t routeCost, uint32_t position, const type_map_cell* at) {
  // The town is found by its position, and a failed lookup gives index -1, which must not reach
  // GetTown.
  const int index = gpGame->FindTownAt(PositionX(position), PositionY(position), PositionLevel(position));
  const type_town* town = index >= 0 ? gpGame->GetTown(index) : nullptr;
  if (!town) return 0;
  if (town->owner == hero.owner) return OwnTownRule(hero, *town, routeCost);
  if (OnCurrentTeam(town->owner)) return 0;
  return AITownCaptureValue(hero, *town, routeCost, at);
}

int32_t ShrineRule(const type_hero& hero, const type_map_cell& cell) {
  // The spell is a signed ten-bit field, so an unset one reads as -1 and is worth 0.
  return SpellLearningValue(hero, SignedBits(cell.objectData, 13, 10));
}

}  // namespace

int32_t AIValueAfterPayment(const type_hero& hero, int32_t value, int32_t gold, int32_t amount,
                            int resource) {
  // Returns 0 when the price cannot be paid, but a negative value when it can be paid and costs
  // more than it brings. With an amount of 0 any valid resource index will do.
  if (resource < 0 || resource > 6) return 0;
  if (Resource(hero.owner, 6) < gold || Resource(hero.owner, resource) < amount) return 0;
  return Clamp32(value - gold * Gw(hero) - amount * W(hero, resource));
}

int32_t AIMoraleValue(const type_hero& hero, int delta) {
  // Without a single living stack a morale change has no effect on the army and is worth nothing.
  // AILuckValue has no such condition.
  bool living = false;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int kind = hero.army.kind[slot];
    if (IsCreatureKind(kind) && hero.army.count[slot] > 0 && !(gCreatureTable[kind].flags & kNonLiving))
      living = true;
  }
  if (!living) return 0;
  return Clamp32(static_cast<double>(S(hero)) *
                 MoraleLuckValue(hero.GetMorale(false), delta, kMoraleUp, kMoraleDown));
}

int32_t AILuckValue(const type_hero& hero, int delta) {
  return Clamp32(static_cast<double>(S(hero)) *
                 MoraleLuckValue(hero.GetLuck(nullptr, false, false), delta, kLuckUp, kLuckDown));
}

int32_t AIMovementRefundValue(const type_hero& hero, int32_t refund, int32_t& routeCost) {
  // A route cheaper than the refund becomes free and gets the large value; a longer or equal one
  // is shortened and gains one step of morale. With a refund of 400, a cost of 300 drops to 0, and
  // a cost of 900 becomes 500.
  if (routeCost < refund) {
    routeCost = 0;
    return kRefundNow;
  }
  routeCost -= refund;
  return AIMoraleValue(hero, 1);
}

int32_t AITownCaptureValue(const type_hero& hero, const type_town& town, int32_t routeCost,
                           const type_map_cell* cell) {
  if (!gpGame) return 0;
  const type_hero* garrisonHero = gpGame->GetHero(town.garrisonHero);
  // A hero in the garrison defends with its own army, and the town's garrison is then left out of
  // the estimate.
  int64_t r = Estimate(hero, garrisonHero ? garrisonHero->army : town.garrison, garrisonHero, &town, cell);
  // A kingdom that still has a town gives up on a lost siege. One without any town must retake
  // something, so the loss becomes a fixed penalty that the value below can outweigh.
  if (r <= AI_VALUE_CLOSED) {
    if (OwnsTown(hero.owner)) return Clamp32(r);
    r = -2500000;
  }
  // Three days of the town's gold, with three days of silo output added below when building 15
  // stands.
  double v = static_cast<int32_t>(town.GetDailyGold(false) * Gw(hero) * 3);
  if (town.Built(15) && town.faction >= 0 && town.faction < TOWN_FACTIONS) {
    int64_t p = 0;
    for (int res = 0; res < 7; ++res)
      p += static_cast<int64_t>(gResourceSiloOutput[town.faction][res] * W(hero, res));
    v += 3.0 * static_cast<double>(p);
  }
  const int32_t perDay = std::max(1, hero.movementOfDay);
  // Estimates the weekday on arrival, to see whether the weekly growth falls before it. On day 5
  // with a cost of 3500, 1500 movement left and 1000 a day, the result is 2 + 5 = 7, so growth is
  // included. The floor of 1 above prevents a division by zero.
  const int days = (routeCost - hero.movementLeft) / perDay + gpGame->day;
  const bool growth = days >= 7;
  for (int d = 0; d < TOWN_DWELLINGS; ++d) {
    int64_t n = town.recruitPool[d] + (growth ? town.GetWeeklyGrowth(d) : 0);
    if (n <= 0) continue;
    const int creature = GetFactionCreature(town.faction, d);
    // Creatures count only for what they are worth beyond their price; a kind that costs more than
    // its value is skipped rather than subtracted.
    const int64_t net = AICreatureValue(creature) - CreaturePrice(hero, creature);
    if (net > 0) v += static_cast<double>(net * n);
  }
  v = static_cast<int32_t>(Clamp32(v * (1 + EnemyFactor(town.owner))));
  int64_t value = static_cast<int64_t>(v);
  // The first town of a kingdom that has none is worth as much as a victory. For the others each
  // town is an equal share of the total.
  value += OwnsTown(hero.owner) ? Divided(AI_VALUE_VICTORY, TownsInGame()) : AI_VALUE_VICTORY;
  const type_loss_condition& loss = gpGame->loss;
  if (loss.kind == 0 && loss.townX == town.x && loss.townY == town.y && loss.townLevel == town.level)
    value += AI_VALUE_VICTORY;
  return Clamp32(r + value);
}

int32_t AIOwnTownValue(const type_hero& hero, const type_town& town, int32_t routeCost) {
  const type_hero* garrisonHero = gpGame ? gpGame->GetHero(town.garrisonHero) : nullptr;
  const type_army& defenders = garrisonHero ? garrisonHero->army : town.garrison;
  int32_t x = 0, y = 0;
  // The exchange and the recruitment are asked of one optimiser, so that its offer value counts every
  // pool of the town, not only the last few.
  if (gAIValuationHooks.townValue)
    y = gAIValuationHooks.townValue(hero, town, defenders, garrisonHero, x);
  else
    x = Exchange(hero, defenders, garrisonHero);
  // From 400 or more away the trip needs an offer of at least a third of the army's value. This
  // must follow the optimiser call above, whose offer it reads.
  if (routeCost >= 400 && LastOffer() < FightValue(hero.army) / 3) return 0;
  // The exchange counts half, since those troops already belong to the player; recruits count in
  // full.
  return x / 2 + y;
}

int32_t AIArtifactPrice(int artifact, int markets, int& resource) {
  // More marketplaces mean a larger divisor and a lower price, up to ten. An artifact of cost 1000
  // comes to 5000 gold with one market and to 2500 with five.
  static constexpr double kDivisor[11] = {0, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.6};
  static constexpr int32_t kBase[6] = {250, 500, 250, 500, 500, 500};
  resource = 6;
  if (!IsArtifactId(artifact) || markets <= 0) return 0;
  const int32_t g = static_cast<int32_t>(gArtifactTable[artifact].cost / kDivisor[std::min(markets, 10)]);
  const type_player* current = Player(Current());
  const double* w = current ? current->aiResourceWeights : nullptr;
  int32_t best = w ? static_cast<int32_t>(g * w[6]) : 0;
  int32_t amount = g;
  for (int r = 0; r < 6 && w; ++r) {
    const int32_t a = 2 * g / kBase[r];
    // Picks the resource whose amount weighs least for the player, among those held in sufficient
    // quantity. The test allows equality, so on a tie the later resource wins, also over gold.
    // Gold is the fallback and is not checked here, so the caller must test whether it can be
    // paid.
    if (current->resources[r] >= a && static_cast<int32_t>(a * w[r]) <= best) {
      resource = r;
      amount = a;
      best = static_cast<int32_t>(a * w[r]);
    }
  }
  return amount;
}

int32_t AIWarMachineValue(const type_hero& hero, int artifact, int32_t routeCost) {
  if (hero.HasArtifact(artifact) || Difficulty() == 0) return 0;
  const int32_t b = AIArtifactValueForHero(hero, false, artifact, -1);
  const int creature = WarMachineCreatureOfArtifact(artifact);
  if (!CanPayCreature(creature, Current())) return 0;
  // Within 500 the price is ignored, which makes a nearby machine attractive as long as it is
  // affordable. Farther away its weighted price is subtracted, and a bad bargain counts as 0, not
  // as a loss.
  const int64_t price = routeCost <= 500 ? 0 : CreaturePrice(hero, creature);
  return price > b ? 0 : Clamp32(b - price);
}

int32_t AIArtifactMarketValue(const type_hero& hero, uint32_t position) {
  const type_map_cell* cell = gpGame ? gpGame->map.GetCell(position) : nullptr;
  if (!cell || cell->objectData < 0 || static_cast<size_t>(cell->objectData) >= gpGame->blackMarkets.size())
    return 0;
  const type_black_market& market = gpGame->blackMarkets[static_cast<size_t>(cell->objectData)];
  int32_t best = 0;
  for (int32_t artifact : market.artifacts) {
    if (!IsArtifactId(artifact)) continue;
    int r = 6;
    const int32_t price = AIArtifactPrice(artifact, 5, r);
    // Offers the player cannot pay for are skipped. The visit is worth the best single purchase,
    // and never less than 0.
    if (Resource(Current(), r) < price) continue;
    best = std::max(best, Clamp32(AIArtifactValueForPlayer(artifact, -1, Current()) - price * W(hero, r)));
  }
  return best;
}

const type_hero* AIStrongestHero() {
  const type_player* p = Player(Current());
  if (!p) return nullptr;
  const type_hero* best = nullptr;
  for (int i = 0; i < p->heroCount && i < PLAYER_MAX_HEROES; ++i) {
    const type_hero* h = gpGame->GetHero(p->heroes[i]);
    // On equal skill totals the later hero in the list wins, so exactly one hero counts as the
    // strongest.
    if (h && (!best || h->GetPrimarySkillTotal() >= best->GetPrimarySkillTotal())) best = h;
  }
  return best;
}

bool AIShouldGuardTown(const type_hero& hero, const type_town& town) {
  if (!gpGame || gpGame->victory.kind != 6) return false;
  const type_victory_condition& v = gpGame->victory;
  const int at = gpGame->FindTownAt(v.townX, v.townY, v.townLevel);
  if (at < 0 || gpGame->GetTown(at) != &town) return false;
  // The strongest hero is kept free for other work; any other may guard the town that victory kind
  // 6 names.
  return AIStrongestHero() != &hero;
}

// The route cost is both input and output: on return it holds the cost after any refund, so
// callers must use the changed value. Cells that are not an object's entry are worth 0, which
// keeps one object from being counted on several cells.
int32_t AIComputeMapObjectValue(const type_hero& hero, int32_t& routeCost, uint32_t position) {
  if (!gpGame) return 0;
  const type_map_cell* at = gpGame->map.GetCell(position);
  if (!at || !at->IsEntry()) return 0;
  const type_map_cell& cell = *at;
  const int32_t word = cell.objectData;
  const int kind = cell.objectKind;
  const uint32_t flags = hero.flags;
  // Taken before any rule changes the route cost, so it reflects the real distance.
  const bool today = ReachableToday(hero, routeCost);
  switch (kind) {
    case 4:
      return HeroHasVisited(hero, HERO_MASK_ATTACK_OR_DEFENCE, word) ? 0 : Clamp32(2 * LevelValueRaw(hero));
    case 5:
      return ArtifactRule(hero, cell, at);
    case 6:
      return RewardBoxRule(hero, cell, at);
    case 7:
      return BackpackFull(hero) ? 0 : AIArtifactMarketValue(hero, position);
    case 10: {
      const int colour = cell.subtype;
      if (colour < 0 || colour >= 8 || !IsPlayer(Current())) return 0;
      return (gpGame->keyMarks[colour] & (1u << Current())) ? 0 : 5000;
    }
    case 11:
      return (flags & HERO_BIT_MORALE_BONUS) || !today ? 0 : AIMoraleValue(hero, 1);
    case 12: {
      // One count serves two goods: a count of 4 means 400 gold and 4 of the resource in the low
      // four bits.
      const int32_t c = SignedBits(word, 4, 16);
      const int r = static_cast<int>(Bits(word, 0, 4));
      return Clamp32(Resources(c * 100 * Gw(hero) + c * W(hero, r)));
    }
    case 14:
      // This visit uses up the rest of the day, so it counts only if at most 200 movement would
      // remain. With 1000 left, a cost of 800 qualifies and 799 does not; the route is then
      // charged with all 1000.
      if ((flags & HERO_BIT_LUCK_END_MOVE) || !today || routeCost + 200 < hero.movementLeft) return 0;
      routeCost = hero.movementLeft;
      return AILuckValue(hero, 2);
    case 16:
    case 24:
    case 25:
    case 84:
    case 85:
      return BankRule(hero, cell, at);
    case 17:
    case 20:
      return DwellingRule(hero, routeCost, position, at);
    case 22: {
      const type_player* current = Player(Current());
      if (current && PlayerHasVisited(*current, PLAYER_MASK_ARTIFACT_CACHE, word)) return 0;
      return BackpackFull(hero) ? Clamp32(200 * Gw(hero)) : Clamp32(AvgArt(hero.owner) / 5);
    }
    case 23:
      return HeroHasVisited(hero, HERO_MASK_DEFENCE_BONUS, word) ? 0 : L(hero);
    case 51:
      return HeroHasVisited(hero, HERO_MASK_ATTACK_BONUS, word) ? 0 : L(hero);
    case 28:
      return (flags & HERO_BIT_LUCK_BONUS) || !today ? 0 : AILuckValue(hero, 1);
    case 29:
      return Clamp32(Resources(175 * Gw(hero) + 5 * W(hero, 0)));
    case 31:
      return (flags & HERO_BIT_MORALE_AND_MOVEMENT) ? 0 : AIMovementRefundValue(hero, 200, routeCost);
    case 32:
      return HeroHasVisited(hero, HERO_MASK_KNOWLEDGE_BONUS, word) ? 0 : AIHeroKnowledgeValue(hero);
    case 61:
      return HeroHasVisited(hero, HERO_MASK_POWER_BONUS, word) ? 0 : AIHeroPowerValue(hero);
    case 33:
      return GarrisonRule(hero, cell, at);
    case 34:
      return HeroRule(hero, routeCost, cell, at);
    case 35:
      return HillFortRule(hero, routeCost);
    case 37:
      return IsPlayer(hero.owner) ? gAIPlayers[hero.owner].linkedRevealValue : 0;
    case 39: {
      const type_player* owner = Player(hero.owner);
      if (!owner || PlayerHasVisited(*owner, PLAYER_MASK_RESOURCE_ONCE, word)) return 0;
      return 3 * AvgW(hero.owner);
    }
    case 41:
      if (HeroHasVisited(hero, HERO_MASK_ALL_SKILLS, word)) return 0;
      // Diplomacy lowers the required level by two for each step, so level 6 with diplomacy 2 just
      // reaches 10.
      if (hero.heroLevel + 2 * hero.GetSkillLevel(SKILL_DIPLOMACY) < 10) return 0;
      // The first term is what four more primary skill points add in the formula of S; power and
      // knowledge are then counted twice each.
      return Clamp32(FightValue(hero.army) * 4 / 40 +
                     2 * (int64_t{AIHeroPowerValue(hero)} + AIHeroKnowledgeValue(hero)));
    case 42: {
      if (word < 0 || static_cast<size_t>(word) >= gpGame->mines.size()) return 0;
      return OnCurrentTeam(gpGame->mines[static_cast<size_t>(word)].owner) ? 0 : 1000;
    }
    case 47:
      if (HeroHasVisited(hero, HERO_MASK_BUY_POWER_OR_KNOWLEDGE, word) || Resource(hero.owner, 6) < 1000)
        return 0;
      return Clamp32(std::max(AIHeroPowerValue(hero), AIHeroKnowledgeValue(hero)) - 1000 * Gw(hero));
    case 48:
      return Bits(word, 6, 1) ? SpellPointRule(hero, routeCost, 48) : 0;
    case 49:
      return (flags & HERO_BIT_RESTORED_SPELL_POINTS) ? 0 : SpellPointRule(hero, routeCost, 49);
    case 52:
      return (flags & HERO_BIT_LUCK_BONUS_B) || !today ? 0 : AILuckValue(hero, 1);
    case 53:
      return MineRule(hero, cell, at);
    case 54:
      return MonsterRule(hero, cell, position, at);
    case 55:
      return Bits(word, 10, 1) ? Clamp32((500 * Gw(hero) + 5 * W(hero, 5)) * 0.5) : 0;
    case 56:
      return (flags & HERO_BIT_MORALE_LONG_MOVEMENT) ? 0 : AIMovementRefundValue(hero, 400, routeCost);
    case 57: {
      const uint32_t index = static_cast<uint32_t>(word);
      // The slot index is checked before the visit mask is read, and the bit belongs to the hero's
      // owner.
      if (IsPlayer(hero.owner) && index < OBELISK_SLOTS &&
          (gpGame->obeliskVisits[index] & (1u << hero.owner)))
        return 0;
      return ObeliskRule(hero);
    }
    case 58:
    case 60:
      return AICountUnexplored(position, 20, hero.owner);
    case 62: {
      const type_player* current = Player(Current());
      const type_hero* waiting = gpGame->GetHero(word);
      if (!current || current->heroCount >= PLAYER_MAX_HEROES || !waiting) return 0;
      return Clamp32(static_cast<double>(FightValue(waiting->army)) + 2500 * Gw(hero));
    }
    case 63:
      return SpellTreasureRule(hero, cell, at);
    case 64:
      return !today || (flags & HERO_BIT_LUCK_MORALE_MOVEMENT) ? 0
                                                               : AIMovementRefundValue(hero, 200, routeCost);
    case 78: {
      if (!gAIValuationHooks.recruitmentValue || !IsCreatureKind(cell.subtype)) return 0;
      // The recruitment hook takes four kinds and counts, so the single offer fills the first
      // place and -1 marks the others empty.
      const int32_t kinds[4] = {cell.subtype, -1, -1, -1};
      const int32_t counts[4] = {static_cast<int32_t>(Bits(word, 0, 16)), 0, 0, 0};
      return gAIValuationHooks.recruitmentValue(hero, kinds, counts, nullptr, false);
    }
    case 79:
      return PileRule(hero, cell, at);
    case 81:
      return Clamp32(static_cast<double>(hero.GetExperienceStep()) * Vpe(hero));
    case 82:
      return BackpackFull(hero) ? Clamp32(Resources(1200 * Gw(hero)))
                                : Clamp32(Artifacts(AvgArt(hero.owner) / 10) + Resources(1200 * Gw(hero)));
    case 86:
      return BackpackFull(hero) ? 0 : Clamp32(AvgArt(Current()));
    case 87: {
      // The low byte is read as signed, so 255 becomes -1, an owner outside the player range.
      const int owner = static_cast<int8_t>(word & 0xFF);
      return gpGame->AreAllies(owner, Current()) ? 0 : 1000;
    }
    case 88:
    case 89:
    case 90:
      return ShrineRule(hero, cell);
    case 92:
      return ArmyForExperienceRule(hero);
    case 93:
      return ScrollRule(hero, cell, at);
    case 94:
      return StablesRule(hero, routeCost);
    case 96:
      return (flags & (HERO_BIT_WEEKDAY_MORALE | HERO_BIT_WEEKDAY_SEVENTH)) || !today
                 ? 0
                 : AIMoraleValue(hero, 2);
    case 98:
      return TownRule(hero, routeCost, position, at);
    case 100:
      return HeroHasVisited(hero, HERO_MASK_EXPERIENCE_BONUS, word) ? 0 : Clamp32(Vpe(hero) * 1000);
    case 101: {
      const double v = Vpe(hero), g = Gw(hero);
      // Each of three outcomes takes the better of experience and gold, and the three are added.
      // With both weights at 1 the gold wins each time: 320 + 480 + 620 = 1420.
      const int64_t m = std::max(Clamp32(160 * v), Clamp32(320 * g)) +
                        int64_t{std::max(Clamp32(320 * v), Clamp32(480 * g))} +
                        std::max(Clamp32(465 * v), Clamp32(620 * g));
      return Clamp32(AvgArt(hero.owner) / 20 + static_cast<double>(m));
    }
    case 102:
      return LevelUpRule(hero, cell);
    case 104:
      return UniversityRule(hero, cell);
    case 105:
      if (WasVisitedByPlayer(cell, hero.owner)) return 0;
      return Clamp32(AvgW(hero.owner) * 7 / 4 + AvgArt(Current()) * 2 / 5);
    case 106:
      return Clamp32(int64_t{AIWarMachineValue(hero, 6, routeCost)} + AIWarMachineValue(hero, 5, routeCost) +
                     AIWarMachineValue(hero, 4, routeCost));
    case 107:
      if (HeroHasVisited(hero, HERO_MASK_BUY_ATTACK_OR_DEFENCE, word) || Resource(hero.owner, 6) < 1000)
        return 0;
      return Clamp32(LevelValueRaw(hero) - 1000 * Gw(hero));
    case 108:
      return WasVisitedByPlayer(cell, Current()) || BackpackFull(hero) ? 0 : Clamp32(AvgArt(Current()));
    case 109:
      // After a visit the low five bits tell the remaining gold in units of 500, so a 2 means 1000
      // and a 0 means nothing. Before it, 1000 is assumed.
      if (WasVisitedByPlayer(cell, Current()))
        return Clamp32(static_cast<double>(word & 31) * 500 * Gw(hero));
      return Clamp32(1000 * Gw(hero));
    case 110:
      return (flags & HERO_BIT_MORALE_MOVEMENT) ? 0 : AIMovementRefundValue(hero, 200, routeCost);
    case 112:
      // A place the player has already visited is worthless once bits 13 to 16 are zero; an
      // unvisited one keeps its assumed value.
      if (WasVisitedByPlayer(cell, Current()) && Bits(word, 13, 4) == 0) return 0;
      return AvgW(Current()) * 9 / 2;
    case 113:
      return SkillTeacherRule(hero, cell);
    default:
      return 0;
  }
}

namespace {

int32_t SearchValue(const type_hero& hero, int32_t& routeCost, uint32_t position) {
  return AIComputeMapObjectValue(hero, routeCost, position);
}

int32_t KingdomArtifactValue(int artifact, int extra, int player) {
  return AIArtifactValueForPlayer(artifact, extra, player);
}

}  // namespace

// Call this before a computer turn starts planning. It connects the search to this valuation and
// the turn to the artifact values, and installs the army optimiser's hooks along with them.
void InstallObjectValuationHooks() {
  gAISearchHooks.mapObjectValue = SearchValue;
  InstallArmyOptimizerHooks();
  gAITurnHooks.artifactValueForPlayer = KingdomArtifactValue;
}
