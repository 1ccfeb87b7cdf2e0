// The resource manager: every game asset is obtained by name from here and shared through one
// process-wide cache, keyed by the name's first 12 characters without regard to letter case. Every getter
// returns a counted reference that the caller gives back with Release; an object is destroyed when its
// last reference goes, and ReleaseAll empties the cache at the orderly exit.
//
// Assets come from four LOD archives (lodfile.h): the bitmap archive ("z8bitmap.lod") and the sprite
// archive ("z8sprite.lod") of the data folder and of the language folder. Which archive a name comes from
// is decided by the built-in name lists (render/vorlix_namesets.h). A name missing from its archive gets
// the archive's default asset, cached under the requested name, with one message on standard error:
//   "Message: ResourceManager::<getter> could not find the '<kind>' resource '<name>' in the file
//    '<language folder>z8bitmap.lod'."
// Text tables have no default. Samples come from the sound archives (sndarchive.h), with "default.wav"
// in place of a missing one.
//
// While the colour-boost mode gColourBoost is set, every palette read from an archive is adjusted
// (saturation 1.5, value 1.2); RebuildWithAdjustedPalettes and RebuildForPixelFormat bring the cached
// palettes in line when the mode changes.
//
// Static operations over global state; game thread only; neither the cache nor the archives are locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/lodfile.h"
#include "render/resource.h"

class Bitmap16Bit;
class Bitmap24Bit;
class Bitmap816;
class CSprite;
class font;
class TPalette16;
class TPalette24;
class TTextResource;
class TSpreadsheetResource;
class sample;

class ResourceManager {
 public:
  // The language folder of the archives ("data/LOC/EN/" and its siblings). Set before Init.
  static void SetLocFolder(const char* folder);
  static const std::string& LocFolder();
  // Opens the data bitmap, language bitmap, data sprite and language sprite archives in that order. An
  // archive that can't be opened or fails its checks is logged, naming the file and the fault, and halts
  // with "VORLIX_ASSERT(err == 0)". Sets the two open flags and answers true.
  static bool Init();

  // Cache operations.
  // The object cached under the name's key with one more reference, or null.
  static resource* Find(const char* name);
  // Enters a new object under its own name with one reference. A name already cached is a caller's bug.
  static void Add(resource* object);
  // Drops one reference; at 0 the object leaves the cache and is destroyed, but only when it is the very
  // object cached under its name. Null, unnamed objects (count -1) and objects not in the cache are left.
  static void Release(resource* object);
  // Destroys every cached object whatever its count and empties the cache (the orderly exit).
  static void ReleaseAll();

  // Getters. Each kind's entry is read and checked by its class; an entry that does not hold together
  // (sizes that do not match its width and height, a broken sprite or font) is reported on standard error
  // and the default asset is built in its place, as for a missing name.
  //
  // An 8-bit bitmap (type 16) under the upper-cased name, from the language bitmap archive when the base
  // name is a language bitmap, else the data bitmap archive; default "default.pcx". Its palette is
  // adjusted in the colour-boost mode; its HD picture is the base name's sheet frame, except for names
  // beginning with "TZ". Needs the HD archives.
  static Bitmap816* GetBitmap8(const char* name);
  // A 24-bit bitmap (type 17) from the archive chosen as for GetBitmap8; default "dfault24.pcx". Not
  // adjusted in the colour-boost mode. Needs the graphics and the HD archives.
  static Bitmap24Bit* GetBitmap24(const char* name);
  //
  // A 16-bit bitmap (type 18) under the upper-cased name, from a 24-bit entry of the language bitmap
  // archive when the base name (the name less its last 4 characters) is a language bitmap, else of the
  // data bitmap archive; default "dfault24.pcx". Its pixels are converted into the current pixel format
  // (adjusted first in the colour-boost mode) and its HD picture is the base name's sheet frame
  // (Bitmap16Bit::UseSpriteSheet). With fresh set the cache is neither searched nor filled: the caller
  // owns the object and deletes it. Null after a message when neither entry is there or the entry's
  // sizes do not hold together. Needs the graphics (textures) and the HD archives.
  static Bitmap16Bit* GetBitmap16(const char* name, bool fresh = false);
  //
  // A named 16-bit palette (type 96) from the data bitmap archive, default "default.pal". With fresh set
  // the cache is neither searched nor filled: the caller owns the object (count 0) and deletes it.
  static TPalette16* GetPalette(const char* name, bool fresh = false);
  // "Players.pal" as an unnamed 24-bit palette that the caller owns; never cached.
  static TPalette24* GetPlayerPalette();
  // A text table from the language bitmap archive when its upper-case name is a language text table,
  // else from the data bitmap archive; the entry must have the text type. Null (after the message) when
  // it is missing. A cached object of another kind under the same name is refused the same way.
  static TTextResource* GetResource(const char* name);
  static TSpreadsheetResource* GetSpreadsheet(const char* name);
  // A font from the language bitmap archive only (default "default.fnt"), with the colours of "game.pal"
  // (cached by the way, as GetPalette caches it); null after the message when that archive is not open.
  // Needs the HD fonts (render/vorlix_hdassets.h).
  static font* GetFont(const char* name);
  // A DEF sprite under the upper-cased name, from the language sprite archive when the base name is a
  // language sprite, else the data sprite archive; default "default.def". Its frames are cached by their
  // own names; its palette is adjusted in the colour-boost mode. Needs the HD archives. Give it back
  // with ReleaseSprite.
  static CSprite* GetSprite(const char* name);
  // Release for sprites: when the last reference goes, the sprite's frames are released first.
  static void ReleaseSprite(CSprite* sprite);
  // Whether GetSprite would find the name: cached, or in the sprite archive it belongs to. Says nothing
  // when it is not. A sprite shown as the default under a name of its own still needs that name's HD
  // sheet, so a caller holding a name from outside input asks first.
  static bool HasSprite(const char* name);
  // Draws the 8-bit bitmap of the name (through GetBitmap8) into target from its top-left corner, index 0
  // included, over what both share of their sizes; keeps nothing.
  static void GetBackdrop(const char* name, Bitmap16Bit* target);
  // Whether GetBitmap8 would find the name itself (cached or in its archive) rather than the default.
  static bool HasBitmap(const char* name);
  // Whether a text table of that name is cached or in its archive; says nothing when it is not.
  static bool HasText(const char* name);
  // A sample from the sound archives by the name's part before its first "."; a missing one (or one whose
  // bytes can't be read) is replaced by the shared "default.wav". Null when that is missing too.
  static sample* GetSample(const char* name);

