/*
 * Exercises the resource manager against small archives that the fixture writes to disk, covering
 * the opening of archives, the shared cache and its reference counts, fallbacks for missing names,
 * size limits and palette rebuilding. The fixture first fills lists of entries, which a test may
 * alter, then writes them as archives, and only then sets the language folder and initialises the
 * manager. The manager and its archives are global state, so the fixture resets them before and
 * after a test. Sound archives are opened separately. Cases that end the process run in a child
 * and are judged by exit code and error output.
 */
#include "render/resourcemanager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "render/palette.h"
#include "render/sample.h"
#include "render/sndarchive.h"
#include "render/textresource.h"
#include "render/vorlix_namesets.h"
#include "shell/kb.h"
#include "shell/vorlix.h"
#include "support/lod_writer.h"
#include "support/palette_writer.h"
#include "support/shell_fixture.h"
#include "support/snd_writer.h"
#include "support/text_table_writer.h"

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace {

// A palette whose adjustable colours all carry one colour, so that which palette was read shows in any
// entry; colour 5 is a reserved one.
PaletteColours Flat(uint8_t r, uint8_t g, uint8_t b) {
  PaletteColours p{};
  for (auto& c : p) c = {r, g, b};
  // Reserved colours are left out of the colour boost, so one entry has to differ from the flat
  // colour to show it.
  p[5] = {1, 2, 3};
  return p;
}

// Three clearly different colours: a single entry is enough to tell whether the default, the game
// or the player palette was read.
const PaletteColours kDefault = Flat(128, 128, 128);
const PaletteColours kGame = Flat(200, 100, 100);
const PaletteColours kPlayers = Flat(40, 80, 224);

// Packs a colour into 5, 6 and 5 bits by dropping the low bits. For (200, 100, 100) the parts are
// 25, 25 and 12, which gives 0xCB2C.
uint16_t To565(const PaletteColours& p, int i) {
  return static_cast<uint16_t>(((p[i][0] >> 3) << 11) | ((p[i][1] >> 2) << 5) | (p[i][2] >> 3));
}

// The whole expected message. It names the language folder's bitmap archive whichever archive was
// searched, so Players.pal, which belongs to the data folder, is reported with that path too.
std::string Missing(const char* getter, const char* kind, const char* name) {
  return std::string("Message: ResourceManager::") + getter + " could not find the '" + kind +
         "' resource '" + name + "' in the file 'data/LOC/EN/z8bitmap.lod'.\n";
}

// A resource that reports its destruction.
struct Probe : resource {
  Probe(const char* name, bool* gone) : resource(name, RESOURCE_TYPE_TEXT), gone(gone) {}
  // Writes through the pointer, so the flag must outlive the probe. Tests declare their flags
  // first for that reason.
  ~Probe() override { *gone = true; }
  bool* gone;
};

// SetUp only fills the entry lists and writes nothing, so a test can erase or add entries before
// Start turns them into archives. A change made after Start has no effect on the files.
class Resources : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The manager's cache and archives are static and would otherwise carry over from one test to
    // the next.
    ResourceManager::ResetForTests();
    vorlix_initLocalizedNameSets();
    // An entry is its name, its bytes, its type and whether it is stored compressed. GENRLTXT.TXT
    // and help.txt are decoys: they sit in the data archive although language tables are read from
    // the other one, so a lookup in the wrong archive shows.
    dataBitmaps = {
        {"default.pal", BuildPalEntry(kDefault), 1, false},
        {"game.pal", BuildPalEntry(kGame), 1, true},
        {"Players.pal", BuildPalEntry(kPlayers), 1, false},
        {"notes.txt", BuildTextTable({"data note", "second"}), 2, false},
        {"GENRLTXT.TXT", BuildTextTable({"data copy"}), 2, false},
        {"help.txt", BuildTextTable({"in the data folder"}), 2, false},
        {"table.txt", BuildSpreadsheet({{"name", "cost"}, {"pike", "\"10\""}}), 2, true},
        {"picture.pcx", "not a text", 16, false},
    };
    // genrltxt.txt has other text than its namesake in the data archive, so the lines returned
    // tell which archive answered.
    locBitmaps = {
        {"genrltxt.txt", BuildTextTable({"language line", "\"quoted\"\t"}), 2, true},
        {"bigfont.fnt", std::string(4200, 'f'), 1, true},
        {"CAMPBACK", std::string(77, 'c'), 16, false},
        {"camp1.z8c", std::string(99, 'z'), 1, false},
    };
    dataSprites = {{"avwattak.def", "sprite bytes", 71, true}};
    locSprites = {{"mmenung.def", "menu", 71, false}};
  }
  void TearDown() override {
    // Runs in the reverse order of SetUp, so the manager lets go of its archives before the base
    // class tears down.
    ResourceManager::ResetForTests();
    ShellTest::TearDown();
  }
  // Writes the four archives afresh from the lists, which also repairs whatever an earlier case
  // did to one of them.
  void WriteArchives() {
    home.WriteFile("data/z8bitmap.lod", BuildLodArchive(dataBitmaps));
    home.WriteFile("data/LOC/EN/z8bitmap.lod", BuildLodArchive(locBitmaps));
    home.WriteFile("data/z8sprite.lod", BuildLodArchive(dataSprites));
    home.WriteFile("data/LOC/EN/z8sprite.lod", BuildLodArchive(locSprites));
  }
  // A test that needs a damaged archive cannot use this, as it would write the good one again; it
  // calls WriteArchives, spoils the file and then calls InitArchives.
  void Start() {
    WriteArchives();
    InitArchives();
  }
  void InitArchives() {
    // The folder must be set before Init, which builds the language archives' paths from it. The
    // closing slash is part of the value.
    ResourceManager::SetLocFolder("data/LOC/EN/");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ResourceManager::Init());
    testing::internal::GetCapturedStdout();
  }
  // The sound archives are opened straight through their globals, not by Init, so sample tests do
  // without Start.
  void OpenSounds(const std::vector<SoundFixtureEntry>& main, const std::vector<SoundFixtureEntry>& loc) {
    std::string error;
    home.WriteFile("data/ardent.snd", BuildSoundArchive(main));
    ASSERT_TRUE(gSoundArchive.Open("data/ardent.snd", error)) << error;
    home.WriteFile("data/LOC/EN/ardentcd.snd", BuildSoundArchive(loc));
    ASSERT_TRUE(gSoundArchiveLoc.Open("data/LOC/EN/ardentcd.snd", error)) << error;
  }

  std::vector<LodFixtureEntry> dataBitmaps, locBitmaps, dataSprites, locSprites;
};

}  // namespace

