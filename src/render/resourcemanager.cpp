/*
 * Turns asset names into shared, counted objects. A getter first asks the cache; on a miss it
 * picks an archive from the built-in name lists, seeks the entry, builds the object from it or
 * from the default entry, and enters it in the cache with one reference. Releasing the last
 * reference takes the object out of the cache and deletes it. Each archive has a single current
 * entry and read position, so a seek and the reads that follow it must not be split by another
 * request on that archive. Init has to run before the getters.
 */
#include "render/resourcemanager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "base/byte_reader.h"
#include "base/files.h"
#include "base/log.h"
#include "base/text_compare.h"
#include "render/bitmap16.h"
#include "render/bitmap24.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/font.h"
#include "render/lodfile.h"
#include "render/palette.h"
#include "render/sample.h"
#include "render/sndarchive.h"
#include "render/textresource.h"
#include "render/vorlix_namesets.h"

// These are shared by the getters, the existence checks and the map readers' seeks, so a look-up
// through one of them moves the position that the others read from.
LODFile gDataBitmapLod;
LODFile gLocBitmapLod;
LODFile gDataSpriteLod;
LODFile gLocSpriteLod;
// Read at the moment an asset is built. Flipping it changes nothing already cached until one of
// the two rebuild calls runs.
bool gColourBoost = false;
bool ResourceManager::bitmapArchivesOpen = false;
bool ResourceManager::spriteArchivesOpen = false;

