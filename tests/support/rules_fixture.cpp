/*
 * Gives each test a known set of rules: it fills global tables and texts with values that are easy
 * to trace, installs hooks that record their calls, and makes a map. The base class's set-up runs
 * first and its tear-down last, around everything done here. The helpers then place heroes and
 * towns in that game and change single rules for one case.
 */
#include "support/rules_fixture.h"

#include <string>

#include "adventure/advhooks.h"
#include "ai/aihooks.h"
#include "combat/spell.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/gamehooks.h"
#include "game/herotables.h"
#include "game/movement.h"
#include "game/texttables.h"
#include "screens/heroscreens.h"

namespace {

// The running test, for hook lambdas that capture nothing and so cannot hold it themselves. Valid
// only between SetUp and TearDown.
RulesTest* gTest = nullptr;

void Record(const char* what, std::vector<int64_t> args) {
  gRecorder.calls.push_back({what, std::move(args), {}, {}});
}

}  // namespace

void RulesTest::SetUp() {
  GameTest::SetUp();
  gTest = this;

  // Sets one bit per slot: three slots would give 8 - 1 = 7, binary 111.
  for (type_artifact& artifact : gArtifactTable) artifact.slots = (1u << ARTIFACT_SLOT_COUNT) - 1;
  for (int a = 0; a < ARTIFACT_COUNT; ++a) gArtifactTable[a].name.Set(("Artifact" + std::to_string(a)).c_str());
  for (int k = 0; k < CREATURE_KIND_COUNT; ++k) {
    gCreatureTable[k].speed = 7;
    gCreatureTable[k].growth = 10;
    gCreatureTable[k].pluralName.Set(("Plural" + std::to_string(k)).c_str());
  }
  for (int s = 0; s < SPELL_TABLE_SIZE; ++s) gSpellTable[s] = type_spell{};
  // Rises by 50 a step from 1000, so the creature speed of 7 set above gives 1350.
  for (int speed = 0; speed < MOVEMENT_SPEED_COUNT; ++speed) gMovementBySpeed[speed] = 1000 + 50 * speed;
  gMovementConstants = type_movement_constants{{1500, 2000, 2500, 3000}, 600, 300, 500, 0, 400, 250};
  for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) gSecondarySkillTable[s].name.Set(("Skill" + std::to_string(s)).c_str());

  for (int line = 0; line < ARRAY_TEXT_LINES; ++line) arrayLines_.texts()[line] = "[A" + std::to_string(line) + "]";
  // These few lines take a placeholder in place of the plain marker, so that a value formatted
  // into them shows in the text.
  arrayLines_.texts()[69] = "[A69 %s]";
  arrayLines_.texts()[108] = "[A108 %d]";
  arrayLines_.texts()[109] = "[A109 %d]";
  arrayLines_.texts()[78] = "[A78 %d]";
  arrayLines_.texts()[79] = "[A79 %d]";
  // A failed assertion returns from SetUp at once, so the hooks and the map below are not reached.
  ASSERT_TRUE(FillLineTable(LineTable::ArrayText, arrayLines_.lines()));
  // The 99 rows are nine groups of eleven, numbered from 17 within each group: row 25 reads
  // "Special2/20".
  special_ = SheetFixture::Labelled(99, 2, [](size_t r, size_t) {
    return "Special" + std::to_string(r / 11) + "/" + std::to_string(17 + r % 11);
  });
  ASSERT_TRUE(FillSpecialBuildingText(special_.rows()));
  neutral_ = SheetFixture::Labelled(28, 2, [](size_t r, size_t) { return "Neutral" + std::to_string(r); });
  ASSERT_TRUE(FillNeutralBuildingText(neutral_.rows()));
  primaryNames_ = LinesFixture({"Attack", "Defence", "Power", "Knowledge"});
  ASSERT_TRUE(FillLineTable(LineTable::PrimarySkills, primaryNames_.lines()));
  levelNames_ = LinesFixture({"Basic", "Advanced", "Expert", "x", "y", "z"});
  ASSERT_TRUE(FillLineTable(LineTable::SkillLevels, levelNames_.lines()));

  gAdventureHooks.updateHeroSlot = [](int slot, int redraw, int update) {
    Record("updateHeroSlot", {slot, redraw, update});
  };
  gAdventureHooks.updateResourceDisplay = [](int redraw, int update) {
    Record("updateResourceDisplay", {redraw, update});
  };
  gAdventureHooks.redrawTownObject = [](int town) { Record("redrawTownObject", {town}); };
  gAdventureHooks.adventureActive = [] { return gTest->adventureActive; };
  gHeroScreenHooks.runLevelUpWindow = [](type_hero& hero, int primary, int offer1, int offer2) {
    Record("runLevelUpWindow", {hero.id, primary, offer1, offer2});
    return gTest->levelUpResult;
  };
  MakeMap(20, true);
  game->towns.reserve(kTownsKept);
}

void RulesTest::TearDown() {
  gTest = nullptr;
  GameTest::TearDown();
}

type_hero& RulesTest::Hero(int h, int player, int x, int y) {
  type_hero& hero = game->heroes[h];
  hero.ClearToZero();
  hero.SetupFromTraits(h);
  // Emptied after the traits are applied, so that no troops set up by that call remain.
  hero.army.Clear();
  return PlaceHero(h, player, x, y, 0);
}

void RulesTest::Dismiss(type_hero& hero) {
  hero.RemoveFromGame(true);
  gHeroSpecialtyTable[hero.id] = type_hero_specialty{SPECIALTY_CREATURE, 0, {"", "", ""}};
  // Ends every reference Town has returned, but a vector keeps its capacity when cleared, so the
  // next case has the same room.
  game->towns.clear();
  // The list is emptied directly, so the players' counts have to be zeroed by hand to agree with
  // it.
  for (type_player& player : game->players) player.townCount = 0;
}

// The specialty goes into the global table under the hero's id, not into the hero, so it outlasts
// the hero's record until Dismiss or a later write replaces it.
void RulesTest::Specialty(type_hero& hero, int kind, int subject, int level) {
  gHeroSpecialtyTable[hero.id].kind = kind;
  gHeroSpecialtyTable[hero.id].subject = subject;
  hero.heroLevel = static_cast<int16_t>(level);
}

type_town& RulesTest::Town(int faction, int owner, int x, int y) {
  // With 15 towns the check passes and the sixteenth is added; with 16 it reports a failure but
  // carries on, since a function that returns a value cannot use a fatal assertion.
  EXPECT_LT(game->towns.size(), kTownsKept) << "the towns' references would move";
  int index = AddTown(x, y, 0, faction, owner);
  type_town& town = game->towns[static_cast<size_t>(index)];
  town.allowed = gFactionBuildings[faction];
  return town;
}

void RulesTest::SetSpecialGround(int kind) {
  type_map& map = game->map;
  // One placed object of a one-cell template stands for the ground; its covering entry is in every cell.
  if (map.templates.empty()) {
    map.templates.emplace_back();
    map.templates[0].width = map.templates[0].height = 1;
    map.templates[0].passability.set();
    map.objects.emplace_back();
  }
  // A later call reuses the one template and only changes its kind.
  map.templates[0].kind = kind;
  for (type_map_cell& cell : map.cells) {
    // Clearing first keeps repeated calls from stacking entries, and is all that kind 0 needs.
    cell.covering.clear();
    if (kind != 0) cell.covering.push_back(type_covering_entry{});
  }
}
