/*
 * Assembles WAV files in memory; ToneWav computes mono samples and hands them to BuildWav for the
 * header.
 */
#include "support/wav_writer.h"

#include <algorithm>
#include <cmath>

#include "base/byte_reader.h"

std::string BuildWav(int frequency, int channels, const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
  // data header make 36. With 100 samples it is 236.
  PutU32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, static_cast<uint16_t>(channels));
  PutU32(out, static_cast<uint32_t>(frequency));
  PutU32(out, static_cast<uint32_t>(frequency * channels * 2));
  PutU16(out, static_cast<uint16_t>(channels * 2));
  PutU16(out, 16);
  out += "data";
  PutU32(out, dataBytes);
  for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

std::string ToneWav(int ms, double hz, int frequency, double amplitude) {
  const int count = frequency * ms / 1000;
  // A fade lasts a hundredth of a second, 220 samples at 22050, but never more than half the tone,
  // so the two fades cannot overlap.
  const int fade = std::min(count / 2, frequency / 100);
  std::vector<int16_t> samples(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    double envelope = 1.0;
    if (fade > 0 && i < fade) envelope = static_cast<double>(i) / fade;
    if (fade > 0 && count - 1 - i < fade) envelope = static_cast<double>(count - 1 - i) / fade;
    const double v = hz > 0 ? std::sin(2 * M_PI * hz * i / frequency) * amplitude * envelope : 0.0;
    samples[static_cast<size_t>(i)] = static_cast<int16_t>(v * 32767);
  }
  return BuildWav(frequency, 1, samples);
}