namespace {

const char kBitmapArchive[] = "z8bitmap.lod";
const char kSpriteArchive[] = "z8sprite.lod";
const char kDefaultSample[] = "default.wav";

// The cache holds no reference of its own: an entry lives while its object's count is above 0.
std::map<std::string, resource*, NoCaseLess> gCache;
std::string gLocFolder;

// The cut and the map's caseless order together decide what counts as one asset:
// "AdventureMap1.pcx" and "ADVENTUREMAP2.PCX" both come down to the 12 letters of "adventuremap"
// and share an entry. The bounded length also copes with a name that fills all 12 places.
std::string KeyOf(const char* name) {
  return std::string(name, strnlen(name, RESOURCE_NAME_LENGTH));
}

void PrintMessage(const std::string& text) {
  fprintf(stderr, "Message: %s\n", text.c_str());
}

// Written straight to the stream: a screen whose pictures are missing asks for each on every drawing, and
// building the line as a string first cost more than the look-up.
void PrintMissing(const char* getter, const char* kind, const char* name, const char* archive = kBitmapArchive) {
  fprintf(stderr, "Message: ResourceManager::%s could not find the '%s' resource '%s' in the file '%s%s'.\n",
          getter, kind, name, gLocFolder.c_str(), archive);
}

void PrintReadError(const char* getter, const LODFile& lod) {
  fprintf(stderr, "ResourceManager::%s: %s\n", getter, lod.Error().c_str());
}

// The object cached under the name when it is of the wanted kind, with one more reference. True when the
// cache answered: with the object, or with null (after a line on standard error) when the name is taken
// by an object of another kind.
template <class T>
bool FindAs(const char* name, const char* getter, T*& out) {
  out = nullptr;
  auto it = gCache.find(KeyOf(name));
  if (it == gCache.end()) return false;
  // A failed cast still counts as an answer. If the getter went on to load, Add would meet the
  // occupied key and its assertion would fail, so the getter gives back null instead.
  out = dynamic_cast<T*>(it->second);
  if (!out) {
    fprintf(stderr, "ResourceManager::%s: '%s' is cached as another kind of resource\n", getter, name);
    return true;
  }
  ++out->refCount;
  return true;
}

// Positions the archive at the name or, after the missing-asset message, at the default entry (then
// atDefault is set). False after the message's second print when the default is missing too.
bool SeekWithDefault(LODFile& lod, const char* name, const char* fallback, const char* getter, const char* kind,
                     bool* atDefault = nullptr, const char* archive = kBitmapArchive) {
  if (atDefault) *atDefault = false;
  if (lod.SeekEntry(name)) return lod.ResetRead();
  // Forgets the entry left by an earlier load, so that it can't be taken for this one if the
  // default is missing as well.
  lod.ClearCurrentEntry();
  PrintMissing(getter, kind, name, archive);
  // Set before the default is sought, so LoadEntry knows that a failure to read from here on
  // leaves nothing else to try.
  if (atDefault) *atDefault = true;
  if (lod.SeekEntry(fallback)) return lod.ResetRead();
  PrintMissing(getter, kind, name, archive);
  return false;
}

// Where a getter looks: the archive, the default entry and the words of its messages.
struct Lookup {
  LODFile& lod;
  const char* fallback;
  const char* getter;
  const char* kind;
  // The bitmap archive suits bitmaps and fonts; sprites must give their own archive name or the
  // message would point at the wrong file.
  const char* archive = kBitmapArchive;
};

// The object that read builds from the entry of the name, or, when the name is missing (after the
// missing-asset message) or its entry does not read (after a line saying why), from the default entry.
// read (LODFile&, error) answers the object or null with the reason. Null when the default gives nothing
// either.
template <class T, class Read>
T* LoadEntry(const Lookup& where, const char* name, Read read) {
  LODFile& lod = where.lod;
  bool atDefault = false;
  if (!SeekWithDefault(lod, name, where.fallback, where.getter, where.kind, &atDefault, where.archive))
    return nullptr;
  std::string error;
  if (T* object = read(lod, error)) return object;
  fprintf(stderr, "ResourceManager::%s: %s\n", where.getter, error.c_str());
  // The entry that just failed was already the default, so reading it again would only fail the
  // same way.
  if (atDefault) return nullptr;
  // An entry that does not hold together is shown as the default, as a missing one is.
  if (!lod.SeekEntry(where.fallback)) {
    PrintMissing(where.getter, where.kind, name, where.archive);
    return nullptr;
  }
  // The failed read may have stopped anywhere in its entry; the default has to be read from its
  // first byte.
  lod.ResetRead();
  fprintf(stderr, "ResourceManager::%s: '%s' shows '%s' in its place\n", where.getter, name, where.fallback);
  // Cleared so that a second failure reports its own reason and not the first one's.
  error.clear();
  if (T* object = read(lod, error)) return object;
  fprintf(stderr, "ResourceManager::%s: %s\n", where.getter, error.c_str());
  return nullptr;
}

// Every kind's ceiling lies within the archive's, so an entry the archive opened with is refused only by its kind.
static_assert(DEF_MAX_ENTRY_SIZE <= LOD_MAX_ENTRY_SIZE && FONT_MAX_ENTRY_SIZE <= LOD_MAX_ENTRY_SIZE &&
              TEXT_TABLE_MAX_SIZE <= LOD_MAX_ENTRY_SIZE);
// Three bytes a pixel plus the entry's head, worked out in 64 bits so that the product can't wrap
// and pass the check by accident.
static_assert(uint64_t{BITMAP_MAX_PIXELS} * 3 + BITMAP_ENTRY_HEAD_SIZE <= LOD_MAX_ENTRY_SIZE);

// The whole current entry, when it is no larger than ceiling.
bool ReadWholeEntry(LODFile& lod, uint32_t ceiling, std::vector<uint8_t>& bytes, std::string& error) {
  const LODEntry* entry = lod.Current();
  if (!entry) {
    error = lod.Path() + ": no entry to read";
    return false;
  }
  // Checked before the buffer is sized, so a damaged directory can't ask for a huge allocation. An
  // entry of exactly the ceiling is accepted.
  if (entry->size > ceiling) {
    error = lod.Path() + ": entry '" + entry->name + "' of " + std::to_string(entry->size) +
            " bytes is larger than any of its kind (" + std::to_string(ceiling) + ")";
    return false;
  }
  bytes.resize(entry->size);
  // Read answers 0 for success, the opposite sense to the boolean this function returns.
  if (lod.Read(bytes.data(), static_cast<int32_t>(bytes.size())) != 0) {
    error = lod.Error();
    return false;
  }
  return true;
}

// An error about the current entry's contents, naming the archive and the entry.
std::string EntryError(const LODFile& lod, const std::string& what) {
  // Call it while the faulty entry is still the current one; after another seek it would name the
  // wrong entry. With no current entry the name is left blank.
  const LODEntry* entry = lod.Current();
  return lod.Path() + ": entry '" + (entry ? entry->name : "") + "': " + what;
}

LODFile& BitmapArchive(const std::string& base) {
  // Expects the name without its extension, as LessExtension gives it, because the list holds base
  // names.
  return vorlix_locBitmapNames.count(base) ? gLocBitmapLod : gDataBitmapLod;
}

// The sprite archive of an upper-cased sprite name.
LODFile& SpriteArchive(const std::string& key) {
  return vorlix_locSpriteNames.count(LessExtension(key)) ? gLocSpriteLod : gDataSpriteLod;
}

// A ".pal" entry of the data bitmap archive (the default palette in place of a missing one), adjusted in
// the colour-boost mode; null when neither is there or the entry can't be read.
std::unique_ptr<TPalette24> ReadPalette(const char* name, const char* getter) {
  if (!SeekWithDefault(gDataBitmapLod, name, "default.pal", getter, "palette")) return nullptr;
  // The head is read only to move the position on to the colours, which follow it at four bytes
  // each. Both reads must succeed before a palette is built.
  uint8_t head[PAL_FILE_HEAD_SIZE];
  uint8_t entries[PALETTE_COLOURS * 4];
  if (gDataBitmapLod.Read(head, sizeof head) != 0 || gDataBitmapLod.Read(entries, sizeof entries) != 0) {
    PrintReadError(getter, gDataBitmapLod);
    return nullptr;
  }
  auto palette = std::make_unique<TPalette24>(entries);
  if (gColourBoost) palette->AdjustHSV(-1, -1, COLOUR_BOOST_SATURATION, COLOUR_BOOST_VALUE);
  return palette;
}

// Only the list look-up needs upper case; the archive itself is later searched with the name as
// the caller wrote it.
LODFile& TextArchive(const char* name) {
  return vorlix_locTextNames.count(ToUpperAscii(name)) ? gLocBitmapLod : gDataBitmapLod;
}

template <class T>
T* GetText(const char* name) {
  const char* getter = "GetResource";
  T* text = nullptr;
  if (FindAs(name, getter, text)) return text;
  LODFile& lod = TextArchive(name);
  if (lod.IsOpen() && lod.SeekEntry(name)) {
    lod.ResetRead();
    const LODEntry* entry = lod.Current();
    // An entry of the right name but another type falls through to the missing-asset message. One
    // of the right type that can't be read returns null earlier, with its own reason.
    if (entry->type == LOD_TYPE_TEXT) {
      std::vector<uint8_t> bytes;
      std::string error;
      if (!ReadWholeEntry(lod, TEXT_TABLE_MAX_SIZE, bytes, error)) {
        fprintf(stderr, "ResourceManager::%s: %s\n", getter, error.c_str());
        return nullptr;
      }
      text = new T(name, static_cast<int32_t>(bytes.size()), reinterpret_cast<const char*>(bytes.data()));
      // Hands over the only reference, which the caller must give back with Release.
      ResourceManager::Add(text);
      return text;
    }
  }
  PrintMissing(getter, "text", name);
  return nullptr;
}

// Brings every cached object in line with the colour-boost mode as it now is (turnedOn: it was just
// switched on). 8-bit bitmaps and sprites adjust their 24-bit palettes when it turns on and rebuild their
// 16-bit ones; fonts and palettes read their colours again, 16-bit bitmaps their pixels. Sprites of type
// 64 and frames are left alone, as are 24-bit bitmaps, texts and samples.
void RebuildCached(bool turnedOn) {
  // Objects are changed in place because callers hold pointers to them. Nothing in the loop may
  // add or remove cache entries, or the walk over the map would break.
  for (auto& [key, object] : gCache) {
    const int32_t type = object->type;
    if (type == RESOURCE_TYPE_BITMAP16) {
      auto* cached = dynamic_cast<Bitmap16Bit*>(object);
      // Asking for a fresh copy skips the cache, which would only return the stale object itself,
      // and leaves the map untouched. The boost, when set, is applied during that read, so
      // turnedOn plays no part here.
      Bitmap16Bit* fresh = cached ? ResourceManager::GetBitmap16(cached->name, true) : nullptr;
      if (!fresh) continue;
      fresh->CopyClippedTo(0, 0, fresh->Width, fresh->Height, cached, 0, 0, 0);
      delete fresh;
    } else if (type == RESOURCE_TYPE_BITMAP8) {
      auto* bitmap = dynamic_cast<Bitmap816*>(object);
      if (!bitmap) continue;
      // This alters the stored 24-bit palette for good, so running it on an object already
      // adjusted would boost it twice.
      if (turnedOn) bitmap->palette24.AdjustHSV(-1, -1, COLOUR_BOOST_SATURATION, COLOUR_BOOST_VALUE);
      const TPalette16 rebuilt(bitmap->palette24, TPalette16::Scaled{});
      memcpy(bitmap->palette16.colors, rebuilt.colors, sizeof rebuilt.colors);
    } else if ((type >= 66 && type <= 71) || type == 73) {
      auto* sprite = dynamic_cast<CSprite*>(object);
      if (!sprite || !sprite->palette24) continue;
      if (turnedOn) sprite->palette24->AdjustHSV(-1, -1, COLOUR_BOOST_SATURATION, COLOUR_BOOST_VALUE);
      sprite->RebuildPalette16();
    } else if (type == RESOURCE_TYPE_FONT || type == RESOURCE_TYPE_PALETTE) {
      uint16_t* colours = nullptr;
      // One of the two casts finds the colour table to overwrite: a font carries its palette
      // inside it, while a cached palette is the table itself.
      if (auto* text = dynamic_cast<font*>(object)) colours = text->palette.colors;
      if (auto* palette = dynamic_cast<TPalette16*>(object)) colours = palette->colors;
      if (!colours) continue;
      // Fonts read "game.pal" again because GetFont took their colours from there; a palette reads
      // the entry of its own name.
      TPalette16* fresh = ResourceManager::GetPalette(type == RESOURCE_TYPE_FONT ? "game.pal" : object->name, true);
      if (!fresh) continue;
      memcpy(colours, fresh->colors, sizeof fresh->colors);
      delete fresh;
    }
  }
}

}  // namespace

