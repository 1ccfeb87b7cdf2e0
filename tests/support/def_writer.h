// Writes DEF sprite entries for fixtures and the sample data set: an encoder per frame encoding (raw rows,
// the two run-length forms and the segmented form with its 32-pixel block table), the DEF entry that lists
// groups of named frames, and the HD sprite sheet whose entries show the same frames at the HD factor.
//
// The encoders turn an indexed picture (the frame's stored rectangle) into encoded pixels: indexes below
// the first literal index are runs of that code (format 1: codes 0 to 7, formats 2 and 3: 0 to 6), every
// other index is written as a literal. Format 3 never lets a segment cross a 32-pixel block, so that
// every block of its table starts a segment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/pak_writer.h"
#include "support/palette_writer.h"

struct IndexedPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> indexes;  // width x height, rows top to bottom

  uint8_t At(int32_t x, int32_t y) const { return indexes[static_cast<size_t>(y) * width + x]; }
};

std::string EncodeFrameRaw(const IndexedPicture& picture);        // format 0
std::string EncodeFrameRuns(const IndexedPicture& picture);       // format 1
std::string EncodeFrameShortRuns(const IndexedPicture& picture);  // format 2
std::string EncodeFrameSegmented(const IndexedPicture& picture);  // format 3
// The encoder of a format 0 to 3.
std::string EncodeFrame(int32_t format, const IndexedPicture& picture);

struct DefFrameSpec {
  std::string name;  // with its 4-character extension, at most 13 characters
  int32_t format = 0;
  IndexedPicture stored;  // the stored rectangle
  int32_t fullWidth = 0;  // 0: the stored rectangle's size
  int32_t fullHeight = 0;
  int32_t croppedX = 0;  // where the stored rectangle lies in the full frame
  int32_t croppedY = 0;
  std::string encoded;  // when not empty, written in place of the encoder's bytes
};

struct DefGroupSpec {
  uint32_t index = 0;
  std::vector<DefFrameSpec> frames;
};

struct DefSpec {
  uint32_t type = 71;
  uint32_t width = 0;
  uint32_t height = 0;
  PaletteColours palette{};
  std::vector<DefGroupSpec> groups;
};

// The DEF entry. A frame name listed more than once is written once and shares its offset.
std::string BuildDefEntry(const DefSpec& def);

// Where the writer put the frames (file offset of each distinct frame's 32-byte head, by name), for
// tests that break a field.
struct DefLayout {
  std::vector<std::string> frameNames;
  std::vector<uint32_t> frameOffsets;
  std::vector<uint32_t> groupOffsets;  // of each group block
};
DefLayout DescribeDefEntry(const DefSpec& def);

// The colour an HD picture shows for an index of the palette: reserved indexes 0 to 9 are clear, the
// others opaque.
uint32_t DefIndexArgb(const PaletteColours& palette, uint8_t index);

// The sprite sheet entry named sheetName that holds an HD picture of every distinct frame of the DEF
// under its base name (the name less its extension): the stored rectangle at the HD factor, no margins.
// With shadows, each frame also gets a shadow picture (its codes 1 to 4 as translucent black).
PakFixtureEntry BuildDefSheet(const std::string& sheetName, const DefSpec& def, int32_t hdFactor,
                              bool shadows = false);
// The same entry stored, its pages compressed one at a time (StoreSheetEntry).
PakStoredEntry StoreDefSheet(const std::string& sheetName, const DefSpec& def, int32_t hdFactor,
                             bool shadows = false);
