// The index of a sound archive: a count and 48-byte entries (a 40-character name, the offset and the
// length of a sample's wave bytes). The index is read and checked whole when the archive opens (the count
// against the file, every name's terminator, every sample's bytes inside the file); sample bytes are read
// on request. The archive file stays open until Close.
//
// Two archives: the main one in the data folder, searched first, and the optional one of the language
// folder. The sound start-up opens them; ResourceManager::ReadSoundData reads from them.
//
// Game thread only; no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr size_t SOUND_NAME_SIZE = 40;
constexpr size_t SOUND_ENTRY_SIZE = 48;

struct SoundArchiveEntry {
  char name[SOUND_NAME_SIZE];
  uint32_t offset;
  uint32_t length;
};
static_assert(sizeof(SoundArchiveEntry) == SOUND_ENTRY_SIZE);
static_assert(offsetof(SoundArchiveEntry, offset) == 40 && offsetof(SoundArchiveEntry, length) == 44);

class SoundArchiveIndex {
 public:
  SoundArchiveIndex() = default;
  ~SoundArchiveIndex();
  SoundArchiveIndex(const SoundArchiveIndex&) = delete;
  SoundArchiveIndex& operator=(const SoundArchiveIndex&) = delete;

  // False with an error naming the file when it can't be opened or fails a check. The path is tried as
  // given, then without regard to letter case. An open archive is closed first.
  bool Open(const std::string& path, std::string& error);
  // The same over a file the caller opened; the index takes the file in every case.
  bool OpenStream(FILE* file, const std::string& path, std::string& error);
  void Close();
  bool IsOpen() const { return file != nullptr; }

  // The first entry whose name matches (letter case ignored), in index order; null when none does.
  const SoundArchiveEntry* Find(const char* name) const;
  enum class ReadResult { Ok, SeekFailed, ReadFailed };
  // The entry's bytes, read whole.
  ReadResult ReadEntry(const SoundArchiveEntry& entry, std::vector<uint8_t>& bytes);

  const std::vector<SoundArchiveEntry>& Entries() const { return entries; }
  const std::string& Path() const { return path; }

 private:
  FILE* file = nullptr;
  std::string path;
  std::vector<SoundArchiveEntry> entries;
};

extern SoundArchiveIndex gSoundArchive;     // "ardent.snd" in the data folder
extern SoundArchiveIndex gSoundArchiveLoc;  // "ardentcd.snd" in the language folder, optional
