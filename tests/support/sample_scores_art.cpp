/*
 * Paints the score, options and scenario information pictures in code, from ramp shades and simple
 * fills, and writes the texts and help rows that go with them. The bitmap functions return fresh
 * lists, while the sprite function appends to a list the caller may already have filled. The text
 * and help functions write at fixed indexes and neither grow the table nor check its size, so the
 * caller must size it first. Several indexes here pair one list with another, such as colour
 * letters with ramps and pace words with rows, so both sides have to change together.
 */
#include "support/sample_scores_art.h"

#include <cstdio>
#include <utility>

#include "support/sample_battle_art.h"
#include "support/sample_bitmaps.h"

namespace {

constexpr uint8_t kPlayerFirst = 224;
// Eight letters and the closing zero, in the slot order of kColourRamps: index 2 gives 'y' for the
// file name and ART_GOLD for the paint. Reordering one list alone would put a colour under another
// colour's name.
constexpr const char kColourLetters[9] = "rbygopts";
// The player colours' ramps for the row panels and flags, in slot order.
constexpr uint8_t kColourRamps[8] = {ART_RED, ART_BLUE, ART_GOLD, ART_GREEN, ART_BROWN, ART_PURPLE, ART_SAND, ART_GREY};

// A true-colour backdrop: a warm stone ground with eleven ruled rows and a column of frames for the
// creatures.
SampleTrueColourBitmap TableBackdrop(const char* name, uint32_t tint) {
  SampleTrueColourBitmap b{name, 800, 600, std::vector<uint32_t>(800 * 600)};
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // Dividing both coordinates by 4 gives every 4 x 4 block one noise value, so the grain is
      // coarse enough to see.
      const int shade = 40 + ArtNoise(x / 4, y / 4, 3) / 12;
      // Each channel gains a sixth of the tint, at most 42, which colours the stone without hiding
      // its grain: 0x3060A0 adds 8 to red, 16 to green and 26 to blue.
      uint32_t r = static_cast<uint32_t>(shade + ((tint >> 16) & 0xFF) / 6);
      uint32_t g = static_cast<uint32_t>(shade + ((tint >> 8) & 0xFF) / 6);
      uint32_t bl = static_cast<uint32_t>(shade + (tint & 0xFF) / 6);
      // Lines fall at y 48, 98 and so on to 548, which makes the eleven, each running from x 80 to
      // 719.
      const bool ruled = y >= 48 && (y - 48) % 50 == 0 && x >= 80 && x < 720;
      // Bars two pixels thick at y 22, 72 and so on to 572 mark off the cells. The y >= 22 test is
      // needed: above it the remainder is negative, which is also below 2, and the whole top of
      // the column would turn bright.
      const bool frame = x >= 645 && x < 717 && y >= 22 && (y - 22) % 50 < 2;
      if (ruled || frame) r = g = bl = 150;
      // The channels are packed as 0x00RRGGBB without masking, so a channel above 255 would spill
      // into its neighbour.
      b.rgb[static_cast<size_t>(y) * 800 + x] = (r << 16) | (g << 8) | bl;
    }
  return b;
}

// Makes a flat panel with a two-row edge at top and bottom. The edges lie ten shades above and
// four below the given shade, so shade 14 uses 24 and 10 as well, and a caller has to leave that
// room in the ramp.
SampleIndexedBitmap Picture(const char* name, int w, int h, uint8_t ramp, int shade) {
  Canvas8 c(w, h, ArtShade(ramp, shade));
  c.Fill(0, 0, w, 2, ArtShade(ramp, shade + 10));
  c.Fill(0, h - 2, w, 2, ArtShade(ramp, shade - 4));
  return {name, w, h, std::move(c.p.indexes)};
}

}  // namespace

std::vector<SampleIndexedBitmap> SampleScoresBitmaps() {
  std::vector<SampleIndexedBitmap> b;
  b.push_back(SampleWindowPlate("HighName.pcx", 232, 212, ART_BROWN));
  b.push_back(SampleWindowPlate("SysOpBck.pcx", 481, 487, ART_BLUE));
  // Static storage keeps the built names valid after the function returns; a second call writes
  // the same names again. The longest, such as "adopflgr.pcx", takes 13 of the 16 bytes with its
  // closing zero.
  static char panels[8][16], flags[8][16];
  for (int i = 0; i < 8; ++i) {
    snprintf(panels[i], sizeof panels[i], "adop%cpnl.pcx", kColourLetters[i]);
    snprintf(flags[i], sizeof flags[i], "adopflg%c.pcx", kColourLetters[i]);
    b.push_back(Picture(panels[i], 330, 48, kColourRamps[i], 8));
    Canvas8 flag(38, 42, 0);
    // The pole fills x 4 to 6 and the cloth begins at x 7, so they meet without overlapping.
    // Whatever neither covers stays at index 0.
    flag.Fill(4, 2, 3, 38, ArtShade(ART_GREY, 20));
    flag.Fill(7, 4, 26, 18, kPlayerFirst + 16);
    flag.Fill(7, 4, 26, 18, ArtShade(kColourRamps[i], 22));
    b.push_back({flags[i], 38, 42, std::move(flag.p.indexes)});
  }
  b.push_back(Picture("hpsrand6.pcx", 48, 32, ART_GREY, 14));
  // The random town's and the random hero's pictures (hpsrand0, hpsrand1) are the options page's rows' own.
  return b;
}

