/*
 * Works on an army held as two parallel arrays, kind and count, over seven slots: it saves and
 * loads them, adds, merges, splits and orders stacks, and derives strength, factions, morale and
 * luck. An unused slot is marked by the kind ARMY_EMPTY, and kind and count have to change
 * together. Sums of two counts go through AddCounts, and creature data comes through Creature,
 * which needs a real creature kind, so loops skip empty slots first. The text builders repeat the
 * conditions of GetMorale and GetBattleLuck to explain their totals, so a rule changed in one
 * place has to be changed in the other.
 */
#include "game/army.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/format.h"
#include "base/log.h"
#include "base/saturate.h"
#include "game/creature.h"
#include "game/texttables.h"

namespace {

// Creature kinds and artifacts the morale and luck rules name.
constexpr int kMoraleLeader = 12;
constexpr int kMoraleLeaderUpgraded = 13;
constexpr int kLuckDrainer = 54;
constexpr int kLuckDrainerUpgraded = 55;
constexpr int kMoraleDrainer = 68;
constexpr int kMoraleDrainerUpgraded = 69;
constexpr int kSteadfast = 78;
constexpr int kSteadfastUpgraded = 79;
// Buildings: the neutral building with a morale bonus, and the faction buildings of faction 0 (morale)
// and faction 1 (luck); the special-building texts hold building 17 + k at entry k.
constexpr int kMoraleBuilding = 5;
constexpr int kFaction0MoraleBuilding = 22;
constexpr int kFaction1LuckBuilding = 21;
// Building 22 therefore reads entry 5 of faction 0's names, and building 21 entry 4 of faction
// 1's.
constexpr int kFirstSpecialBuilding = 17;

// Array text lines of the explanations.
constexpr int kLineNoLuck = 81;
constexpr int kLineLuckArtifact = 82;
constexpr int kLineNoMorale = 111;
constexpr int kLineStackWithoutMorale = 112;
constexpr int kLineManyFactions = 113;
constexpr int kLineOneFaction = 114;
constexpr int kLineUndead = 115;
constexpr int kLineMoraleLeader = 116;
constexpr int kLineEnemyStack = 117;
constexpr int kLineMoraleArtifact = 118;
constexpr int kLineSteadfast = 119;
constexpr int kLineRemainder = 120;

// Adds in 64 bits and then saturates, so 2,000,000,000 + 500,000,000 gives 2,147,483,647 instead
// of wrapping to a negative count.
int32_t AddCounts(int32_t a, int32_t b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  return SaturateToInt32(sum);
}

// Every kind in an army slot is a creature kind: readers check saved kinds, and putting any other kind
// into a slot is a programming error.
const type_creature& Creature(int kind) {
  VORLIX_ASSERT(IsCreatureKind(kind));
  return gCreatureTable[kind];
}

// The count is widened before the multiplication, since a product such as 100,000 * 30,000 no
// longer fits 32 bits. The slot must not be empty.
int64_t StackValue(const type_army& army, int slot) {
  return static_cast<int64_t>(army.count[slot]) * Creature(army.kind[slot]).armyValue;
}

// Stores the lowest byte first by shifting, whatever the machine's own byte order: 258 becomes 2,
// 1, 0, 0. The unsigned copy keeps the bits of negative values.
void PutI32(uint8_t* out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}

// The reverse of PutI32. The bytes are gathered in an unsigned value so that the top one is not
// shifted into a sign bit.
int32_t GetI32(const uint8_t* in) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// A saved kind is an empty slot or a creature kind; anything else would index past the creature table.
bool ValidSavedKind(int32_t kind) {
  return kind == ARMY_EMPTY || IsCreatureKind(kind);
}

}  // namespace

void type_army::Clear() {
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    kind[i] = ARMY_EMPTY;
    // The count has to go as well as the kind, because MergeWith recognises a free slot by a count
    // of 0.
    count[i] = 0;
  }
}