TEST_F(Resources, InitOpensTheFourArchivesOfTheDataAndLanguageFolders) {
  Start();
  EXPECT_TRUE(ResourceManager::bitmapArchivesOpen);
  EXPECT_TRUE(ResourceManager::spriteArchivesOpen);
  EXPECT_EQ(gDataBitmapLod.Path(), "data/z8bitmap.lod");
  EXPECT_EQ(gLocBitmapLod.Path(), "data/LOC/EN/z8bitmap.lod");
  EXPECT_EQ(gDataSpriteLod.Path(), "data/z8sprite.lod");
  EXPECT_EQ(gLocSpriteLod.Path(), "data/LOC/EN/z8sprite.lod");
  // Four entries is the size of the language list; the data folder's bitmap archive has eight, so
  // a mix-up of the two would show.
  EXPECT_EQ(gLocBitmapLod.EntryCount(), 4);
}

TEST_F(Resources, ArchiveNamesAreFoundWithoutRegardToLetterCase) {
  WriteArchives();
  // The file is renamed before its folder, since its old path is gone afterwards. Folder and file
  // both differ in case from what Init asks for, so matching has to work on more than the last
  // part of the path.
  fs::rename("data/LOC/EN/z8sprite.lod", "data/LOC/EN/Z8SPRITE.LOD");
  fs::rename("data/LOC", "data/loc");
  ResourceManager::SetLocFolder("data/LOC/EN/");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(ResourceManager::Init());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(gLocSpriteLod.EntryCount(), 1);
}