// Both tables share one drawing and differ only in tint: blue is the strongest channel in the
// first, red in the second.
std::vector<SampleTrueColourBitmap> SampleScoresTrueColourBitmaps() {
  return {TableBackdrop("hiscore.pcx", 0x3060A0), TableBackdrop("hiscore2.pcx", 0xA06030)};
}

void AddSampleScoresSprites(std::vector<SampleSprite>& sprites) {
  // Remembers where this function's own sprites begin, so that the marking loop below leaves alone
  // those the caller put in earlier.
  const size_t firstWorded = sprites.size();
  sprites.push_back(SampleButtonSprite("HiScExt.def", "HSEXT", 41, 199, "OUT", 3, ART_GREEN));
  sprites.push_back(SampleButtonSprite("HiScRes.def", "HSRES", 41, 199, "NEW", 3, ART_RED));
  sprites.push_back(SampleButtonSprite("HiScCam.def", "HSCAM", 41, 199, "CMP", 3, ART_GOLD));
  sprites.push_back(SampleButtonSprite("HiScSta.def", "HSSTA", 41, 199, "MAP", 3, ART_BLUE));
  sprites.push_back(SampleButtonSprite("mubchck.def", "MUBCHK", 64, 32, "OK", 3, ART_GREEN));
  sprites.push_back(SampleButtonSprite("soload.def", "SOLOAD", 100, 48, "LOAD", 3, ART_GOLD));
  sprites.push_back(SampleButtonSprite("sosave.def", "SOSAVE", 100, 48, "SAVE", 3, ART_GOLD));
  sprites.push_back(SampleButtonSprite("sorstrt.def", "SORSTR", 100, 48, "AGAIN", 3, ART_GOLD));
  sprites.push_back(SampleButtonSprite("somain.def", "SOMAIN", 100, 48, "MENU", 3, ART_GOLD));
  sprites.push_back(SampleButtonSprite("soquit.def", "SOQUIT", 100, 48, "QUIT", 3, ART_RED));
  sprites.push_back(SampleButtonSprite("sysob12.def", "SYSO12", 94, 32, "HD", 3, ART_BLUE));
  sprites.push_back(SampleButtonSprite("sysob13.def", "SYSO13", 94, 32, "SD", 3, ART_BLUE));
  // The buttons with words that the program looks up in the language folder's archive.
  for (size_t i = firstWorded; i < sprites.size(); ++i)
    sprites[i].localized = sprites[i].name != "mubchck.def" && sprites[i].name != "sysob12.def" &&
                           sprites[i].name != "sysob13.def";
  // These are added after the marking loop, so their localized flag stays as SampleButtonSprite
  // set it. The captions run 1 to 4 and then 2 to 5: button 5 shows 5 - 3 = 2 and button 8 shows
  // 5.
  for (int i = 1; i <= 8; ++i) {
    char name[16], prefix[16];
    snprintf(name, sizeof name, "sysopb%d.def", i);
    snprintf(prefix, sizeof prefix, "SYSOB%d", i);
    sprites.push_back(SampleButtonSprite(name, prefix, 46, 32, std::to_string(i <= 4 ? i : i - 3), 3, ART_GOLD));
  }
  // The difficulty buttons and the victory and loss marks are the selection screen's (sample_selection_art),
  // the bonus pictures and the rows' page the options page's (sample_options_art).
}

