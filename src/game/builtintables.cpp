/*
 * Computes three tables from formulas and id ranges and returns them in the text form the loaders
 * read. The table's name picks one builder, which collects rows of strings behind two heading
 * rows, and a shared routine joins them into one string. The two hero tables carry no id, so only
 * a row's position ties it to its hero. Nothing is kept between calls.
 */
#include "game/builtintables.h"

#include <cstdio>
#include <vector>

#include "game/creature.h"
#include "game/herotables.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

const char kHeading[] = "Ardentfall built-in values";

std::string N(long value) { return std::to_string(value); }

// The last row gets its CR LF too, and an empty cell keeps its tab, so columns stay aligned.
std::string Text(const Rows& rows) {
  std::string out;
  for (const std::vector<std::string>& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      if (i) out += '\t';
      out += row[i];
    }
    out += "\r\n";
  }
  return out;
}

std::string CreatureFlags() {
  Rows rows = {{kHeading}, {"Kind", "Flags"}};
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
    // The kinds whose flags the rules fix keep their own; their rows only hold the place.
    uint32_t flags = 0;
    if (!HasFixedCreatureFlags(kind)) {
      // Assigns first; the range tests below only add bits. Kind 64, unless the rules fix it, is a
      // listed shooter within 56 to 69 and so gets the shooting, undead and no-morale flags.
      flags = IsBuiltInShooter(kind) ? CREATURE_SHOOTS : 0;
      if (kind >= 56 && kind <= 69) flags |= CREATURE_UNDEAD | CREATURE_NO_MORALE;
      if ((kind >= 30 && kind <= 33) || (kind >= 112 && kind <= 117)) flags |= CREATURE_NO_MORALE;
      if (kind >= 118) flags |= CREATURE_WAR_MACHINE;
    }
    rows.push_back({N(kind), N(flags)});
  }
  return Text(rows);
}

std::string HeroFixed() {
  Rows rows = {{kHeading},
               {"Sex", "Category", "Skill", "Level", "Skill", "Level", "Spell", "Creatures", "", "",
                "Small portrait", "Large portrait"}};
  for (int hero = 0; hero < HERO_TRAITS_COUNT; ++hero) {
    int heroClass = GetTraitsClass(hero);
    int faction = heroClass / 2;
    bool book = ClassHasSpellBook(heroClass);
    // The class letter doubled: class 3 gives DD, so hero 5 of that class gets 005DD.PCX behind
    // HPS or HPL.
    char code[3] = {static_cast<char>('A' + heroClass), static_cast<char>('A' + heroClass), 0};
    char portrait[16];
    snprintf(portrait, sizeof portrait, "%03d%s.PCX", hero, code);
    rows.push_back({N(hero % 2), N(hero % 14), N((heroClass * 3 + hero) % 28), "1",
                    hero % 3 ? "-1" : N(hero % 28 == 7 ? 8 : 7), hero % 3 ? "0" : "1",
                    book ? N((hero * 7) % 70) : "-1", N(14 * faction), N(14 * faction + 2),
                    N(14 * faction + 4), std::string("HPS") + portrait, std::string("HPL") + portrait});
  }
  return Text(rows);
}

std::string HeroSpecialtyFixed() {
  Rows rows = {{kHeading}, {"Kind", "Subject"}};
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    int kind, subject;
    if (hero < 37) {
      kind = SPECIALTY_SKILL, subject = hero % SECONDARY_SKILL_COUNT;
    } else if (hero < 89) {
      int k = hero - 37;
      // For k = 10 this is 14 * 2 + 2 * 1 = 30: the first term changes with every hero, the second
      // after eight.
      kind = SPECIALTY_CREATURE, subject = 14 * (k % 8) + 2 * (k / 8 % 7);
    } else if (hero < 100) {
      int k = hero - 89;
      // The first seven of these eleven heroes get gold, the last four resources 0 to 3.
      kind = SPECIALTY_RESOURCE, subject = k < 7 ? RESOURCE_GOLD : k - 7;
    } else {
      kind = SPECIALTY_SPELL, subject = (hero - 100) * 2 % SPELL_COUNT;
    }
    rows.push_back({N(kind), N(subject)});
  }
  return Text(rows);
}

}  // namespace

bool IsBuiltInShooter(int kind) {
  static const int kShooters[] = {2,  3,  18, 19, 34, 35, 41, 44, 45,  64, 65,
                                  74, 75, 76, 77, 88, 89, 94, 95, 100, 101};
  for (int k : kShooters) {
    if (k == kind) return true;
  }
  return false;
}

std::string BuiltInTableText(const std::string& name) {
  if (name == CREATURE_FLAGS_TABLE) return CreatureFlags();
  if (name == HERO_FIXED_TABLE) return HeroFixed();
  if (name == SPECIALTY_FIXED_TABLE) return HeroSpecialtyFixed();
  return "";
}
