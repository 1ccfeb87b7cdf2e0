/*
 * Holds the table of spell animations and the one slot through which a battle loads them.
 * LoadSpellAnimation and ReleaseSpellAnimation pass on to a single shared SpellAnimationSlot,
 * which looks up the sprite name by index and fetches it through its getter. The slot holds at
 * most one sprite, so a pointer from Load is good only until another index is loaded or the slot
 * is released.
 */
#include "combat/spell.h"

#include <utility>

#include "render/resourcemanager.h"

namespace {

// Kept to the end of the process: giving a sprite back after the resource cache is gone would be wrong.
SpellAnimationSlot*& CombatSpellAnimationPointer() {
  // Made on first use. The pointer itself is handed out by reference so that the test hook can put
  // another slot in its place.
  static SpellAnimationSlot* slot = new SpellAnimationSlot;
  return slot;
}

SpellAnimationSlot& CombatSpellAnimation() {
  return *CombatSpellAnimationPointer();
}

}  // namespace

// The position is the animation index that callers pass, so an entry inserted in the middle would
// shift the index of each later one.
const type_spell_anim gSpellAnimTable[SPELL_ANIM_COUNT] = {
    {"C10spW.def", 0x100},  {"C11spA0.def", 0x2},   {"C01spA0.def", 0x1},  {"C02spA0.def", 0x1},
    {"C01spE0.def", 0x1},   {"C02spE0.def", 0x1},   {"C02spF0.def", 0x1},  {"C04spA0.def", 0x1},
    {"C04spE0.def", 0x1},   {"C04spF0.def", 0x1},   {"C05spE0.def", 0x0},  {"C05spF0.def", 0x1},
    {"C06spF0.def", 0xf},   {"C07spA0.def", 0xf},   {"C07spA1.def", 0x101}, {"C07spE0.def", 0x101},
    {"C08spE0.def", 0x1},   {"C08spF0.def", 0x1},   {"C09spA0.def", 0x1},  {"C09spE0.def", 0x0},
    {"C09spW0.def", 0x1},   {"C10spA0.def", 0x1},   {"C11spE0.def", 0x0},  {"C11spF0.def", 0x0},
    {"C11spW0.def", 0x0},   {"C12spA0.def", 0x1},   {"C13spA0.def", 0x0},  {"C13spE0.def", 0x1},
    {"C13spW0.def", 0x1},   {"C14spA0.def", 0x101}, {"C14spE0.def", 0x1},  {"C15spA0.def", 0x0},
    {"C15spE0.def", 0x0},   {"C15spE9.def", 0x0},   {"C18spW0.def", 0x0},  {"C01spF0.def", 0x1},
    {"C01spW0.def", 0x1},   {"C03spA0.def", 0x2},   {"C03spA1.def", 0x1},  {"C03spW0.def", 0x1},
    {"C04spW0.def", 0x1},   {"C05spW0.def", 0x1},   {"C06spW0.def", 0x1},  {"C07spF0.def", 0x4},
    {"C07spF9.def", 0x4},   {"C07spW0.def", 0x1},   {"C08spW5.def", 0x101}, {"C09spF0.def", 0x4},
    {"C10spF0.def", 0x1},   {"C11spA1.def", 0x0},   {"C12spE0.def", 0x101}, {"C12spF0.def", 0x1},
    {"C12spF1.def", 0x101}, {"C13spF.def", 0x1},    {"C16spE0.def", 0x1},  {"C17spE0.def", 0x4},
    {"C17spW0.def", 0x1},   {"C09spF3.def", 0x0},   {"C17spE2.def", 0x4},  {"C09spF2.def", 0x4},
    {"C15spE2.def", 0x4},   {"C15spE11.def", 0x4},  {"C07spF2.def", 0x4},  {"C07spF11.def", 0x4},
    {"C20SPX.DEF", 0x1},    {"C07spF60.def", 0x4},  {"C07spF62.def", 0x4}, {"sp11_.def", 0x1},
    {"sp02_.def", 0x0},     {"sp05_.def", 0x1},     {"sp10_.def", 0x0},    {"sp01_.def", 0x1},
    {"sp04_.def", 0x10f},   {"sp03_.def", 0x1},     {"sp06_.def", 0x101},  {"sp07_A.def", 0x1},
    {"sp07_B.def", 0x1},    {"sp08_.def", 0x0},     {"sp09_.def", 0x3},    {"sp12_.def", 0x101},
    {"c07spe0.def", 0x1},   {"poof.def", 0x0},
};

SpellAnimationSlot::SpellAnimationSlot()
    : SpellAnimationSlot(ResourceManager::GetSprite, ResourceManager::ReleaseSprite) {}

SpellAnimationSlot::SpellAnimationSlot(Getter get, Releaser release)
    : get_(std::move(get)), release_(std::move(release)) {}

// The body runs before the members are destroyed, so release_ can still be called here.
SpellAnimationSlot::~SpellAnimationSlot() {
  Release();
}

CSprite* SpellAnimationSlot::Load(int index) {
  // The sprite is tested as well because an empty slot has index -1, which a caller may also ask
  // for.
  if (index == index_ && sprite_) return sprite_;
  // Comes before the range check, so a bad index also empties the slot.
  Release();
  if (index < 0 || index >= SPELL_ANIM_COUNT) return nullptr;
  sprite_ = get_(gSpellAnimTable[index].sprite);
  // A failed fetch leaves -1, so asking for the same index again tries the getter again.
  index_ = sprite_ ? index : -1;
  return sprite_;
}

// Clearing both fields makes a second call do nothing; a sprite is given back once.
void SpellAnimationSlot::Release() {
  if (sprite_) release_(sprite_);
  sprite_ = nullptr;
  index_ = -1;
}

CSprite* LoadSpellAnimation(int index) {
  return CombatSpellAnimation().Load(index);
}

void ReleaseSpellAnimation() {
  CombatSpellAnimation().Release();
}

// The old slot gives its sprite back through its own releaser before the new source takes over.
// Both functions must be set; if either is empty, the resource manager's pair is used.
void SetSpellAnimationSourceForTests(SpellAnimationSlot::Getter get, SpellAnimationSlot::Releaser release) {
  SpellAnimationSlot*& slot = CombatSpellAnimationPointer();
  slot->Release();
  delete slot;
  slot = get && release ? new SpellAnimationSlot(std::move(get), std::move(release)) : new SpellAnimationSlot;
}
