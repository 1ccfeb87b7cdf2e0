#include "support/sample_rule_tables.h"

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

Row SpellRow(int spell) {
  int level = spell < 10 ? 1 + spell / 2 : 1 + (spell - 10) % 5;
  std::string name = SampleSpellName(spell);
  Row row = {name, name.substr(0, 4), N(level)};
  // One school each, earth, water, fire and air in turn; a single blank leaves a school unmarked.
  for (int column = 0; column < 4; ++column) row.push_back(spell % 4 == column ? "x" : " ");
  int base = 4 + 3 * level;
  for (int skill = 0; skill < 4; ++skill) row.push_back(N(base - (skill > 0 ? level : 0) - skill));
  // The chain of spell 19 halves from a strike big enough to show every jump (450 with power 10 at expert).
  const bool chain = spell == 19;
  row.push_back(N(chain ? 25 : 10));
  for (int skill = 0; skill < 4; ++skill) row.push_back(N(chain ? 25 << skill : 10 * (skill + 1)));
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
