// The start-up loaders over the sample data set's text tables, read through the resource manager.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "adventure/objecttexts.h"
#include "adventure/visitrecords.h"
#include "combat/battleheroes.h"
#include "combat/combatoptions.h"
#include "combat/combatwindow.h"
#include "combat/siegewalls.h"
#include "combat/spellbook.h"
#include "frontend/scenariotexts.h"
#include "frontend/systemoptions.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/herotables.h"
#include "game/mapobjects.h"
#include "game/movement.h"
#include "game/texttables.h"
#include "render/resourcemanager.h"
#include "render/vorlix_namesets.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "support/lod_writer.h"
#include "support/picture_checks.h"
#include "support/rule_tables_guard.h"
#include "support/sample_tables.h"
#include "support/sample_words.h"
#include "support/shell_fixture.h"

namespace {

// Changes only the letters a to z. vorlix_locTextNames is searched with upper-case names, while
// the sample tables use lower case.
std::string Upper(std::string name) {
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return name;
}

// The text without its last line.
std::string WithoutLastLine(const std::string& table) {
  // Expects a text that ends in a line break. The search starts before that final break and so
  // finds the one in front of it: for "a\r\nb\r\n", six characters long, it starts at 3, finds 1
  // and keeps "a\r\n".
  size_t end = table.rfind("\r\n", table.size() - 3);
  // No earlier break means a single line, and nothing is left without it.
  return end == std::string::npos ? std::string() : table.substr(0, end + 2);
}

// Holds the text tables as plain data that a test can change. A change reaches the loaders only
// after OpenArchives has written and opened the archives again and Load has run; the loaded tables
// themselves are globals.
class TableLoaders : public ShellTest {
 protected:
  // The localized name sets are filled here because WriteArchives uses them to choose an archive
  // for each table.
  void SetUp() override {
    ShellTest::SetUp();
    ResourceManager::ResetForTests();
    vorlix_initLocalizedNameSets();
    tables = SampleTextTables();
  }
  // The bitmap archives of the data folder and of the English folder with the given tables, each where
  // the resource manager looks for it, and sprite archives with one entry each.
  void WriteArchives() {
    // The marker entries keep both bitmap archives from being empty, whichever tables a test
    // removes.
    std::vector<LodFixtureEntry> data = {{"marker.txt", "data\r\n", 2, false}};
    std::vector<LodFixtureEntry> language = {{"marker.txt", "language\r\n", 2, false}};
    // A table whose name is in the localized set goes to the language archive, any other to the
    // data archive. In the wrong archive it would not be where the resource manager looks.
    for (const SampleTextTable& t : tables) {
      (vorlix_locTextNames.count(Upper(t.name)) ? language : data).push_back({t.name, t.bytes, 2, true});
    }
    home.WriteFile("data/z8bitmap.lod", BuildLodArchive(data));
    home.WriteFile("data/LOC/EN/z8bitmap.lod", BuildLodArchive(language));
    home.WriteFile("data/z8sprite.lod", BuildLodArchive({{"a.def", "x", 71, false}}));
    home.WriteFile("data/LOC/EN/z8sprite.lod", BuildLodArchive({{"b.def", "y", 71, false}}));
  }
  // The reset drops archives opened earlier in the same test, so the new contents are read, and
  // the language folder is set before Init, which opens the archives. A failed assertion here ends
  // only this helper and not the calling test.
  void OpenArchives() {
    ResourceManager::ResetForTests();
    WriteArchives();
    ResourceManager::SetLocFolder("data/LOC/EN/");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ResourceManager::Init());
    testing::internal::GetCapturedStdout();
  }
  // LoadTextTables with the console and the error stream kept out of the test's output.
  bool Load() {
    // Returns the loader's own result. What was written to standard error stays in missingMessage,
    // since a missing resource is reported there as well as in LastTableError.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool ok = LoadTextTables();
    testing::internal::GetCapturedStdout();
    missingMessage = testing::internal::GetCapturedStderr();
    return ok;
  }

  // The loaded tables go when the test does.
  ScopedRuleTables rules_;
  // Starts as the complete sample set in each test. Tables that a test adds go to the end, where
  // tables.back() finds them again.
  std::vector<SampleTextTable> tables;
  std::string missingMessage;
};

}  // namespace

