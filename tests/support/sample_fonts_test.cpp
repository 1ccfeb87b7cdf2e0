// The sample set's fonts as the screens measure them: what a player reads in a fixed box must fit it.
#include "support/sample_fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/resourcedisplay.h"
#include "render/font.h"
#include "shell/shellhooks.h"
#include "support/sample_hd.h"
#include "support/sample_shell_art.h"

namespace {

FontHead SmallFontHead(std::vector<uint8_t>& glyphData) {
  const std::string entry = BuildFontEntry(SampleFont(SampleFontDotSize("SMALFONT.FNT")));
  FontHead head;
  std::string error;
  EXPECT_TRUE(
      font::ParseEntry(reinterpret_cast<const uint8_t*>(entry.data()), entry.size(), head, glyphData, error))
      << error;
  return head;
}

// The resource bar's date: the longest a year gives (its last month, week and day) must stay on one line
// in the date box of both bar layouts, or its last figure wraps out of sight below the bar.
TEST(SampleFonts, TheLongestDateFitsTheResourceBarsDateBoxes) {
  static std::vector<std::string> lines;
  lines = SampleGeneralTextLines();
  const auto keptText = gShellHooks.generalText;
  gShellHooks.generalText = [](int line) {
    return line >= 0 && line < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(line)].c_str()
                                                              : nullptr;
  };
  const std::string date = ResourceBarDateText(12, 4, 7);
  gShellHooks.generalText = keptText;
  ASSERT_EQ(date, "Month: 12, Week: 4, Day: 7");

  std::vector<uint8_t> glyphData;
  const FontHead head = SmallFontHead(glyphData);
  const TextLayout layout(head);
  for (bool town : {false, true}) {
    const ResourceBarLayout& bar = GetResourceBarLayout(town);
    EXPECT_LE(layout.LineWidth(date.c_str()), bar.dateWidth) << bar.background;
    EXPECT_EQ(layout.CountLines(date.c_str(), bar.dateWidth), 1) << bar.background;
  }
}

// Narrow punctuation still shows: each mark keeps its ink, and is narrower than a letter.
TEST(SampleFonts, PunctuationIsNarrowButInked) {
  std::vector<uint8_t> glyphData;
  const FontHead head = SmallFontHead(glyphData);
  const TextLayout layout(head);
  for (char mark : std::string(".,:;!'")) {
    const FontGlyphMetrics& m = head.metrics[static_cast<uint8_t>(mark)];
    bool inked = false;
    for (int i = 0; i < m.width * head.height; ++i)
      inked = inked || glyphData[head.offsets[static_cast<uint8_t>(mark)] + static_cast<size_t>(i)] == 255;
    EXPECT_TRUE(inked) << mark;
    EXPECT_LT(layout.Advance(static_cast<uint8_t>(mark)), layout.Advance('M')) << mark;
  }
}

// The marks a network game shows: a password typed as stars, and the language tag of a listed game's
// name ("[EN]Duel"). Every font of the set inks them, or the password shows as nothing and the tag as a
// space.
TEST(SampleFonts, EveryFontInksThePasswordStarAndTheBrackets) {
  for (const std::string& name : SampleHdFontNames()) {
    const std::string entry = BuildFontEntry(SampleFont(SampleFontDotSize(name)));
    FontHead head;
    std::vector<uint8_t> glyphData;
    std::string error;
    ASSERT_TRUE(font::ParseEntry(reinterpret_cast<const uint8_t*>(entry.data()), entry.size(), head,
                                 glyphData, error))
        << name << ": " << error;
    for (char mark : std::string("*[]")) {
      const FontGlyphMetrics& m = head.metrics[static_cast<uint8_t>(mark)];
      int ink = 0;
      for (int i = 0; i < m.width * head.height; ++i)
        ink += glyphData[head.offsets[static_cast<uint8_t>(mark)] + static_cast<size_t>(i)] == 255;
      EXPECT_GT(ink, 0) << name << " " << mark;
    }
  }
  // The brackets face each other.
  EXPECT_TRUE(SampleGlyphDot('[', 0, 2) && !SampleGlyphDot('[', 2, 2));
  EXPECT_TRUE(SampleGlyphDot(']', 2, 2) && !SampleGlyphDot(']', 0, 2));
}

}  // namespace
