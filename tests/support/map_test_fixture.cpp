/*
 * Wraps the game fixture with open sample masks and sends map descriptions through build, gzip and
 * read.
 */
#include "support/map_test_fixture.h"

#include "adventure/quest.h"
#include "game/game.h"
#include "render/resourcemanager.h"
#include "support/map_fixture.h"
#include "support/sample_maps.h"

void MapReadTest::SetUp() {
  GameTest::SetUp();
  ResetQuestMessagePoolForTests();
  game->setup.Reset();
  ASSERT_TRUE(OpenSampleMasks());
}

void MapReadTest::TearDown() {
  // Undone in the reverse order of SetUp, the base fixture last.
  gDataSpriteLod.Close();
  ResetQuestMessagePoolForTests();
  GameTest::TearDown();
}

int MapReadTest::ReadWholeMap(GzReader& in) {
  // A static function fits the plain function pointer ReadBytesWith takes, and so reaches the game
  // through gpGame.
  return gpGame->ReadMapFile(in);
}

int MapReadTest::Load(const MapFileSpec& spec) {
  return ReadBytesWith(GzipBytes(BuildMapFile(spec)), ReadWholeMap, &error_);
}

int MapReadTest::LoadFixture(const char* name) {
  MapFileSpec spec;
  BuildMapFixture(name, spec);
  return Load(spec);
}
