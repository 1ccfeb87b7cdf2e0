// The player colours of the pictures that show one (bitmaps, sprites): entries 224 to 255 of a
// picture's palettes take the 32 colours of that player's range of "Players.pal" (player colour c owns
// its entries 32c to 32c + 31), in the 16-bit pixel format and as 24-bit colours. Also the toolkit's
// "set palette" command: a named palette's colours given to a picture. Game thread only.
#pragma once

#include <cstdint>

class TPalette16;
class TPalette24;

constexpr int PLAYER_PALETTE_FIRST_ENTRY = 224;
constexpr int PLAYER_PALETTE_ENTRIES = 32;

// Copies the 32 colours of player colour `colour` (0 to 7) from "Players.pal" (read as every palette
// is, adjusted in the colour-boost mode; "default.pal" after the resource manager's message when it is
// missing) into entries 224 to 255 of the palettes given (either may be null). A colour outside 0..7
// changes nothing and answers false.
bool ApplyPlayerColours(int32_t colour, TPalette16* palette16, TPalette24* palette24);
// The named palette as the palette getter finds it (cached, else the bitmap archive, else "default.pal"
// after the message), its 256 16-bit colours copied into colours; false (colours untouched) for a null
// name or when neither is there.
bool CopyNamedPalette(const char* name, uint16_t* colours);

class CSprite;
// The named palette given to a sprite (its 16-bit palette replaced); nothing for a null sprite or name,
// or when neither the palette nor "default.pal" is there.
void SetSpritePalette(CSprite* sprite, const char* name);
// A sprite's HD frames bound to the sheet of that player colour (0 to 7) and the colour's 32 entries
// copied into its palettes; a colour outside 0..7 changes nothing.
void SetSpritePlayerColour(CSprite* sprite, int32_t colour);
