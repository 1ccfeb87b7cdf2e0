// The credits: which lines of the file are shown (the second line split at its line feeds, a wide one cut,
// nothing from a missing or one-line file), which input ends the show, and the show run over the main
// menu's backdrop until a key other than F4 and F5.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/creditsshow.h"
#include "frontend/frontend_fixture.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "support/sample_data.h"
#include "support/scripted_input.h"

namespace fs = std::filesystem;

namespace {

// Values as the key messages carry them in subtype. F3, one below F4 at 0x4000003C, does end the
// show.
constexpr int32_t kF4 = 0x4000003D, kF5 = 0x4000003E;

class CreditsShow : public FrontEndTest {
 protected:
  // Removes the credits file that the show test writes, since the missing-file test counts on
  // finding none whichever runs first. The error code keeps a failed removal from throwing.
  void TearDown() override {
    std::error_code ec;
    fs::remove("data/credits.txt", ec);
    FrontEndTest::TearDown();
  }
};

// A line feed closes a line, so text with none gives no lines and two feeds in a row give an empty
// one. The file's rows end in a carriage return and a line feed, while the feeds inside the quotes
// stand alone.
TEST_F(CreditsShow, TheSecondLineSplitAtLineFeedsMakesTheLines) {
  font* f = ResourceManager::GetFont("medfont.fnt");
  ASSERT_NE(f, nullptr);
  const std::string wide(300, 'W');
  const struct {
    const char* what;
    std::string file;
    std::vector<std::string> lines;
  } cases[] = {
      {"missing", "", {}},
      {"one line", "Credits\r\n", {}},
      {"no line feed", "Credits\r\n\"All of us\"\r\n", {}},
      {"text after the last line feed",
       "Credits\r\n\"Made by\nthe team\nunshown\"\r\n",
       {"Made by", "the team"}},
      {"empty lines kept", "Credits\r\n\"Top\n\nEnd\n\"\r\n", {"Top", "", "End"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CreditsDisplayLines(c.file, *f), c.lines) << c.what;
  }
  // The wide line needs its own line feed, or it would give no line at all and never reach the
  // cut.
  const std::vector<std::string> cut = CreditsDisplayLines("Credits\r\n\"" + wide + "\n\"\r\n", *f);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_FALSE(cut[0].empty());
  EXPECT_LT(cut[0].size(), wide.size()) << "a line wider than the scroll is cut";
  EXPECT_LE(f->GetLineWidth(cut[0].c_str()), CREDITS_WIDTH);
  // With the check above this fixes the length of the cut: what is left fits, and one more W would
  // not.
  EXPECT_GT(f->GetLineWidth((cut[0] + "W").c_str()), CREDITS_WIDTH) << "cut at the last character that fits";
  ResourceManager::Release(f);
}

TEST(CreditsInput, EveryKeyButF4AndF5AndEitherButtonEndsTheShow) {
  const struct {
    EventMessage msg;
    bool ends;
  } cases[] = {
      {{INPUT_KEY_DOWN, kF4, 0, 0, 0, 0, 0, nullptr}, false},
      {{INPUT_KEY_DOWN, kF5, 0, 0, 0, 0, 0, nullptr}, false},
      {{INPUT_KEY_DOWN, 'a', 0, 0, 0, 0, 0, nullptr}, true},
      {{INPUT_KEY_DOWN, 27, 0, 0, 0, 0, 0, nullptr}, true},
      {{INPUT_KEY_DOWN, 0x4000003C, 0, 0, 0, 0, 0, nullptr}, true},  // F3
      {{INPUT_KEY_UP, 'a', 0, 0, 0, 0, 0, nullptr}, false},
      {{INPUT_LEFT_DOWN, 10, 10, 0, 0, 0, 0, nullptr}, true},
      {{INPUT_RIGHT_DOWN, 10, 10, 0, 0, 0, 0, nullptr}, true},
      {{INPUT_LEFT_UP, 10, 10, 0, 0, 0, 0, nullptr}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EndsFrontEndShow(c.msg), c.ends) << "type " << c.msg.type << " subtype " << c.msg.subtype;
}

TEST_F(CreditsShow, TheShowRunsOnThroughF4AndF5AndEndsAtTheNextKey) {
  std::string error;
  ASSERT_TRUE(WriteSampleFile("data/credits.txt",
                              "Credits\r\n\"Made by the Ardentfall team.\nThank you.\n\"\r\n", error))
      << error;
  // Had F4 ended the show, F5 and the letter would still be queued and Remaining() would give 2.
  ScriptedInput script;
  script.Key(kF4).Key(kF5).Key('a');
  ShowCredits();
  EXPECT_EQ(script.Remaining(), 0u) << "F4 and F5 were passed over and the key after them ended the show";
}

TEST_F(CreditsShow, AMissingFileShowsNothing) {
  ScriptedInput script;
  // Queued so that a scroll that did run would take it and leave 0 instead of 1.
  script.Key('a');
  ShowCredits();
  EXPECT_EQ(script.Remaining(), 1u) << "no scroll ran to take the key";
}

}  // namespace