// Kinds and counts form two separate blocks of 4-byte values, so slot 3 has its kind 12 bytes into
// the first block and its count 12 bytes into the other.
void type_army::Serialize(uint8_t out[ARMY_SAVED_SIZE]) const {
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    PutI32(out + ARMY_SAVED_KINDS_OFFSET + 4 * i, kind[i]);
    PutI32(out + ARMY_SAVED_COUNTS_OFFSET + 4 * i, count[i]);
  }
}

// Decodes into a local army and assigns it only after every slot's kind has passed, so a failed
// read leaves this army as it was.
bool type_army::Deserialize(ByteReader& reader) {
  uint8_t bytes[ARMY_SAVED_SIZE];
  if (!reader.ReadBytes(bytes, sizeof bytes, "army")) return false;
  type_army read;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    read.kind[i] = GetI32(bytes + ARMY_SAVED_KINDS_OFFSET + 4 * i);
    read.count[i] = GetI32(bytes + ARMY_SAVED_COUNTS_OFFSET + 4 * i);
    if (!ValidSavedKind(read.kind[i])) {
      return reader.Fail("army slot " + std::to_string(i) + " holds creature kind " +
                         std::to_string(read.kind[i]));
    }
  }
  *this = read;
  return true;
}

// Each block is seven slots of 4 bytes, hence 28. On -1 the stream may already hold part of the
// army.
int type_army::Write(gzFile stream) const {
  uint8_t bytes[ARMY_SAVED_SIZE];
  Serialize(bytes);
  if (gzwrite(stream, bytes + ARMY_SAVED_KINDS_OFFSET, 28) != 28) return -1;
  if (gzwrite(stream, bytes + ARMY_SAVED_COUNTS_OFFSET, 28) != 28) return -1;
  return 0;
}

// Collects both blocks first and decodes them through Deserialize, so this path has the same check
// of kinds. This army changes only when the answer is 0.
int type_army::Read(gzFile stream) {
  uint8_t bytes[ARMY_SAVED_SIZE];
  if (gzread(stream, bytes + ARMY_SAVED_KINDS_OFFSET, 28) != 28) return -1;
  if (gzread(stream, bytes + ARMY_SAVED_COUNTS_OFFSET, 28) != 28) return -1;
  ByteReader reader(bytes, sizeof bytes);
  return Deserialize(reader) ? 0 : -1;
}

void type_army::FillEvenly(int creatureKind, int32_t total) {
  VORLIX_ASSERT(IsCreatureKind(creatureKind));
  Clear();
  int32_t left = total;
  for (int i = 0; i < ARMY_SLOTS && left > 0; ++i) {
    // Dividing what is left by the slots still to fill spreads the remainder towards the end: a
    // total of 10 gives 1, 1, 1, 1, 2, 2, 2. The last slot divides by 1 and takes the rest, so
    // nothing is lost.
    int32_t share = left / (ARMY_SLOTS - i);
    kind[i] = creatureKind;
    count[i] = share;
    left -= share;
  }
}

bool type_army::HasCreatures() const {
  return CountStacks() > 0;
}

// Goes by kind alone; a slot that has a kind counts even if its count is 0.
int type_army::CountStacks() const {
  int stacks = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) stacks += kind[i] != ARMY_EMPTY;
  return stacks;
}

int64_t type_army::GetTotalCount() const {
  // 64 bits, because seven full 32-bit counts add up to more than 32 bits hold.
  int64_t total = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (kind[i] != ARMY_EMPTY) total += count[i];
  }
  return total;
}

bool type_army::HasUndead() const {
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (kind[i] != ARMY_EMPTY && (Creature(kind[i]).flags & CREATURE_UNDEAD)) return true;
  }
  return false;
}

bool type_army::HasKind(int creatureKind) const {
  // Without this test the question for ARMY_EMPTY would match any unused slot.
  if (creatureKind == ARMY_EMPTY) return false;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (kind[i] == creatureKind) return true;
  }
  return false;
}