// The folder is joined to the archive names as it stands, so it must end with a slash:
// "data/LOC/EN/" gives "data/LOC/EN/z8bitmap.lod". Null counts as empty.
void ResourceManager::SetLocFolder(const char* folder) {
  gLocFolder = folder ? folder : "";
}

const std::string& ResourceManager::LocFolder() {
  return gLocFolder;
}

bool ResourceManager::Init() {
  struct Archive {
    LODFile* lod;
    std::string path;
  };
  const Archive archives[] = {
      {&gDataBitmapLod, std::string("data/") + kBitmapArchive},
      {&gLocBitmapLod, gLocFolder + kBitmapArchive},
      {&gDataSpriteLod, std::string("data/") + kSpriteArchive},
      {&gLocSpriteLod, gLocFolder + kSpriteArchive},
  };
  for (const Archive& a : archives) {
    int32_t err = a.lod->Open(a.path.c_str());
    // Logged before the assertion, whose own text names neither the archive nor the fault.
    if (err != 0) vorlix_logMessage(7, "ResourceManager: %s\n", a.lod->Error().c_str());
    VORLIX_ASSERT(err == 0);
  }
  bitmapArchivesOpen = true;
  spriteArchivesOpen = true;
  return true;
}

// Does not look at the object's kind, so the caller must check it before casting. The added
// reference is the caller's to release, even if the kind turns out wrong.
resource* ResourceManager::Find(const char* name) {
  auto it = gCache.find(KeyOf(name));
  if (it == gCache.end()) return nullptr;
  ++it->second->refCount;
  return it->second;
}