  // Archive access for the map and campaign readers.
  // Positions the data sprite archive at the entry, ready for LODFile::Read; false when absent.
  static bool SeekSpriteEntry(const char* name);
  // The same on the language (language set) or the data bitmap archive.
  static bool SeekBitmapEntry(const char* name, bool language);
  // The inflated size of an entry of the bitmap archive that the name belongs to (language set for
  // language bitmaps, fonts, ".z8c" files and language text tables); 0 when the entry is absent.
  static int32_t GetEntrySize(const char* name, bool& language);
  // A sample's wave bytes: the main sound archive first, then the language one. False when neither has
  // the name, or when its bytes can't be read (after a line on standard error).
  static bool ReadSoundData(const char* baseName, std::vector<uint8_t>& bytes);

  // The colour-boost switch (the caller flips gColourBoost first): every cached object is brought in line
  // with the mode by its type. Palettes (type 96) are read again from the archive, 16-bit bitmaps (type
  // 18) take the pixels of a fresh read, fonts (80) the colours of "game.pal"; 8-bit bitmaps (16) and
  // sprites (66 to 71, 73) rebuild their 16-bit palettes from their 24-bit ones, which turning the mode
  // on adjusts first (so they keep the adjusted colours when it is turned off, until loaded again).
  static void RebuildWithAdjustedPalettes();
  static void RebuildForPixelFormat();

  // The 16-bit pixel format of the screen (palette.h); the screen layer sets it when it makes a surface.
  static void SetPixelFormat(uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

  // Open flags of the bitmap and sprite archives; set by Init, cleared by the orderly exit.
  static bool bitmapArchivesOpen;
  static bool spriteArchivesOpen;

  static size_t CachedCount();
  // How many objects have been loaded into the cache since start-up: a screen that reuses what it holds
  // leaves it unchanged.
  static uint64_t LoadCount();
  // The sum of the cached objects' reference counts: what a run holds, for leak checks.
  static int64_t TotalReferences();
  // Empties the cache, closes the archives and the sound archives, and clears the flags, the language
  // folder, the colour-boost mode and the pixel format. Tests only.
  static void ResetForTests();
};

// The four archives, open for the whole run.
extern LODFile gDataBitmapLod;
extern LODFile gLocBitmapLod;
extern LODFile gDataSpriteLod;
extern LODFile gLocSpriteLod;

// The colour-boost mode; off at start.
extern bool gColourBoost;
// The colour-boost adjustment: hue kept, saturation 1.5, value 1.2.
constexpr float COLOUR_BOOST_SATURATION = 1.5f;
constexpr float COLOUR_BOOST_VALUE = 1.2f;
