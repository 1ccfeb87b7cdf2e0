/*
 * Checks how the configuration text becomes settings and goes back to text, and how the reader
 * treats the file on disk. The parser fills a VorlixConfig and the formatter writes one out;
 * vorlix_readConfigFile joins them, leaving its result in the global vorlix_config and replacing
 * the file when the formatted text differs from what it read. The later tests cover the folders
 * for language and user data and the reader of whole files. Failures that end the program run in a
 * child process, so the test outlives them and can match the exit code and the error text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "shell/vorlix.h"
#include "support/shell_fixture.h"

namespace {

// Parses into a fresh configuration, so keys absent from the text show their defaults. The parser
// logs to the console; capturing that output and dropping it keeps the test log readable.
VorlixConfig Parse(const std::string& text) {
  VorlixConfig config;
  testing::internal::CaptureStdout();
  vorlix_parseConfig(text, config);
  testing::internal::GetCapturedStdout();
  return config;
}

}  // namespace

TEST(ConfigParse, KeysByTheirRules) {
  struct Case {
    const char* text;
    int width, height, fullscreen, language, useX2, firstLaunch;
  };
  // The first row gives the defaults, and the later rows differ from it only where a key took
  // effect. A number ends at its first non-digit, so 1abc counts as 1, while 2 is no switch value
  // and leaves fullscreen at 0. The parser accepts language 7, although vorlix_getLocFolder halts
  // on it.
  const Case cases[] = {
      {"", 0, 0, 0, 0, 0, 1},
      {"RESOLUTION=1920x1080\n", 1920, 1080, 0, 0, 0, 1},
      {"RESOLUTION=1920\n", 0, 0, 0, 0, 0, 1},                 // no x: nothing changes
      {"RESOLUTION=-5x-7\n", 0, 0, 0, 0, 0, 1},                // negative sizes are no sizes
      {"RESOLUTION=99999999999x2\n", 2147483647, 2, 0, 0, 0, 1},  // kept inside the int range
      {"FULLSCREEN=2\n", 0, 0, 0, 0, 0, 1},
      {"FULLSCREEN=yes\n", 0, 0, 0, 0, 0, 1},
      {"FULLSCREEN=1abc\n", 0, 0, 1, 0, 0, 1},
      {"myLANGUAGE=3\n", 0, 0, 0, 3, 0, 1},                    // the key may sit inside a longer word
      {"LANGUAGE=7\n", 0, 0, 0, 7, 0, 1},
      {"USEX2=1\r\n1STLAUNCH=0\r\n", 0, 0, 0, 0, 1, 0},        // CR LF line ends
      {"LANGUAGE=1\nLANGUAGE=4\n", 0, 0, 0, 4, 0, 1},          // the last line wins
      {"garbage\n=\nx\n", 0, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    VorlixConfig config = Parse(c.text);
    EXPECT_EQ(config.windowWidth, c.width) << c.text;
    EXPECT_EQ(config.windowHeight, c.height) << c.text;
    EXPECT_EQ(config.fullscreen, c.fullscreen) << c.text;
    EXPECT_EQ(config.language, c.language) << c.text;
    EXPECT_EQ(config.useX2, c.useX2) << c.text;
    EXPECT_EQ(config.firstLaunch, c.firstLaunch) << c.text;
  }
}

TEST(ConfigParse, LogsEachKeyOnTheConsole) {
  VorlixConfig config;
  testing::internal::CaptureStdout();
  // The whole output is compared, so the log must have one line for each key found, in the order
  // of the text, with the value as read.
  vorlix_parseConfig("RESOLUTION=1024x768\nENABLETAVLOG=0\nLANGUAGE=2\n", config);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "config file [RESOLUTION]: 1024x768\nconfig file [ENABLETAVLOG]: 0\nconfig file [LANGUAGE]: 2\n");
}

TEST(ConfigParse, OverlongLineEndsAndItsTailIsDropped) {
  // The first line has 12 + 500 characters before LANGUAGE=5, well past the 399 that are kept. The
  // rest is skipped up to the newline, not parsed as another line, and USEX2=1 after it is read as
  // usual.
  std::string line = "FULLSCREEN=1" + std::string(500, ' ') + "LANGUAGE=5\nUSEX2=1\n";
  VorlixConfig config = Parse(line);
  EXPECT_EQ(config.fullscreen, 1);
  EXPECT_EQ(config.language, 0) << "text past 399 characters is not a line of its own";
  EXPECT_EQ(config.useX2, 1);
}

// A new configuration has firstLaunch at 1, as the parser's first row shows, yet the text says 0:
// what is written is meant for the next start.
TEST(ConfigFormat, WritesSevenLinesWithFirstLaunchOff) {
  VorlixConfig config;
  EXPECT_EQ(vorlix_formatConfig(config),
            "RESOLUTION=0x0\nFULLSCREEN=0\nENABLETAVLOG=1\nENABLEVORLIXLOG=1\nLANGUAGE=0\nUSEX2=0\n1STLAUNCH=0\n");
  config.language = 7;
  config.windowWidth = 1920;
  config.windowHeight = 1080;
  EXPECT_NE(vorlix_formatConfig(config).find("RESOLUTION=1920x1080\n"), std::string::npos);
  EXPECT_NE(vorlix_formatConfig(config).find("LANGUAGE=7\n"), std::string::npos);
}

class ConfigFile : public ShellTest {};

// An empty file is a valid one, unlike a missing file, which halts the program. All its keys are
// absent, so the defaults are written out.
TEST_F(ConfigFile, EmptyFileIsRewrittenWithDefaults) {
  WriteConfig("");
  testing::internal::CaptureStdout();
  vorlix_readConfigFile();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/temra.ini"),
            "RESOLUTION=0x0\nFULLSCREEN=0\nENABLETAVLOG=1\nENABLEVORLIXLOG=1\nLANGUAGE=0\nUSEX2=0\n1STLAUNCH=0\n");
}

// The comment line is lost in the rewrite because the new text is built from the settings alone.
// The 1 read for the first launch stays in memory while the file already says 0.
TEST_F(ConfigFile, UnknownLinesAreDroppedAndValuesKept) {
  WriteConfig("# comment\nLANGUAGE=7\nRESOLUTION=800x600\n1STLAUNCH=1\n");
  testing::internal::CaptureStdout();
  vorlix_readConfigFile();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(vorlix_config.firstLaunch, 1) << "in force for this start";
  EXPECT_EQ(home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/temra.ini"),
            "RESOLUTION=800x600\nFULLSCREEN=0\nENABLETAVLOG=1\nENABLEVORLIXLOG=1\nLANGUAGE=7\nUSEX2=0\n1STLAUNCH=0\n");
}

TEST_F(ConfigFile, OnlyAFileThatDiffersFromWhatIsWrittenIsReplaced) {
  // This is exactly what the formatter gives for these values, so reading it back must not cause a
  // write.
  const std::string written =
      "RESOLUTION=1280x720\nFULLSCREEN=0\nENABLETAVLOG=1\nENABLEVORLIXLOG=1\nLANGUAGE=0\nUSEX2=1\n1STLAUNCH=0\n";
  struct Case {
    std::string text;
    // The last line, 1STLAUNCH=0 with its newline, is 12 characters long: taking 12 off the end
    // removes it so that it can go first, and taking 2 off removes just its value and newline.
    bool replaced;
  } cases[] = {
      {written, false},
      {written.substr(0, written.size() - 1), true},  // no newline after the last line
      {"1STLAUNCH=0\n" + written.substr(0, written.size() - 12), true},  // the same values in another order
      {written.substr(0, written.size() - 2) + "1\n", true},              // first launch still on
  };
  const std::string path = home.userFolder() + "/temra.ini";
  for (const Case& c : cases) {
    WriteConfig(c.text);
    struct stat before {};
    // The inode is taken after WriteConfig has put the row's text in place, so a change seen later
    // can only come from the reader.
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    testing::internal::CaptureStdout();
    vorlix_readConfigFile();
    testing::internal::GetCapturedStdout();
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The rewrite renames a new file over the old one: a file left alone keeps its inode.
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced) << c.text;
    EXPECT_EQ(home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/temra.ini"), written) << c.text;
    EXPECT_EQ(vorlix_config.windowWidth, 1280) << c.text;
    EXPECT_EQ(vorlix_config.useX2, 1) << c.text;
  }
}

TEST_F(ConfigFile, MissingFileHaltsTellingWhatToDo) {
  EXPECT_EXIT(vorlix_readConfigFile(), testing::ExitedWithCode(1),
              "\\[Error\\] There is no configuration file .*temra.ini\\. The installer writes a default one");
}

TEST_F(ConfigFile, MissingFileNamesItsPathOnTheConsole) {
  // The path is matched as a plain substring, because a folder name may hold characters with a
  // meaning in a regular expression.
  std::string expected = "Cannot find the config file at: " + home.userFolder() + "/temra.ini";
  // The line goes to standard output; the child sends it to the error stream that the test reads.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        vorlix_readConfigFile();
      },
      testing::ExitedWithCode(1), testing::HasSubstr(expected));
}

TEST_F(ConfigFile, LanguageFolderByNumberAndHaltOutsideTheRange) {
  const char* expected[] = {"data/LOC/EN/", "data/LOC/FR/", "data/LOC/IT/", "data/LOC/DE/",
                            "data/LOC/ES/", "data/LOC/PL/", "data/LOC/RU/"};
  for (int i = 0; i < 7; ++i) {
    vorlix_config.language = i;
    EXPECT_STREQ(vorlix_getLocFolder(), expected[i]);
  }
  // 7 and -1 are the nearest numbers outside the seven folders, 0 to 6. Each halt happens in a
  // child process, so the second value can be tried after the first.
  vorlix_config.language = 7;
  EXPECT_EXIT(vorlix_getLocFolder(), testing::ExitedWithCode(1), "\\[Error\\]");
  vorlix_config.language = -1;
  EXPECT_EXIT(vorlix_getLocFolder(), testing::ExitedWithCode(1), "\\[Error\\]");
}

TEST_F(ConfigFile, UserFolderIsCreatedUnderDocuments) {
  testing::internal::CaptureStdout();
  std::string folder = vorlix_getUserFolder();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(folder, home.userFolder());
  EXPECT_EQ(out, "Creating folder : " + folder + "\n");
  // The folder exists from the first call, so the second one must find it and print nothing.
  testing::internal::CaptureStdout();
  vorlix_getUserFolder();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "an existing folder is not announced";
}

TEST_F(ConfigFile, WholeFileReaderAssertsWhenTheFileDoesNotFit) {
  std::string path = home.WriteFile("credits.txt", "0123456789");
  char buffer[16];
  FILE* f = fopen(path.c_str(), "rb");
  // The length comes from the return value; the test builds its string from 10 bytes and does not
  // count on a terminating zero.
  EXPECT_EQ(vorlix_readWholeFile(buffer, sizeof buffer, f), 10u);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  // Ten bytes cannot go into a buffer of 4, and the reader halts instead of cutting the text. The
  // file is opened inside the statement, so it is the child that opens it.
  EXPECT_EXIT(vorlix_readWholeFile(buffer, 4, fopen(path.c_str(), "rb")), testing::ExitedWithCode(1),
              "\\[Assert Failed\\]");
}

TEST_F(ConfigFile, WholeFileReaderTreatsAnUntellableSizeAsAFailure) {
  // A pipe has no size: ftell fails, which is not an empty file.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  char buffer[16];
  // fdopen runs in the child as well, so in this process the descriptor has no stream and is
  // closed directly below.
  EXPECT_EXIT(vorlix_readWholeFile(buffer, sizeof buffer, fdopen(ends[0], "rb")), testing::ExitedWithCode(1),
              "\\[Assert Failed\\]");
  close(ends[0]);
  close(ends[1]);
}

TEST_F(ConfigFile, AnOversizedFileIsUnreadableAndSaysSoOnce) {
  // Past the bound nothing of it is read, not even its valid first line.
  std::string text = "RESOLUTION=800x600\n" + std::string(VORLIX_CONFIG_MAX_BYTES, '#');
  WriteConfig(text);
  EXPECT_EXIT(
      {
        dup2(2, 1);
        vorlix_readConfigFile();
      },
      testing::ExitedWithCode(1), testing::ContainsRegex("is larger than 65536 bytes: it is not read"));
  // The child worked on the same disk, so a rewrite by it would show here as a different size.
  EXPECT_EQ(home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/temra.ini").size(), text.size())
      << "left as it was";
  // At the bound it is read.
  WriteConfig("RESOLUTION=800x600\n" + std::string(VORLIX_CONFIG_MAX_BYTES - 19, '#'));
  testing::internal::CaptureStdout();
  vorlix_readConfigFile();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(vorlix_config.windowWidth, 800);
}

TEST_F(ConfigFile, AUserFolderThatCannotBeUsedSaysWhichAndWhy) {
  // Something that is not a folder stands where the user folder's parent must be.
  home.WriteFile("Documents/Tavrune", "a file");
  EXPECT_EXIT(vorlix_getUserFolder(), testing::ExitedWithCode(1),
              testing::ContainsRegex("The user folder .*/Documents/Tavrune/Ardentfall - ZE Zaziziz cannot be "
                                     "used: Not a directory"));
  home.WriteFile("Documents/Tavrune", "");
  // The plain file has to go before the next step, which needs Documents/Tavrune to be a folder
  // that can hold something.
  std::filesystem::remove(home.root() + "/Documents/Tavrune");
  home.WriteFile("Documents/Tavrune/Ardentfall - ZE Zaziziz", "a file in the folder's place");
  // Standard output is sent to the error stream here so that both can be searched at once: the
  // reason must appear, and the folder must not be announced as created when it was not.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        vorlix_getUserFolder();
      },
      testing::ExitedWithCode(1),
      testing::AllOf(testing::HasSubstr("cannot be used: Not a directory"),
                     testing::Not(testing::HasSubstr("Creating folder"))));
}
