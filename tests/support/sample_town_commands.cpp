/*
 * Builds the words and pictures of the town commands and of the garrison and join windows in
 * memory, keeping no state between calls. One text function returns a whole command table, the
 * other overwrites chosen entries in a general table the caller owns. The sprite function hands
 * over drawing functions that paint a canvas for a given frame number, while the ground bitmap is
 * computed pixel by pixel as palette indexes. Texts are found by position, so an entry's number
 * matters as much as its wording.
 */
#include "support/sample_town_commands.h"

#include <utility>

#include "support/sample_bitmaps.h"

namespace {

constexpr uint8_t kPlayerRim = 224 + 18;
constexpr int kWidth = 549;
constexpr int kHeight = 392;

// The split button: a stack cut in two by a blade, darker while pressed; frame 2 the disabled look.
Canvas8 SplitButton(int frame) {
  Canvas8 c(64, 32);
  // The grey ramp of frame 2 reaches the outer plate alone; the brown face, the blue halves and
  // the blade look the same as in frame 0.
  const uint8_t ramp = frame == 2 ? uint8_t{ART_GREY} : uint8_t{ART_GOLD};
  c.Fill(0, 0, 64, 32, ArtShade(ramp, frame == 1 ? 8 : 12));
  c.Fill(2, 2, 60, 28, ArtShade(ART_BROWN, frame == 1 ? 6 : 10));
  c.Fill(12, 9, 14, 14, ArtShade(ART_BLUE, 20));
  c.Fill(38, 9, 14, 14, ArtShade(ART_BLUE, 20));
  // The blade fills columns 31 and 32, the middle of 64, and leaves five clear columns to the half
  // on either side (26 to 30 and 33 to 37).
  c.Fill(31, 4, 2, 24, ArtShade(ART_GREY, 28));
  return c;
}

// The garrison: a gatehouse between two towers under a flag.
Canvas8 GarrisonPicture(int) {
  Canvas8 c(128, 64);
  // Integer division darkens the sky one step every six rows: 22 at the top, 14 at row 53, the
  // last row before the ground covers it.
  for (int y = 0; y < 64; ++y) c.Fill(0, y, 128, 1, ArtShade(ART_BLUE, 22 - y / 6));
  c.Fill(0, 54, 128, 10, ArtShade(ART_GREEN, 10));
  c.Fill(24, 14, 20, 44, ArtShade(ART_GREY, 14));
  c.Fill(84, 14, 20, 44, ArtShade(ART_GREY, 14));
  // Drawn after the towers, because it overlaps the inner four columns of each and has to hide
  // them.
  c.Fill(40, 26, 48, 32, ArtShade(ART_GREY, 18));
  c.Fill(56, 38, 16, 20, ArtShade(ART_BROWN, 6));
  for (int x = 24; x < 104; x += 8) c.Fill(x, 10, 4, 4, ArtShade(ART_GREY, 14));
  c.Fill(63, 4, 2, 22, ArtShade(ART_BROWN, 4));
  c.Fill(65, 4, 12, 8, ArtShade(ART_RED, 22));
  c.Ring(ArtShade(ART_GOLD, 14));
  return c;
}

}  // namespace

// The position in the list is the entry number, so a line inserted or removed shifts all that
// follow. Entry 7 takes two names, the others with %s take one; keep the conversions when
// rewording. Entries 12 and 32 read alike but are separate slots.
std::vector<std::string> SampleTownCommandLines() {
  return {
      "Split the %s",                                 // 0: the split button, a split onto the same kind
      "The hero cannot give away the last stack.",    // 1
      "Join with the other %s",                       // 2
      "Split the stack",                              // 3: the split button with nothing selected
      "View %s",                                      // 4
      "A hero cannot leave without an army.",         // 5
      "Move %s",                                      // 6
      "Swap %s with %s",                              // 7
      "Leave the town",                               // 8
      "Heroes of another player cannot be swapped.",  // 9
      "Exchange the stacks",                          // 10
      "Empty",                                        // 11
      "Select %s",                                    // 12
      "Garrison",                                     // 13
      "Visit the mage guild",                         // 14
      "Visit the gate",                               // 15
      "Visit the tavern",                             // 16
      "Visit the shipyard",                           // 17
      "Visit the castle",                             // 18
      "Visit the blacksmith",                         // 19
      "Visit the village hall",                       // 20
      "Recruit %s",                                   // 21
      "Visit the town hall",                          // 22
      "Visit the city hall",                          // 23
      "Visit the capitol",                            // 24
      "Visit the storehouse",                         // 25
      "Visit the marketplace",                        // 26
      "Visit the resource silo",                      // 27
      "Visit the fort",                               // 28
      "Visit the citadel",                            // 29
      "No creature waits at the outer dwelling.",     // 30
      "Nothing to recruit",                           // 31
      "Select %s",                                    // 32
      "Take %s into the army",                        // 33: the join window's offered creatures
      "Select %s of your army",                       // 34
  };
}

void AddSampleTownCommandGeneralTexts(std::vector<std::string>& lines) {
  const std::pair<int, const char*> known[] = {
      {19, "You already lead %d heroes: no other may step out."},
      {20, "A hero without an army cannot leave the garrison."},
      {36, "The %s would like to join your army."},
      {52, "No more boats can be built: the seas are full."},
      {276, "There is no room in the garrison for this hero."},
      {595, "Garrison"},
  };
  // Entries past the table's end are skipped and the table never grows: with 300 lines, 276 is
  // written and 595 is dropped.
  for (const auto& [line, text] : known)
    if (line < static_cast<int>(lines.size())) lines[static_cast<size_t>(line)] = text;
}

void AddSampleGarrisonWindowSprites(std::vector<SampleSprite>& sprites) {
  AddSampleSpriteKinds({{"iDv6432.def", "IDV64", 64, 32, 3, SplitButton},
                        {"AVCgar10.def", "AVCGAR", 128, 64, 1, GarrisonPicture}},
                       sprites);
}

std::vector<SampleIndexedBitmap> SampleGarrisonWindowBitmaps() {
  SampleIndexedBitmap ground{"garrison.pcx", kWidth, kHeight, {}};
  ground.indexes.reserve(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // The rim is four pixels wide and is tested first below, so it wins over the stone.
      const bool rim = x < 4 || y < 4 || x >= kWidth - 4 || y >= kHeight - 4;
      // The two rows' places (portrait and seven slots) lie sunk in the stone.
      const bool row = x >= 24 && x < 530 && ((y >= 122 && y < 194) || (y >= 218 && y < 290));
      // Both sunk rows are 72 pixels high and use base shade 3 instead of 9. Halving x and y gives
      // each 2 x 2 block one grain value. Pixels are appended row by row, so pixel (x, y) lands at
      // y * kWidth + x.
      ground.indexes.push_back(rim ? kPlayerRim
                                   : ArtShade(ART_BROWN, (row ? 3 : 9) + ArtNoise(x / 2, y / 2, 77) / 86));
    }
  return {std::move(ground)};
}
