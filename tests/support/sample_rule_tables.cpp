#include "support/sample_rule_tables.h"

#include <array>
#include <string>

#include "support/sample_words.h"
#include "support/text_table_writer.h"

namespace {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

const char kStandIn[] = "Ardentfall sample data: stand-in values";

std::string N(long v) {
  return std::to_string(v);
}

Row CostRow(long wood, long mercury, long ore, long sulfur, long crystal, long gems, long gold) {
  return {N(wood), N(mercury), N(ore), N(sulfur), N(crystal), N(gems), N(gold)};
}

// building.txt: faction buildings 17..25 at rows 4 + 11f, common buildings 0..16 at rows 93..109 and
// dwellings 30..43 at rows 114 + 16f; the rows between are headings.
std::string BuildingCosts() {
  Rows rows(240, Row{""});
  rows[0] = {kStandIn};
  rows[1] = {"Wood", "Mercury", "Ore", "Sulfur", "Crystal", "Gems", "Gold"};
  for (int faction = 0; faction < 8; ++faction) {
    rows[static_cast<size_t>(2 + 11 * faction)] = {"Faction " + N(faction)};
    for (int b = 0; b < 9; ++b) {
      rows[static_cast<size_t>(4 + 11 * faction + b)] = CostRow(5, b % 3 == 1 ? 5 : 0, 5, 0, b % 3 == 2 ? 5 : 0, 0,
                                                                1000 + 250 * b);
    }
    for (int d = 0; d < 14; ++d) {
      int level = d % 7;
      long extra = level >= 5 ? level - 3 : 0;
      rows[static_cast<size_t>(114 + 16 * faction + d)] =
          CostRow(5 + level, extra, 5 + level, extra, extra, extra, 500 + 500 * level + (d >= 7 ? 1000 : 0));
    }
  }
  rows[91] = {"Common buildings"};
  for (int b = 0; b <= 16; ++b) {
    long gold = b == 13 ? 10000 : 1000 + 500 * (b % 5);
    rows[static_cast<size_t>(93 + b)] = CostRow(5 + b % 3, b < 5 ? 4 : 0, 5, b < 5 ? 4 : 0, b < 5 ? 4 : 0,
                                                b < 5 ? 4 : 0, gold);
  }
  return BuildSpreadsheet(rows);
}

// A spell's four values by skill level (unschooled, basic, advanced, expert), each meaning what the spell's
// rule makes of it and growing stronger with skill: a share of damage or speed that a stack keeps falls, a
// bonus, a chance, a count or a damage rises.
std::array<long, 4> SpellValues(int spell) {
  switch (spell) {
    case 0:  // summon boat and scuttle boat: the chance in percent
    case 1:
      return {50, 75, 100, 100};
    case 2:  // visions: the range per point of power
    case 8:  // dimension door: casts a day
      return {1, 2, 3, 4};
    case 14:  // earthquake: hits on the walls
      return {2, 3, 4, 5};
    case 19:  // chain lightning: halved at each jump from a strike that shows them all (450 at power 10)
      return {25, 50, 100, 200};
    case 27:  // shield and air shield: the share of the damage that still reaches the stack
    case 28:
      return {85, 75, 70, 50};
    case 29:  // fire shield: the share of a melee strike returned to the attacker
      return {20, 25, 30, 40};
    case 30:  // the four protections: the share of a spell's damage that still reaches the stack
    case 31:
    case 32:
    case 33:
      return {70, 60, 50, 40};
    case 34:  // spell ward: spells below this level take no hold
      return {2, 3, 4, 5};
    case 36:  // backlash: the chance in percent that a hostile spell turns back (half or less)
      return {20, 30, 40, 50};
    case 40:  // sacrifice: hit points added for each creature given
      return {3, 6, 9, 12};
    case 41:  // bless and curse: damage added to the highest or taken from the lowest
    case 42:
    case 48:  // prayer: attack, defence and speed added
      return {1, 2, 3, 4};
    case 43:  // bloodlust, precision, weakness, stone skin and disruptor: attack or defence added or taken
    case 44:
    case 45:
    case 46:
    case 47:
      return {2, 3, 5, 6};
    case 49:  // morale and luck added or taken
    case 50:
    case 51:
    case 52:
      return {1, 1, 2, 3};
    case 53:  // haste: speed added
      return {2, 3, 4, 5};
    case 54:  // slow: the share of its speed a stack keeps
      return {75, 70, 60, 50};
    case 56:  // frenzy: the share of the defence added to the attack
      return {100, 125, 150, 200};
    case 58:  // counterstrike: retaliations added
      return {1, 1, 2, 2};
    case 62:  // blindness: the share of its damage a blinded stack still answers with
      return {50, 40, 25, 0};
    case 65:  // clone: the highest creature level, counted from 1, that can be cloned
      return {5, 5, 6, 7};
    case 66:  // the elementals: creatures called for each point of power
    case 67:
    case 68:
    case 69:
      return {2, 2, 3, 4};
    default:  // damage, hit points healed or raised, a hit-point limit, or a value no rule reads
      return {10, 20, 30, 40};
  }
}

Row SpellRow(int spell) {
  int level = spell < 10 ? 1 + spell / 2 : 1 + (spell - 10) % 5;
  std::string name = SampleSpellName(spell);
  Row row = {name, name.substr(0, 4), N(level)};
  // One school each, earth, water, fire and air in turn; a single blank leaves a school unmarked.
  for (int column = 0; column < 4; ++column) row.push_back(spell % 4 == column ? "x" : " ");
  int base = 4 + 3 * level;
  for (int skill = 0; skill < 4; ++skill) row.push_back(N(base - (skill > 0 ? level : 0) - skill));
  row.push_back(N(spell == 19 ? 25 : 10));
  for (long value : SpellValues(spell)) row.push_back(N(value));
  for (int faction = 0; faction < 8; ++faction) row.push_back(N(5 + (spell + faction) % 10));
  for (int skill = 0; skill < 4; ++skill) row.push_back(N(100 * level + 20 * skill));
  static const char* const kMastery[4] = {"unschooled", "basic", "advanced", "expert"};
  for (int skill = 0; skill < 4; ++skill) row.push_back(name + ", cast with " + kMastery[skill] + " skill.");
  return row;
}

// sptraits.txt: headings at rows 0..4, 15..17 and 78..80; spells 0..9, 10..69 and the ten creature
// abilities between them.
std::string SpellTraits() {
  Rows rows = {{kStandIn}, {"Adventure spells"}, {""}, {"Name", "Abbr", "Level"}, {""}};
  for (int spell = 0; spell < 10; ++spell) rows.push_back(SpellRow(spell));
  rows.push_back({"Combat spells"});
  rows.push_back({""});
  rows.push_back({"Name", "Abbr", "Level"});
  for (int spell = 10; spell < 70; ++spell) rows.push_back(SpellRow(spell));
  rows.push_back({"Creature abilities"});
  rows.push_back({""});
  rows.push_back({"Name", "Abbr", "Level"});
  for (int spell = 70; spell < 80; ++spell) rows.push_back(SpellRow(spell));
  return BuildSpreadsheet(rows);
}

}  // namespace

std::vector<SampleTextTable> SampleRuleTables() {
  return {{"building.txt", BuildingCosts()}, {"sptraits.txt", SpellTraits()}};
}