namespace {
uint64_t gCacheAdds = 0;
}  // namespace

void ResourceManager::Add(resource* object) {
  // emplace keeps an existing entry and leaves the new object out, so a taken key shows up here as
  // a failed assertion and never as a silent replacement.
  bool added = gCache.emplace(KeyOf(object->name), object).second;
  VORLIX_ASSERT(added);
  // A named object is built with count 0, so this makes it 1: the reference that the getter's
  // caller receives.
  ++object->refCount;
  // Only ever goes up; releasing an object does not take its load back.
  ++gCacheAdds;
}

uint64_t ResourceManager::LoadCount() {
  return gCacheAdds;
}

void ResourceManager::Release(resource* object) {
  if (!object) return;
  // Counts of 0 and -1 are not lowered. From 2 the count drops to 1 and the object stays; from 1
  // it drops to 0 and goes on to be destroyed; -1 leaves at the next test.
  if (object->refCount > 0) --object->refCount;
  if (object->refCount != 0) return;
  auto it = gCache.find(KeyOf(object->name));
  // Another object cached under the same name is not this one's to destroy.
  if (it == gCache.end() || it->second != object) return;
  // Erased before the delete, so a destructor that releases other resources never meets an entry
  // pointing at a dying object.
  gCache.erase(it);
  delete object;
}

// Counts are ignored, so every pointer a caller still holds to a cached object is dead afterwards.
// Sprite frames need no special care, being cache entries of their own.
void ResourceManager::ReleaseAll() {
  // Each entry leaves the cache before its object goes, so a destructor that releases other resources
  // finds a consistent cache.
  while (!gCache.empty()) {
    auto first = gCache.begin();
    resource* object = first->second;
    gCache.erase(first);
    delete object;
  }
}