TEST_F(Resources, InitHaltsOnAMissingOrBrokenArchiveNamingIt) {
  struct Case {
    const char* file;
    std::string bytes;  // empty: the file is removed
    const char* line;
  };
  // One archive is missing, one has no entries and one is cut to 100 bytes, too few for its single
  // entry.
  const Case cases[] = {
      {"data/LOC/EN/z8sprite.lod", "",
       "ResourceManager: data/LOC/EN/z8sprite.lod: cannot open the archive\n"},
      {"data/z8bitmap.lod", BuildLodArchive({}),
       "ResourceManager: data/z8bitmap.lod: the archive has no entries\n"},
      {"data/z8sprite.lod", BuildLodArchive(dataSprites).substr(0, 100),
       "ResourceManager: data/z8sprite.lod: 1 entries do not fit in the file of 100 bytes\n"},
  };
  for (const Case& c : cases) {
    // Restores the archive that the previous case removed or damaged, so that only one is wrong at
    // a time.
    WriteArchives();
    if (c.bytes.empty())
      fs::remove(c.file);
    else
      home.WriteFile(c.file, c.bytes);
    auto run = [] {
      // EXPECT_EXIT matches the child's stderr only, so stdout is sent there as well.
      dup2(2, 1);
      ResourceManager::SetLocFolder("data/LOC/EN/");
      ResourceManager::Init();
      // Reached only if Init returns; the status 0 then fails the test, which wants 1.
      exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(1),
                testing::AllOf(HasSubstr(c.line), HasSubstr("[Assert Failed]")))
        << c.file;
    // The child leaves its crash report on disk, where the parent can still read it after the
    // child has ended.
    EXPECT_THAT(home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"),
                HasSubstr("VORLIX_ASSERT(err == 0) failed at src/render/resourcemanager.cpp"))
        << c.file;
  }
}

TEST_F(Resources, OneSharedObjectPerNameInAnyCaseCountedByItsReferences) {
  Start();
  testing::internal::CaptureStderr();
  TPalette16* a = ResourceManager::GetPalette("game.pal");
  TPalette16* b = ResourceManager::GetPalette("GAME.PAL");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_NE(a, nullptr);
  // Both spellings give the same object, and its count of 2 means two releases are due before it
  // is destroyed.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->refCount, 2);
  EXPECT_EQ(a->type, RESOURCE_TYPE_PALETTE);
  EXPECT_EQ(a->colors[10], To565(kGame, 10));
  EXPECT_EQ(a->colors[5], To565(kGame, 5));
  EXPECT_EQ(ResourceManager::CachedCount(), 1u);
  ResourceManager::Release(a);
  // The first release only lowers the count; b is the same pointer as a and stays valid until the
  // second.
  EXPECT_EQ(b->refCount, 1);
  EXPECT_EQ(ResourceManager::CachedCount(), 1u);
  ResourceManager::Release(b);
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
}

TEST_F(Resources, AMissingNameGetsTheDefaultUnderItsOwnNameWithOneMessage) {
  Start();
  testing::internal::CaptureStderr();
  TPalette16* missing = ResourceManager::GetPalette("nothing.pal");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), Missing("GetPalette", "palette", "nothing.pal"));
  ASSERT_NE(missing, nullptr);
  // The object has the default's colours but is cached under the name asked for. That is why the
  // second request is a plain cache hit without a message.
  EXPECT_STREQ(missing->name, "nothing.pal");
  EXPECT_EQ(missing->colors[10], To565(kDefault, 10));

  testing::internal::CaptureStderr();
  EXPECT_EQ(ResourceManager::GetPalette("NOTHING.PAL"), missing);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a cache hit says nothing";
  EXPECT_EQ(missing->refCount, 2);
}

TEST_F(Resources, AMissingDefaultIsTwoMessagesAndNull) {
  // default.pal is the first entry of the list; the order in SetUp matters here.
  dataBitmaps.erase(dataBitmaps.begin());  // default.pal
  Start();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ResourceManager::GetPalette("nothing.pal"), nullptr);
  // The failed search for the default prints the same line again, still with the name first asked
  // for, not with default.pal.
  std::string once = Missing("GetPalette", "palette", "nothing.pal");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), once + once);
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
  // Before the archives open every name is missing.
  ResourceManager::ResetForTests();
  testing::internal::CaptureStderr();
  EXPECT_EQ(ResourceManager::GetPalette("game.pal"), nullptr);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("could not find the 'palette' resource 'game.pal'"));
}

TEST_F(Resources, FreshPalettesBelongToTheCaller) {
  Start();
  TPalette16* first = ResourceManager::GetPalette("game.pal", true);
  TPalette16* second = ResourceManager::GetPalette("game.pal", true);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  // A fresh palette is not entered in the cache and holds no reference; the test deletes it
  // itself.
  EXPECT_EQ(first->refCount, 0);
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
  TPalette16* cached = ResourceManager::GetPalette("game.pal");
  EXPECT_NE(cached, first);
  EXPECT_EQ(cached->refCount, 1);
  // A fresh copy given back by mistake never takes the cached one with it.
  ResourceManager::Release(first);
  // first has the same name as the cached palette, so a release that went by name alone would have
  // taken the count from 1 to 0 and destroyed an object still in use.
  EXPECT_EQ(ResourceManager::CachedCount(), 1u);
  EXPECT_EQ(cached->refCount, 1);
  delete first;
  delete second;
  ResourceManager::Release(cached);
}

