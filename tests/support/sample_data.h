// The sample data set: a small, complete data folder in the game's own formats, with art drawn in code.
// It grows with every part of the program that reads data, so the program always starts and runs as far
// as it is built. Written by the tools for `make run` and by tests that start the program.
#pragma once

#include <string>

// The file that marks a data folder as the sample data set written by WriteSampleData.
constexpr const char* SAMPLE_DATA_MARKER = ".ardent-sample-data";

// Writes "<root>/data/..." (archives of both HD factors, every language folder) and the window icon
// "<root>/icon.png". False with a reason when a file can't be written. The independent pieces of the set
// (the HD archives of each factor, the LOD archives, the media, the maps ...) are written at once on
// threads of its own, all joined before it returns; one call at a time in a process.
bool WriteSampleData(const std::string& root, std::string& error);

// Writes one file of the sample data set, making its folders; false with "cannot write <path>".
bool WriteSampleFile(const std::string& path, const std::string& bytes, std::string& error);

// The configuration an installer writes on first start.
std::string DefaultConfigText();
