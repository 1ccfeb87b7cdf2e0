// DEF sprite entries from arbitrary bytes: an entry that parses lists only groups its type has, each once,
// and frames whose pixels lie inside the entry and whose stored part lies inside the frame; each frame
// then decodes through the SD blitters into a destination ringed with guard pixels that stay untouched.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/palette.h"

#include "guarded_buffer.h"

namespace {

constexpr int kW = 64, kH = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DefEntry def;
  std::vector<std::string> warnings;
  std::string error;
  if (!CSprite::ParseEntry(data, size, def, warnings, error)) {
    if (error.empty()) abort();
    return 0;
  }
  if (def.type < 64 || def.type > 73) abort();
  const int32_t groups = CSprite::GetGroupCount(static_cast<int32_t>(def.type));
  std::vector<bool> seen(static_cast<size_t>(groups), false);
  static const TPalette16 palette(TPalette24{});
  int drawn = 0;
  for (const DefGroup& group : def.groups) {
    if (group.index >= static_cast<uint32_t>(groups) || seen[group.index]) abort();
    seen[group.index] = true;
    for (const DefFrame& f : group.frames) {
      const uint64_t bytes = f.size ? f.size : uint64_t{f.croppedWidth} * f.croppedHeight;
      if (f.pixels < data || f.pixels + bytes > data + size || f.format > 3) abort();
      if (f.croppedX < 0 || f.croppedY < 0 || int64_t{f.croppedX} + f.croppedWidth > f.fullWidth ||
          int64_t{f.croppedY} + f.croppedHeight > f.fullHeight)
        abort();
      if (drawn++ >= 8) continue;
      CSpriteFrame frame(f.name.c_str(), static_cast<int32_t>(f.fullWidth), static_cast<int32_t>(f.fullHeight),
                         f.pixels, static_cast<int32_t>(bytes), static_cast<int32_t>(f.format),
                         static_cast<int32_t>(f.croppedWidth), static_cast<int32_t>(f.croppedHeight), f.croppedX,
                         f.croppedY);
      GuardedBuffer buffer(kW, kH);
      uint16_t* pixels = buffer.Pixels();
      const int32_t pitch = buffer.Pitch();
      const int w = frame.Width, h = frame.Height;
      frame.DrawToBuffer(0, 0, w, h, pixels, -3, -2, kW, kH, pitch, &palette, drawn % 2 == 0, false);
      frame.DrawWindowedToBuffer(0, 0, w, h, pixels, kW - w / 2, 5, kW, kH, pitch, &palette, true, 0xF800);
      frame.DrawShadowToBuffer(0, 0, w, h, pixels, 7, kH - h / 2, kW, kH, pitch, &palette, false);
      frame.DrawDarkenedToBuffer(0, 0, w, h, pixels, 1, 1, kW, kH, pitch, &palette, true);
      frame.DrawBlendedToBuffer(pixels, -w / 2, -h / 2, kW, kH, pitch, &palette, false, true);
      buffer.CheckRing();
    }
  }
  return 0;
}
