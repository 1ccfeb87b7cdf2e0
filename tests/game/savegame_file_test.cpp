// Saved games as files: their names and folders, a save that cannot be written keeping the old file, a
// load from a file, and the carry-over of a completed campaign scenario.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/files.h"
#include "game/gamepaths.h"
#include "game/savegame.h"
#include "support/file_faults.h"
#include "support/map_fixture.h"
#include "support/saved_game_test.h"
#include "support/temp_home.h"

namespace fs = std::filesystem;

namespace {

std::string Games(const std::string& name) {
  return PrefFilePath(JoinPath("games", name));
}

size_t FilesIn(const std::string& folder) {
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file();
  return files;
}

}  // namespace

class SavedGameFileTest : public SavedGameTest {
 protected:
  void SetUp() override {
    SavedGameTest::SetUp();
    home_ = std::make_unique<TempHome>();
    ASSERT_TRUE(MakeDirectories(PrefFilePath("games")));
    gRecorder.texts[10] = "Cannot save %s";
    gRecorder.texts[77] = "AutoSave";
    gRecorder.texts[109] = "LastTurn";
  }
  void TearDown() override {
    home_.reset();
    SavedGameTest::TearDown();
  }
  // The message boxes shown, by their texts.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const RecordedCall& call : gRecorder.Named("showNormalDialog")) texts.push_back(call.text);
    return texts;
  }

  std::unique_ptr<TempHome> home_;
};

