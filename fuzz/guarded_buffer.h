// A 16-bit destination ringed with guard pixels, for the targets that draw: a draw that writes outside the
// destination changes the ring, and CheckRing halts when it finds that.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

class GuardedBuffer {
 public:
  static constexpr int32_t kRing = 8;
  static constexpr uint16_t kGuard = 0xBEEF;

  GuardedBuffer(int32_t width, int32_t height)
      : width_(width),
        height_(height),
        stride_(width + 2 * kRing),
        buffer_(static_cast<size_t>(stride_) * (height + 2 * kRing), kGuard) {}

  // The destination's top-left pixel; rows are Pitch() bytes apart.
  uint16_t* Pixels() { return &buffer_[static_cast<size_t>(kRing) * stride_ + kRing]; }
  int32_t Pitch() const { return stride_ * 2; }

  void CheckRing() const {
    for (int32_t y = 0; y < height_ + 2 * kRing; ++y)
      for (int32_t x = 0; x < stride_; ++x) {
        const bool inside = x >= kRing && x < kRing + width_ && y >= kRing && y < kRing + height_;
        if (!inside && buffer_[static_cast<size_t>(y) * stride_ + x] != kGuard) abort();
      }
  }

 private:
  int32_t width_, height_, stride_;
  std::vector<uint16_t> buffer_;
};
