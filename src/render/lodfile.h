// LOD archives: the bitmaps, palettes, fonts, sprites, text tables and campaign files of the data and
// language folders. One file holds a 92-byte head, a directory of 32-byte entries sorted by name without
// regard to letter case, and each entry's data stored plain or as one zlib stream.
//
// Open reads and checks the head and the whole directory against the file before anything is used: the
// entry count must fit in the file, every name must be terminated, every entry's data must lie inside the
// file, a compressed entry must not claim more than zlib can inflate from its stream, and all entries
// together no more than the archive's data could hold without sharing bytes. An archive that
// fails any check, or has no entries, does not open, and Error() names the file and what was wrong.
//
// Reading goes through a cursor over the current entry: SeekEntry finds an entry, ResetRead starts it
// afresh, and each Read takes the next bytes. A compressed entry is inflated whole on its first Read and
// then served from memory. A read past the entry's end, a short read of the file or a stream that does
// not inflate to the entry's size fails (-1) and leaves the destination's contents unspecified.
//
// Game thread only; no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr size_t LOD_HEAD_SIZE = 92;
constexpr size_t LOD_ENTRY_SIZE = 32;
constexpr size_t LOD_NAME_SIZE = 16;
constexpr size_t LOD_COUNT_OFFSET = 8;
// The entry type of a text table; other types are not interpreted.
constexpr uint32_t LOD_TYPE_TEXT = 2;
// No entry the game reads is larger (the largest is a sprite), so no directory may promise more: a deflated
// entry is inflated whole on its first read, and a small stream must not ask for gigabytes.
constexpr uint32_t LOD_MAX_ENTRY_SIZE = 64u << 20;

struct LODEntry {
  char name[LOD_NAME_SIZE];  // NUL-terminated, at most 15 characters
  uint32_t offset;           // of the data from the start of the file
  uint32_t size;             // inflated length
  uint32_t type;
  uint32_t compressedSize;  // 0 when stored plain
};
static_assert(sizeof(LODEntry) == LOD_ENTRY_SIZE);
static_assert(offsetof(LODEntry, offset) == 16 && offsetof(LODEntry, size) == 20);
static_assert(offsetof(LODEntry, type) == 24 && offsetof(LODEntry, compressedSize) == 28);

class LODFile {
 public:
  LODFile() = default;
  ~LODFile();
  LODFile(const LODFile&) = delete;
  LODFile& operator=(const LODFile&) = delete;

  // 0 when the archive opened, 1 when the file is missing, unreadable or fails a check (see Error()).
  // The path is tried as given, then without regard to letter case. An open archive is closed first.
  int32_t Open(const char* path);
  // The same over a file the caller opened; the archive takes the file in every case.
  int32_t OpenStream(FILE* file, const char* path);
  void Close();

  // Sets the found index to the entry named name (letter case ignored) among entries [first, end), or
  // to -1. The directory's own order is trusted: a misordered directory only makes names unfindable.
  // An empty range is a caller's bug and halts.
  void FindEntry(int32_t first, int32_t end, const char* name);
  // 1 and the entry made current when the archive is open and has the name; 0 otherwise (the current
  // entry is then left as it was).
  int32_t SeekEntry(const char* name);
  // Makes the found entry current and starts reading it from its first byte. Always true.
  bool ResetRead();
  // Reads the next length bytes of the current entry: 0 on success, -1 when the archive is not open,
  // there is no current entry, or the read fails (Error() says why).
  int32_t Read(void* destination, int32_t length);
  // Leaves no current entry (before a reader tries a default entry).
  void ClearCurrentEntry() { currentEntry = -1; }

  bool IsOpen() const { return isOpen != 0; }
  int32_t EntryCount() const { return entryCount; }
  const std::vector<LODEntry>& Entries() const { return directory; }
  int32_t FoundIndex() const { return foundIndex; }
  int32_t CurrentIndex() const { return currentEntry; }
  // The current entry, or null.
  const LODEntry* Current() const;
  const std::string& Path() const { return path; }
  // The last failure: the file, the entry and what was wrong.
  const std::string& Error() const { return error; }

 private:
  bool ReadDirectory();
  bool Fail(const std::string& what);
  bool Inflate(const LODEntry& entry);

  FILE* file = nullptr;
  std::string path;
  int32_t isOpen = 0;
  std::vector<uint8_t> inflateBuffer;
  int32_t inflatedEntry = -1;  // the entry whose bytes the inflate buffer holds
  int32_t currentEntry = -1;
  int32_t cursor = 0;
  int32_t foundIndex = -1;
  uint8_t head[LOD_HEAD_SIZE] = {};
  int32_t entryCount = 0;
  std::vector<LODEntry> directory;
  uint64_t fileSize = 0;
  std::string error;
};