TEST_F(TableLoaders, TheSampleDataSetFillsEveryTable) {
  OpenArchives();
  ASSERT_TRUE(Load()) << LastTableError();
  // Every record and text of the tables is there, and texts kept from the tables stay readable.
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
    // Names are checked for presence and hit points for being positive, as a row that was skipped
    // would leave the name null or the points at 0.
    EXPECT_NE(gCreatureTable[kind].singularName.get(), nullptr) << kind;
    EXPECT_NE(gCreatureTable[kind].pluralName.get(), nullptr) << kind;
    EXPECT_GT(gCreatureTable[kind].hitPoints, 0) << kind;
  }
  for (int id = 0; id < ARTIFACT_COUNT; ++id) EXPECT_NE(gArtifactTable[id].name.get(), nullptr) << id;
  for (int s = 0; s < ARTIFACT_SLOT_COUNT; ++s) EXPECT_NE(gArtifactSlotNames[s].get(), nullptr) << s;
  for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) EXPECT_NE(gSecondarySkillTable[s].name.get(), nullptr) << s;
  for (int b = 0; b < CREATURE_BANK_COUNT; ++b) EXPECT_NE(gCreatureBankTable[b].name.get(), nullptr) << b;
  EXPECT_GT(gMovementBySpeed[20], 0);
  EXPECT_GT(gMovementConstants.seaBase[0], 0);
  // Only the first text of each array is looked at: it must exist and not be empty.
  for (const char* const* array : {gTerrainNames, gMineNames, gPlayerColorNames, gResourceNames,
                                   gMineEventTexts, gCastleInfoTexts, gTavernInfoTexts, gCreditsTexts}) {
    EXPECT_NE(array[0], nullptr);
    EXPECT_GT(strlen(array[0]), 0u);
  }
  EXPECT_STRNE(ArrayText(195), "");
  EXPECT_STRNE(HelpText(566).rightClick, "");
  EXPECT_NE(gTownNames[7][15], nullptr);
  EXPECT_NE(gCampaignHighScoreTexts[1][10][3], nullptr);
  EXPECT_NE(gHeroBiographies[129], nullptr);
  EXPECT_NE(gCampaignButtonTexts[66], nullptr);
  EXPECT_NE(gSpecialBuildingDescriptions[8][10], nullptr);
  EXPECT_NE(gDwellingNames[8][13], nullptr);
  EXPECT_NE(gPrimarySkillNames[6], nullptr);
  EXPECT_STREQ(gVictoryTexts[0], "Defeat all enemies") << "line 0: the standard victory";
  // Indexed from the end of the array, so the check covers the last line that the loader must
  // read.
  EXPECT_STREQ(gVictoryTexts[VICTORY_TEXT_COUNT - 1], "Transport a specific artifact");
  EXPECT_STREQ(gLossTexts[LOSS_TEXT_COUNT - 1], "Time expires");
  EXPECT_STREQ(gTurnDurationTexts[10], "Unlimited") << "turn duration 10: no limit";
  // The visit texts: every advevent row the visits read, the pick-up text of the last artifact, and the
  // sign texts by column modulo 25.
  EXPECT_EQ(AdventureEventText(ADVENTURE_EVENT_ROWS - 1), SampleAdventureEventLines().back());
  // The last index belongs to artifact 126, so the texts are stored by artifact id from 0.
  EXPECT_STREQ(ArtifactEventText(ARTIFACT_EVENT_TEXTS - 1), "You pick up artifact 126");
  EXPECT_STREQ(RandomSignText(24), "The sign reads: way 24");
  // 49 modulo 25 is 24, so this is the same text as index 24, and 50 starts again at 0. Indexes
  // beyond the table are therefore valid.
  EXPECT_STREQ(RandomSignText(49), "The sign reads: way 24");
  EXPECT_STREQ(RandomSignText(50), "The sign reads: way 0");
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    for (const char* text : gHeroSpecialtyTable[hero].texts)
      EXPECT_GT(strlen(text), 0u) << "HeroSpec.txt stays loaded";
  }
}