size_t ResourceManager::CachedCount() {
  return gCache.size();
}

int64_t ResourceManager::TotalReferences() {
  int64_t total = 0;
  for (const auto& entry : gCache) total += entry.second->refCount;
  return total;
}

Bitmap16Bit* ResourceManager::GetBitmap16(const char* name, bool fresh) {
  const char* getter = "GetBitmap16";
  const std::string key = ToUpperAscii(name);
  Bitmap16Bit* bitmap = nullptr;
  // With fresh set, FindAs is not even called, so a cached object's count stays as it was.
  if (!fresh && FindAs(key.c_str(), getter, bitmap)) return bitmap;
  const std::string base = LessExtension(key);
  bitmap = LoadEntry<Bitmap16Bit>(
      {BitmapArchive(base), "dfault24.pcx", getter, "bitmap24"}, key.c_str(),
      [&](LODFile& lod, std::string& error) -> Bitmap16Bit* {
        Bitmap24Entry entry;
        if (!Bitmap24Bit::ReadEntry(lod, entry, error)) return nullptr;
        const auto w = static_cast<int32_t>(entry.width), h = static_cast<int32_t>(entry.height);
        // The boost works on the 24-bit pixels and so has to come before the conversion below,
        // which gives up colour precision.
        if (gColourBoost)
          Bitmap24Bit::AdjustPixels(entry.bgr.data(), w, h, w, h, -1, -1, COLOUR_BOOST_SATURATION,
                                    COLOUR_BOOST_VALUE);
        // Built under the requested name even when the entry read is the default's. The next
        // request for a missing name is then met by the cache, without another search or message.
        auto* made = new Bitmap16Bit(key.c_str(), w, h);
        Bitmap24Bit::ConvertTo16(entry.bgr.data(), w, h, w, h, made->pixels, 0, 0, w, h, made->pitch);
        return made;
      });
  if (!bitmap) return nullptr;
  bitmap->UseSpriteSheet(base.c_str());
  // A fresh bitmap keeps count 0 and stays out of the cache, so Release would not destroy it; its
  // owner deletes it.
  if (!fresh) Add(bitmap);
  return bitmap;
}

Bitmap816* ResourceManager::GetBitmap8(const char* name) {
  const char* getter = "GetBitmap8";
  const std::string key = ToUpperAscii(name);
  Bitmap816* bitmap = nullptr;
  if (FindAs(key.c_str(), getter, bitmap)) return bitmap;
  const std::string base = LessExtension(key);
  bitmap = LoadEntry<Bitmap816>(
      {BitmapArchive(base), "default.pcx", getter, "bitmap8"}, key.c_str(),
      [&](LODFile& lod, std::string& error) -> Bitmap816* {
        Bitmap8Entry entry;
        if (!Bitmap816::ReadEntry(lod, entry, error)) return nullptr;
        TPalette24 palette;
        memcpy(palette.colors, entry.palette, sizeof palette.colors);
        if (gColourBoost) palette.AdjustHSV(-1, -1, COLOUR_BOOST_SATURATION, COLOUR_BOOST_VALUE);
        const TPalette16 converted(palette);
        auto* made = new Bitmap816(key.c_str(), static_cast<int32_t>(entry.width),
                                   static_cast<int32_t>(entry.height), entry.indexes.data(), converted,
                                   static_cast<int32_t>(entry.indexes.size()));
        // Keeps the 24-bit colours, already adjusted when the boost is on, because RebuildCached
        // makes the 16-bit palette again from them when the pixel format or the mode changes.
        memcpy(made->palette24.colors, palette.colors, sizeof palette.colors);
        return made;
      });
  if (!bitmap) return nullptr;
  // The TZ bitmaps have no HD picture.
  if (key.rfind("TZ", 0) != 0) bitmap->UseSpriteSheet(base.c_str());
  Add(bitmap);
  return bitmap;
}