// True exactly when Add without a given slot would find a place; TakeStrongestFrom relies on that
// agreement.
bool type_army::CanAccept(int creatureKind) const {
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (kind[i] == creatureKind || kind[i] == ARMY_EMPTY) return true;
  }
  return false;
}

bool type_army::Add(int creatureKind, int32_t n, int slot) {
  VORLIX_ASSERT(IsCreatureKind(creatureKind));
  // Two passes, so that a stack of the same kind is preferred even when an empty slot comes before
  // it. With slot 0 empty and the kind in slot 3, the creatures join slot 3.
  if (slot == -1) {
    for (int i = 0; i < ARMY_SLOTS && slot == -1; ++i) {
      if (kind[i] == creatureKind) slot = i;
    }
    for (int i = 0; i < ARMY_SLOTS && slot == -1; ++i) {
      if (kind[i] == ARMY_EMPTY) slot = i;
    }
    if (slot == -1) return false;
  } else if (slot < 0 || slot >= ARMY_SLOTS) {
    return false;
  }
  kind[slot] = creatureKind;
  // A negative count is treated as none; otherwise -3 plus 10 new creatures would give 7 instead
  // of 10.
  if (count[slot] < 0) count[slot] = 0;
  count[slot] = AddCounts(count[slot], n);
  return true;
}

// Empty slots are swapped like any others, so this also moves a stack into a free slot.
void type_army::SwapSlot(int slot, type_army& other, int otherSlot) {
  VORLIX_ASSERT(slot >= 0 && slot < ARMY_SLOTS && otherSlot >= 0 && otherSlot < ARMY_SLOTS);
  std::swap(kind[slot], other.kind[otherSlot]);
  std::swap(count[slot], other.count[otherSlot]);
}

int64_t type_army::GetFightValue() const {
  int64_t value = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (kind[i] != ARMY_EMPTY) value += StackValue(*this, i);
  }
  return value;
}

// Answers how many different factions the stacks belong to, the neutral ones counting as one
// faction; war machines are left out. If given, perFaction must have room for FACTION_COUNT + 1
// values, with the neutral stacks at entry 0 and faction f at f + 1. Two stacks of faction 0 and
// one neutral stack give entry 1 = 2, entry 0 = 1 and the answer 2.
int type_army::CountFactions(int32_t* perFaction) const {
  int32_t stacks[FACTION_COUNT + 1] = {};
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (kind[i] == ARMY_EMPTY) continue;
    const type_creature& creature = Creature(kind[i]);
    if (creature.flags & CREATURE_WAR_MACHINE) continue;
    // Factions outside -1..7 would come from a broken table; they count with the neutral ones.
    int faction = creature.faction >= -1 && creature.faction < FACTION_COUNT ? creature.faction : -1;
    ++stacks[faction + 1];
  }
  int factions = 0;
  for (int32_t n : stacks) factions += n > 0;
  if (perFaction) memcpy(perFaction, stacks, sizeof stacks);
  return factions;
}

int32_t type_army::GetNativeTerrain() const {
  int32_t terrain = -1;
  // A separate flag marks the first stack, because -1 in terrain could also be a value taken from
  // a stack. An army with no stacks answers -1, as a mixed one does.
  bool first = true;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (kind[i] == ARMY_EMPTY) continue;
    int32_t native = GetFactionNativeTerrain(Creature(kind[i]).faction);
    if (first) {
      terrain = native;
      first = false;
    } else if (native != terrain) {
      return -1;
    }
  }
  return terrain;
}

// Gathers each kind in its earliest slot and leaves the freed slots as gaps: one kind in slots 1,
// 4 and 6 ends up wholly in slot 1.
void type_army::MergeSameKinds() {
  for (int i = 0; i < ARMY_SLOTS - 1; ++i) {
    if (kind[i] == ARMY_EMPTY) continue;
    for (int j = i + 1; j < ARMY_SLOTS; ++j) {
      if (kind[j] != kind[i]) continue;
      count[i] = AddCounts(count[i], count[j]);
      kind[j] = ARMY_EMPTY;
      count[j] = 0;
    }
  }
}

