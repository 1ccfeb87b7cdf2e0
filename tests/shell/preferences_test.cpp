/*
 * Checks how the preferences are loaded, repaired, written and tagged, working on a real 216-byte
 * z8prefs file under the fixture's home folder. Many tests follow one path: load once so that the
 * global gPrefs holds valid values, change a copy, write its raw bytes over the file, load again
 * and look at gPrefs. Others compare the file's bytes by offset, which pins the on-disk layout.
 * Player tags depend on the random seed and the tick source, so the fixture fixes both before each
 * test.
 */
#include "shell/preferences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/random.h"
#include "platform/ticks.h"
#include "shell/vorlix.h"
#include "support/shell_fixture.h"

namespace {

uint32_t FixedTicks() { return 1000; }

// Order in SetUp matters: the base fixture comes first, then the clock and seed, and the pref
// folder is created last, because the save under test needs that folder to exist.
class Prefs : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    vorlix_setTickSource(FixedTicks);
    SRand(7);
    // Capturing stdout around the call keeps anything it prints out of the test log.
    testing::internal::CaptureStdout();
    vorlix_getUserFolder();
    testing::internal::GetCapturedStdout();
    std::filesystem::create_directories(home.userFolder() + "/pref");
  }
  void TearDown() override {
    // The tick source is global, so FixedTicks must not stay installed after the test.
    vorlix_setTickSource(nullptr);
    ShellTest::TearDown();
  }
  std::string FileBytes() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/pref/z8prefs"); }
  void WriteBytes(const std::string& bytes) {
    home.WriteFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/pref/z8prefs", bytes);
  }
  // Copies the struct's raw memory, so file offsets equal member offsets. The result must be
  // exactly 216 bytes, otherwise the loader would replace it with defaults and the tests would no
  // longer reach the repair code.
  static std::string Image(const Preferences& p) { return std::string(reinterpret_cast<const char*>(&p), sizeof p); }
  // Reads four bytes in native byte order; memcpy avoids an unaligned or aliasing read. The caller
  // must keep offset + 4 within the string.
  static int32_t Word(const std::string& bytes, size_t offset) {
    int32_t v;
    memcpy(&v, bytes.data() + offset, 4);
    return v;
  }
};

}  // namespace

TEST_F(Prefs, MissingOrMisSizedFileIsReplacedByDefaults) {
  // The empty entry writes nothing, so it must stay first: only then is the file really missing.
  // 215 and 217 sit one byte either side of the accepted size.
  for (const std::string& contents : {std::string(), std::string(215, '\x07'), std::string(217, '\x07')}) {
    if (!contents.empty()) WriteBytes(contents);
    LoadPreferences();
    std::string bytes = FileBytes();
    ASSERT_EQ(bytes.size(), 216u);
    struct Expect {
      size_t offset;
      int32_t value;
    };
    const Expect words[] = {{0, 3},  {4, 2},  {8, 5},  {12, 5}, {16, 5}, {20, 5},  {24, 1},  {28, 1},  {32, 1},
                            {36, 0}, {40, 1}, {44, 1}, {48, 1}, {52, 1}, {56, 0},  {60, 1},  {64, 1},  {68, 1},
                            {72, 1}, {76, 1}, {80, 1}, {84, 1}, {88, 1}, {92, 10}, {96, 10}, {100, 1}, {104, 1},
                            {108, 1}, {112, 1}, {116, 0}, {152, 0}};
    for (const Expect& w : words) EXPECT_EQ(Word(bytes, w.offset), w.value) << "offset " << w.offset;
    EXPECT_EQ(std::string(bytes.data() + 120, 28), std::string(28, '\0')) << "unused bytes and byte 147 are zero";
    std::string tag(bytes.data() + 148, 3);
    EXPECT_EQ(bytes[151], '\0');
    EXPECT_TRUE(isupper(static_cast<unsigned char>(tag[0])));
    std::string lower = tag;
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    // Each name holds the lower-cased tag: K7Q would give rmtk7qrc.bin, 12 characters plus a
    // terminator, filling the 13 bytes from 156 to 168. The next names therefore start at 169 and
    // 182, and the player name at 195.
    EXPECT_STREQ(bytes.data() + 156, ("rmt" + lower + "rc.bin").c_str());
    EXPECT_STREQ(bytes.data() + 169, ("rmt" + lower + "rd.bin").c_str());
    EXPECT_STREQ(bytes.data() + 182, ("rmt" + lower + "sc.bin").c_str());
    EXPECT_STREQ(bytes.data() + 195, "Player");
  }
}