Bitmap24Bit* ResourceManager::GetBitmap24(const char* name) {
  const char* getter = "GetBitmap24";
  const std::string key = ToUpperAscii(name);
  Bitmap24Bit* bitmap = nullptr;
  if (FindAs(key.c_str(), getter, bitmap)) return bitmap;
  const std::string base = LessExtension(key);
  // The pixels go in as read, whatever the boost mode, which is why RebuildCached can pass over
  // 24-bit bitmaps.
  bitmap = LoadEntry<Bitmap24Bit>({BitmapArchive(base), "dfault24.pcx", getter, "bitmap24"}, key.c_str(),
                                  [&](LODFile& lod, std::string& error) -> Bitmap24Bit* {
                                    Bitmap24Entry entry;
                                    if (!Bitmap24Bit::ReadEntry(lod, entry, error)) return nullptr;
                                    return new Bitmap24Bit(key.c_str(), static_cast<int32_t>(entry.width),
                                                           static_cast<int32_t>(entry.height), entry.bgr.data(),
                                                           static_cast<int32_t>(entry.bgr.size()));
                                  });
  if (!bitmap) return nullptr;
  bitmap->UseSpriteSheet(base.c_str());
  Add(bitmap);
  return bitmap;
}

void ResourceManager::GetBackdrop(const char* name, Bitmap16Bit* target) {
  Bitmap816* bitmap = GetBitmap8(name);
  if (!bitmap) {
    PrintMissing("GetBackdrop", "bitmap8", name);
    return;
  }
  // Clips to the smaller size each way: a 640 by 480 picture on an 800 by 600 target covers only
  // the top-left 640 by 480.
  const int32_t w = std::min(target->Width, bitmap->Width), h = std::min(target->Height, bitmap->Height);
  bitmap->DrawToBitmap(0, 0, w, h, target, 0, 0, false);
  // Gives back the reference taken above; unless someone else holds the bitmap it is destroyed
  // here, and the next call loads it again.
  Release(bitmap);
}

font* ResourceManager::GetFont(const char* name) {
  const char* getter = "GetFont";
  font* made = nullptr;
  if (FindAs(name, getter, made)) return made;
  // Fonts come from the language archive alone, so no name list is consulted, and a closed archive
  // ends the request before any seek.
  if (!gLocBitmapLod.IsOpen()) {
    PrintMissing(getter, "font", name);
    return nullptr;
  }
  made = LoadEntry<font>({gLocBitmapLod, "default.fnt", getter, "font"}, name,
                         [&](LODFile& lod, std::string& error) -> font* {
                           std::vector<uint8_t> bytes;
                           if (!ReadWholeEntry(lod, FONT_MAX_ENTRY_SIZE, bytes, error)) return nullptr;
                           FontHead head;
                           std::vector<uint8_t> glyphs;
                           if (!font::ParseEntry(bytes.data(), bytes.size(), head, glyphs, error)) {
                             // The parser knows nothing of archives, so its reason is given the
                             // archive and entry names here. Errors from ReadWholeEntry already
                             // carry the archive's path or its own message.
                             error = EntryError(lod, error);
                             return nullptr;
                           }
                           return new font(name, head, static_cast<int32_t>(glyphs.size()), glyphs.data());
                         });
  if (!made) return nullptr;
  // Entered before the colours are fetched, so the font stays cached and is returned even when no
  // palette can be had.
  Add(made);
  // The text colours are the game palette's; without one they stay unset.
  if (TPalette16* colours = GetPalette("game.pal")) {
    memcpy(made->palette.colors, colours->colors, sizeof colours->colors);
    // The colours have been copied into the font, so it holds no reference to the palette.
    Release(colours);
  }
  return made;
}

CSprite* ResourceManager::GetSprite(const char* name) {
  const char* getter = "GetSprite";
  const std::string key = ToUpperAscii(name);
  CSprite* sprite = nullptr;
  if (FindAs(key.c_str(), getter, sprite)) return sprite;
  LODFile& lod = SpriteArchive(key);
  sprite = LoadEntry<CSprite>({lod, "default.def", getter, "sprite", kSpriteArchive}, key.c_str(),
                              [&](LODFile& entryLod, std::string& error) -> CSprite* {
                                std::vector<uint8_t> bytes;
                                if (!ReadWholeEntry(entryLod, DEF_MAX_ENTRY_SIZE, bytes, error)) return nullptr;
                                DefEntry def;
                                std::vector<std::string> warnings;
                                const bool parsed =
                                    CSprite::ParseEntry(bytes.data(), bytes.size(), def, warnings, error);
                                // Warnings are logged whether or not the parse succeeded, so they
                                // can help explain a sprite that was refused.
                                for (const std::string& warning : warnings)
                                  vorlix_logMessage(3, "ResourceManager::GetSprite: %s\n",
                                                    EntryError(entryLod, warning).c_str());
                                // Null stands for either a failed parse or a failed build. In both
                                // cases error holds the reason, and LoadEntry turns to the default
                                // sprite.
                                CSprite* made = parsed ? CSprite::Build(key.c_str(), def, error) : nullptr;
                                if (!made) error = EntryError(entryLod, error);
                                return made;
                              });
  if (!sprite) return nullptr;
  Add(sprite);
  return sprite;
}