// The help rows the battle's windows and the system options read, by the widgets each window makes and
// the window's own mapping from a widget to its row: each is worded, never a numbered stand-in.
TEST_F(TableLoaders, TheSampleDataSetWordsTheHelpOfTheBattleWindowsAndTheSystemOptions) {
  OpenArchives();
  ASSERT_TRUE(Load()) << LastTableError();
  // entry turns a widget id into a row counted from firstRow, or into a negative number when the
  // widget has no help.
  struct Window {
    const char* name;
    std::vector<int32_t> ids;
    int (*entry)(int32_t);
    int firstRow;
  };
  // Expands ranges that include both ends; a single id is written as a range with equal ends.
  auto ids = [](std::initializer_list<std::pair<int32_t, int32_t>> ranges) {
    std::vector<int32_t> all;
    for (const auto& [first, last] : ranges)
      for (int32_t id = first; id <= last; ++id) all.push_back(id);
    return all;
  };
  const Window windows[] = {
      {"battle bar",
       ids({{COMBAT_ID_SURRENDER, COMBAT_ID_DEFEND},
            {COMBAT_ID_NEXT_PLACEMENT, COMBAT_ID_NEXT_PLACEMENT},
            {COMBAT_ID_END_TACTICS, COMBAT_ID_END_TACTICS}}),
       TCombatWindow::GetBarHelpIndex, COMBAT_BAR_HELP_ROW},
      {"battle options",
       ids({{COMBAT_OPT_DEFAULTS, COMBAT_OPT_SOUND_FIRST + COMBAT_VOLUME_LEVELS - 1},
            {COMBAT_OPT_AUTO_FIRST, COMBAT_OPT_SPELLBOOK},
            {COMBAT_OPT_CLOSE, COMBAT_OPT_CLOSE}}),
       CombatOptionsHelpEntry, COMBAT_OPTIONS_HELP_ROW},
      {"spellbook",
       ids({{SPELLBOOK_ID_BACKGROUND, SPELLBOOK_ID_STATUS}, {SPELLBOOK_ID_CLOSE, SPELLBOOK_ID_CLOSE}}),
       [](int32_t id) { return SpellbookHelpIndex(id); }, SPELLBOOK_HELP_FIRST_ROW},
      {"system options",
       ids({{SYSTEM_OPTION_LOAD, SYSTEM_OPTION_MAIN_MENU},
            {SYSTEM_OPTION_RETURN, SYSTEM_OPTION_RETURN},
            {SYSTEM_OPTION_MUSIC_FIRST, SYSTEM_OPTION_SOUND_FIRST + SYSTEM_OPTION_VOLUME_LEVELS - 1},
            {SYSTEM_OPTION_OWN_SPEED_FIRST, SYSTEM_OPTION_SPELLBOOK}}),
       SystemOptionsHelpEntry, SYSTEM_OPTIONS_HELP_ROW},
  };
  for (const Window& window : windows) {
    int read = 0;
    for (const int32_t id : window.ids) {
      const int entry = window.entry(id);
      // The ranges may cover ids without help, and these are passed over.
      if (entry < 0) continue;
      ++read;
      // The window's mapping is relative, so the row in the help table is firstRow plus the entry.
      const type_help_text help = HelpText(window.firstRow + entry);
      for (const char* text : {help.status, help.rightClick}) {
        EXPECT_STRNE(text, "") << window.name << " widget " << id;
        EXPECT_THAT(FindStandIns(text), testing::IsEmpty())
            << window.name << " widget " << id << ": " << text;
      }
    }
    // Guards against a mapping that answers negative for each id, in which case the loop would
    // have checked nothing and still passed.
    EXPECT_GT(read, 0) << window.name;
  }
}