TEST_F(Resources, ReleaseDestroysOnlyTheCachedObjectAtItsLastReference) {
  // Declared before the probes on the stack, whose destructors still write to these flags when the
  // test ends.
  bool cachedGone = false, twinGone = false, unnamedGone = false;
  Probe* cached = new Probe("shared.txt", &cachedGone);
  ResourceManager::Add(cached);
  // Add counts as the first reference and a successful Find as another, so the two releases at the
  // end are what it takes to destroy the object.
  EXPECT_EQ(cached->refCount, 1);
  EXPECT_EQ(ResourceManager::Find("SHARED.TXT"), cached);
  EXPECT_EQ(cached->refCount, 2);
  EXPECT_EQ(ResourceManager::Find("other.txt"), nullptr);

  // Same name, not the cached object: its release leaves the cached one alone.
  Probe twin("shared.txt", &twinGone);
  // The twin lives on the stack, so Release must only lower its count and never delete it: the
  // cache holds a different object under that name.
  twin.refCount = 1;
  ResourceManager::Release(&twin);
  EXPECT_EQ(twin.refCount, 0);
  EXPECT_FALSE(cachedGone);
  EXPECT_EQ(ResourceManager::CachedCount(), 1u);

  Probe unnamed(nullptr, &unnamedGone);
  ResourceManager::Release(&unnamed);
  // Without a name there is nothing to look up, and only the count moves, from 0 to -1.
  EXPECT_EQ(unnamed.refCount, -1);
  // Releasing null is allowed and does nothing.
  ResourceManager::Release(nullptr);

  ResourceManager::Release(cached);
  EXPECT_FALSE(cachedGone);
  ResourceManager::Release(cached);
  EXPECT_TRUE(cachedGone);
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
  // Both stack probes are still alive here; their flags turn true only when the test returns.
  EXPECT_FALSE(unnamedGone);
  EXPECT_FALSE(twinGone);
}

TEST_F(Resources, ReleaseAllDestroysEverythingWhateverItsCount) {
  Start();
  bool gone[2] = {false, false};
  Probe* a = new Probe("a.txt", &gone[0]);
  Probe* b = new Probe("b.txt", &gone[1]);
  ResourceManager::Add(a);
  ResourceManager::Add(b);
  // The two Finds raise a to three references while b has one, to show that ReleaseAll does not
  // look at the counts. Pointers handed out earlier are dangling after it.
  ResourceManager::Find("a.txt");
  ResourceManager::Find("a.txt");
  ASSERT_NE(ResourceManager::GetPalette("game.pal"), nullptr);
  EXPECT_EQ(ResourceManager::CachedCount(), 3u);
  ResourceManager::ReleaseAll();
  EXPECT_TRUE(gone[0]);
  EXPECT_TRUE(gone[1]);
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
}

TEST_F(Resources, TextTablesComeFromTheLanguageFolderWhenTheyAreLanguageTables) {
  Start();
  testing::internal::CaptureStderr();
  TTextResource* general = ResourceManager::GetResource("genrltxt.txt");
  ASSERT_NE(general, nullptr);
  EXPECT_THAT(std::vector<std::string>(general->lines.begin(), general->lines.end()),
              testing::ElementsAre("language line", "\"quoted\"\t"));
  // The cache is asked before an archive is chosen, and it ignores case. On an empty cache this
  // upper-case name would lead to the data archive's copy instead.
  EXPECT_EQ(ResourceManager::GetResource("GENRLTXT.TXT"), general);
  EXPECT_EQ(general->refCount, 2);

  TTextResource* notes = ResourceManager::GetResource("notes.txt");
  ASSERT_NE(notes, nullptr);
  EXPECT_THAT(std::vector<std::string>(notes->lines.begin(), notes->lines.end()),
              testing::ElementsAre("data note", "second"));

  // The spreadsheet is read from the data archive and cut into cells; the quotes around 10 are
  // kept as part of the cell.
  TSpreadsheetResource* table = ResourceManager::GetSpreadsheet("Table.txt");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rows.size(), 2u);
  EXPECT_STREQ(table->rows[1][0], "pike");
  EXPECT_STREQ(table->rows[1][1], "\"10\"");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // A language table is looked for in the language folder only; other entry types are not text.
  for (const char* name : {"help.txt", "picture.pcx", "none.txt"}) {
    // Three ways to miss: help.txt is only in the data archive, picture.pcx has the wrong entry
    // type, and none.txt does not exist. Text has no default to fall back on, so the result is
    // null.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ResourceManager::GetResource(name), nullptr) << name;
    EXPECT_EQ(ResourceManager::GetSpreadsheet(name), nullptr) << name;
    // GetSpreadsheet reports under GetResource's name, so the two calls print the same line twice.
    std::string once = Missing("GetResource", "text", name);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), once + once) << name;
  }
  // The two text tables and the spreadsheet; the failed lookups left nothing in the cache.
  EXPECT_EQ(ResourceManager::CachedCount(), 3u);
}