// The file name takes the extension of the game; the games folder's saves under the player's name
// name the game, the reserved names and the pref folder's files do not.
TEST_F(SavedGameFileTest, NamesAndFolders) {
  Build();
  struct Case {
    const char* name;
    bool addExtension;
    bool inPref;
    int campaign;
    uint8_t tutorial;
    int humans;
    std::string path;
    const char* saveName;
  } cases[] = {
      {"Quest.old", true, false, 0, 0, 2, Games("Quest.gm2"), "Quest.old"},
      {"Quest.old", true, false, 1, 0, 2, Games("Quest.cgm"), "Quest.old"},
      {"Tour", true, false, 0, 1, 1, Games("Tour.tgm"), "Tour"},
      {"Plain.sav", false, false, 0, 0, 3, Games("Plain.sav"), "Plain.sav"},
      {"autosave", true, false, 0, 0, 1, Games("autosave.gm1"), "Every list"},
      {"LASTTURN2", true, false, 0, 0, 4, Games("LASTTURN2.gm4"), "Every list"},
      {"rmtq7zsc.bin", false, true, 0, 0, 2, PrefFilePath("rmtq7zsc.bin"), "Every list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    strcpy(game->saveName, "Every list");
    gInCampaign = c.campaign;
    game->tutorial = c.tutorial;
    gHumanPlayerCount = c.humans;
    gRecorder.calls.clear();
    ASSERT_TRUE(game->SaveGame(c.name, c.addExtension, false, true, c.inPref));
    EXPECT_TRUE(FileExists(c.path));
    EXPECT_STREQ(game->saveName, c.saveName);
    EXPECT_EQ(gRecorder.Named("putSelectedHeroOnMap").size(), 1u) << "a held hero goes back first";
    EXPECT_TRUE(Boxes().empty());
  }
  gRecorder.calls.clear();
  ASSERT_TRUE(game->SaveGame("Kept", true, true, false, false));
  EXPECT_TRUE(gRecorder.Named("putSelectedHeroOnMap").empty()) << "the held hero is kept";
}

// A name typed by the player never leads out of the saved-games folder: such a save fails with its
// message and writes nothing, such a load reads nothing.
TEST_F(SavedGameFileTest, NamesThatArePathsAreRefused) {
  Build();
  strcpy(game->saveName, "Every list");
  for (const char* name : {"../escape", "sub/dir", "..", "", "back\\slash"}) {
    SCOPED_TRACE(name);
    gRecorder.calls.clear();
    EXPECT_FALSE(game->SaveGame(name, false, false, true, false));
    EXPECT_EQ(Boxes(), std::vector<std::string>{std::string("Cannot save ") + name + "\n\n\"" + name +
                                                "\" is not a file name of the saved-games folder."});
    EXPECT_STREQ(game->saveName, "Every list");
    std::string error;
    EXPECT_EQ(game->LoadGame(name, &error), 0);
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(FilesIn(PrefFilePath("games")), 0u);
  EXPECT_EQ(FilesIn(PrefFilePath("")), 0u);
}

// Saved, loaded and saved again: the same file. Names beginning with "rmt", in any case, are read from
// the pref folder, others from the games folder.
TEST_F(SavedGameFileTest, LoadedFromItsFolderAndSavedAgainTheSame) {
  Build();
  gHumanPlayerCount = 2;
  ASSERT_TRUE(game->SaveGame("Round", true, true, true, false));
  const unsigned long crc = FileCrc(Games("Round.gm2"));
  ASSERT_TRUE(game->SaveGame("RmTround", false, true, true, true));
  ASSERT_TRUE(fs::copy_file(Games("Round.gm2"), Games("rmtGames")));
  struct Case {
    const char* name;
    int loaded;
  } cases[] = {{"RmTround", 1}, {"rmtGames", 0}, {"Round.gm2", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshGame();
    std::string error;
    ASSERT_EQ(game->LoadGame(c.name, &error), c.loaded) << error;
    EXPECT_EQ(game->header.name, c.loaded ? "Every list" : "");
  }
  // The seats are the session's; the saved ones stand in for it here.
  for (int p = 0; p < MAX_PLAYERS; ++p) game->players[p].humanSeat = gSavedHumanSeats[p] ? 1 : 0;
  ASSERT_TRUE(game->SaveGame("Round", true, true, true, false));
  EXPECT_EQ(FileCrc(Games("Round.gm2")), crc);
  std::string error;
  EXPECT_EQ(game->LoadGame("Missing.gm2", &error), 0);
  EXPECT_EQ(error, "cannot be opened (No such file or directory)");
}

// A save that cannot be written costs nothing: the old file keeps its bytes, no temporary file stays,
// the save name is as it was and the player is told, and why, also when the data's text names no file.
TEST_F(SavedGameFileTest, AFailedSaveKeepsTheOldFile) {
  Build();
  gHumanPlayerCount = 1;
  ASSERT_TRUE(game->SaveGame("Kept", true, true, true, false));
  const std::string path = Games("Kept.gm1");
  const unsigned long crc = FileCrc(path);
  ASSERT_NE(crc, 0u);
  game->players[1].resources[6] = 99999;  // what a new save would change
  strcpy(game->saveName, "Before");
  const std::string cannotCreate = "The file cannot be created (Permission denied).";
  const std::string notWhole = "The file could not be written whole (File too large); the old one is kept.";
  auto readOnlySave = [&] {
    chmod(PrefFilePath("games").c_str(), 0555);
    ScopedPermissionChecks checks;
    bool saved = game->SaveGame("Kept", true, true, true, false);
    chmod(PrefFilePath("games").c_str(), 0755);
    return saved;
  };
  struct Case {
    const char* name;
    const char* text;
    std::string box;
    std::function<bool()> save;
  } cases[] = {
      {"read-only folder", "Cannot save %s", "Cannot save Kept\n\n" + cannotCreate, readOnlySave},
      {"a text without the name", "The game was not saved.", "The game was not saved.\n\n" + cannotCreate,
       readOnlySave},
      {"a compressed save's write fails", "Cannot save %s", "Cannot save Kept\n\n" + notWhole,
       [&] {
         ScopedFileSizeLimit limit(1024);
         return game->SaveGame("Kept", true, true, true, false);
       }},
      {"a stored save's write fails", "Cannot save %s", "Cannot save Kept\n\n" + notWhole,
       [&] {
         ScopedFileSizeLimit limit(65536);
         return game->SaveGame("Kept", true, true, false, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gRecorder.calls.clear();
    gRecorder.texts[10] = c.text;
    EXPECT_FALSE(c.save());
    EXPECT_EQ(FileCrc(path), crc);
    EXPECT_EQ(FilesIn(PrefFilePath("games")), 1u) << "no temporary file is left";
    EXPECT_STREQ(game->saveName, "Before");
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
  }
  ASSERT_TRUE(game->SaveGame("Kept", true, true, true, false));
  EXPECT_NE(FileCrc(path), crc) << "a save that can be written replaces the file";
}

// The reason shown for a save that failed names a full disk as such.
TEST(SavedGameWriteFailure, AFullDiskSaysSo) {
  EXPECT_EQ(SavedGameWriteFailure(ENOSPC), "The disk is full; the old file is kept.");
  EXPECT_EQ(SavedGameWriteFailure(EDQUOT), "The disk is full; the old file is kept.");
  EXPECT_EQ(SavedGameWriteFailure(EIO), "The file could not be written whole (Input/output error); the old one is kept.");
  EXPECT_EQ(SavedGameWriteFailure(0), "The file could not be written whole; the old one is kept.");
}

// A file that opens but does not read leaves the running game as it was.
TEST_F(SavedGameFileTest, AFileThatDoesNotReadChangesNothing) {
  Build();
  ASSERT_TRUE(game->SaveGame("Whole", false, true, true, false));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(Games("Whole"), bytes));
  home_->WriteFile(JoinPath("Documents/Tavrune/Ardentfall - ZE Zaziziz/pref/games", "Cut"),
                   bytes.substr(0, bytes.size() / 2));
  ASSERT_TRUE(FileExists(Games("Cut")));
  const std::string before = Saved();
  const int32_t player = gCurrentPlayerIndex;
  game->players[4].resources[0] = 321;
  const std::string changed = Saved();
  std::string error;
  // Whether the file is missing or cut short, a load begins by clearing the game over.
  gGameOver = 1;
  EXPECT_EQ(game->LoadGame("Missing", &error), 0);
  EXPECT_EQ(gGameOver, 0) << "a missing file";
  gGameOver = 1;
  EXPECT_EQ(game->LoadGame("Cut", &error), 0);
  EXPECT_EQ(gGameOver, 0) << "a file cut short";
  EXPECT_NE(error.find("saved game"), std::string::npos) << error;
  ExpectSameBytes(Saved(), changed, "after a failed load");
  EXPECT_EQ(gCurrentPlayerIndex, player);
  EXPECT_EQ(game->LoadGame("Whole", &error), 1) << error;
  ExpectSameBytes(Saved(), before, "after the load");
}

// A completed campaign scenario carries the local player's strongest heroes (skills, then experience)
// into the block its rules name, and the artifact of its rules that the current player's heroes hold.
TEST_F(SavedGameFileTest, ACompletedScenarioCarriesItsStrongestHeroes) {
  Build({36, true, true});
  type_campaign_progress& campaign = game->campaign;
  campaign.currentCampaign = 3;
  campaign.currentScenario = 0;
  campaign.completed[3][0] = 1;
  type_campaign_scenario& rules = campaign.scenarios[3][0];
  rules.carryCount = 3;
  rules.endBlock = 1;
  rules.carryArtifacts[0] = 77;
  rules.carryArtifacts[1] = 55;
  rules.carryArtifactKeys[1] = 6;
  gLocalPlayerIndex = 2;
  // Player 2 owns heroes 16..23; make 20 the strongest, 17 and 18 equal in skill with 18 more
  // experienced, and 75 (never carried from this scenario) stronger than all of them.
  for (int h = 16; h < 24; ++h) {
    memset(game->heroes[h].skillLevel, 0, sizeof game->heroes[h].skillLevel);
    memset(game->heroes[h].skillSlot, 0, sizeof game->heroes[h].skillSlot);
    game->heroes[h].skillCount = 0;
    for (int8_t& skill : game->heroes[h].primarySkill) skill = 1;
    game->heroes[h].experience = 100;
  }
  game->heroes[20].primarySkill[0] = 9;
  game->heroes[17].AddSecondarySkill(4, 3);
  game->heroes[18].primarySkill[1] = 4;
  game->heroes[18].experience = 500;
  game->heroes[75].owner = 2;
  game->heroes[75].primarySkill[0] = 99;
  ASSERT_TRUE(game->heroes[21].AddArtifact({55, -1}));
  game->heroes[21].owner = 1;  // held by the current player's hero
  const uint32_t standing = game->heroes[20].Position();
  campaign.SetCarriedHero(0, 0, game->heroes[5]);
  campaign.carriedHeroCount[0] = 1;

  // A scenario not completed yet carries nothing over.
  campaign.completed[3][0] = 0;
  campaign.carriedHeroCount[1] = 0;
  campaign.carriedArtifact = -1;
  Saved();
  EXPECT_EQ(campaign.carriedHeroCount[1], 0);
  EXPECT_EQ(campaign.carriedArtifact, -1);
  campaign.completed[3][0] = 1;

  const std::string bytes = Saved();
  EXPECT_EQ(campaign.carriedHeroCount[1], 3);
  std::vector<int> carried;
  for (int slot = 0; slot < 3; ++slot) {
    type_hero hero;
    ASSERT_TRUE(campaign.GetCarriedHero(1, slot, hero));
    carried.push_back(hero.id);
    EXPECT_EQ(hero.onMap, 0) << "carried off the map";
  }
  EXPECT_EQ(carried, (std::vector<int>{20, 18, 17}));
  EXPECT_EQ(campaign.carriedHeroCount[0], 1) << "the other block is kept";
  EXPECT_EQ(campaign.carriedArtifact, 55);
  EXPECT_EQ(campaign.carriedArtifactKey, 6);
  EXPECT_EQ(game->heroes[20].Position(), standing);
  EXPECT_EQ(game->GetMapCell(standing)->objectKind, OBJECT_KIND_HERO) << "put back on the map";
  EXPECT_EQ(game->GetMapCell(standing)->objectData, 20);

  // The saved record is the carried one.
  const std::vector<type_save_section> sections = Sections(bytes);
  const type_save_section record = Section(sections, "campaign record");
  std::string saved;
  campaign.Serialize(saved);
  ExpectSameBytes(bytes.substr(record.offset, record.length), saved, "the campaign record");

  rules.endBlock = CARRIED_BLOCK_NONE;
  rules.carryArtifacts[1] = -1;
  Saved();
  EXPECT_EQ(campaign.carriedHeroCount[0], 0) << "block 3 empties both";
  EXPECT_EQ(campaign.carriedHeroCount[1], 0);
  EXPECT_EQ(campaign.carriedArtifact, -1) << "no carry artifact is held";
}