TEST_F(TableLoaders, TheSampleDataSetKeepsTheRulesInvariants) {
  OpenArchives();
  ASSERT_TRUE(Load()) << LastTableError();
  for (int c = 0; c < HERO_CLASS_COUNT; ++c) {
    // Both sets of chances must add up to 100, once for low and once for high levels.
    int low = 0, high = 0;
    for (int i = 0; i < 4; ++i) {
      low += gHeroClassTable[c].lowLevelChances[i];
      high += gHeroClassTable[c].highLevelChances[i];
    }
    EXPECT_EQ(low, 100) << c;
    EXPECT_EQ(high, 100) << c;
    // Classes come in pairs by faction: classes 6 and 7 both give 3.
    EXPECT_EQ(gHeroClassTable[c].faction, c / 2);
  }
  std::map<int, int> kinds;
  int gold = 0;
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    const type_hero_specialty& s = gHeroSpecialtyTable[hero];
    ++kinds[s.kind];
    // Adds 1 for a resource specialty in gold and 0 otherwise.
    gold += s.kind == SPECIALTY_RESOURCE && s.subject == RESOURCE_GOLD;
  }
  // Every hero is counted once, so the four numbers add up to the hero count: 37 + 52 + 11 + 28 =
  // 128. A kind outside 0 to 3 would show as an extra key.
  EXPECT_EQ(kinds, (std::map<int, int>{{0, 37}, {1, 52}, {2, 11}, {3, 28}}));
  EXPECT_EQ(gold, 7);
  for (int hero = 0; hero < HERO_TRAITS_COUNT; ++hero) {
    const type_hero_traits& t = gHeroTraitsTable[hero];
    // Eight heroes share a class, so hero 17 has class 2. The rows after the playable heroes have
    // class 0.
    EXPECT_EQ(t.heroClass, hero < HERO_COUNT ? hero / 8 : 0);
    // The two fields must agree in both directions: a spell book comes with a starting spell, and
    // no book means -1.
    EXPECT_EQ(t.hasSpellBook == 1, t.startSpell != -1) << hero;
    // The whole name has to match: the prefix, three digits, two characters of any kind and the
    // extension.
    EXPECT_THAT(t.smallPortrait.c_str(), testing::MatchesRegex("HPS[0-9][0-9][0-9]..\\.PCX"));
    EXPECT_THAT(t.largePortrait.c_str(), testing::MatchesRegex("HPL[0-9][0-9][0-9]..\\.PCX"));
  }
  for (int b = 0; b < CREATURE_BANK_COUNT; ++b) {
    int sum = 0;
    // Up to 100 is allowed for the three variants together, not exactly 100 as with the hero
    // classes.
    for (int v = 0; v < 3; ++v) sum += gCreatureBankTable[b].variants[v].chance;
    EXPECT_LE(sum, 100) << b;
  }
  for (const char* colour : gPlayerColorNames) EXPECT_TRUE(colour[0] >= 'A' && colour[0] <= 'Z') << colour;
  // The fixed creature flags whatever the data set says; shooters exist to be arranged.
  EXPECT_EQ(gCreatureTable[64].flags, 0x160404u);
  EXPECT_EQ(gCreatureTable[119].flags, 0x31445u);
}

TEST_F(TableLoaders, TheProgramsOwnTablesServeUnlessTheDataSetHasTheFile) {
  // A data set without crflags.txt, hofixed.txt and hsfixed.txt, as a real one is, loads whole.
  for (const SampleTextTable& t : tables)
    for (const char* own : {CREATURE_FLAGS_TABLE, HERO_FIXED_TABLE, SPECIALTY_FIXED_TABLE}) ASSERT_NE(t.name, own);
  OpenArchives();
  ASSERT_TRUE(Load()) << LastTableError();
  EXPECT_EQ(missingMessage, "") << "no table is missing";
  // Finds the first creature kind without fixed flags. For a kind with fixed flags the file's
  // value would not show, so the override can only be tested on such a one.
  int plain = 0;
  while (HasFixedCreatureFlags(plain)) ++plain;
  // Copied now, because the next load replaces the table.
  const uint32_t builtIn = gCreatureTable[plain].flags;
  EXPECT_EQ(gHeroSpecialtyTable[0].kind, SPECIALTY_SKILL);
  EXPECT_EQ(gHeroTraitsTable[1].sex, 1);

  // A file of the same name in the data set overrides the built-in values.
  std::string flags = "heading\r\nKind\tFlags\r\n";
  // Two heading lines and then one row per kind. The row for this creature has one bit of the
  // built-in value flipped, so it differs from the built-in value whatever that is; the others are
  // 0.
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind)
    flags += std::to_string(kind) + "\t" + std::to_string(kind == plain ? builtIn ^ 0x8000u : 0) + "\r\n";
  // Added last on purpose: the broken version below is made through tables.back().
  tables.push_back({CREATURE_FLAGS_TABLE, flags});
  OpenArchives();
  ASSERT_TRUE(Load()) << LastTableError();
  EXPECT_EQ(gCreatureTable[plain].flags, builtIn ^ 0x8000u);
  // A broken one fails the load like any table: the data set's file is what counts once it is there.
  tables.back().bytes = "heading\r\n";
  OpenArchives();
  // With only a heading left the load must fail. Falling back to the built-in values would hide a
  // damaged data set.
  EXPECT_FALSE(Load());
  EXPECT_THAT(LastTableError(), testing::StartsWith("Text table crflags.txt: "));
}