// Repeats the steps of Release because the frames must be let go while the sprite's tables still
// exist. Plain Release would not give the frames' references back here.
void ResourceManager::ReleaseSprite(CSprite* sprite) {
  if (!sprite) return;
  if (sprite->refCount > 0) --sprite->refCount;
  if (sprite->refCount != 0) return;
  // The iterator is kept across the frame releases below: erasing other entries of a std::map does
  // not invalidate it.
  auto it = gCache.find(KeyOf(sprite->name));
  if (it == gCache.end() || it->second != sprite) return;
  // Limited by both the sprite's own count and the number of groups its type has, so the loop
  // stays within both.
  const int32_t groups = std::min(sprite->numSequences, CSprite::GetGroupCount(sprite->type));
  for (int32_t g = 0; g < groups; ++g) {
    if (!sprite->present[static_cast<size_t>(g)]) continue;
    // One reference goes for each frame position, so a frame that something else still holds
    // survives this sprite.
    for (int32_t i = 0; i < sprite->GetFrameCount(g); ++i) Release(sprite->GetFrame(g, i));
  }
  // The frames' releases leave the sprite's own entry in place.
  gCache.erase(it);
  delete sprite;
}

TPalette16* ResourceManager::GetPalette(const char* name, bool fresh) {
  TPalette16* palette = nullptr;
  if (!fresh && FindAs(name, "GetPalette", palette)) return palette;
  std::unique_ptr<TPalette24> read = ReadPalette(name, "GetPalette");
  if (!read) return nullptr;
  // The 24-bit palette is only a step on the way and is freed on return; unlike an 8-bit bitmap, a
  // cached palette must go back to the archive when the mode changes.
  palette = new TPalette16(name, *read);
  if (!fresh) Add(palette);
  return palette;
}

// release() passes the ownership to the caller, who must delete the palette. It gives null when
// neither the named nor the default entry could be read.
TPalette24* ResourceManager::GetPlayerPalette() {
  return ReadPalette("Players.pal", "GetPalette").release();
}

TTextResource* ResourceManager::GetResource(const char* name) {
  return GetText<TTextResource>(name);
}

TSpreadsheetResource* ResourceManager::GetSpreadsheet(const char* name) {
  return GetText<TSpreadsheetResource>(name);
}

// Builds nothing and takes no reference, but on a cache miss its seek moves the archive's current
// entry, so don't call it between a positioning call and the reads that depend on it.
bool ResourceManager::HasSprite(const char* name) {
  const std::string key = ToUpperAscii(name);
  if (gCache.count(KeyOf(key.c_str()))) return true;
  LODFile& lod = SpriteArchive(key);
  return lod.IsOpen() && lod.SeekEntry(key.c_str()) != 0;
}

bool ResourceManager::HasBitmap(const char* name) {
  const std::string key = ToUpperAscii(name);
  if (gCache.count(KeyOf(key.c_str()))) return true;
  LODFile& lod = BitmapArchive(LessExtension(key));
  return lod.IsOpen() && lod.SeekEntry(key.c_str()) != 0;
}

// Tests the entry's type as GetText does, so an entry of another kind under that name counts as
// absent.
bool ResourceManager::HasText(const char* name) {
  if (gCache.count(KeyOf(name))) return true;
  LODFile& lod = TextArchive(name);
  if (!lod.IsOpen() || !lod.SeekEntry(name)) return false;
  lod.ResetRead();
  return lod.Current()->type == LOD_TYPE_TEXT;
}

