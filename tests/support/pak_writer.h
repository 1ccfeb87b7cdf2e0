// Writes PAK archives for fixtures and the sample data set: entries of a description and zlib pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct z_stream_s;

struct PakFixtureEntry {
  std::string name;
  std::string description;
  std::vector<std::string> pages;  // inflated page bytes; stored zlib-compressed
};

// An entry as the archive stores it: its pages compressed, and the sizes they inflate to.
struct PakStoredEntry {
  std::string name;
  std::string description;
  std::vector<std::string> compressedPages;
  std::vector<uint32_t> pageSizes;
};
// The entry with its pages compressed. Writers of large archives store each entry as it is made, so
// that the inflated pages (megabytes each, mostly clear margin) are never all held at once.
PakStoredEntry StorePakEntry(const PakFixtureEntry& entry);

// Entries made at once: each asked for with what makes it, keeping its place in its list.
class PakEntriesAtOnce {
 public:
  // Keeps the place at the end of list for what make gives; list must not change until Make returns.
  void Add(std::vector<PakStoredEntry>& list, std::function<PakStoredEntry()> make);
  // Makes every entry asked for, on up to `threads` threads (see ForEachAtOnce: what the makers share
  // must be safe to read from several threads).
  void Make(size_t threads);

 private:
  struct Asked {
    std::vector<PakStoredEntry>* list;
    size_t index;
    std::function<PakStoredEntry()> make;
  };
  std::vector<Asked> asked_;
};

// The whole archive as bytes: version 4, table offset, entry data, then the table.
std::string BuildPakArchive(const std::vector<PakFixtureEntry>& entries);
std::string BuildStoredPakArchive(const std::vector<PakStoredEntry>& entries);
// Offsets of the fields a test may want to break.
struct PakLayout {
  uint32_t tocOffset;
  std::vector<uint32_t> entryTableOffsets;  // file offset of each entry's table record
};
PakLayout DescribePakArchive(const std::vector<PakFixtureEntry>& entries);
std::string ZlibCompress(const std::string& bytes);

// The zlib stream ZlibCompress makes of the bytes given here a piece at a time: the same stream however
// they are cut, so that a page made a piece at a time is compressed without being held whole.
class ZlibStream {
 public:
  ZlibStream();
  ~ZlibStream();
  ZlibStream(const ZlibStream&) = delete;
  ZlibStream& operator=(const ZlibStream&) = delete;
  void Add(const char* bytes, size_t size);
  // The whole stream; nothing may be added after.
  std::string Finish();

 private:
  void Deflate(const char* bytes, size_t size, int flush);
  std::unique_ptr<z_stream_s> stream_;
  std::string out_;
};

class PakManager;
// Writes the archive to path (folders made) and opens it as the program does (PakManager::open, which
// halts on a broken one). The caller owns the result.
PakManager* OpenPakFile(const std::string& path, const std::vector<PakFixtureEntry>& entries);
