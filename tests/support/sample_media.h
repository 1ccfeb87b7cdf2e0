// The sample data set's sounds, music and videos: the sound archives with generated WAV samples, the
// music tracks (silent MP3 streams under the names the game asks for) and short Theora videos with
// Vorbis sound for every video the game plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The samples of the main sound archive, by the names the game asks for ("button.wav" ...).
std::vector<std::string> SampleSoundNames();
// The colour (0xRRGGBB) of frame n of every sample video: four bright colours in turn.
uint32_t SampleVideoFrameRgb(int frame);
// The music tracks, by name without "mp3/" and ".mp3".
std::vector<std::string> SampleMusicNames();

// Writes "<root>/data/ardent.snd", "<root>/data/LOC/<language>/ardentcd.snd", "<root>/data/mp3/..." and
// "<root>/data/video/..." (the intro and the endgame in each language folder). False with a reason when
// a file can't be written.
bool WriteSampleMedia(const std::string& root, const std::vector<std::string>& languages, std::string& error);