// A table is cut into a vector entry per line: a small deflated entry of empty lines must not ask for
// gigabytes. The largest table read is a megabyte; a byte more is refused, naming the entry.
TEST_F(Resources, TextTablesLargerThanAnyTheGameReadsAreRefused) {
  // Each carriage return ends a line, so this is the worst case for the limit: as many empty lines
  // as bytes.
  dataBitmaps.push_back({"lines.txt", std::string(TEXT_TABLE_MAX_SIZE, '\r'), 2, true});
  dataBitmaps.push_back({"over.txt", std::string(TEXT_TABLE_MAX_SIZE + 1, '\r'), 2, true});
  Start();
  TTextResource* lines = ResourceManager::GetResource("lines.txt");
  ASSERT_NE(lines, nullptr);
  // One line per carriage return; the end of the data after the last one does not add another.
  EXPECT_EQ(lines->lines.size(), size_t{TEXT_TABLE_MAX_SIZE});
  ResourceManager::Release(lines);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ResourceManager::GetResource("over.txt"), nullptr);
  EXPECT_EQ(ResourceManager::GetSpreadsheet("over.txt"), nullptr);
  // Both getters refuse the entry, so one byte over the limit is enough whichever way the table
  // would have been cut.
  const std::string refused = testing::internal::GetCapturedStderr();
  EXPECT_THAT(refused,
              testing::HasSubstr("entry 'over.txt' of 1048577 bytes is larger than any of its kind (1048576)"));
  EXPECT_THAT(refused, testing::StartsWith("ResourceManager::GetResource: "));
}