void AddSampleScoresGeneralTexts(std::vector<std::string>& lines) {
  const std::pair<int, const char*> texts[] = {
      // The score screen's captions and the name dialog.
      {439, "Days"},
      {440, "Score"},
      {441, "Difficulty"},
      {442, "Final score"},
      {677, "Your rank"},
      {97, "A score for the chronicles! Write your name beneath it:"},
      // The tables' headings and the reset question.
      {434, "Rank"},
      {435, "Player"},  // also the name a network player goes by without one of its own
      {436, "Land"},
      {437, "Days"},
      {76, "Score"},
      {673, "Campaign"},
      {667, "Clear both tables and bring back the chroniclers' own?"},
      // The system options window.
      {569, "System Options"},
      {570, "Your heroes' pace"},
      {571, "Other heroes' pace"},
      {572, "Map scrolling"},
      {21, "Picture"},
      {573, "Show the path first"},
      {574, "Warn at the turn's end"},
      {575, "Quick battles"},
      {576, "Campaign narration"},
      {577, "Town screen at once"},
      {578, "Page turns"},
      {579, "Leave this game? What is not saved is lost."},
      // The scenario information (its headings are the selection screen's texts, sample_selection_art).
      {523, "Random"},
      {524, "Random"},
      {225, "Lose the %s %s."},
      {226, "Lose the hero %s."},
      {227, "Hold out: the land is lost in month %d, week %d, day %d."},
      {228, "Lose every town and hero."},
      {229, "Take the %s %s."},
      {230, "Defeat the hero %s."},
      {231, "Find the grail."},
      {232, "Find the %s."},
      {233, "Gather %d %s."},
      {234, " The computer may win so too."},
      {235, "Defeat every enemy."},
      {320, "Raise the grail's building in %s."},
      {321, "Raise the grail's building in any town."},
      {322, "Slay the %s in the %s."},
      {323, "Gather %d %s."},
      {324, "Flag every dwelling."},
      {325, "Flag every mine."},
      {326, "Bring the %s to %s."},
      {669, "The %s in the %s is slain."},
  };
  // Replaces whatever the line held. The highest index is 677, so the table needs at least 678
  // lines.
  for (const auto& [line, text] : texts) lines[static_cast<size_t>(line)] = text;
}

void AddSampleScoresArrayTexts(std::vector<std::string>& lines) {
  const char* kinds[3] = {"Either", "Person", "Computer"};
  for (int i = 0; i < 3; ++i) lines[static_cast<size_t>(201 + i)] = kinds[i];
  const char* handicaps[3] = {"None", "Mild", "Heavy"};
  for (int i = 0; i < 3; ++i) lines[static_cast<size_t>(205 + i)] = handicaps[i];
}

// Assigns whole rows of two cells, the short hint first and the longer text second, dropping what
// a row held before. The last row written is 306, so at least 307 must exist.
void AddSampleScoresHelpRows(std::vector<std::vector<std::string>>& rows) {
  const char* commands[6][2] = {{"Main menu", "Leave this game for the main menu."},
                                {"Load", "Load a saved game in place of this one."},
                                {"Save", "Save this game."},
                                {"Restart", "Start this scenario again from its first day."},
                                {"Quit", "Leave the game for the desktop."},
                                {"Return", "Back to the map."}};
  for (int i = 0; i < 6; ++i) rows[static_cast<size_t>(259 + i)] = {commands[i][0], commands[i][1]};
  // The volume marks and the pace and scrolling buttons are named in words: a number after a name reads
  // as a stand-in on screen.
  const char* const volumes[10] = {"off",  "very soft", "soft",   "quiet",     "half loud",
                                   "fair", "loud",      "louder", "very loud", "loudest"};
  // One word list serves two blocks of ten rows: mark 4, "half loud", names the music in row 269
  // and the sounds in row 279.
  for (int k = 0; k < 10; ++k) {
    rows[static_cast<size_t>(265 + k)] = {std::string("Music ") + volumes[k],
                                          "How loud the music plays; click a mark to set it."};
    rows[static_cast<size_t>(275 + k)] = {std::string("Sounds ") + volumes[k],
                                          "How loud the sounds play; click a mark to set it."};
  }
  // Five words serve two sets of four rows. The player's heroes take words 0 to 3 and the others
  // words 1 to 4, so "unseen" is offered only for other heroes and "slowly" only for one's own.
  const char* const paces[5] = {"slowly", "at a steady pace", "fast", "very fast", "unseen"};
  for (int k = 0; k < 4; ++k)
    rows[static_cast<size_t>(288 + k)] = {std::string("Your heroes walk ") + paces[k],
                                          "How fast your heroes walk."};
  for (int k = 0; k < 4; ++k)
    rows[static_cast<size_t>(292 + k)] = {std::string("Other heroes walk ") + paces[k + 1],
                                          "How fast the other heroes walk; the fastest hides their walks."};
  const char* const scrolling[3] = {"Slow map scrolling", "Steady map scrolling", "Fast map scrolling"};
  for (int k = 0; k < 3; ++k)
    rows[static_cast<size_t>(296 + k)] = {scrolling[k],
                                          "How many cells the map moves at each step of a scroll."};
  const char* checks[6] = {"Show the path first", "Warn at the turn's end", "Quick battles",
                           "Campaign narration", "Town screen at once", "Page turns"};
  // The rows are listed one by one because they are not consecutive: 303 and 304 are skipped, and
  // "Town screen at once" goes to 305.
  const int rowsOf[6] = {299, 300, 301, 302, 305, 306};
  for (int i = 0; i < 6; ++i) rows[static_cast<size_t>(rowsOf[i])] = {checks[i], std::string(checks[i]) + ": on or off."};
}