namespace {
// Merges the first pair of slots holding the same kind into the earlier one; false when there is none.
bool MergeFirstPair(type_army& army) {
  for (int i = 0; i < ARMY_SLOTS - 1; ++i) {
    if (army.kind[i] == ARMY_EMPTY) continue;
    for (int j = i + 1; j < ARMY_SLOTS; ++j) {
      if (army.kind[j] != army.kind[i]) continue;
      army.count[i] = AddCounts(army.count[i], army.count[j]);
      army.kind[j] = ARMY_EMPTY;
      army.count[j] = 0;
      // One pair per call is enough for MergeWith, which needs a single free slot before it tries
      // again; further duplicate stacks stay split.
      return true;
    }
  }
  return false;
}
}  // namespace

// All or nothing: the work is done on copies that are written back only once every stack of the
// other army has found a place. On false both armies are unchanged.
bool type_army::MergeWith(type_army& other) {
  // An army merged into itself already holds everything.
  if (&other == this) return true;
  type_army mine = *this;
  type_army theirs = other;
  for (int s = 0; s < ARMY_SLOTS; ++s) {
    // Slots skipped here are not cleared, so they stay in the other army as they were.
    if (theirs.kind[s] == ARMY_EMPTY || theirs.count[s] <= 0) continue;
    // Tries a slot of the same kind, then a free slot, then joins two of this army's own equal
    // stacks and starts over. That join leaves a slot with count 0, so the next round finds a
    // place.
    for (;;) {
      int target = -1;
      for (int i = 0; i < ARMY_SLOTS && target == -1; ++i) {
        if (mine.kind[i] == theirs.kind[s]) target = i;
      }
      if (target != -1) {
        mine.count[target] = AddCounts(mine.count[target], theirs.count[s]);
        break;
      }
      for (int i = 0; i < ARMY_SLOTS && target == -1; ++i) {
        if (mine.count[i] == 0) target = i;
      }
      if (target != -1) {
        mine.kind[target] = theirs.kind[s];
        mine.count[target] = theirs.count[s];
        break;
      }
      if (!MergeFirstPair(mine)) return false;
    }
    theirs.kind[s] = ARMY_EMPTY;
    theirs.count[s] = 0;
  }
  *this = mine;
  other = theirs;
  return true;
}

// Moves stacks over one at a time, each round taking the one with the greatest gain, until none
// gains anything. A kind already here counts at full value; a new kind counts less the value of
// the weakest stack here.
void type_army::TakeStrongestFrom(type_army& other) {
  if (&other == this) return;
  for (;;) {
    // The weakest stack among the slots before the first empty one; the later slot on equal value.
    int weakest = -1;
    int64_t weakestValue = 0;
    for (int i = 0; i < ARMY_SLOTS && kind[i] != ARMY_EMPTY; ++i) {
      int64_t value = StackValue(*this, i);
      if (weakest == -1 || value <= weakestValue) {
        weakest = i;
        weakestValue = value;
      }
    }
    int best = -1;
    int64_t bestValue = 0;
    for (int s = 0; s < ARMY_SLOTS; ++s) {
      if (other.kind[s] == ARMY_EMPTY) continue;
      int64_t value = StackValue(other, s);
      // The deduction applies even while a slot is free. With a weakest stack worth 300, a new
      // kind worth 500 gains 200 and is taken, while one worth 250 comes to -50 and stays behind.
      if (!HasKind(other.kind[s])) value -= weakestValue;
      if (value > bestValue) {
        best = s;
        bestValue = value;
      }
    }
    if (best == -1) return;
    if (CanAccept(other.kind[best])) {
      Add(other.kind[best], other.count[best]);
      other.kind[best] = ARMY_EMPTY;
      other.count[best] = 0;
    } else {
      // Reached only when no slot is empty, so weakest is a real slot. The stack given up lands in
      // the other army and is weighed again in the next round.
      SwapSlot(weakest, other, best);
    }
  }
}

