#include "render/resourcemanager.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "base/byte_reader.h"
#include "base/text_compare.h"
#include "render/bitmap16.h"
#include "render/palette.h"
#include "render/sample.h"
#include "render/sndarchive.h"
#include "render/textresource.h"
#include "render/vorlix_namesets.h"
#include "shell/vorlix.h"

LODFile gDataBitmapLod;
LODFile gLocBitmapLod;
LODFile gDataSpriteLod;
LODFile gLocSpriteLod;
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

std::string KeyOf(const char* name) {
  return std::string(name, strnlen(name, RESOURCE_NAME_LENGTH));
}

void PrintMessage(const std::string& text) {
  fprintf(stderr, "Message: %s\n", text.c_str());
}

void PrintMissing(const char* getter, const char* kind, const char* name) {
  PrintMessage(std::string("ResourceManager::") + getter + " could not find the '" + kind + "' resource '" +
               name + "' in the file '" + gLocFolder + kBitmapArchive + "'.");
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
  out = dynamic_cast<T*>(it->second);
  if (!out) {
    fprintf(stderr, "ResourceManager::%s: '%s' is cached as another kind of resource\n", getter, name);
    return true;
  }
  ++out->refCount;
  return true;
}

// Positions the archive at the name or, after the missing-asset message, at the default entry. False
// after the message's second print when the default is missing too.
bool SeekWithDefault(LODFile& lod, const char* name, const char* fallback, const char* getter,
                     const char* kind) {
  if (lod.SeekEntry(name)) return lod.ResetRead();
  lod.ClearCurrentEntry();
  PrintMissing(getter, kind, name);
  if (lod.SeekEntry(fallback)) return lod.ResetRead();
  PrintMissing(getter, kind, name);
  return false;
}

// A ".pal" entry of the data bitmap archive (the default palette in place of a missing one), adjusted in
// the colour-boost mode; null when neither is there or the entry can't be read.
std::unique_ptr<TPalette24> ReadPalette(const char* name, const char* getter) {
  if (!SeekWithDefault(gDataBitmapLod, name, "default.pal", getter, "palette")) return nullptr;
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
    if (entry->type == LOD_TYPE_TEXT) {
      std::vector<char> bytes(entry->size);
      int32_t size = static_cast<int32_t>(entry->size);
      if (lod.Read(bytes.data(), size) != 0) {
        PrintReadError(getter, lod);
        return nullptr;
      }
      text = new T(name, size, bytes.data());
      ResourceManager::Add(text);
      return text;
    }
  }
  PrintMissing(getter, "text", name);
  return nullptr;
}

// Reads every cached palette and 16-bit bitmap again from the archive, in the colour-boost mode as it now
// is. The kinds still to come join here: 8-bit bitmaps and sprites (type 16, and 66 to 71 and 73) adjust
// their 24-bit palettes when the mode turns on and rebuild their 16-bit ones; fonts (80) read "game.pal"
// again.
void RebuildCached() {
  for (auto& [key, object] : gCache) {
    if (object->type == RESOURCE_TYPE_BITMAP16) {
      auto* cached = dynamic_cast<Bitmap16Bit*>(object);
      Bitmap16Bit* fresh = cached ? ResourceManager::GetBitmap16(cached->name, true) : nullptr;
      if (!fresh) continue;
      fresh->CopyClippedTo(0, 0, fresh->Width, fresh->Height, cached, 0, 0, 0);
      delete fresh;
      continue;
    }
    if (object->type != RESOURCE_TYPE_PALETTE) continue;
    TPalette16* cached = dynamic_cast<TPalette16*>(object);
    if (!cached) continue;
    TPalette16* fresh = ResourceManager::GetPalette(cached->name, true);
    if (!fresh) continue;
    memcpy(cached->colors, fresh->colors, sizeof cached->colors);
    delete fresh;
  }
}

}  // namespace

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
    if (err != 0) vorlix_logMessage(7, "ResourceManager: %s\n", a.lod->Error().c_str());
    VORLIX_ASSERT(err == 0);
  }
  bitmapArchivesOpen = true;
  spriteArchivesOpen = true;
  return true;
}

