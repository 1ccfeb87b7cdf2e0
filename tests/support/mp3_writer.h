// Writes MP3 files of silence for the music of the fixtures and the sample data set: MPEG-1 Layer III
// frames (32 kbit/s, 32000 Hz, mono) whose side information and main data are all zero, which decoders
// play as silence. No encoder is needed for that.
#pragma once

#include <string>

std::string BuildSilentMp3(double seconds);
