// A hero's artifacts: the 18 worn slots with the primary-skill bonuses of what is worn, and the packed
// backpack of 64 places.
#include <algorithm>

#include "base/format.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/victory.h"
#include "game/hero.h"
#include "game/warmachine.h"

namespace {

// Worn slots, the backpack and the numbers that follow from what is worn (primary skills,
// available spells) are kept in step here. EquipArtifact and UnequipArtifact pair each change of a
// worn slot with its bonus, so other code changes slots through them. AddArtifact tries the worn
// slots first and the backpack second, while RemoveArtifact searches the backpack first. An id of
// -1 marks an empty place in both arrays. Backpack edits also have to keep backpackCount up to
// date.
constexpr int kLineBackpackAdd = 154;
constexpr int kLineBackpackFull = 153;

// The primary-skill bonus (attack, defence, power, knowledge) of a worn artifact.
struct PrimaryBonus {
  // Signed, because some artifacts lower a skill: artifact 12 gives 12 attack and takes 3 defence.
  int8_t skill[PRIMARY_SKILL_COUNT];
};

// The ranges do not overlap, so at most one of them sets the result, and an id outside them keeps
// four zeros. Artifact 9 gives 9 - 5 = 4 attack, artifact 33 gives 3 to all four skills, artifact
// 43 gives 3 power and 3 knowledge.
PrimaryBonus ArtifactPrimaryBonus(int artifact) {
  PrimaryBonus b{};
  auto set = [&](int attack, int defence, int power, int knowledge) {
    b = PrimaryBonus{{static_cast<int8_t>(attack), static_cast<int8_t>(defence), static_cast<int8_t>(power),
                      static_cast<int8_t>(knowledge)}};
  };
  if (artifact >= 7 && artifact <= 11) set(artifact - 5, 0, 0, 0);
  if (artifact == 12) set(12, -3, 0, 0);
  if (artifact >= 13 && artifact <= 17) set(0, artifact - 11, 0, 0);
  if (artifact == 18) set(-3, 12, 0, 0);
  if (artifact >= 19 && artifact <= 23) set(0, 0, 0, artifact - 18);
  if (artifact == 24) set(0, 0, -2, 10);
  if (artifact >= 25 && artifact <= 29) set(0, 0, artifact - 24, 0);
  if (artifact == 30) set(0, 0, 10, -2);
  if (artifact >= 31 && artifact <= 36) set(artifact - 30, artifact - 30, artifact - 30, artifact - 30);
  if (artifact >= 37 && artifact <= 40) set(artifact - 36, artifact - 36, 0, 0);
  if (artifact >= 41 && artifact <= 44) set(0, 0, artifact - 40, artifact - 40);
  return b;
}

// The stored skills take the bonus in 8-bit arithmetic: readers clamp what they read.
void ApplyPrimaryBonus(type_hero& hero, int artifact, int sign) {
  PrimaryBonus bonus = ArtifactPrimaryBonus(artifact);
  for (int i = 0; i < PRIMARY_SKILL_COUNT; ++i) {
    // Nothing is clamped here, so taking an artifact off restores the exact earlier value: 120 +
    // 12 is stored as -124, and -124 - 12 wraps back to 120. A clamp on the way up would lose the
    // difference.
    hero.primarySkill[i] = static_cast<int8_t>(hero.primarySkill[i] + sign * bonus.skill[i]);
  }
}

// The artifacts whose wearing changes the available spells beyond one scroll.
bool GivesSpells(int artifact) {
  return (artifact >= 86 && artifact <= 89) || artifact == 123 || artifact == 124;
}

bool IsWarMachine(int artifact) {
  return artifact >= ARTIFACT_FIRST_WAR_MACHINE && artifact <= ARTIFACT_LAST_WAR_MACHINE;
}

bool FitsSlot(int artifact, int slot) {
  // Bit s of the mask stands for worn slot s. The id is checked first because it indexes the
  // table.
  return IsArtifactId(artifact) && ((gArtifactTable[artifact].slots >> slot) & 1);
}

// The artifacts another hero gives up to TakeAllArtifacts: not the spell book, artifact 2 or a war
// machine.
bool Takeable(int artifact) {
  // An empty place (-1) fails both tests, so TakeAllArtifacts needs no separate check for it.
  return artifact == ARTIFACT_SPELL_SCROLL || artifact > ARTIFACT_LAST_WAR_MACHINE;
}

}  // namespace

bool type_hero::HasArtifact(int artifact) const {
  // Empty places hold -1, so a negative id would otherwise be "found" in the first of them.
  if (artifact < 0) return false;
  if (IsWearing(artifact)) return true;
  for (const type_artifact_slot& place : backpack) {
    if (place.id == artifact) return true;
  }
  return false;
}