// Shooters get the slots of kShooterSlots in turn, fastest first; the other stacks then fill the
// lowest free slots, slowest first. Shooters of speed 6 and 4 with others of speed 5 and 7 give
// slot 0 = 6, slot 1 = 5, slot 2 = 4 and slot 3 = 7.
void type_army::ArrangeBySpeed() {
  struct Stack {
    int32_t kind;
    int32_t speed;
    int32_t count;
  };
  Stack stacks[ARMY_SLOTS];
  int n = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (kind[i] == ARMY_EMPTY) continue;
    stacks[n++] = {kind[i], Creature(kind[i]).speed, count[i]};
  }
  // The stacks are already copied out, so the slots can be emptied and refilled in the new order.
  Clear();
  // A stable sort keeps stacks of equal speed in slot order, which makes the arrangement
  // predictable.
  std::stable_sort(stacks, stacks + n, [](const Stack& a, const Stack& b) { return a.speed < b.speed; });
  static const int kShooterSlots[ARMY_SLOTS] = {0, 2, 4, 6, 1, 3, 5};
  int shooters = 0;
  // Fastest first: from the end of the sorted stacks, so that of equal speeds the later slot goes first.
  for (int i = n - 1; i >= 0; --i) {
    if (!(Creature(stacks[i].kind).flags & CREATURE_SHOOTS)) continue;
    int slot = kShooterSlots[shooters++];
    kind[slot] = stacks[i].kind;
    count[slot] = stacks[i].count;
  }
  for (int i = 0; i < n; ++i) {
    if (Creature(stacks[i].kind).flags & CREATURE_SHOOTS) continue;
    // The search needs no bound: at most seven stacks were taken out, so while one is still to be
    // placed a slot is free.
    int slot = 0;
    while (kind[slot] != ARMY_EMPTY) ++slot;
    kind[slot] = stacks[i].kind;
    count[slot] = stacks[i].count;
  }
}

// Adds up the modifiers without limiting the result; GetStackMorale does the clamping when asked.
// noMorale overrides everything with 0.
int32_t type_army::GetMorale(const ArmyHeroInfo* hero, const ArmyTownInfo* town, const type_army* enemy,
                             bool noMorale) const {
  if (noMorale) return 0;
  int32_t morale = hero ? hero->morale : 0;
  int factions = CountFactions();
  // One faction gives +1, two give 0 and three give -1; any undead stack lowers each of these by
  // one, so a single faction with undead gives 0.
  morale += (HasUndead() ? 1 : 2) - factions;
  // The plain and the upgraded kind are tested together, so having both still gives only 1.
  if (HasKind(kMoraleLeader) || HasKind(kMoraleLeaderUpgraded)) morale += 1;
  if (enemy && (enemy->HasKind(kMoraleDrainer) || enemy->HasKind(kMoraleDrainerUpgraded))) morale -= 1;
  if (town) {
    if (town->Built(kMoraleBuilding)) morale += 1;
    if (town->faction == 0 && town->Usable(kFaction0MoraleBuilding)) morale += 2;
  }
  return morale;
}

// Narrows the army's morale down to one slot. An empty or invalid slot and a creature without
// morale both answer 0.
int32_t type_army::GetStackMorale(int slot, const ArmyHeroInfo* hero, const ArmyTownInfo* town,
                                  bool clamp) const {
  if (slot < 0 || slot >= ARMY_SLOTS || kind[slot] == ARMY_EMPTY) return 0;
  if (Creature(kind[slot]).flags & CREATURE_NO_MORALE) return 0;
  // No enemy is passed, so the enemy's morale drainers do not count in this figure.
  int32_t morale = GetMorale(hero, town, nullptr, false);
  // The order matters: the minimum of 1 for these kinds comes first, so the artifact below can
  // still bring it down to 0. The artifact removes only positive morale; a negative value stays.
  if ((kind[slot] == kSteadfast || kind[slot] == kSteadfastUpgraded) && morale < 1) morale = 1;
  if (hero && hero->Wears(ARTIFACT_NO_MORALE) && morale >= 1) morale = 0;
  if (clamp) morale = std::clamp(morale, -3, 3);
  return morale;
}