TEST_F(TableLoaders, AMissingOrShortTableFailsTheLoadNamingIt) {
  // The complete set is kept aside, because each round removes or shortens one table and must
  // start from a whole set.
  const std::vector<SampleTextTable> all = tables;
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string name = all[i].name;
    tables = all;
    tables.erase(tables.begin() + static_cast<long>(i));
    OpenArchives();
    EXPECT_FALSE(Load()) << name;
    // Compared in full, so the load has to stop at the removed table and not at one that comes
    // after it.
    EXPECT_EQ(LastTableError(), "Text table " + name + " is missing.");
    EXPECT_THAT(missingMessage, testing::HasSubstr("could not find the 'text' resource '" + name + "'"));

    // Every sample table holds just the lines or rows that its loader reads. The dialog texts and the
    // general text table kept whole are the exception: a short table leaves the missing texts empty
    // (tests/shell/herowindow_test.cpp, tests/shell/maindriver_test.cpp).
    if (name == "jktext.txt" || name == "genrltxt.txt") continue;
    tables = all;
    // One line less than the loader needs is the smallest shortage there is, so a row count
    // checked too loosely is noticed.
    tables[i].bytes = WithoutLastLine(tables[i].bytes);
    OpenArchives();
    EXPECT_FALSE(Load()) << name;
    // Only the start is compared, since what follows the table's name depends on its loader.
    EXPECT_THAT(LastTableError(), testing::StartsWith("Text table " + name + ": ")) << name;
  }
}

TEST_F(TableLoaders, TheDwellingNamesAndExtraInformationOfTheMap) {
  OpenArchives();
  ASSERT_TRUE(Load()) << LastTableError();
  // Each dwelling is named after the creature it houses.
  EXPECT_EQ(CreatureGeneratorName(0), "Lodge of the " + SampleCreatureName(kDwellingCreatures[0], true));
  EXPECT_EQ(CreatureGeneratorName(58), "Lodge of the " + SampleCreatureName(kDwellingCreatures[58], true));
  // One past the last dwelling gives an empty text and not a null pointer, so callers can use the
  // result directly; the same goes for the other out-of-range lookups here.
  EXPECT_STREQ(CreatureGeneratorName(59), "");
  EXPECT_STREQ(FourCreatureGeneratorName(1), "Hall of the Elements");
  EXPECT_STREQ(FourCreatureGeneratorName(2), "");
  EXPECT_STREQ(ExtraInfoText(27), "(visited by an ally: remark 27");
  EXPECT_STREQ(ExtraInfoText(-1), "");

  // The four-creature names missing: the resource manager's own message, naming the archive.
  const std::vector<SampleTextTable> all = tables;
  tables.erase(std::find_if(tables.begin(), tables.end(),
                            [](const SampleTextTable& t) { return t.name == "crgen4.txt"; }));
  // The names loaded above are still held in memory and would answer the lookups below, so they
  // are dropped first.
  ClearObjectTextsForTests();
  OpenArchives();
  EXPECT_FALSE(LoadCreatureGeneratorNames());
  // The second call shows that a failure is not remembered as done: the loader looks for the table
  // again and prints its message again, this time into the capture.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(LoadCreatureGeneratorNames());
  const std::string message = testing::internal::GetCapturedStderr();
  // The whole output has to match, so a second message or other text on standard error also fails
  // the test.
  EXPECT_THAT(message,
              testing::MatchesRegex("Message: ResourceManager::GetResource could not find the 'text' "
                                    "resource 'crgen4.txt' in the file '.*z8bitmap.lod'.\n"));
  EXPECT_STREQ(CreatureGeneratorName(0), "") << "nothing is kept from a failed load";
  tables = all;
}