resource* ResourceManager::Find(const char* name) {
  auto it = gCache.find(KeyOf(name));
  if (it == gCache.end()) return nullptr;
  ++it->second->refCount;
  return it->second;
}

void ResourceManager::Add(resource* object) {
  bool added = gCache.emplace(KeyOf(object->name), object).second;
  VORLIX_ASSERT(added);
  ++object->refCount;
}

void ResourceManager::Release(resource* object) {
  if (!object) return;
  if (object->refCount > 0) --object->refCount;
  if (object->refCount != 0) return;
  auto it = gCache.find(KeyOf(object->name));
  // Another object cached under the same name is not this one's to destroy.
  if (it == gCache.end() || it->second != object) return;
  gCache.erase(it);
  delete object;
}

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

namespace {

// The 12-byte head of a 24-bit bitmap entry and its pixels, checked against the entry before anything is
// allocated.
struct Bitmap24Entry {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bgr;  // width x height x 3: blue, green, red
};

bool ReadBitmap24(LODFile& lod, Bitmap24Entry& out, std::string& error) {
  const LODEntry* entry = lod.Current();
  uint8_t head[12];
  if (!entry || lod.Read(head, sizeof head) != 0) {
    error = lod.Error();
    return false;
  }
  ByteReader reader(head, sizeof head);
  uint32_t size = 0;
  reader.ReadU32(size);
  reader.ReadU32(out.width);
  reader.ReadU32(out.height);
  const uint64_t pixels = uint64_t{out.width} * out.height;
  // The 16-bit copy's bytes must fit 31 bits too.
  if (out.width == 0 || out.height == 0 || pixels * 2 > INT32_MAX || size < pixels * 3 ||
      uint64_t{size} + sizeof head > entry->size) {
    error = lod.Path() + ": entry '" + entry->name + "': " + std::to_string(out.width) + "x" +
            std::to_string(out.height) + " pixels in " + std::to_string(size) + " bytes of a " +
            std::to_string(entry->size) + "-byte entry";
    return false;
  }
  out.bgr.resize(static_cast<size_t>(pixels) * 3);
  if (lod.Read(out.bgr.data(), static_cast<int32_t>(out.bgr.size())) != 0) {
    error = lod.Error();
    return false;
  }
  return true;
}

}  // namespace

Bitmap16Bit* ResourceManager::GetBitmap16(const char* name, bool fresh) {
  const char* getter = "GetBitmap16";
  const std::string key = ToUpperAscii(name);
  Bitmap16Bit* bitmap = nullptr;
  if (!fresh && FindAs(key.c_str(), getter, bitmap)) return bitmap;
  const std::string base = key.substr(0, key.size() >= 4 ? key.size() - 4 : 0);
  LODFile& lod = vorlix_locBitmapNames.count(base) ? gLocBitmapLod : gDataBitmapLod;
  if (!SeekWithDefault(lod, key.c_str(), "dfault24.pcx", getter, "bitmap24")) return nullptr;
  Bitmap24Entry entry;
  std::string error;
  if (!ReadBitmap24(lod, entry, error)) {
    fprintf(stderr, "ResourceManager::%s: %s\n", getter, error.c_str());
    return nullptr;
  }
  bitmap =
      new Bitmap16Bit(key.c_str(), static_cast<int32_t>(entry.width), static_cast<int32_t>(entry.height));
  const size_t count = size_t{entry.width} * entry.height;
  for (size_t i = 0; i < count; ++i) {
    uint8_t b = entry.bgr[i * 3], g = entry.bgr[i * 3 + 1], r = entry.bgr[i * 3 + 2];
    if (gColourBoost) AdjustRgb24(r, g, b, -1, -1, COLOUR_BOOST_SATURATION, COLOUR_BOOST_VALUE);
    bitmap->pixels[i] = ConvertRgb24To16(r, g, b);
  }
  bitmap->UseSpriteSheet(base.c_str());
  if (!fresh) Add(bitmap);
  return bitmap;
}

