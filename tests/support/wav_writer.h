// Writes WAV files (RIFF, 16-bit PCM) for sound fixtures and the sample data set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A WAV file of interleaved 16-bit samples.
std::string BuildWav(int frequency, int channels, const std::vector<int16_t>& samples);
// A mono sine tone of ms milliseconds at hz (0: silence), with short fades at both ends.
std::string ToneWav(int ms, double hz, int frequency = 22050, double amplitude = 0.3);
