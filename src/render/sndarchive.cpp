/*
 * Loads the table of a sound archive into memory and then reads single samples from the file it
 * keeps open. Open resolves the file name and hands the stream to OpenStream, which checks the
 * whole table before the object counts as open; a failed check closes the stream and leaves no
 * entries. Pointers from Find lead into the entry table, so they end with Close or the next Open.
 */
#include "render/sndarchive.h"

#include <climits>
#include <cstring>

#include "base/byte_reader.h"
#include "base/files.h"
#include "base/text_compare.h"

SoundArchiveIndex gSoundArchive;
SoundArchiveIndex gSoundArchiveLoc;

SoundArchiveIndex::~SoundArchiveIndex() {
  Close();
}

void SoundArchiveIndex::Close() {
  if (file) fclose(file);
  file = nullptr;
  entries.clear();
}

bool SoundArchiveIndex::Open(const std::string& name, std::string& error) {
  Close();
  std::string found = FindFileCaseInsensitive(name);
  FILE* f = fopen(found.empty() ? name.c_str() : found.c_str(), "rb");
  if (!f) {
    error = name + ": cannot open the sound archive";
    return false;
  }
  return OpenStream(f, name, error);
}

bool SoundArchiveIndex::OpenStream(FILE* f, const std::string& name, std::string& error) {
  Close();
  path = name;
  auto fail = [&](const std::string& what) {
    error = name + ": " + what;
    fclose(f);
    entries.clear();
    return false;
  };
  if (fseek(f, 0, SEEK_END) != 0) return fail("cannot seek");
  long end = ftell(f);
  if (end < 0) return fail("cannot tell the file size");
  uint64_t size = static_cast<uint64_t>(end);
  uint8_t head[4];
  if (size < sizeof head || fseek(f, 0, SEEK_SET) != 0 || fread(head, 1, sizeof head, f) != sizeof head)
    return fail("too short for the entry count (" + std::to_string(size) + " bytes)");
  ByteReader countReader(head, sizeof head);
  uint32_t count = 0;
  countReader.ReadU32(count, "entry count");
  // Dividing the room left avoids a product that could overflow, and a bad count is refused before
  // the table is allocated. In a file of 100 bytes, (100 - 4) / 48 is 2, so a count of 3 fails.
  if (count > (size - sizeof head) / SOUND_ENTRY_SIZE)
    return fail(std::to_string(count) + " entries do not fit in the file of " + std::to_string(size) +
                " bytes");
  std::vector<uint8_t> table(static_cast<size_t>(count) * SOUND_ENTRY_SIZE);
  if (fread(table.data(), 1, table.size(), f) != table.size()) return fail("cannot read the index");
  ByteReader reader(table.data(), table.size());
  entries.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    SoundArchiveEntry& e = entries[i];
    reader.ReadBytes(e.name, SOUND_NAME_SIZE, "sample name");
    reader.ReadU32(e.offset, "sample offset");
    reader.ReadU32(e.length, "sample length");
    if (reader.Failed()) return fail("entry " + std::to_string(i) + ": " + reader.Error());
    if (!memchr(e.name, 0, SOUND_NAME_SIZE))
      return fail("entry " + std::to_string(i) + ": name not terminated");
    // The sum is taken in 64 bits: offset 4294967295 plus length 2 would wrap to 1 in 32 bits and
    // pass.
    if (static_cast<uint64_t>(e.offset) + e.length > size || e.length > static_cast<uint32_t>(INT32_MAX))
      return fail(std::string("sample '") + e.name + "': " + std::to_string(e.length) + " bytes at offset " +
                  std::to_string(e.offset) + " run past the end of the file (" + std::to_string(size) +
                  " bytes)");
  }
  file = f;
  return true;
}

const SoundArchiveEntry* SoundArchiveIndex::Find(const char* name) const {
  for (const SoundArchiveEntry& e : entries)
    if (CompareNoCase(e.name, name) == 0) return &e;
  return nullptr;
}

SoundArchiveIndex::ReadResult SoundArchiveIndex::ReadEntry(const SoundArchiveEntry& entry,
                                                           std::vector<uint8_t>& bytes) {
  bytes.clear();
  // Where long has 32 bits, an offset above LONG_MAX would turn negative in the cast.
  if (!file || entry.offset > static_cast<uint32_t>(LONG_MAX) ||
      fseek(file, static_cast<long>(entry.offset), SEEK_SET) != 0)
    return ReadResult::SeekFailed;
  bytes.resize(entry.length);
  // An empty sample is Ok with no bytes; a short read hands back nothing rather than a part.
  if (entry.length && fread(bytes.data(), 1, entry.length, file) != entry.length) {
    bytes.clear();
    return ReadResult::ReadFailed;
  }
  return ReadResult::Ok;
}
