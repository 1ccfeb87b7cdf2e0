// What an artifact is worth to a computer hero and to its kingdom, in the gold equivalents armies and
// map objects are priced in: each artifact id carries a list of effects (built once at start-up from a
// constant list), and each kind of effect knows what it adds to a particular hero. On top sit the value
// of an artifact for a hero and for a player and a hero's total value, which the equipment decisions of
// ai/aiartifacts.h compare. Every valuation reads the hero as it stands and changes nothing. Game thread
// only.
#pragma once

#include <cstdint>
#include <vector>

class type_hero;

// One effect of an artifact. worn: the hero wears the artifact now (its effect is already in the hero's
// figures); excludeCombat: the caller already counts the army, spells, morale and luck, so effects that
// act only through them give 0.
class type_artifact_effect {
 public:
  virtual ~type_artifact_effect() = default;
  virtual int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const = 0;
};

class type_combat_artifact : public type_artifact_effect {
 public:
  explicit type_combat_artifact(int32_t a) : amount(a) {}
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
  int32_t amount;
};
class type_might_artifact : public type_combat_artifact {
 public:
  using type_combat_artifact::type_combat_artifact;
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
};
class type_power_artifact : public type_combat_artifact {
 public:
  using type_combat_artifact::type_combat_artifact;
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
};
class type_knowledge_artifact : public type_combat_artifact {
 public:
  using type_combat_artifact::type_combat_artifact;
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
};
class type_morale_artifact : public type_combat_artifact {
 public:
  using type_combat_artifact::type_combat_artifact;
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
};
class type_luck_artifact : public type_combat_artifact {
 public:
  using type_combat_artifact::type_combat_artifact;
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
};
class type_necromancy_artifact : public type_combat_artifact {
 public:
  using type_combat_artifact::type_combat_artifact;
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
};
class type_movement_artifact : public type_combat_artifact {
 public:
  using type_combat_artifact::type_combat_artifact;
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
};
class type_spellcaster_artifact : public type_combat_artifact {
 public:
  using type_combat_artifact::type_combat_artifact;
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
};
class type_tome_artifact : public type_combat_artifact {
 public:
  explicit type_tome_artifact(uint32_t s) : type_combat_artifact(0), schools(s) {}
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
  uint32_t schools;
};
class type_duration_artifact : public type_power_artifact {
 public:
  using type_power_artifact::type_power_artifact;
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
};
class type_school_artifact : public type_power_artifact {
 public:
  type_school_artifact(uint32_t s, int32_t percent) : type_power_artifact(percent), schools(s) {}
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
  uint32_t schools;
};
class type_scouting_artifact : public type_artifact_effect {
 public:
  explicit type_scouting_artifact(int32_t a) : amount(a) {}
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
  int32_t amount;
};
// amount 0: no spells at all; 3: spells above level 3 barred.
class type_antimagic_artifact : public type_artifact_effect {
 public:
  explicit type_antimagic_artifact(int32_t a) : amount(a) {}
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
  int32_t amount;
};
class type_antimorale_artifact : public type_artifact_effect {
 public:
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
};
class type_antiluck_artifact : public type_artifact_effect {
 public:
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
};
class type_income_artifact : public type_artifact_effect {
 public:
  type_income_artifact(int32_t a, int32_t r) : amount(a), resource(r) {}
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
  int32_t amount;
  int32_t resource;
};
class type_creature_growth_artifact : public type_artifact_effect {
 public:
  type_creature_growth_artifact(int32_t l, int32_t a) : level(l), amount(a) {}
  int32_t GetValue(const type_hero& hero, bool worn, bool excludeCombat) const override;
  int32_t level;
  int32_t amount;
};

constexpr int AI_ARTIFACT_IDS = 127;
// The effects of each artifact id, owned here from start-up to exit.
extern std::vector<type_artifact_effect*> gArtifactEffects[AI_ARTIFACT_IDS];

// Empties each artifact's list and fills it from the constant list (start-up).
void BuildArtifactEffectTable();
// Deletes every effect and empties the lists (exit).
void FreeArtifactEffectTable();

// The value of one artifact (id, extra: the spell of a scroll) for the hero; 0 for id -1 or an id
// outside the table.
int32_t AIArtifactEffectsValue(const type_hero& hero, bool worn, bool excludeCombat, int id, int extra);
// What getting the artifact is worth, less the cheapest artifact it would displace when every slot it
// may take is in use; at least 0.
int32_t AIArtifactValueForHero(const type_hero& hero, bool excludeCombat, int id, int extra);
// The best value for one of the player's heroes, at least 10 (also with no hero); 0 for id -1.
int32_t AIArtifactValueForPlayer(int id, int extra, int player);
// The hero with its army, spells and worn artifacts.
int32_t AIHeroTotalValue(const type_hero& hero);
