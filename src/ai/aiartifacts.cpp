#include "ai/aiartifacts.h"

#include "game/artifact.h"
#include "game/hero.h"
#include "game/map.h"

namespace {

int32_t ArtifactValue(int artifact) {
  return IsArtifactId(artifact) ? gArtifactTable[artifact].cost : 0;
}

// The worn slot where the artifact raises the hero's value most: a free one first, else the one holding
// the artifact of lowest value below its own; -1 when wearing it gains nothing.
int BestSlotFor(const type_hero& hero, int artifact) {
  int best = -1;
  int32_t bestValue = ArtifactValue(artifact);
  for (int slot = 0; slot < HERO_WORN_SLOTS; ++slot) {
    if (slot == WORN_SLOT_SPELL_BOOK || !ArtifactFitsSlot(artifact, slot)) continue;
    const int worn = hero.worn[slot].id;
    if (worn == -1) return slot;
    if (ArtifactValue(worn) < bestValue) {
      best = slot;
      bestValue = ArtifactValue(worn);
    }
  }
  return best;
}

}  // namespace

void AIEquipArtifactsFromBackpack(type_hero& hero) {
  // Each move wears a more valuable artifact than before, so the passes end.
  bool moved = true;
  while (moved) {
    moved = false;
    for (int place = 0; place < HERO_BACKPACK_SIZE && !moved; ++place) {
      const type_artifact_slot item = hero.backpack[place];
      if (!IsArtifactId(item.id)) continue;
      const int slot = BestSlotFor(hero, item.id);
      if (slot < 0) continue;
      const type_artifact_slot taken = hero.worn[slot];
      hero.RemoveFromBackpack(place);
      if (taken.id != -1) {
        hero.UnequipArtifact(slot);
        hero.AddToBackpack(taken, -1);
      }
      hero.EquipArtifact(item, slot);
      moved = true;
    }
  }
}