TEST_F(Resources, ANameCachedAsAnotherKindIsRefused) {
  Start();
  TTextResource* lines = ResourceManager::GetResource("notes.txt");
  ASSERT_NE(lines, nullptr);
  testing::internal::CaptureStderr();
  // The cache has one key per name, not one per kind. A cast without a check would hand out a text
  // table as a spreadsheet.
  EXPECT_EQ(ResourceManager::GetSpreadsheet("notes.txt"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ResourceManager::GetResource: 'notes.txt' is cached as another kind of resource\n");
  // A refusal takes no reference, so the caller that got null has nothing to release.
  EXPECT_EQ(lines->refCount, 1);
}

TEST_F(Resources, UnreadableEntriesAreErrorsNotData) {
  // A compressed palette whose stream is cut: its directory still fits the file.
  std::string bytes = BuildLodArchive(dataBitmaps);
  // Describes where the builder puts an entry's data, so the test can hit exactly the palette's
  // stored bytes.
  LodLayout layout = DescribeLodArchive(dataBitmaps);
  size_t game = std::find(layout.names.begin(), layout.names.end(), "game.pal") - layout.names.begin();
  // Only the stored data is overwritten; the directory stays valid, so the archive opens and the
  // error appears first when the palette is read.
  for (uint32_t i = 0; i < layout.storedSizes[game]; ++i) bytes[layout.dataOffsets[game] + i] = 'x';
  // The good archives are written first and one is then replaced. Start would have put the good
  // one back.
  WriteArchives();
  home.WriteFile("data/z8bitmap.lod", bytes);
  InitArchives();
  testing::internal::CaptureStderr();
  // An entry that exists but cannot be read gives null and not the default palette, although
  // default.pal is intact in the same archive.
  EXPECT_EQ(ResourceManager::GetPalette("game.pal"), nullptr);
  EXPECT_THAT(
      testing::internal::GetCapturedStderr(),
      testing::StartsWith("ResourceManager::GetPalette: data/z8bitmap.lod: entry 'game.pal': the data does "
                          "not inflate"));
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
}

TEST_F(Resources, EntrySizesAndSeeksChooseTheArchiveByName) {
  Start();
  // The size expected is that of the unpacked bytes, also for entries stored compressed such as
  // genrltxt.txt and game.pal.
  auto size = [](const std::string& bytes) { return static_cast<int32_t>(bytes.size()); };
  struct Case {
    const char* name;
    bool language;
    int32_t size;  // 0: absent from the archive chosen
  };
  const Case cases[] = {
      {"CAMPBACK", true, 77},
      {"bigfont.fnt", true, 4200},
      {"camp1.z8c", true, 99},
      {"genrltxt.txt", true, size(BuildTextTable({"language line", "\"quoted\"\t"}))},
      // The extensions are matched as written: an upper-case ".TXT" is not looked for in the language set.
      {"GENRLTXT.TXT", false, size(BuildTextTable({"data copy"}))},
      {"notes.txt", false, size(BuildTextTable({"data note", "second"}))},
      {"game.pal", false, size(BuildPalEntry(kGame))},
      {"campback", false, 0},
      {"nothing.fnt", true, 0},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so the test fails if the function leaves the
    // flag unwritten in either direction.
    bool language = !c.language;
    EXPECT_EQ(ResourceManager::GetEntrySize(c.name, language), c.size) << c.name;
    EXPECT_EQ(language, c.language) << c.name;
  }

  // A seek only positions the archive; the bytes are then read from the archive that the flag
  // selected. The name is matched without regard to case.
  ASSERT_TRUE(ResourceManager::SeekBitmapEntry("BIGFONT.FNT", true));
  std::string font(4200, '\0');
  EXPECT_EQ(gLocBitmapLod.Read(font.data(), 4200), 0);
  EXPECT_EQ(font, std::string(4200, 'f'));
  // The flag is binding: the entry exists in the language archive, but that one is not tried as a
  // fallback.
  EXPECT_FALSE(ResourceManager::SeekBitmapEntry("bigfont.fnt", false));

  ASSERT_TRUE(ResourceManager::SeekSpriteEntry("AvWattak.def"));
  // Twelve is the length of the fixture's "sprite bytes".
  std::string sprite(12, '\0');
  EXPECT_EQ(gDataSpriteLod.Read(sprite.data(), 12), 0);
  EXPECT_EQ(sprite, "sprite bytes");
  EXPECT_FALSE(ResourceManager::SeekSpriteEntry("mmenung.def")) << "the map reader uses the data archive";
}

TEST_F(Resources, SamplesComeFromTheSoundArchivesWithTheDefaultInPlaceOfAMissingOne) {
  OpenSounds({{"default", "default wave"}, {"BUTTON", "button wave"}, {"explosion_01", "boom"}},
             {{"voice", "voice wave"}, {"button", "not this one"}});
  testing::internal::CaptureStderr();
  // The lookup drops the extension and ignores case, so "button.wav" finds BUTTON. The resource
  // keeps the name as it was asked for.
  sample* button = ResourceManager::GetSample("button.wav");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(std::string(button->data.begin(), button->data.end()), "button wave") << "the main archive first";
  EXPECT_STREQ(button->name, "button.wav");
  EXPECT_EQ(button->volume, 127);
  EXPECT_EQ(button->refCount, 1);
  sample* voice = ResourceManager::GetSample("Voice.WAV");
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(std::string(voice->data.begin(), voice->data.end()), "voice wave");
  // The key is the first 12 characters.
  EXPECT_EQ(ResourceManager::GetSample("explosion_01.wav"), ResourceManager::GetSample("explosion_01.xyz"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  testing::internal::CaptureStderr();
  sample* missing = ResourceManager::GetSample("nothing.wav");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Message: ResourceManager::GetSample could not find the 'sfx' resource 'nothing.wav\n");
  ASSERT_NE(missing, nullptr);
  // Unlike a missing palette, a missing sample is cached under the default's name. The next
  // request for another missing name gives the same object with one more reference, and prints its
  // message again.
  EXPECT_STREQ(missing->name, "default.wav");
  EXPECT_EQ(ResourceManager::GetSample("default.wav"), missing);
  EXPECT_EQ(missing->refCount, 2);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ResourceManager::GetSample("missing.wav"), missing);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("'sfx' resource 'missing.wav\n"));
  EXPECT_EQ(missing->refCount, 3);
}

TEST_F(Resources, AMissingDefaultSampleIsNull) {
  OpenSounds({{"button", "b"}}, {});
  testing::internal::CaptureStderr();
  EXPECT_EQ(ResourceManager::GetSample("nothing.wav"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Message: ResourceManager::GetSample could not find the 'sfx' resource 'nothing.wav\n");
  // The default has no entry either, yet the message appears once, where palettes print it twice;
  // nothing is cached.
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
}

TEST_F(Resources, ASampleWhoseBytesCannotBeReadIsNotFound) {
  OpenSounds({{"default", "default wave"}, {"button", std::string(5000, 'b')}}, {});
  // The file shrinks under the open index: the button's bytes are no longer all there.
  fs::resize_file("data/ardent.snd", fs::file_size("data/ardent.snd") - 10);
  // Filled beforehand to show that a failed read empties the caller's vector and does not leave
  // old bytes in it.
  std::vector<uint8_t> bytes = {1, 2, 3};
  testing::internal::CaptureStderr();
  EXPECT_FALSE(ResourceManager::ReadSoundData("button", bytes));
  EXPECT_TRUE(bytes.empty());
  // A failed read is treated like a missing sample, so the default is returned. The read error is
  // printed twice, by the direct call above and by this one.
  sample* played = ResourceManager::GetSample("button.wav");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Sound file sample button failed to read data\n"
            "Sound file sample button failed to read data\n"
            "Message: ResourceManager::GetSample could not find the 'sfx' resource 'button.wav\n");
  ASSERT_NE(played, nullptr);
  EXPECT_STREQ(played->name, "default.wav");
}

TEST_F(Resources, BrokenSoundArchivesDoNotOpen) {
  std::string good = BuildSoundArchive({{"a", "abc"}, {"b", "defg"}});
  std::string longCount = good;
  // The file opens with a four-byte entry count; its low byte becomes 3 while the directory has
  // room for 2.
  longCount[0] = 3;
  std::string unterminated = good;
  // The name field is the first 40 bytes of an entry, right after the count. Filling it leaves no
  // terminating zero.
  std::fill(unterminated.begin() + 4, unterminated.begin() + 44, 'n');
  std::string pastEnd = good;
  // Entries are 48 bytes long with the length at offset 44, so this is byte 96. Raising b from 4
  // to 5 bytes makes it end one byte past the file.
  pastEnd[4 + 48 + 44] = 5;  // b's length
  struct Case {
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"", "data/ardent.snd: too short for the entry count (0 bytes)"},
      {longCount, "data/ardent.snd: 3 entries do not fit in the file of"},
      {unterminated, "data/ardent.snd: entry 0: name not terminated"},
      {pastEnd, "data/ardent.snd: sample 'b': 5 bytes at offset"},
  };
  for (const Case& c : cases) {
    home.WriteFile("data/ardent.snd", c.bytes);
    std::string error;
    EXPECT_FALSE(gSoundArchive.Open("data/ardent.snd", error)) << c.error;
    EXPECT_THAT(error, testing::StartsWith(c.error));
    EXPECT_FALSE(gSoundArchive.IsOpen());
  }
  home.WriteFile("data/ardent.snd", good);
  std::string error;
  // The same object opens normally after four failures, so a refused archive leaves no state
  // behind. The path is matched without regard to case.
  ASSERT_TRUE(gSoundArchive.Open("DATA/ARDENT.SND", error)) << error;
  EXPECT_EQ(gSoundArchive.Entries().size(), 2u);
}

TEST_F(Resources, ColourBoostAdjustsPalettesReadWhileItIsOn) {
  Start();
  TPalette16* plain = ResourceManager::GetPalette("game.pal");
  ASSERT_NE(plain, nullptr);
  // (200, 100, 100) boosted: saturation 0.5 to 2/3, value 0.78 to 0.82: (209, 69, 69).
  const uint16_t boosted = static_cast<uint16_t>(((209 >> 3) << 11) | ((69 >> 2) << 5) | (69 >> 3));
  EXPECT_EQ(plain->colors[10], To565(kGame, 10));

  // The flag is looked at when a palette is read. Setting it does not touch palettes already in
  // the cache.
  gColourBoost = true;
  TPalette16* fresh = ResourceManager::GetPalette("game.pal", true);
  EXPECT_EQ(fresh->colors[10], boosted);
  EXPECT_EQ(fresh->colors[5], To565(kGame, 5)) << "reserved colours stay";
  delete fresh;
  EXPECT_EQ(plain->colors[10], To565(kGame, 10)) << "the cached palette waits for the rebuild";
  ResourceManager::RebuildWithAdjustedPalettes();
  // The rebuild changes the cached object in place, so pointers that callers hold stay valid and
  // show the new colours.
  EXPECT_EQ(plain->colors[10], boosted);
  std::unique_ptr<TPalette24> players(ResourceManager::GetPlayerPalette());
  ASSERT_NE(players, nullptr);
  // The player palette is neither named nor cached, so the caller has to delete it; unique_ptr
  // does that here.
  EXPECT_EQ(players->refCount, -1) << "unnamed, the caller's";
  EXPECT_NE(players->colors[10][0], kPlayers[10][0]) << "adjusted too";

  gColourBoost = false;
  ResourceManager::RebuildForPixelFormat();
  // The exact original colour is back, so a rebuild starts from the palette's source colours and
  // does not adjust the boosted ones further.
  EXPECT_EQ(plain->colors[10], To565(kGame, 10));
  // Rebuilding does not reach a palette outside the cache; the caller has to fetch a new one to
  // see the change.
  players.reset(ResourceManager::GetPlayerPalette());
  EXPECT_EQ(players->colors[10][0], kPlayers[10][0]);
  EXPECT_EQ(players->colors[10][2], kPlayers[10][2]);
  EXPECT_EQ(ResourceManager::CachedCount(), 1u) << "the player palette is never cached";
  ResourceManager::Release(plain);
}

TEST_F(Resources, APlayerPaletteMissingFromTheArchiveIsTheDefault) {
  // Players.pal is the third entry of the list in SetUp.
  dataBitmaps.erase(dataBitmaps.begin() + 2);  // Players.pal
  Start();
  testing::internal::CaptureStderr();
  std::unique_ptr<TPalette24> players(ResourceManager::GetPlayerPalette());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), Missing("GetPalette", "palette", "Players.pal"));
  ASSERT_NE(players, nullptr);
  // The first component is the default's 128, where the player palette would have 40.
  EXPECT_EQ(players->colors[10][0], kDefault[10][0]);
}

