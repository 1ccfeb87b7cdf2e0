/*
 * Copies the global rule tables into one heap block on construction and back on destruction. The
 * copy templates take both arrays by reference and deduce their sizes, so a saved array whose
 * dimensions differ from its table's does not compile. Covering another table takes three edits: a
 * member, a save and a restore. Nested guards must end in reverse order, as scoped objects do,
 * because each puts back what it found.
 */
#include "support/rule_tables_guard.h"

#include <algorithm>
#include <iterator>

#include "combat/battleheroes.h"
#include "combat/battlestack.h"
#include "combat/siegewalls.h"
#include "combat/spell.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/herotables.h"
#include "game/movement.h"

namespace {

// std::copy goes through each element type's own assignment, which a raw memory copy would bypass
// for types that are not trivially copyable.
template <typename T, size_t N>
void CopyTable(const T (&from)[N], T (&to)[N]) {
  std::copy(std::begin(from), std::end(from), std::begin(to));
}

// Arrays cannot be assigned whole, so each row goes to the overload above. That one must be
// declared first: for built-in element types such as int32_t, a later declaration would not be
// found.
template <typename T, size_t N, size_t M>
void CopyTable(const T (&from)[N][M], T (&to)[N][M]) {
  for (size_t i = 0; i < N; ++i) CopyTable(from[i], to[i]);
}

// Peels off the outer dimension: the building costs go one faction at a time to the
// two-dimensional overload.
template <typename T, size_t N, size_t M, size_t K>
void CopyTable(const T (&from)[N][M][K], T (&to)[N][M][K]) {
  for (size_t i = 0; i < N; ++i) CopyTable(from[i], to[i]);
}

}  // namespace

// Defined here so that the header needs none of the game's headers. The destructor has to come
// after it, since unique_ptr needs the complete type to delete it.
struct ScopedRuleTables::Saved {
  type_creature creatures[CREATURE_KIND_COUNT];
  type_creature_anim creatureAnims[CREATURE_KIND_COUNT];
  type_artifact artifacts[ARTIFACT_COUNT];
  type_owned_text artifactSlotNames[ARTIFACT_SLOT_COUNT];
  type_spell spells[SPELL_TABLE_SIZE];
  type_hero_traits heroTraits[HERO_TRAITS_COUNT];
  type_hero_class heroClasses[HERO_CLASS_COUNT];
  type_hero_specialty specialties[HERO_COUNT];
  type_secondary_skill skills[SECONDARY_SKILL_COUNT];
  type_battle_hero_art heroArt[BATTLE_HERO_CLASSES][BATTLE_HERO_SEXES];
  type_siege_piece siegePieces[SIEGE_TOWN_KINDS][SIEGE_PIECES];
  int32_t movementBySpeed[MOVEMENT_SPEED_COUNT];
  type_movement_constants movement;
  uint8_t ballista[4][8];
  int32_t buildingCosts[TOWN_FACTIONS][BUILDING_COUNT][7];
  type_creature_bank banks[CREATURE_BANK_COUNT];
};

ScopedRuleTables::ScopedRuleTables() : saved_(std::make_unique<Saved>()) {
  CopyTable(gCreatureTable, saved_->creatures);
  CopyTable(gCreatureAnimTable, saved_->creatureAnims);
  CopyTable(gArtifactTable, saved_->artifacts);
  CopyTable(gArtifactSlotNames, saved_->artifactSlotNames);
  CopyTable(gSpellTable, saved_->spells);
  CopyTable(gHeroTraitsTable, saved_->heroTraits);
  CopyTable(gHeroClassTable, saved_->heroClasses);
  CopyTable(gHeroSpecialtyTable, saved_->specialties);
  CopyTable(gSecondarySkillTable, saved_->skills);
  CopyTable(gBattleHeroArt, saved_->heroArt);
  CopyTable(gSiegePieces, saved_->siegePieces);
  CopyTable(gMovementBySpeed, saved_->movementBySpeed);
  // A single struct, so plain assignment does; CopyTable accepts arrays only.
  saved_->movement = gMovementConstants;
  CopyTable(gBallistaTable, saved_->ballista);
  CopyTable(gBuildingCosts, saved_->buildingCosts);
  CopyTable(gCreatureBankTable, saved_->banks);
}

// saved_ is freed only after this body has run, so its arrays are still there to copy from.
ScopedRuleTables::~ScopedRuleTables() {
  CopyTable(saved_->creatures, gCreatureTable);
  CopyTable(saved_->creatureAnims, gCreatureAnimTable);
  CopyTable(saved_->artifacts, gArtifactTable);
  CopyTable(saved_->artifactSlotNames, gArtifactSlotNames);
  CopyTable(saved_->spells, gSpellTable);
  CopyTable(saved_->heroTraits, gHeroTraitsTable);
  CopyTable(saved_->heroClasses, gHeroClassTable);
  CopyTable(saved_->specialties, gHeroSpecialtyTable);
  CopyTable(saved_->skills, gSecondarySkillTable);
  CopyTable(saved_->heroArt, gBattleHeroArt);
  CopyTable(saved_->siegePieces, gSiegePieces);
  CopyTable(saved_->movementBySpeed, gMovementBySpeed);
  gMovementConstants = saved_->movement;
  CopyTable(saved_->ballista, gBallistaTable);
  CopyTable(saved_->buildingCosts, gBuildingCosts);
  CopyTable(saved_->banks, gCreatureBankTable);
}