// Each town kind's pieces come from their own section; a short table leaves the pieces as they were.
TEST_F(TableLoaders, TheSiegeWallsAreReadByTownKindAndPiece) {
  OpenArchives();
  ASSERT_TRUE(Load()) << LastTableError();
  EXPECT_STREQ(gSiegePieces[7][SIEGE_PIECE_TOWER_2_COVER].name.get(), "Upper Cover");
  EXPECT_EQ(gSiegePieces[7][12].hitPoints, 3);
  EXPECT_EQ(gSiegePieces[0][SIEGE_PIECE_GATE_ARCH].hitPoints, 2);

  // A table of the program's own layout with a value per kind and piece: row 3 + 20 k + p.
  SpreadsheetRows rows(SIEGE_WALLS_MIN_ROWS);
  // Stands for the unused first cell. Rows hold pointers into strings owned by the test.
  std::string empty;
  std::vector<std::string> cells;
  cells.reserve(SIEGE_WALLS_MIN_ROWS * 3);
  for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind) {
    for (int piece = 0; piece < SIEGE_PIECES; ++piece) {
      cells.push_back("name " + std::to_string(kind) + "/" + std::to_string(piece));
      // The value names its place: kind 3, piece 9 gives 309. With fewer than 100 pieces no two
      // places share a value, so swapped kinds or pieces are noticed.
      cells.push_back(std::to_string(kind * 100 + piece));
    }
  }
  // Pointers are taken only now that every cell has been added, because a growing vector could
  // move its strings and leave the rows pointing to old memory. The index follows the same order
  // of kinds and pieces as the filling above.
  size_t c = 0;
  for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind) {
    for (int piece = 0; piece < SIEGE_PIECES; ++piece) {
      // For kind 3 and piece 9 this is row 3 + 60 + 9 = 72. Rows between the sections stay empty.
      SpreadsheetRow& row = rows[static_cast<size_t>(GetSiegeWallsRow(kind, piece))];
      row = {empty.data(), cells[c].data(), cells[c + 1].data()};
      c += 2;
    }
  }
  ASSERT_TRUE(FillSiegeWalls(rows));
  for (int kind : {0, 3, 7}) {
    for (int piece : {0, 9, 17}) {
      EXPECT_EQ(gSiegePieces[kind][piece].hitPoints, kind * 100 + piece);
      EXPECT_EQ(std::string(gSiegePieces[kind][piece].name.get()),
                "name " + std::to_string(kind) + "/" + std::to_string(piece));
    }
  }
  // One row below the minimum.
  rows.pop_back();
  // The table would put 204 here, so 55 survives only if the row count is checked before anything
  // is written.
  gSiegePieces[2][4].hitPoints = 55;
  EXPECT_FALSE(FillSiegeWalls(rows));
  EXPECT_EQ(gSiegePieces[2][4].hitPoints, 55) << "a short table changes nothing";
  // Loads the sample tables again, so the made-up values do not remain in gSiegePieces.
  OpenArchives();
  ASSERT_TRUE(Load()) << LastTableError();
}

TEST_F(TableLoaders, TheBattleHeroArtIsTheProgramsUnlessTheDataSetHasIt) {
  OpenArchives();
  ASSERT_TRUE(Load()) << LastTableError();
  EXPECT_STREQ(gBattleHeroArt[4][1].sprite, "CH04F.def");
  // Starts from the built-in text and changes one sprite name to another of the same length, nine
  // characters. The layout stays valid, and only the source of the table differs.
  std::string own = BuiltInBattleHeroTable();
  own.replace(own.find("CH04F.def"), 9, "XY04F.def");
  tables.push_back({BATTLE_HERO_TABLE, own});
  OpenArchives();
  ASSERT_TRUE(Load()) << LastTableError();
  EXPECT_STREQ(gBattleHeroArt[4][1].sprite, "XY04F.def");
  // The shortened file must fail the load even though a complete built-in table exists.
  tables.back().bytes = WithoutLastLine(own);
  OpenArchives();
  EXPECT_FALSE(Load()) << "a data set's file must be whole";
  EXPECT_THAT(LastTableError(), testing::StartsWith("Text table cmheroes.txt: "));
}

TEST_F(TableLoaders, StartUpEndsOrderlyWhenATableIsShort) {
  WriteSampleDataHere();
  WriteConfig("LANGUAGE=0\n");
  // Only the creature table is cut, so the start-up has a single reason to stop.
  for (SampleTextTable& t : tables) {
    if (t.name == "crtraits.txt") t.bytes = WithoutLastLine(t.bytes);
  }
  // Only written, not opened: the program started below opens the archives itself. This comes
  // after the sample data is in place, so the shortened table is the one on disk.
  WriteArchives();
  // Runs in the child process of EXPECT_EXIT, so neither the exit nor the changed output affects
  // the other tests.
  auto run = [] {
    // EXPECT_EXIT compares only standard error. Standard output is sent there too, so messages
    // from both can be matched.
    dup2(2, 1);
    std::vector<std::string> args = {"ardentfall", "--forceANGLE"};
    // Points into the strings of args, which must not change while the program runs.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // If ProgramMain returned, the exit code would be its result plus 100. The expected code 1 can
    // therefore only come from an exit inside the program.
    exit(ProgramMain(static_cast<int>(args.size()), argv.data()) + 100);
  };
  // The counts in the message follow from the one missing line: 150 rows where 151 are needed.
  // Both the table error and the general failure message must appear.
  EXPECT_EXIT(run(), testing::ExitedWithCode(1),
              testing::AllOf(testing::HasSubstr("Text table crtraits.txt: 150 rows, at least 151 needed.\n"),
                             testing::HasSubstr("Message: Initialization failed!\n")));
}
