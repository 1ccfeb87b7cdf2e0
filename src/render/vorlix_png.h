// The screenshots' PNG writer: 8-bit RGBA pictures written straight with zlib at its fastest level, rows
// unfiltered. A start-up screenshot is a frame of mostly flat colour, which compresses well at any level;
// the general-purpose writer's adaptive filters and default level cost several times the read-back.
// Any thread.
#pragma once

#include <cstdint>
#include <string>

// Writes w x h pixels (rows of pitch bytes, each pixel the bytes R, G, B, A) to path as a PNG file.
// False with a reason (naming the file) when it cannot be written.
bool vorlix_writePng(const std::string& path, int w, int h, const uint8_t* rgba, int pitch,
                     std::string& error);