TEST_F(Resources, StartUpOpensTheSampleDataArchivesOfEveryLanguage) {
  WriteSampleDataHere();
  for (int language = 0; language <= 6; ++language) {
    // Closes the previous language's archives and empties the cache, or sampleset.txt could come
    // from the last round.
    ResourceManager::ResetForTests();
    // Order matters: the configured language decides the folder, and the folder has to be set
    // before Init opens the archives.
    vorlix_config.language = language;
    ResourceManager::SetLocFolder(vorlix_getLocFolder());
    ASSERT_TRUE(ResourceManager::Init());
    TTextResource* about = ResourceManager::GetResource("sampleset.txt");
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(about->lines[0], "Ardentfall sample data set");
    for (const char* name : {"game.pal", "default.pal"}) {
      testing::internal::CaptureStderr();
      TPalette16* p = ResourceManager::GetPalette(name);
      // Silence is the real check. A missing game.pal would still return a palette, the default
      // under its name, but with a message.
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
      EXPECT_NE(p, nullptr) << name;
    }
    std::unique_ptr<TPalette24> players(ResourceManager::GetPlayerPalette());
    EXPECT_NE(players, nullptr);
  }
}

TEST_F(Resources, TheGameStartUpOpensTheArchivesAndTheExitReleasesTheCache) {
  WriteSampleDataHere();
  WriteConfig("LANGUAGE=2\n");
  // Runs the real start-up in a child process. The exit codes 3, 4 and 5 tell which step failed;
  // success is the 0 that ExitGame ends the process with.
  auto run = [] {
    dup2(2, 1);
    std::vector<std::string> args = {"ardentfall", "--forceANGLE", "--VORLIXreport"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    vorlix_startUp(3, argv.data());
    if (InitGame() != 1) exit(3);
    if (gLocBitmapLod.Path() != "data/LOC/IT/z8bitmap.lod" || !ResourceManager::bitmapArchivesOpen) exit(4);
    // The start-up keeps its text tables; the palette is one more cached object.
    size_t kept = ResourceManager::CachedCount();
    // Counting from what start-up left behind keeps the check independent of how many tables the
    // game loads.
    if (!ResourceManager::GetPalette("game.pal") || ResourceManager::CachedCount() != kept + 1) exit(5);
    ExitGame(nullptr);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0), testing::Not(HasSubstr("Message:")));
  // Removed only after the first run. The language from the configuration still points at this
  // folder, so the second start-up must halt and name the file.
  fs::remove("data/LOC/IT/z8bitmap.lod");
  EXPECT_EXIT(run(), testing::ExitedWithCode(1),
              HasSubstr("ResourceManager: data/LOC/IT/z8bitmap.lod: cannot open the archive"));
}
