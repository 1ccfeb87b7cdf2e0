// The spell table (game/spell.h), and the spell animation table with the loader of the battle's current
// spell animation. Game thread only.
#pragma once

#include <functional>

#include "game/spell.h"

class CSprite;

// The spell animations: sprite name and drawing mode by animation index.
struct type_spell_anim {
  const char* sprite;
  uint32_t mode;
};
constexpr int SPELL_ANIM_COUNT = 82;
extern const type_spell_anim gSpellAnimTable[SPELL_ANIM_COUNT];

// The current spell animation of the battle: the sprite of one animation index, kept while the same
// index is asked again and given back when another index replaces it. The sprite source is replaceable
// for tests (the resource manager's by default).
class SpellAnimationSlot {
 public:
  using Getter = std::function<CSprite*(const char* name)>;
  using Releaser = std::function<void(CSprite*)>;
  SpellAnimationSlot();
  SpellAnimationSlot(Getter get, Releaser release);
  ~SpellAnimationSlot();
  SpellAnimationSlot(const SpellAnimationSlot&) = delete;
  SpellAnimationSlot& operator=(const SpellAnimationSlot&) = delete;
  // The sprite of the animation index; an index outside 0..81 (-1 among them) gives none and gives back
  // the one held.
  CSprite* Load(int index);
  // Gives back the sprite held.
  void Release();
  int index() const { return index_; }
  CSprite* sprite() const { return sprite_; }

 private:
  Getter get_;
  Releaser release_;
  int index_ = -1;
  CSprite* sprite_ = nullptr;
};

// The combat manager's current spell animation (LoadSpellAnimation of the casting code and the effect
// players).
CSprite* LoadSpellAnimation(int index);
// Gives the current spell animation back (the end of a battle).
void ReleaseSpellAnimation();
// Tests: the sprite source of the battle's spell animation, the held sprite given back first (null
// functions: the resource manager's again).
void SetSpellAnimationSourceForTests(SpellAnimationSlot::Getter get, SpellAnimationSlot::Releaser release);
