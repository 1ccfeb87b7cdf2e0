// Writes Ogg files with the libtheora and libvorbis encoders: short Theora videos with Vorbis sound (or
// either stream alone) for the video fixtures and the sample data set. Every frame is one flat colour,
// so that a test can tell the frames apart by their pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A colour in the video's own terms (studio-range BT.601 Y, Cb, Cr).
struct YuvColour {
  uint8_t y;
  uint8_t u;
  uint8_t v;
};

// The colour of frame n by default: a grey ramp whose luma (16 + 16 n, wrapping below 236) names it.
YuvColour FrameGrey(int frame);
// The luma FrameGrey gives frame n.
uint8_t FrameGreyLuma(int frame);
// An 0xRRGGBB colour in the video's terms, rounded: what the decoder turns back into about that colour.
YuvColour YuvFromRgb(uint32_t rgb);

struct OggClipSpec {
  int width = 64;   // the picture, even
  int height = 48;
  int frames = 10;  // 0: no video stream
  int fpsNumerator = 10;
  int fpsDenominator = 1;
  int audioRate = 44100;  // 0: no audio stream
  int audioChannels = 2;
  // Seconds of sound; negative: as long as the video (one second without video).
  double audioSeconds = -1;
  double toneHz = 440;  // 0: silence
  // Only the first channel carries the tone (the others are silent), so that a test can tell them apart.
  bool toneOnFirstChannelOnly = false;
  // Seconds by which the sound's data pages are placed later in the file than their time (their
  // timestamps stay): a sound track that starts late among the pictures.
  double audioPagesLater = 0;
  std::function<YuvColour(int frame)> colour = FrameGrey;
  // Fixture faults written into the Theora identification header: a pixel format code (0 4:2:0, 2 4:2:2,
  // 3 4:4:4; -1 keeps 4:2:0) and a declared frame size (0 keeps the real one).
  int headerPixelFormat = -1;
  int headerFrameSide = 0;
};

std::string BuildOggClip(const OggClipSpec& spec);
