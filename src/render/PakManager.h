// PAK archives: the HD sprite and bitmap sheets. Each entry is a sheet description text followed by its
// zlib-compressed DDS pages. The table of contents is read and checked whole when an archive opens;
// descriptions and pages are read on request into buffers of the tracked pool (shell/vorlix.h), which
// the caller hands back with vorlix_free.
//
// Every count, offset and size is checked against the file before it is used or allocated, and the
// entries together may claim no more than the archive's data could inflate to without sharing bytes. The try*
// functions answer an error text naming the file and what was wrong; open, readEntryInfo and readSheet
// are the platform-layer forms that halt on a broken archive (a broken install), after logging that text.
//
// Game thread only; no lock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t PAK_VERSION = 4;
constexpr size_t PAK_NAME_SIZE = 20;
constexpr size_t PAK_HEADER_SIZE = 8;
constexpr size_t PAK_ENTRY_FIXED_SIZE = 44;  // name, five numbers; then 8 bytes a page
// The largest page the game can use: a 4096 x 4096 texture of four bytes a pixel with its DDS headers.
// A page that claims more is refused whatever its compression ratio, so no archive can make the reader
// reserve more than that.
constexpr uint64_t PAK_MAX_PAGE_BYTES = 4096ull * 4096 * 4 + 148;

struct PakEntryInfo {
  uint32_t offset = 0;
  uint32_t descSize = 0;
  uint32_t nbSheets = 0;
  uint32_t totalDDSSizeCompressed = 0;
  uint32_t totalDDSSizeUncompressed = 0;
  std::vector<uint32_t> ddsSizeCompressed;
  std::vector<uint32_t> ddsSizeUncompressed;
  char name[PAK_NAME_SIZE] = {};

  // File offset of page i: offset + descSize + the compressed sizes of the pages before it.
  uint64_t sheetOffset(uint32_t i) const;
};

class PakManager {
 public:
  using AllocFn = void* (*)(size_t);
  using FreeFn = void (*)(void*);

  // Reads and checks the table; takes the file (closed by the destructor) on success. Halts on failure.
  static PakManager* open(FILE* file, const char* path);
  // The same without halting: null and an error naming the file on failure (the file is not taken).
  static PakManager* tryOpen(FILE* file, const std::string& path, std::string& error);
  // An archive being written: entries are laid out by the caller, finalize writes the table.
  static PakManager* createForWriting(FILE* file, uint32_t tocOffset, std::vector<PakEntryInfo> entries);

  // Copies the entry's table record and reads its description into a pool buffer. An unknown name
  // logs "PakManager::readEntry: %s not found\n" and answers false.
  bool readEntryInfo(const char* name, PakEntryInfo* entry, uint8_t** descBuffer);
  // Inflates one page into a pool buffer of uncompSize bytes. Halts when the page is broken.
  uint8_t* readSheet(uint64_t offset, uint32_t compSize, uint32_t uncompSize);
  uint8_t* tryReadSheet(uint64_t offset, uint32_t compSize, uint32_t uncompSize, std::string& error);
  // Writes the table of contents at tocOffset. Only for an archive that is not finalized.
  void finalize();

  ~PakManager();
  PakManager(const PakManager&) = delete;
  PakManager& operator=(const PakManager&) = delete;

  const std::vector<PakEntryInfo>& entryList() const { return entries; }
  uint32_t getTocOffset() const { return tocOffset; }
  const std::string& path() const { return filePath; }

 private:
  PakManager() = default;
  static PakManager* openChecked(FILE* file, const std::string& path, std::string& error, const char*& assertion);
  bool readTable(std::string& error, const char*& assertion);

  FILE* pakFile = nullptr;
  std::vector<PakEntryInfo> entries;
  std::map<std::string, const PakEntryInfo*> nameMap;
  uint32_t tocOffset = 0;
  bool finalized = false;
  AllocFn allocBuffer = nullptr;
  FreeFn freeBuffer = nullptr;
  uint64_t fileSize = 0;
  std::string filePath;
};

// The four archives open for the whole run (opened by the port start-up, destroyed by its shutdown).
extern PakManager* spritePAK_com;
extern PakManager* bitmapPAK_com;
extern PakManager* spritePAK_loc;
extern PakManager* bitmapPAK_loc;