TEST_F(Prefs, OutOfRangeValuesAreRepaired) {
  LoadPreferences();
  // This copy only supplies member addresses for computing offsets; its values are never written
  // to the file.
  Preferences p = gPrefs;
  struct Case {
    int32_t* field;
    int32_t stored;
    int32_t loaded;
  };
  // Each row gives the stored value and the one expected after loading. Rejected values go to a
  // per-field fallback, not to the nearest limit: otherMoveSpeed 7 becomes 3, while 5 is kept. For
  // autosave, 6 becomes 0 but 7 becomes 1.
  const Case cases[] = {
      {&p.otherMoveSpeed, 7, 3}, {&p.otherMoveSpeed, 1, 3}, {&p.otherMoveSpeed, 5, 5}, {&p.ownMoveSpeed, 0, 2},
      {&p.ownMoveSpeed, 4, 4},   {&p.musicVolume, 12, 5},   {&p.soundVolume, -1, 5},   {&p.mapScroll, 3, 1},
      {&p.sidePanelMode, 3, 0},  {&p.battleSpeed, -1, 0},   {&p.battleSpeed, 2, 2},    {&p.autosave, 6, 0},
      {&p.autosave, 7, 1},       {&p.saveAtExit, 2, 0},     {&p.hdDisplay, 0, 0},      {&p.value92, 99, 99},
  };
  for (const Case& c : cases) {
    // Starts from the previous case's loaded result, so accepted values such as ownMoveSpeed 4
    // carry over into later cases.
    Preferences stored = gPrefs;
    size_t offset = reinterpret_cast<char*>(c.field) - reinterpret_cast<char*>(&p);
    memcpy(reinterpret_cast<char*>(&stored) + offset, &c.stored, 4);
    WriteBytes(Image(stored));
    LoadPreferences();
    int32_t loaded;
    memcpy(&loaded, reinterpret_cast<char*>(&gPrefs) + offset, 4);
    EXPECT_EQ(loaded, c.loaded) << "offset " << offset << " stored " << c.stored;
  }
}

TEST_F(Prefs, CopiesFollowTheVolumes) {
  LoadPreferences();
  Preferences stored = gPrefs;
  // Each pair disagrees in the opposite direction, so taking the larger or smaller value would
  // fail; the saved copy must take the current volume.
  stored.musicVolume = 8;
  stored.savedMusicVolume = 1;
  stored.soundVolume = 2;
  stored.savedSoundVolume = 9;
  WriteBytes(Image(stored));
  LoadPreferences();
  EXPECT_EQ(gPrefs.savedMusicVolume, 8);
  EXPECT_EQ(gPrefs.savedSoundVolume, 2);
}

TEST_F(Prefs, EmptyTagGetsANewTagAndNamesKeepTheirTextInLowerCase) {
  LoadPreferences();
  Preferences stored = gPrefs;
  memset(stored.playerTag, 0, 4);
  // Twelve characters and the terminator fill the field exactly. The name keeps its own xyz
  // although a new tag is generated, so a valid name is not rebuilt from the tag.
  snprintf(stored.receiveCompleteName, 13, "RMTXYZrc.bin");
  WriteBytes(Image(stored));
  LoadPreferences();
  EXPECT_EQ(strlen(gPrefs.playerTag), 3u);
  EXPECT_STREQ(gPrefs.receiveCompleteName, "rmtxyzrc.bin");
  EXPECT_STRNE(gPrefs.playerTag, "XYZ");
}

TEST_F(Prefs, UnterminatedTextsAreCutAtTheirFields) {
  LoadPreferences();
  Preferences stored = gPrefs;
  // Fills the whole field, leaving no terminator; the loader must end the text inside the field,
  // giving 20 characters here and 3 for the tag.
  memset(stored.playerName, 'N', sizeof stored.playerName);
  memset(stored.playerTag, 'T', sizeof stored.playerTag);
  WriteBytes(Image(stored));
  LoadPreferences();
  EXPECT_EQ(strlen(gPrefs.playerName), 20u);
  EXPECT_STREQ(gPrefs.playerTag, "TTT");
}

