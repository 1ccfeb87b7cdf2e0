// The sample data set's art for the message box and the dialogs, drawn in code: the picture sprites of
// the message box ("resour82.def", "resource.def", "artifact.def", "spellScr.def", "crest58.def",
// "ilck82.def", "imrl82.def", "pskill.def", "secsk82.def", "twcrport.def", "HALLCSTL.def"), the slider's
// thumb "iGPCrDiv.def", and the slider tracks "slider.pcx" and "sliderV.pcx". Their sheets come with the
// other sample sprites and bitmaps.
#pragma once

#include <cstdint>
#include <vector>

#include "support/sample_sprites.h"

// Appends the sprites to the sample sprites.
void AddSampleDialogSprites(std::vector<SampleSprite>& sprites);

// A sprite of one group drawn frame by frame in the sample art palette: its name, the prefix of its
// frames' names (unique among the sample sprites: frames are cached by name), its size, its frame count
// and the painter of a frame.
struct SampleSpriteKind {
  const char* name;
  const char* prefix;
  int w, h, frames;
  Canvas8 (*paint)(int frame);
};
void AddSampleSpriteKinds(const std::vector<SampleSpriteKind>& kinds, std::vector<SampleSprite>& sprites);
// A slider's piece, 16 x 16, on a ground of the given ramp (its shade when pressed, else when up): frames 0
// and 1 the left arrow up and pressed, 2 and 3 the right arrow, 4 the thumb.
Canvas8 SampleSliderPiece(int frame, uint8_t groundRamp, int pressedShade, int upShade);

struct SampleIndexedBitmap {
  const char* name;
  int32_t w, h;
  std::vector<uint8_t> indexes;
};
// The 8-bit bitmaps, in the sample art palette.
std::vector<SampleIndexedBitmap> SampleDialogBitmaps();
