// Pictures decoded ahead of their first use on a thread of their own: the start-up names the main menu's
// backdrop before it opens the window, and the decode runs while SDL loads and links the GL driver, which
// keeps the game thread busy for a good part of the start-up and leaves the other cores idle.
//
// A picture is taken once, by the path it was asked for under; a path never asked for, or one whose
// decode failed, is decoded by the taker as IMG_Load would (so its error is the taker's to read).
//
// Threads: all three calls on the game thread. The decoding thread only decodes into its own list, which
// the game thread reads after joining it.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

// Starts decoding the PNG files at the paths, in their order. Pictures of an earlier call not taken yet
// are dropped first.
void vorlix_prefetchImages(const std::vector<std::string>& paths);
// The decoded picture at path, the caller's to free: the prefetched one (waiting for its decode) when
// there is one, else IMG_Load's. Null, with IMG_GetError set, when the file cannot be decoded.
SDL_Surface* vorlix_takeImage(const std::string& path);
// Waits for the decoding thread and frees every picture not taken. The orderly exit and the graphics'
// shut-down call it; so may tests.
void vorlix_dropPrefetchedImages();