// Writes a line for each modifier that applies, then compares what those lines account for with
// the shown value and adds a remainder line for any difference. The hero's own part is covered by
// the text that comes with the hero.
std::string type_army::BuildMoraleText(int creatureKind, int32_t shown, const ArmyHeroInfo* hero,
                                       const ArmyTownInfo* town, const type_army* enemy,
                                       const ArmyHeroInfo* enemyHero, bool noMorale) const {
  if (noMorale) return ArrayText(kLineNoMorale);
  if (IsCreatureKind(creatureKind) && (Creature(creatureKind).flags & CREATURE_NO_MORALE)) {
    return ArrayText(kLineStackWithoutMorale);
  }
  std::string text = hero ? hero->moraleText : std::string();
  int factions = CountFactions();
  if (factions >= 3) {
    // The printed penalty stops at -3: three factions show -1, four show -2, and five or more show
    // -3. Two factions change nothing and get no line.
    AppendArrayText(text, kLineManyFactions, {factions, factions >= 5 ? -3 : 2 - factions});
  } else if (factions == 1) {
    text += ArrayText(kLineOneFaction);
  }
  if (HasUndead()) text += ArrayText(kLineUndead);
  if (HasKind(kMoraleLeaderUpgraded) || HasKind(kMoraleLeader)) {
    // When both kinds are present the bonus counts once, so only the upgraded one is named.
    AppendArrayText(text, kLineMoraleLeader, {Creature(HasKind(kMoraleLeaderUpgraded) ? kMoraleLeaderUpgraded : kMoraleLeader).pluralName.c_str()});
  }
  if (enemy && (enemy->HasKind(kMoraleDrainerUpgraded) || enemy->HasKind(kMoraleDrainer))) {
    int drainer = enemy->HasKind(kMoraleDrainerUpgraded) ? kMoraleDrainerUpgraded : kMoraleDrainer;
    AppendArrayText(text, kLineEnemyStack, {Creature(drainer).pluralName.c_str()});
  }
  if (town && town->Built(kMoraleBuilding))
    AppendBuildingBonusLine(text, gNeutralBuildingNames[kMoraleBuilding], 1);
  if (town && town->faction == 0 && town->Usable(kFaction0MoraleBuilding)) {
    AppendBuildingBonusLine(text, gSpecialBuildingNames[0][kFaction0MoraleBuilding - kFirstSpecialBuilding], 2);
  }
  // Computed afresh with the enemy included, then adjusted by the two special cases below in the
  // order GetStackMorale uses: first the minimum, then the artifact.
  int32_t accounted = GetMorale(hero, town, enemy, false);
  if ((creatureKind == kSteadfast || creatureKind == kSteadfastUpgraded) && accounted <= 0) {
    AppendArrayText(text, kLineSteadfast, {Creature(creatureKind).pluralName.c_str()});
    accounted = 1;
  }
  bool artifact =
      (hero && hero->Wears(ARTIFACT_NO_MORALE)) || (enemyHero && enemyHero->Wears(ARTIFACT_NO_MORALE));
  if (artifact && accounted > 0) {
    AppendArrayText(text, kLineMoraleArtifact, {gArtifactTable[ARTIFACT_NO_MORALE].name.c_str()});
    accounted = 0;
  }
  // A shown value of 3 with 1 accounted for prints a remainder of 2. The subtraction is done in 64
  // bits so that extreme values cannot overflow.
  if (shown != accounted) AppendArrayText(text, kLineRemainder, {static_cast<int64_t>(shown) - accounted});
  return text;
}