bool type_hero::IsWearing(int artifact) const {
  // The spell book counts as worn in its own slot alone; one lying in the backpack is still found
  // by HasArtifact.
  if (artifact == ARTIFACT_SPELL_BOOK) return worn[WORN_SLOT_SPELL_BOOK].id == ARTIFACT_SPELL_BOOK;
  if (artifact < 0) return false;
  for (const type_artifact_slot& slot : worn) {
    if (slot.id == artifact) return true;
  }
  return false;
}

// Slot -1 asks for the lowest empty slot that fits. A given slot must be in range, empty and
// fitting, since a worn artifact is not displaced. When false is returned the hero is unchanged.
bool type_hero::EquipArtifact(type_artifact_slot artifact, int slot) {
  if (!IsArtifactId(artifact.id)) return false;
  if (slot == -1) {
    for (int s = 0; s < HERO_WORN_SLOTS && slot == -1; ++s) {
      if (worn[s].id == -1 && FitsSlot(artifact.id, s)) slot = s;
    }
    if (slot == -1) return false;
  } else if (slot < 0 || slot >= HERO_WORN_SLOTS || worn[slot].id != -1 || !FitsSlot(artifact.id, slot)) {
    return false;
  }
  worn[slot] = artifact;
  ApplyPrimaryBonus(*this, artifact.id, 1);
  if (artifact.id == ARTIFACT_SPELL_SCROLL) {
    // The scroll's extra field is the spell's index, checked before it is used as one. Putting on
    // a scroll can add just this one spell, so setting its flag is enough.
    if (artifact.extra >= 0 && artifact.extra < SPELL_COUNT) availableSpells[artifact.extra] = 1;
  } else if (GivesSpells(artifact.id)) {
    UpdateAvailableSpells();
  }
  return true;
}

void type_hero::UnequipArtifact(int slot) {
  if (slot < 0 || slot >= HERO_WORN_SLOTS || worn[slot].id == -1) return;
  // The id is kept aside because the slot is emptied before the spells are updated. The artifact
  // is not handed back, so a caller that wants to keep it must copy the slot first.
  int artifact = worn[slot].id;
  ApplyPrimaryBonus(*this, artifact, -1);
  worn[slot].id = -1;
  // A scroll's flag is not simply cleared here, because a second worn scroll may hold the same
  // spell.
  if (artifact == ARTIFACT_SPELL_SCROLL || GivesSpells(artifact)) UpdateAvailableSpells();
}

// Position -1 means the first empty place. War machines are refused, so a hero has them worn or
// not at all.
bool type_hero::AddToBackpack(type_artifact_slot artifact, int position) {
  if (!IsArtifactId(artifact.id) || IsWarMachine(artifact.id)) return false;
  // The stored count is forced into 0..64 before use, and the new count is written from this
  // value.
  int carried = std::clamp<int>(backpackCount, 0, HERO_BACKPACK_SIZE);
  if (carried >= HERO_BACKPACK_SIZE || position < -1 || position >= HERO_BACKPACK_SIZE) return false;
  if (position == -1) {
    for (int p = 0; p < HERO_BACKPACK_SIZE && position == -1; ++p) {
      if (backpack[p].id == -1) position = p;
    }
  }
  // The backpack stays packed: a place past the carried items means the end.
  position = std::min(position, carried);
  if (backpack[position].id != -1) {
    // The hero screen leaves gaps where the player put things down, so the carried count may end before
    // the last item: everything from the place to the last item moves up, and with no room past the
    // last one nothing is put in (an item moved past the end would be lost).
    const int last = GetLastBackpackIndex();
    if (last + 1 >= HERO_BACKPACK_SIZE) return false;
    // Runs from the last item down, so each one is copied before its place is overwritten. With
    // items in 0..2 and position 1, item 2 goes to 3, item 1 to 2, and place 1 is free.
    for (int p = last; p >= position; --p) backpack[p + 1] = backpack[p];
  }
  backpack[position] = artifact;
  backpackCount = static_cast<uint8_t>(carried + 1);
  return true;
}

void type_hero::RemoveFromBackpack(int position) {
  if (position < 0 || position >= HERO_BACKPACK_SIZE || backpack[position].id == -1) return;
  // The place at position is occupied, so last is at least position. With position 1 and last 4,
  // items 2..4 move to 1..3 and place 4 is blanked.
  int last = GetLastBackpackIndex();
  for (int p = position; p < last; ++p) backpack[p] = backpack[p + 1];
  backpack[last] = type_artifact_slot{};
  // The guard keeps an unsigned count of zero from wrapping round.
  if (backpackCount > 0) --backpackCount;
}

bool type_hero::RemoveArtifact(int artifact) {
  if (artifact < 0) return false;
  // One copy is removed per call, and the backpack goes first, so a worn copy keeps its bonuses
  // while a spare is carried.
  for (int p = 0; p < HERO_BACKPACK_SIZE; ++p) {
    if (backpack[p].id == artifact) {
      RemoveFromBackpack(p);
      return true;
    }
  }
  for (int s = 0; s < HERO_WORN_SLOTS; ++s) {
    if (worn[s].id == artifact) {
      UnequipArtifact(s);
      return true;
    }
  }
  return false;
}