sample* ResourceManager::GetSample(const char* name) {
  // At most two rounds: the requested name, then the default. The default is cached under its own
  // name and not the requested one, so a missing sample is searched for and reported again at each
  // request.
  std::string tried = name;
  for (;;) {
    sample* found = nullptr;
    if (FindAs(tried.c_str(), "GetSample", found)) return found;
    // Cuts at the first dot, so "door.open.wav" is looked up as "door"; a name without a dot is
    // used whole.
    std::string base = tried.substr(0, tried.find('.'));
    std::vector<uint8_t> bytes;
    if (ReadSoundData(base.c_str(), bytes)) {
      found = new sample(tried.c_str(), bytes.data(), static_cast<int32_t>(bytes.size()));
      Add(found);
      return found;
    }
    // Ends the loop once the default itself has failed, including when the caller asked for it
    // directly.
    if (tried == kDefaultSample) return nullptr;
    PrintMessage("ResourceManager::GetSample could not find the 'sfx' resource '" + tried);
    tried = kDefaultSample;
  }
}

// The first archive that has the name decides the outcome: if its bytes can't be read the answer
// is false, without trying the second. A closed archive is passed over.
bool ResourceManager::ReadSoundData(const char* baseName, std::vector<uint8_t>& bytes) {
  struct Source {
    SoundArchiveIndex* archive;
    const char* label;
  };
  const Source sources[] = {{&gSoundArchive, "Sound file sample "},
                            {&gSoundArchiveLoc, "Sound file (CD) sample "}};
  for (const Source& s : sources) {
    const SoundArchiveEntry* entry = s.archive->IsOpen() ? s.archive->Find(baseName) : nullptr;
    if (!entry) continue;
    switch (s.archive->ReadEntry(*entry, bytes)) {
      case SoundArchiveIndex::ReadResult::Ok:
        return true;
      case SoundArchiveIndex::ReadResult::SeekFailed:
        fprintf(stderr, "%s%s failed to seek\n", s.label, baseName);
        return false;
      case SoundArchiveIndex::ReadResult::ReadFailed:
        fprintf(stderr, "%s%s failed to read data\n", s.label, baseName);
        return false;
    }
  }
  return false;
}

// The position holds only until the next seek on this archive, so finish reading the entry before
// asking for a sprite from the data archive.
bool ResourceManager::SeekSpriteEntry(const char* name) {
  if (!gDataSpriteLod.SeekEntry(name)) return false;
  return gDataSpriteLod.ResetRead();
}

bool ResourceManager::SeekBitmapEntry(const char* name, bool language) {
  LODFile& lod = language ? gLocBitmapLod : gDataBitmapLod;
  if (!lod.SeekEntry(name)) return false;
  return lod.ResetRead();
}

// Sets language even when the answer is 0, so the caller can pass it on to SeekBitmapEntry to
// reach the same archive. The extension tests are case-sensitive and match anywhere in the name.
int32_t ResourceManager::GetEntrySize(const char* name, bool& language) {
  std::string text = name;
  language = vorlix_locBitmapNames.count(text) || text.find(".fnt") != std::string::npos ||
             text.find(".z8c") != std::string::npos ||
             (text.find(".txt") != std::string::npos && vorlix_locTextNames.count(ToUpperAscii(text)));
  LODFile& lod = language ? gLocBitmapLod : gDataBitmapLod;
  if (!lod.IsOpen()) return 0;
  // Searches the whole directory; the result is left in FoundIndex, which is negative when the
  // name is absent.
  lod.FindEntry(0, lod.EntryCount(), name);
  if (lod.FoundIndex() < 0) return 0;
  return static_cast<int32_t>(lod.Entries()[static_cast<size_t>(lod.FoundIndex())].size);
}

// Call it once, straight after setting gColourBoost. An 8-bit bitmap or sprite loaded between the
// two would already be adjusted and would be adjusted again here.
void ResourceManager::RebuildWithAdjustedPalettes() {
  RebuildCached(true);
}

// Serves a new pixel format and also the boost being turned off, since neither adjusts the stored
// 24-bit palettes. The new format or mode must be in place first, as the rebuilt colours follow
// it.
void ResourceManager::RebuildForPixelFormat() {
  RebuildCached(false);
}

// The load counter is not reset, so a test should compare LoadCount before and after and not
// expect it to start from 0.
void ResourceManager::ResetForTests() {
  ReleaseAll();
  for (LODFile* lod : {&gDataBitmapLod, &gLocBitmapLod, &gDataSpriteLod, &gLocSpriteLod}) lod->Close();
  gSoundArchive.Close();
  gSoundArchiveLoc.Close();
  bitmapArchivesOpen = false;
  spriteArchivesOpen = false;
  gLocFolder.clear();
  gColourBoost = false;
  // These masks are the 5-6-5 layout: five bits of red at the top, six of green and five of blue.
  SetPixelFormat(0xF800, 0x07E0, 0x001F);
}