// Built like the morale text, but the artifact, worn by either hero, replaces the whole
// explanation, the hero's own text included.
std::string type_army::BuildLuckText(int32_t shown, const ArmyHeroInfo* hero, const ArmyTownInfo* town,
                                     const type_army* enemy, const ArmyHeroInfo* enemyHero,
                                     bool noLuck) const {
  if (noLuck) return ArrayText(kLineNoLuck);
  if ((hero && hero->Wears(ARTIFACT_NO_LUCK)) || (enemyHero && enemyHero->Wears(ARTIFACT_NO_LUCK))) {
    std::string text;
    AppendArrayText(text, kLineLuckArtifact, {gArtifactTable[ARTIFACT_NO_LUCK].name.c_str()});
    return text;
  }
  // The artifact case has already returned, so this is the plain sum that the lines below explain.
  int32_t accounted = GetBattleLuck(hero, town, enemyHero, enemy);
  std::string text = hero ? hero->luckText : std::string();
  if (enemy && (enemy->HasKind(kLuckDrainerUpgraded) || enemy->HasKind(kLuckDrainer))) {
    int drainer = enemy->HasKind(kLuckDrainerUpgraded) ? kLuckDrainerUpgraded : kLuckDrainer;
    AppendArrayText(text, kLineEnemyStack, {Creature(drainer).pluralName.c_str()});
  }
  if (town && town->faction == 1 && town->Usable(kFaction1LuckBuilding)) {
    AppendBuildingBonusLine(text, gSpecialBuildingNames[1][kFaction1LuckBuilding - kFirstSpecialBuilding], 2);
  }
  if (shown != accounted) AppendArrayText(text, kLineRemainder, {static_cast<int64_t>(shown) - accounted});
  return text;
}

// The artifact on either side gives 0 whatever else applies. Otherwise the sum is not clamped: a
// hero with luck 1 against a drainer, in a town with the building, gets 1 - 1 + 2 = 2.
int32_t GetBattleLuck(const ArmyHeroInfo* hero, const ArmyTownInfo* town, const ArmyHeroInfo* enemyHero,
                      const type_army* enemy) {
  if ((hero && hero->Wears(ARTIFACT_NO_LUCK)) || (enemyHero && enemyHero->Wears(ARTIFACT_NO_LUCK))) return 0;
  int32_t luck = hero ? hero->luck : 0;
  if (enemy && (enemy->HasKind(kLuckDrainer) || enemy->HasKind(kLuckDrainerUpgraded))) luck -= 1;
  if (town && town->faction == 1 && town->Usable(kFaction1LuckBuilding)) luck += 2;
  return luck;
}

// The source slot is one of the parts, and only empty slots after it are used. Splitting 20 into 3
// moves 20 / 3 = 6, then 14 / 2 = 7, and leaves 7. When the slots run out early, the rest stays in
// the source.
void SplitArmyStack(type_army& army, int slot, int parts) {
  if (slot < 0 || slot >= ARMY_SLOTS || army.kind[slot] == ARMY_EMPTY) return;
  int next = slot + 1;
  while (parts > 1) {
    while (next < ARMY_SLOTS && army.kind[next] != ARMY_EMPTY) ++next;
    if (next >= ARMY_SLOTS) return;
    int32_t share = army.count[slot] / parts;
    army.kind[next] = army.kind[slot];
    army.count[next] = share;
    army.count[slot] -= share;
    ++next;
    --parts;
  }
}

int GetQuantityBand(int32_t creatures) {
  static const int32_t kBandStarts[] = {5, 10, 20, 50, 100, 250, 500, 1000};
  int band = 0;
  // Counts the thresholds reached, which gives bands 0 to 8: 4 creatures are band 0, 5 are band 1,
  // 60 are band 4, and 1000 or more are band 8.
  for (int32_t start : kBandStarts) band += creatures >= start;
  return band;
}

const char* GetQuantityText(int32_t creatures, int form) {
  // A form outside the three uses the nearest one: a wrong caller gets a text, not a halt.
  form = form < 0 ? 0 : form > 2 ? 2 : form;
  return ArrayText(169 + 3 * GetQuantityBand(creatures) + form);
}