TEST_F(Prefs, NetworkFileNamesThatCouldLeaveTheFolderAreRebuilt) {
  LoadPreferences();
  for (const char* bad : {"../../x.bin", "a/b.bin", "", ".."}) {
    Preferences stored = gPrefs;
    snprintf(stored.sendCompleteName, 13, "%s", bad);
    WriteBytes(Image(stored));
    LoadPreferences();
    std::string lower = gPrefs.playerTag;
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_STREQ(gPrefs.sendCompleteName, ("rmt" + lower + "sc.bin").c_str()) << bad;
  }
  Preferences stored = gPrefs;
  memset(stored.receiveDeltaName, 'a', 13);  // no terminator inside the field
  WriteBytes(Image(stored));
  LoadPreferences();
  EXPECT_TRUE(IsSafeNetworkFileName(gPrefs.receiveDeltaName, 13));
}

TEST_F(Prefs, HdFlagIsAcceptedAsStoredOnLoad) {
  // The start-up sets it to 1 after loading; the loader itself repairs nothing there.
  LoadPreferences();
  Preferences stored = gPrefs;
  stored.hdDisplay = 0;
  WriteBytes(Image(stored));
  LoadPreferences();
  EXPECT_EQ(gPrefs.hdDisplay, 0);
}

TEST_F(Prefs, TagUsesTheAlphabetAndTheFirstCharacterIsALetter) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    SRand(seed);
    GeneratePlayerTag();
    ASSERT_TRUE(isupper(static_cast<unsigned char>(gPrefs.playerTag[0])));
    for (int i = 1; i < 3; ++i)
      ASSERT_TRUE(isupper(static_cast<unsigned char>(gPrefs.playerTag[i])) ||
                  isdigit(static_cast<unsigned char>(gPrefs.playerTag[i])));
    ASSERT_EQ(gPrefs.playerTag[3], '\0');
  }
}

TEST_F(Prefs, TagOfAKnownSeedAndTick) {
  // s = rand%999999+1+ticks for each character, summed: a fixed seed and clock give a fixed tag.
  SRand(1);
  GeneratePlayerTag();
  // The tag is filled from last character to first while s keeps growing. Here s is 1042, and 1042
  // % 36 = 34 gives '8'; then 20510 % 36 = 26 gives '0'; then 27845 % 26 = 25 gives 'Z', so the
  // tag is Z08.
  uint32_t s = 41 + 1 + 1000;  // first draw of seed 1 is 41
  char third = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[s % 36];
  s += 18467 + 1 + 1000;
  char second = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[s % 36];
  s += 6334 + 1 + 1000;
  char first = static_cast<char>('A' + s % 26);
  const char expected[] = {first, second, third, 0};
  EXPECT_STREQ(gPrefs.playerTag, expected);
}

TEST_F(Prefs, UnwritableFileWarnsAndKeepsTheValues) {
  // Without the folder the file can be neither read nor created, so the defaults must survive in
  // memory alone.
  std::filesystem::remove_all(home.userFolder() + "/pref");
  testing::internal::CaptureStderr();
  LoadPreferences();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: Unable to write z8prefs file! Please check permissions on directories.\n");
  EXPECT_EQ(gPrefs.otherMoveSpeed, 3);
}

TEST_F(Prefs, AHugeFileIsJudgedByItsSizeAndNeverRead) {
  // Sparse: three gigabytes claimed, none stored. Reading it whole would exhaust memory.
  const std::string path = home.userFolder() + "/pref/z8prefs";
  // resize_file needs an existing file, so an empty one is created first.
  WriteBytes("");
  std::filesystem::resize_file(path, 3ull << 30);
  LoadPreferences();
  EXPECT_EQ(std::filesystem::file_size(path), 216u) << "replaced by the defaults";
  EXPECT_EQ(Word(FileBytes(), 0), 3);
}

TEST_F(Prefs, ARewriteKeepsTheFilesPermissionBits) {
  LoadPreferences();
  const std::string path = home.userFolder() + "/pref/z8prefs";
  // Owner-only access differs from what a newly created file usually gets, for example 0644 under
  // umask 022, so a save that lost the old mode would show.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  SavePreferences();
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}
