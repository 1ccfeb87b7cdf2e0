/*
 * Runs the game's map reader on maps built in memory, over rule tables filled with known values.
 * Start and Read leave the compressed file in gMapBytes; ReadMapBytes takes no arguments, so it
 * gets those bytes and the place for errors through the two file globals. SetUp points gError at
 * the test's own string and TearDown clears both.
 */
#include "support/newgame_fixture.h"

#include "adventure/quest.h"
#include "base/gz_stream.h"
#include "base/random.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/gamestart.h"
#include "game/texttables.h"
#include "render/resourcemanager.h"
#include "support/map_fixture.h"

namespace {

std::string gMapBytes;
std::string* gError = nullptr;

int ReadMapBytes() {
  return ReadBytesWith(
      gMapBytes, [](GzReader& in) { return gpGame->ReadMapFile(in); }, gError);
}

}  // namespace

int NewGameTest::ClassOfArtifact(int artifact) {
  // Each check runs only when those above it failed, so upper bounds are enough: 40 is treasure,
  // 41 minor.
  if (artifact < 7) return ARTIFACT_CLASS_SPECIAL;
  if (artifact <= 40) return ARTIFACT_CLASS_TREASURE;
  if (artifact <= 80) return ARTIFACT_CLASS_MINOR;
  if (artifact <= 110) return ARTIFACT_CLASS_MAJOR;
  return ARTIFACT_CLASS_RELIC;
}

void NewGameTest::SetUp() {
  RulesTest::SetUp();
  ResetQuestMessagePoolForTests();
  ASSERT_TRUE(OpenSampleMasks());
  for (int a = 0; a < ARTIFACT_COUNT; ++a) {
    gArtifactTable[a].artifactClass = ClassOfArtifact(a);
    gArtifactTable[a].cost = 1000 + 100 * a;
  }
  for (int k = 0; k < CREATURE_KIND_COUNT; ++k) {
    gCreatureTable[k].armyValue = static_cast<int16_t>(100 + k);
    gCreatureTable[k].mapGroupLow = 10;
    gCreatureTable[k].mapGroupHigh = 20;
  }
  for (type_hero_class& heroClass : gHeroClassTable) {
    for (int8_t& chance : heroClass.tavernChances) chance = 5;
  }
  // The 128 rows give 16 names to a faction: row 37 becomes "Town2-5".
  townNames_ = SheetFixture::Labelled(128, 1, [](size_t r, size_t) {
    return "Town" + std::to_string(r / 16) + "-" + std::to_string(r % 16);
  });
  ASSERT_TRUE(FillTownNames(townNames_.rows()));
  ResetTownNamePools();
  game->setup.Reset();
  game->ResetForNewGame();
  gError = &error_;
}

void NewGameTest::TearDown() {
  // An empty script replaces draws this test left unused, so that they don't answer the next test.
  gRandom.ScriptForTests({});
  // error_ dies with the test object, so the global pointer must not outlive it.
  gError = nullptr;
  gMapBytes.clear();
  ResetTownNamePools();
  gDataSpriteLod.Close();
  ResetQuestMessagePoolForTests();
  RulesTest::TearDown();
}

int NewGameTest::Start(const MapFileSpec& spec, int32_t* startingHeroes) {
  gMapBytes = GzipBytes(BuildMapFile(spec));
  return StartNewGameWith("test.z8m", startingHeroes, ReadMapBytes);
}

int NewGameTest::Read(const MapFileSpec& spec) {
  gMapBytes = GzipBytes(BuildMapFile(spec));
  return ReadMapBytes();
}

void NewGameTest::Script(std::vector<int> values) {
  gRandom.ScriptForTests(std::move(values));
}

size_t NewGameTest::ScriptLeft() {
  return gRandom.ScriptLeftForTests();
}
