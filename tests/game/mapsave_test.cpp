/*
 * Saves a map that was read from a fixture, reads the bytes back and checks that the map survives,
 * that cut-off saves fail and that values out of range are refused with a reason. Save runs a map
 * through the writer and hands back the unpacked bytes; ReadInto, passed to ReadBytesWith, parses
 * such bytes into the global game's map. A read overwrites game->map, so a test that still needs
 * the loaded map copies it before the first read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adventure/quest.h"
#include "base/gz_stream.h"
#include "game/game.h"
#include "render/resourcemanager.h"
#include "support/map_cells.h"
#include "support/map_fixture.h"
#include "support/map_test_fixture.h"
#include "support/map_writer.h"
#include "support/sample_maps.h"
#include "support/temp_home.h"

namespace {

class MapSaveTest : public MapReadTest {
 protected:
  // The base fixture comes first, as the load relies on it. A fatal failure here keeps GoogleTest
  // from running the test body.
  void SetUp() override {
    MapReadTest::SetUp();
    ASSERT_EQ(LoadFixture("allkinds"), 0) << error_;
  }

  // The map's saved form, as the bytes inside the gzip stream.
  std::string Save(const type_map& map) {
    std::string path = home_.root() + "/map.gz";
    gzFile out = gzopen(path.c_str(), "wb1");
    GzWriter writer(out, path);
    int result = map.WriteSave(writer, static_cast<int32_t>(map.size), map.twoLevels != 0);
    // Closing writes out what zlib still holds back, so it must come before the file is opened for
    // reading.
    gzclose(out);
    EXPECT_EQ(result, 0) << writer.Error();
    gzFile in = gzopen(path.c_str(), "rb");
    std::string bytes;
    char chunk[65536];
    int n;
    while ((n = gzread(in, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
    gzclose(in);
    return bytes;
  }
  // The caller tells ReadSave the size and whether there are two levels; 36 and true are those of
  // the fixture map, 36 * 36 * 2 = 2592 cells.
  static int ReadInto(GzReader& in) { return gpGame->map.ReadSave(in, 36, true); }

  TempHome home_;
};

}  // namespace

TEST_F(MapSaveTest, SavingAndLoadingReproducesTheMap) {
  const type_map original = game->map;
  std::string bytes = Save(original);
  // Emptied first, so that whatever the checks below find must have come from the bytes.
  game->map = type_map{};
  std::string error;
  ASSERT_EQ(ReadBytesWith(bytes, ReadInto, &error), 0) << error;
  const type_map& read = game->map;
  ASSERT_TRUE(SameCells(original.cells, read.cells));
  ASSERT_EQ(read.templates.size(), original.templates.size());
  for (size_t i = 0; i < read.templates.size(); ++i) {
    const type_map_template& a = original.templates[i];
    const type_map_template& b = read.templates[i];
    EXPECT_EQ(a.defName, b.defName);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.maskFileFirst, b.maskFileFirst);
    EXPECT_EQ(a.passability, b.passability);
    EXPECT_EQ(a.maskFileSecond, b.maskFileSecond);
    EXPECT_EQ(a.action, b.action);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.subtype, b.subtype);
    EXPECT_EQ(a.flat, b.flat);
  }
  ASSERT_EQ(read.objects.size(), original.objects.size());
  for (size_t i = 0; i < read.objects.size(); ++i) {
    EXPECT_EQ(read.objects[i].x, original.objects[i].x);
    EXPECT_EQ(read.objects[i].level, original.objects[i].level);
    EXPECT_EQ(read.objects[i].templateIndex, original.objects[i].templateIndex);
    EXPECT_EQ(read.objects[i].objectData, 0) << "data words live in the cells";
  }
  ASSERT_EQ(read.events.size(), 2u);
  EXPECT_EQ(read.events[1].guarded.message, original.events[1].guarded.message);
  EXPECT_EQ(read.events[1].secondarySkills, original.events[1].secondarySkills);
  EXPECT_EQ(read.events[0].creatureKinds[0], 10);
  EXPECT_EQ(read.events[0].creatureCounts[0], 5);
  EXPECT_EQ(read.events[0].creatureKinds[1], -1);
  ASSERT_EQ(read.guardedMessages.size(), 3u);
  EXPECT_EQ(read.guardedMessages[0].guardKinds[0], 12);
  EXPECT_EQ(read.guardedMessages[0].guardCounts[0], 30);
  ASSERT_EQ(read.monsterMessages.size(), 1u);
  EXPECT_EQ(read.monsterMessages[0].artifact, 7);
  ASSERT_EQ(read.quests.size(), 1u);
  EXPECT_EQ(read.quests[0].messageNumber, original.quests[0].messageNumber);
  EXPECT_EQ(read.quests[0].rewardAmount, 1500);
  ASSERT_EQ(read.timedEvents.size(), 1u);
  EXPECT_EQ(read.timedEvents[0].firstDay, 3) << "the stored day, not the file's";
  ASSERT_EQ(read.townEvents.size(), 1u);
  EXPECT_EQ(read.townEvents[0].town, 1);
  EXPECT_EQ(read.townEvents[0].buildings, 0x5u);
  EXPECT_EQ(read.townEvents[0].creatures[1], 2);

  // Catches a saved field that the checks above do not name: if the read lost it, the second save
  // would differ.
  EXPECT_EQ(Save(read), bytes) << "a loaded map saves to the same bytes";
}

TEST_F(MapSaveTest, EveryTruncatedSaveFailsCleanly) {
  std::string bytes = Save(game->map);
  // Steps of 41 bytes until fewer than 300 are left, then every single length: with 1000 bytes n
  // goes 0, 41, ... 697, 738, then 739, 740 up to 999. The full length is left out, as that one
  // must load.
  for (size_t n = 0; n<bytes.size(); n += n + 300> bytes.size() ? 1 : 41) {
    ASSERT_EQ(ReadBytesWith(bytes.substr(0, n), ReadInto), -1) << n;
    // Whatever the cells read so far, the map keeps a cell for every place of its size.
    ASSERT_EQ(gpGame->map.cells.size(), size_t{36} * 36 * 2) << n;
  }
}

TEST_F(MapSaveTest, ValuesTheMapCannotHoldAreRefused) {
  struct Case {
    const char* name;
    std::function<void(type_map&)> change;
    // A piece of the expected error text. Checking it as well as the -1 shows that the changed
    // value caused the refusal.
    const char* reason;
  };
  const Case cases[] = {
      {"a cell naming an object that is not there", [](type_map& m) { m.cells[5].objectIndex = 3000; },
       "cell object index 3000"},
      {"a covering entry of an object that is not there",
       [](type_map& m) {
         // An entry holds the object's index, the place in its template and the depth. The place
         // has the row in the high four bits and the column in the low four: 0x60 below is row 6,
         // column 0, and 0x08 is row 0, column 8.
         m.cells[0].covering.push_back({900, 0, 1});
       },
       "covering object 900"},
      {"a covering entry below the template's rows",
       [](type_map& m) {
         m.cells[0].covering.push_back({0, 0x60, 1});
       },
       "covering row 6"},
      {"a covering entry right of the template's columns",
       [](type_map& m) {
         m.cells[0].covering.push_back({0, 0x08, 1});
       },
       "covering column 8"},
      {"a cell naming object -2", [](type_map& m) { m.cells[5].objectIndex = -2; }, "cell object index -2"},
      {"terrain 12", [](type_map& m) { m.cells[7].terrainType = 12; }, "terrain type 12"},
      {"a cell of kind 170", [](type_map& m) { m.cells[7].objectKind = 170; }, "cell object kind 170"},
      {"a template nine cells wide", [](type_map& m) { m.templates[3].width = 9; }, "template width 9"},
      {"a template of kind 165", [](type_map& m) { m.templates[3].kind = 165; }, "template kind 165"},
      {"a quest's message number 48", [](type_map& m) { m.quests[0].messageNumber = 48; },
       "message number 48"},
      {"an event's artifact beyond the table", [](type_map& m) { m.events[1].artifacts[0] = 127; },
       "artifact 127"},
      {"a town event of town 200", [](type_map& m) { m.townEvents[0].town = 200; }, "event town 200"},
  };
  const type_map original = game->map;
  for (const Case& c : cases) {
    // Each case changes a fresh copy, so one bad value cannot hide the next.
    type_map changed = original;
    c.change(changed);
    std::string error;
    // Save expects the writer to succeed on the changed map too: the refusal is the reader's work.
    EXPECT_EQ(ReadBytesWith(Save(changed), ReadInto, &error), -1) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  // Here the bytes are good and it is the size given by the caller that is refused.
  EXPECT_EQ(ReadBytesWith(
                Save(original), [](GzReader& in) { return gpGame->map.ReadSave(in, 0, false); }, &error),
            -1);
  EXPECT_NE(error.find("map size 0"), std::string::npos) << error;
}