bool type_hero::AddArtifact(type_artifact_slot artifact) {
  // The backpack is tried when no worn slot takes the artifact. A war machine without a free slot
  // is refused by both, and the result is false.
  bool placed = EquipArtifact(artifact, -1) || AddToBackpack(artifact, -1);
  // Placing comes first, so the victory check sees the artifact with its new holder.
  if (gpGame && gpGame->victory.CheckAcquireArtifact()) CheckVictoryAndLoss(FORCE_NOTHING);
  return placed;
}

// Goes by the ids and not by backpackCount, since gaps can put the last item beyond the count. An
// empty backpack gives -1.
int type_hero::GetLastBackpackIndex() const {
  for (int p = HERO_BACKPACK_SIZE - 1; p >= 0; --p) {
    if (backpack[p].id != -1) return p;
  }
  return -1;
}

int type_hero::CountBackpackArtifacts(bool useCounter) const {
  if (useCounter) return backpackCount;
  int count = 0;
  for (const type_artifact_slot& place : backpack) {
    if (place.id != -1 && !IsWarMachine(place.id)) ++count;
  }
  return count;
}

void type_hero::ScrollBackpackBack() {
  int last = GetLastBackpackIndex();
  if (last < 0) return;
  // The last item comes to the front and the rest move up one: A B C becomes C A B. Stopping at
  // last + 1 leaves the empty places behind the items alone.
  std::rotate(backpack, backpack + last, backpack + last + 1);
}

void type_hero::ScrollBackpackForward() {
  int last = GetLastBackpackIndex();
  if (last < 1) return;
  // The opposite turn: A B C becomes B C A.
  std::rotate(backpack, backpack + 1, backpack + last + 1);
}

std::string type_hero::GetBackpackAddText(int artifact) const {
  if (backpackCount >= HERO_BACKPACK_SIZE) return GeneralText(kLineBackpackFull);
  const char* name = IsArtifactId(artifact) ? gArtifactTable[artifact].name.c_str() : "";
  return FormatGeneralText(kLineBackpackAdd, {name});
}

// Everything taken goes into this hero's backpack, so its own skills do not change, while the
// other hero loses the bonuses of what it wore. Each artifact is added before it is removed from
// its old place; when the backpack refuses one, that one and the rest stay with the other hero.
void type_hero::TakeAllArtifacts(type_hero& other) {
  for (int s = 0; s < HERO_WORN_SLOTS; ++s) {
    type_artifact_slot artifact = other.worn[s];
    if (!Takeable(artifact.id)) continue;
    if (!AddToBackpack(artifact, -1)) return;
    other.UnequipArtifact(s);
  }
  // Walks from the end because RemoveFromBackpack moves later items down; going upwards would skip
  // the item that slid into the freed place.
  for (int p = HERO_BACKPACK_SIZE - 1; p >= 0; --p) {
    type_artifact_slot artifact = other.backpack[p];
    if (!Takeable(artifact.id)) continue;
    if (!AddToBackpack(artifact, -1)) return;
    other.RemoveFromBackpack(p);
  }
}

void type_hero::StripArtifacts() {
  for (int s = 0; s < HERO_WORN_SLOTS; ++s) {
    // Goes through UnequipArtifact so that bonuses and spells are taken back as well. The backpack
    // below gives no bonuses and can be wiped directly.
    if (worn[s].id != ARTIFACT_SPELL_BOOK && worn[s].id != ARTIFACT_3) UnequipArtifact(s);
  }
  for (type_artifact_slot& place : backpack) place = type_artifact_slot{};
  backpackCount = 0;
}

int WarMachineCreatureOfArtifact(int artifact) {
  switch (artifact) {
    case 3:
      return 118;
    case 4:
      return 119;
    // Artifacts 5 and 6 map crosswise to 121 and 120, so adding a fixed offset to the id would not
    // work.
    case 5:
      return 121;
    case 6:
      return 120;
    default:
      return -1;
  }
}

int WarMachineArtifactOfCreature(int creatureKind) {
  for (int artifact = ARTIFACT_FIRST_WAR_MACHINE; artifact <= ARTIFACT_LAST_WAR_MACHINE; ++artifact)
    if (WarMachineCreatureOfArtifact(artifact) == creatureKind) return artifact;
  return -1;
}

// The worn slots are the whole search, as AddToBackpack refuses war machines. A creature that is
// no war machine gives -1 and changes nothing.
void type_hero::LoseWarMachine(int creatureKind) {
  // A catapult (118) destroyed in battle stays with its hero.
  const int artifact = creatureKind == 118 ? -1 : WarMachineArtifactOfCreature(creatureKind);
  if (artifact < 0) return;
  for (int s = 0; s < HERO_WORN_SLOTS; ++s) {
    if (worn[s].id == artifact) {
      UnequipArtifact(s);
      return;
    }
  }
}
