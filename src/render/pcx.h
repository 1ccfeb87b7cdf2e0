// The PCX decoder: run-length-encoded PCX pictures (the pictures that are not in the archives, such as the
// credits picture) into SDL surfaces, in three depths: 1 bit (black and white), 8 bits with the
// 256-colour palette at the end of the file, and 24 bits (three planes of 8 bits, red, green and blue).
//
// Its entry points have names of our own: exported as IMG_isPCX and IMG_LoadPCX_RW they would replace
// SDL_image's functions of those names, which its PNG loading goes through.
//
// A picture that cannot be decoded is an error for the caller (null, with the reason in the error text
// and SDL's error), never a halt: every size is checked against the stream before anything is
// allocated, and a scan line longer than its row never writes past the row.
//
// Any thread; no shared state.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

constexpr size_t PCX_HEAD_SIZE = 128;

// 1 when 128 bytes could be read and begin with manufacturer 10, version 5 and encoding 1 (run-length);
// else 0. The stream is left after what was read; callers rewind it.
int vorlix_isPCX(SDL_RWops* src);
// Decodes the picture at the stream's position (the head first). A new surface that the caller frees:
// INDEX1MSB (colour 0 black, 1 white), INDEX8 with the file's palette, or RGB24; null with error set
// when the picture is not a PCX picture of those depths or is broken.
SDL_Surface* vorlix_loadPCX_RW(SDL_RWops* src, std::string* error = nullptr);
// The same over bytes in memory.
SDL_Surface* vorlix_decodePCX(const uint8_t* data, size_t size, std::string* error = nullptr);