TPalette16* ResourceManager::GetPalette(const char* name, bool fresh) {
  TPalette16* palette = nullptr;
  if (!fresh && FindAs(name, "GetPalette", palette)) return palette;
  std::unique_ptr<TPalette24> read = ReadPalette(name, "GetPalette");
  if (!read) return nullptr;
  palette = new TPalette16(name, *read);
  if (!fresh) Add(palette);
  return palette;
}

TPalette24* ResourceManager::GetPlayerPalette() {
  return ReadPalette("Players.pal", "GetPalette").release();
}

TTextResource* ResourceManager::GetResource(const char* name) {
  return GetText<TTextResource>(name);
}

TSpreadsheetResource* ResourceManager::GetSpreadsheet(const char* name) {
  return GetText<TSpreadsheetResource>(name);
}

bool ResourceManager::HasText(const char* name) {
  if (gCache.count(KeyOf(name))) return true;
  LODFile& lod = TextArchive(name);
  if (!lod.IsOpen() || !lod.SeekEntry(name)) return false;
  lod.ResetRead();
  return lod.Current()->type == LOD_TYPE_TEXT;
}

sample* ResourceManager::GetSample(const char* name) {
  std::string tried = name;
  for (;;) {
    sample* found = nullptr;
    if (FindAs(tried.c_str(), "GetSample", found)) return found;
    std::string base = tried.substr(0, tried.find('.'));
    std::vector<uint8_t> bytes;
    if (ReadSoundData(base.c_str(), bytes)) {
      found = new sample(tried.c_str(), bytes.data(), static_cast<int32_t>(bytes.size()));
      Add(found);
      return found;
    }
    if (tried == kDefaultSample) return nullptr;
    PrintMessage("ResourceManager::GetSample could not find the 'sfx' resource '" + tried);
    tried = kDefaultSample;
  }
}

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

bool ResourceManager::SeekSpriteEntry(const char* name) {
  if (!gDataSpriteLod.SeekEntry(name)) return false;
  return gDataSpriteLod.ResetRead();
}

bool ResourceManager::SeekBitmapEntry(const char* name, bool language) {
  LODFile& lod = language ? gLocBitmapLod : gDataBitmapLod;
  if (!lod.SeekEntry(name)) return false;
  return lod.ResetRead();
}

int32_t ResourceManager::GetEntrySize(const char* name, bool& language) {
  std::string text = name;
  language = vorlix_locBitmapNames.count(text) || text.find(".fnt") != std::string::npos ||
             text.find(".z8c") != std::string::npos ||
             (text.find(".txt") != std::string::npos && vorlix_locTextNames.count(ToUpperAscii(text)));
  LODFile& lod = language ? gLocBitmapLod : gDataBitmapLod;
  if (!lod.IsOpen()) return 0;
  lod.FindEntry(0, lod.EntryCount(), name);
  if (lod.FoundIndex() < 0) return 0;
  return static_cast<int32_t>(lod.Entries()[static_cast<size_t>(lod.FoundIndex())].size);
}

void ResourceManager::RebuildWithAdjustedPalettes() {
  RebuildCached();
}

void ResourceManager::RebuildForPixelFormat() {
  RebuildCached();
}

void ResourceManager::ResetForTests() {
  ReleaseAll();
  for (LODFile* lod : {&gDataBitmapLod, &gLocBitmapLod, &gDataSpriteLod, &gLocSpriteLod}) lod->Close();
  gSoundArchive.Close();
  gSoundArchiveLoc.Close();
  bitmapArchivesOpen = false;
  spriteArchivesOpen = false;
  gLocFolder.clear();
  gColourBoost = false;
  SetPixelFormat(0xF800, 0x07E0, 0x001F);
}
