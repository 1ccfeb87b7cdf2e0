// The army group: up to seven creature stacks, the fighting force of a hero, a town's garrison, a map
// monster or garrison and a creature bank's guards. Slot order is the order of the stacks in windows
// and on the battlefield. A slot is occupied when its kind is not -1; empty slots keep a count of 0.
// Creature kinds index gCreatureTable. Game thread only.
#pragma once

#include <zlib.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/byte_reader.h"
#include "game/artifact.h"

constexpr int ARMY_SLOTS = 7;
constexpr int ARMY_EMPTY = -1;
// The saved form: the seven kinds, then the seven counts, each a little-endian int32.
constexpr size_t ARMY_SAVED_SIZE = 56;
constexpr size_t ARMY_SAVED_KINDS_OFFSET = 0;
constexpr size_t ARMY_SAVED_COUNTS_OFFSET = 28;

// What the morale and luck rules of an army read of a hero. The hero's own rules fill it; the army
// computes none of it.
struct ArmyHeroInfo {
  int32_t morale = 0;                // the hero's morale, unclamped
  int32_t luck = 0;                  // the hero's luck against the opposing hero, unclamped
  std::bitset<ARTIFACT_COUNT> worn;  // the artifacts it wears
  std::string moraleText;            // the hero's own explanation of its morale
  std::string luckText;              // and of its luck
  bool Wears(int artifact) const {
    return IsArtifactId(artifact) && worn.test(static_cast<size_t>(artifact));
  }
};

// What the same rules read of a town: its faction and building sets.
struct ArmyTownInfo {
  int32_t faction = 0;
  uint64_t built = 0;
  uint64_t usable = 0;
  bool Built(int building) const { return building >= 0 && building < 64 && (built >> building) & 1; }
  bool Usable(int building) const { return building >= 0 && building < 64 && (usable >> building) & 1; }
};

class type_army {
 public:
  int32_t kind[ARMY_SLOTS];
  int32_t count[ARMY_SLOTS];

  type_army() { Clear(); }
  // Every slot empty: kind -1, count 0.
  void Clear();

  // The saved form in the saved-game stream: 0, or -1 when a block is short (or, on reading, a kind is
  // neither -1 nor a creature kind); a failed read leaves the army as it was.
  int Write(gzFile stream) const;
  int Read(gzFile stream);
  // The same 56 bytes in memory.
  void Serialize(uint8_t out[ARMY_SAVED_SIZE]) const;
  bool Deserialize(ByteReader& reader);

  // Clears the army, then deals the creatures out: slot i takes left / (7 - i) of what is left, so the
  // later slots get the remainder; every slot gets the kind while creatures are left.
  void FillEvenly(int creatureKind, int32_t total);

  bool HasCreatures() const;
  int CountStacks() const;
  int64_t GetTotalCount() const;
  bool HasUndead() const;
  bool HasKind(int creatureKind) const;
  // Some slot already holds the kind or is empty.
  bool CanAccept(int creatureKind) const;
  // Adds creatures: with slot -1 to the first slot holding the kind, else the first empty slot; false when
  // there is neither (nothing changes). The slot takes the kind and its count (0 when it was negative)
  // grows by n, held at the largest int32.
  bool Add(int creatureKind, int32_t n, int slot = -1);
  // Exchanges kind and count of a slot of this army and a slot of other (which may be this army).
  void SwapSlot(int slot, type_army& other, int otherSlot);

  // Sum over occupied slots of count x the creature's army value.
  int64_t GetFightValue() const;
  // Different factions among the occupied slots that are not war machines; neutral creatures are one
  // faction. When given, perFaction[faction + 1] receives the number of such stacks (9 counters).
  int CountFactions(int32_t* perFaction = nullptr) const;
  // The common native terrain of the factions of all occupied slots, else -1 (also for no stacks).
  int32_t GetNativeTerrain() const;

  // Empties every later slot that holds the kind of slot 0..5 into it.
  void MergeSameKinds();
  // Moves every stack of other into this army, merging duplicate kinds of this army to make room; true
  // when everything fitted. On false neither army changes.
  bool MergeWith(type_army& other);
  // Moves the most valuable stacks of other into this army, exchanging them with its weakest when full.
  void TakeStrongestFrom(type_army& other);
  // Before a battle: shooters to slots 0, 2, 4, 6, 1, 3, 5 fastest first, the others slowest first into
  // the first free slots.
  void ArrangeBySpeed();

  // Morale of the army as a whole; 0 with the no-morale flag.
  int32_t GetMorale(const ArmyHeroInfo* hero, const ArmyTownInfo* town, const type_army* enemy,
                    bool noMorale) const;
  // Morale of one stack, clamped to -3..3 when asked; 0 for an empty slot.
  int32_t GetStackMorale(int slot, const ArmyHeroInfo* hero, const ArmyTownInfo* town, bool clamp) const;
  // The explanation texts of the creature window for a stack of the given kind whose morale or luck is
  // shown as shown; every line comes from Arraytxt.txt.
  std::string BuildMoraleText(int creatureKind, int32_t shown, const ArmyHeroInfo* hero,
                              const ArmyTownInfo* town, const type_army* enemy, const ArmyHeroInfo* enemyHero,
                              bool noMorale) const;
  std::string BuildLuckText(int32_t shown, const ArmyHeroInfo* hero, const ArmyTownInfo* town,
                            const type_army* enemy, const ArmyHeroInfo* enemyHero, bool noLuck) const;
};

// Splits the stack in slot over the empty slots above it, into parts parts (fewer when the slots run out).
void SplitArmyStack(type_army& army, int slot, int parts);
// The word for a number of creatures in form 0, 1 or 2 (Arraytxt.txt lines 169..195).
const char* GetQuantityText(int32_t creatures, int form);
// The quantity band of a number of creatures, 0..8.
int GetQuantityBand(int32_t creatures);
// Luck of a side in battle: 0 when either hero wears artifact 85; else the hero's luck (0 without one),
// -1 against an enemy army with kind 54 or else 55, +2 in a town of faction 1 with building 21 usable.
int32_t GetBattleLuck(const ArmyHeroInfo* hero, const ArmyTownInfo* town, const ArmyHeroInfo* enemyHero,
                      const type_army* enemy);
