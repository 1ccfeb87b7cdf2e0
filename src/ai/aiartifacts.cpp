/*
 * Decisions are made by trial on the real heroes: an artifact is put on or taken off, the hero's
 * total is measured again, and the change is kept or undone. Harmful pieces come off first, so
 * later gains are judged against the improved total. Callers carry running totals that
 * AITryEquipArtifact updates on success, which spares a new measurement. That function does not
 * take the item from its source; the caller does so before the call for a worn piece and after it
 * for a carried one.
 */
#include "ai/aiartifacts.h"

#include "ai/aiartifactvalue.h"
#include "game/artifact.h"
#include "game/hero.h"
#include "game/map.h"

namespace {

constexpr int kLastTradedSlot = WORN_SLOT_16;

bool BackpackFull(const type_hero& hero) {
  return hero.CountBackpackArtifacts(false) >= HERO_BACKPACK_SIZE;
}

}  // namespace

int32_t AIRemoveHarmfulArtifacts(type_hero& hero) {
  int32_t total = AIHeroTotalValue(hero);
  if (BackpackFull(hero)) return total;
  for (int slot = 0; slot <= kLastTradedSlot; ++slot) {
    const type_artifact_slot worn = hero.worn[slot];
    if (worn.id < 0) continue;
    // The piece goes back on unless the total strictly rises and the backpack accepts it, so one
    // that makes no difference stays worn.
    hero.UnequipArtifact(slot);
    const int32_t without = AIHeroTotalValue(hero);
    if (without > total && hero.AddToBackpack(worn, -1)) {
      total = without;
      if (BackpackFull(hero)) break;
    } else {
      hero.EquipArtifact(worn, slot);
    }
  }
  return total;
}

bool AITryEquipArtifact(type_hero& hero, int32_t& heroTotal, type_hero* other, int otherSlot,
                        int32_t* otherTotal, int32_t minGain, int id, int extra) {
  if (BackpackFull(hero) || !IsArtifactId(id)) return false;
  const type_artifact_slot item{id, extra};
  // Starting at minGain makes a slot beat it strictly. If parting with the item drops the giver
  // from 1000 to 900, minGain is 100 and a combined gain of exactly 100 is refused.
  int32_t best = minGain;
  int bestSlot = -1;
  bool bestSwap = false;
  int32_t bestHeroTotal = heroTotal, bestOtherTotal = otherTotal ? *otherTotal : 0;
  for (int slot = 0; slot <= kLastTradedSlot; ++slot) {
    if (!ArtifactFitsSlot(id, slot)) continue;
    const type_artifact_slot old = hero.worn[slot];
    if (old.id >= 0) hero.UnequipArtifact(slot);
    int64_t gainOther = 0;
    bool swap = false;
    int32_t otherNew = otherTotal ? *otherTotal : 0;
    if (other && otherTotal && old.id >= 0 && otherSlot >= 0 && otherSlot < HERO_WORN_SLOTS &&
        other->worn[otherSlot].id < 0 && ArtifactFitsSlot(old.id, otherSlot) &&
        other->EquipArtifact(old, otherSlot)) {
      const int32_t raised = AIHeroTotalValue(*other);
      if (raised > *otherTotal) {
        gainOther = static_cast<int64_t>(raised) - *otherTotal;
        swap = true;
        otherNew = raised;
      }
      other->UnequipArtifact(otherSlot);
    }
    int64_t gain = gainOther;
    int32_t heroNew = heroTotal;
    if (hero.EquipArtifact(item, slot)) {
      heroNew = AIHeroTotalValue(hero);
      gain += static_cast<int64_t>(heroNew) - heroTotal;
      hero.UnequipArtifact(slot);
    } else {
      gain = INT64_MIN;
    }
    if (old.id >= 0) hero.EquipArtifact(old, slot);
    if (gain > best) {
      best = static_cast<int32_t>(std::min<int64_t>(gain, INT32_MAX));
      bestSlot = slot;
      bestSwap = swap;
      bestHeroTotal = heroNew;
      bestOtherTotal = otherNew;
    }
    // An empty slot displaces nothing, so the search ends with it and later fitting slots are not
    // tried.
    if (old.id < 0) break;
  }
  if (bestSlot < 0) return false;
  const type_artifact_slot displaced = hero.worn[bestSlot];
  if (displaced.id >= 0) {
    hero.UnequipArtifact(bestSlot);
    if (bestSwap) {
      other->EquipArtifact(displaced, otherSlot);
      *otherTotal = bestOtherTotal;
    } else {
      hero.AddToBackpack(displaced, -1);
    }
  }
  hero.EquipArtifact(item, bestSlot);
  heroTotal = bestHeroTotal;
  return true;
}

void AIEquipArtifactsFromBackpack(type_hero& hero) {
  int32_t total = AIRemoveHarmfulArtifacts(hero);
  for (int place = hero.GetLastBackpackIndex(); place >= 0; --place) {
    const type_artifact_slot item = hero.backpack[place];
    if (item.id < 0) continue;
    if (AITryEquipArtifact(hero, total, nullptr, HERO_WORN_SLOTS, nullptr, 0, item.id, item.extra))
      hero.RemoveFromBackpack(place);
  }
}

void AITradeArtifacts(type_hero& giver, type_hero& receiver) {
  int32_t a = AIRemoveHarmfulArtifacts(giver);
  int32_t b = AIRemoveHarmfulArtifacts(receiver);
  for (int slot = 0; slot <= kLastTradedSlot; ++slot) {
    const type_artifact_slot item = giver.worn[slot];
    if (item.id < 0) continue;
    giver.UnequipArtifact(slot);
    int32_t t = AIHeroTotalValue(giver);
    // The giver's loss is the bar to pass, and t may come back higher when the displaced piece
    // suits the giver.
    if (AITryEquipArtifact(receiver, b, &giver, slot, &t, a - t, item.id, item.extra))
      a = t;
    else
      giver.EquipArtifact(item, -1);
  }
  // Carried pieces add nothing to the giver's total, so here a receiver's gain above zero is
  // enough.
  for (int place = giver.GetLastBackpackIndex(); place >= 0; --place) {
    const type_artifact_slot item = giver.backpack[place];
    if (item.id < 0) continue;
    if (AITryEquipArtifact(receiver, b, nullptr, HERO_WORN_SLOTS, nullptr, 0, item.id, item.extra))
      giver.RemoveFromBackpack(place);
  }
}
