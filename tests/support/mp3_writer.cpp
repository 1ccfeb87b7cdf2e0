#include "support/mp3_writer.h"

#include <algorithm>
#include <cmath>

namespace {

// Sync, MPEG-1, Layer III, no CRC; 32 kbit/s, 32000 Hz, no padding; mono.
constexpr unsigned char kHeader[4] = {0xFF, 0xFB, 0x18, 0xC0};
// 144 x bit rate / sample rate bytes a frame, 1152 samples.
constexpr size_t kFrameBytes = 144;
constexpr int kFrameSamples = 1152;
constexpr int kRate = 32000;

}  // namespace

std::string BuildSilentMp3(double seconds) {
  const int frames = std::max(1, static_cast<int>(std::ceil(seconds * kRate / kFrameSamples)));
  std::string frame(kFrameBytes, '\0');
  frame.replace(0, 4, reinterpret_cast<const char*>(kHeader), 4);
  std::string out;
  out.reserve(frame.size() * static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) out += frame;
  return out;
}
