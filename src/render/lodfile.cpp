/*
 * Opens an archive, checks its whole directory before accepting it, and then serves named entries
 * as byte streams, stored raw or zlib-compressed. Opening fills the directory that lookups search
 * by name. A reader calls SeekEntry, then ResetRead to start at the entry's first byte, then Read
 * as often as needed. The read position and the inflated copy belong to the archive object, so one
 * entry is read at a time. Open returns 0 on success and Read 0 on success or -1, while SeekEntry
 * returns 1 when it finds the name.
 */
#include "render/lodfile.h"

#include <zlib.h>

#include <climits>
#include <cstring>

#include "base/byte_reader.h"
#include "base/files.h"
#include "base/log.h"
#include "base/text_compare.h"

namespace {

// zlib's deflate cannot shrink data by more than about 1032 to 1; an entry claiming more is broken.
constexpr uint64_t kMaxInflateRatio = 1032;
// Added to the ratio so that very small entries pass: 10 compressed bytes may claim up to 10 *
// 1032 + 64 = 10384.
constexpr uint64_t kInflateSlack = 64;

// fseek takes a long, which has 32 bits on some platforms; an offset that does not fit is refused
// instead of being cut to a wrong position.
bool SeekTo(FILE* f, uint64_t offset) {
  return offset <= static_cast<uint64_t>(LONG_MAX) && fseek(f, static_cast<long>(offset), SEEK_SET) == 0;
}

std::string EntryText(const LODEntry& e) {
  return std::string("entry '") + e.name + "'";
}

}  // namespace

LODFile::~LODFile() {
  Close();
}

// Prefixes the path, so path must be set before the call. The constant false lets bool callers
// return the result directly.
bool LODFile::Fail(const std::string& what) {
  error = path + ": " + what;
  return false;
}

int32_t LODFile::Open(const char* name) {
  Close();
  std::string found = FindFileCaseInsensitive(name);
  FILE* f = fopen(found.empty() ? name : found.c_str(), "rb");
  if (!f) {
    path = name;
    Fail("cannot open the archive");
    return 1;
  }
  return OpenStream(f, name);
}

// Takes ownership of f: it is closed here when the directory is refused, otherwise by the next
// Close.
int32_t LODFile::OpenStream(FILE* f, const char* name) {
  Close();
  file = f;
  path = name;
  error.clear();
  if (!ReadDirectory()) {
    std::string why = error;
    Close();
    error = why;
    return 1;
  }
  rewind(file);
  isOpen = 1;
  return 0;
}

bool LODFile::ReadDirectory() {
  if (fseek(file, 0, SEEK_END) != 0) return Fail("cannot seek");
  long end = ftell(file);
  if (end < 0) return Fail("cannot tell the file size");
  fileSize = static_cast<uint64_t>(end);
  if (fileSize < LOD_HEAD_SIZE)
    return Fail("too short for the 92-byte head (" + std::to_string(fileSize) + " bytes)");
  if (!SeekTo(file, 0) || fread(head, 1, LOD_HEAD_SIZE, file) != LOD_HEAD_SIZE)
    return Fail("cannot read the head");

  ByteReader headReader(head, LOD_HEAD_SIZE);
  uint32_t count = 0;
  headReader.Skip(LOD_COUNT_OFFSET);
  headReader.ReadU32(count, "entry count");
  if (count == 0) return Fail("the archive has no entries");
  // Cannot wrap, since the file is known to hold at least the head. Bounding count by it keeps the
  // table allocated below no larger than the file.
  uint64_t room = fileSize - LOD_HEAD_SIZE;
  if (count > room / LOD_ENTRY_SIZE)
    return Fail(std::to_string(count) + " entries do not fit in the file of " + std::to_string(fileSize) +
                " bytes");

  std::vector<uint8_t> table(static_cast<size_t>(count) * LOD_ENTRY_SIZE);
  if (fread(table.data(), 1, table.size(), file) != table.size()) return Fail("cannot read the directory");
  ByteReader reader(table.data(), table.size());
  directory.resize(count);
  // Entries whose data do not overlap claim together at most what the bytes after the directory can
  // inflate to; a directory that points many entries at one stream would have every cached resource made
  // from it ask for its whole size.
  const uint64_t dataBytes = room - uint64_t{count} * LOD_ENTRY_SIZE;
  const uint64_t reach = dataBytes * kMaxInflateRatio + uint64_t{count} * kInflateSlack;
  uint64_t claimed = 0;
  for (uint32_t i = 0; i < count; ++i) {
    LODEntry& e = directory[i];
    reader.ReadBytes(e.name, LOD_NAME_SIZE, "entry name");
    reader.ReadU32(e.offset, "entry offset");
    reader.ReadU32(e.size, "entry size");
    reader.ReadU32(e.type, "entry type");
    reader.ReadU32(e.compressedSize, "compressed size");
    if (reader.Failed()) return Fail("entry " + std::to_string(i) + ": " + reader.Error());
    // The name is used as a C string from here on, in messages and in comparisons, so a terminator
    // must lie within its field.
    if (!memchr(e.name, 0, LOD_NAME_SIZE))
      return Fail("entry " + std::to_string(i) + " at offset " +
                  std::to_string(LOD_HEAD_SIZE + i * LOD_ENTRY_SIZE) + ": name not terminated");
    // A compressed size of 0 marks an entry stored raw, which occupies its full size in the file.
    // The sum below is made in 64 bits, so a large offset cannot wrap round to a small one and
    // pass.
    uint64_t stored = e.compressedSize ? e.compressedSize : e.size;
    if (static_cast<uint64_t>(e.offset) + stored > fileSize)
      return Fail(EntryText(e) + ": " + std::to_string(stored) + " bytes at offset " +
                  std::to_string(e.offset) + " run past the end of the file (" + std::to_string(fileSize) +
                  " bytes)");
    if (e.size > LOD_MAX_ENTRY_SIZE)
      return Fail(EntryText(e) + ": size " + std::to_string(e.size) + " is larger than any entry the game reads (" +
                  std::to_string(LOD_MAX_ENTRY_SIZE) + ")");
    if (e.compressedSize && e.size > e.compressedSize * kMaxInflateRatio + kInflateSlack)
      return Fail(EntryText(e) + ": " + std::to_string(e.compressedSize) +
                  " compressed bytes cannot inflate to " + std::to_string(e.size));
    claimed += e.size;
  }
  if (claimed > reach)
    return Fail("the entries claim " + std::to_string(claimed) + " bytes together, more than the " +
                std::to_string(dataBytes) + " bytes of data can hold (" + std::to_string(reach) + ")");
  // Set only once every entry has passed; until then it stays at the 0 that Close left.
  entryCount = static_cast<int32_t>(count);
  return true;
}

// Leaves path and error alone, so the reason for a failed open can still be read afterwards.
void LODFile::Close() {
  if (file) fclose(file);
  file = nullptr;
  isOpen = 0;
  inflateBuffer.clear();
  inflateBuffer.shrink_to_fit();
  inflatedEntry = -1;
  currentEntry = -1;
  cursor = 0;
  foundIndex = -1;
  entryCount = 0;
  directory.clear();
  directory.shrink_to_fit();
  fileSize = 0;
}

// Binary search over [first, end), which relies on the directory being sorted by name in
// CompareNoCase's order. Of duplicate names it gives whichever it meets first, not necessarily the
// lowest index. An empty range halts; SeekEntry cannot pass one, because an archive without
// entries does not open.
void LODFile::FindEntry(int32_t first, int32_t end, const char* name) {
  if (first >= end || first < 0 || end > entryCount) VORLIX_HALT();
  for (;;) {
    int32_t n = end - first;
    int32_t middle = first + n / 2;
    int order = CompareNoCase(name, directory[middle].name);
    if (order == 0) {
      foundIndex = middle;
      return;
    }
    // Halving must stop at a short range: with one entry left middle equals first, and first =
    // middle would loop forever.
    if (n <= 4) {
      for (int32_t i = first; i < end; ++i) {
        if (CompareNoCase(name, directory[i].name) == 0) {
          foundIndex = i;
          return;
        }
      }
      foundIndex = -1;
      return;
    }
    // With nine entries, [0, 9) has middle 4 and becomes [0, 4) or [4, 9). From five entries up,
    // middle lies strictly inside, so either half is shorter.
    if (order < 0)
      end = middle;
    else
      first = middle;
  }
}

// Does not move the cursor, hence the ResetRead that must follow. On a miss currentEntry keeps its
// old value but foundIndex is -1, so after ResetRead every Read fails.
int32_t LODFile::SeekEntry(const char* name) {
  if (!isOpen) return 0;
  FindEntry(0, entryCount, name);
  if (foundIndex < 0) return 0;
  currentEntry = foundIndex;
  return 1;
}

bool LODFile::ResetRead() {
  currentEntry = foundIndex;
  cursor = 0;
  inflateBuffer.clear();
  inflateBuffer.shrink_to_fit();
  inflatedEntry = -1;
  return true;
}

const LODEntry* LODFile::Current() const {
  if (!isOpen || currentEntry < 0 || currentEntry >= entryCount) return nullptr;
  return &directory[currentEntry];
}

bool LODFile::Inflate(const LODEntry& e) {
  // Cleared first because the buffer is about to be overwritten; a failure part way must not leave
  // it marked as holding an entry.
  inflatedEntry = -1;
  std::vector<uint8_t> compressed(e.compressedSize);
  if (!SeekTo(file, e.offset) || fread(compressed.data(), 1, compressed.size(), file) != compressed.size())
    return Fail(EntryText(e) + ": short read of the compressed data at offset " + std::to_string(e.offset));
  inflateBuffer.assign(e.size, 0);
  uLongf length = e.size;
  int z = uncompress(inflateBuffer.data(), &length, compressed.data(), e.compressedSize);
  // uncompress reports an error when the data exceeds the buffer, but succeeds when it comes out
  // short, so the length is compared as well.
  if (z != Z_OK || length != e.size) {
    inflateBuffer.clear();
    if (z != Z_OK) return Fail(EntryText(e) + ": the data does not inflate (zlib " + std::to_string(z) + ")");
    return Fail(EntryText(e) + ": the data inflates to " + std::to_string(length) + " bytes, not " +
                std::to_string(e.size));
  }
  inflatedEntry = currentEntry;
  return true;
}

int32_t LODFile::Read(void* destination, int32_t length) {
  const LODEntry* e = Current();
  if (!e) return -1;
  // In an entry of 100 bytes with the cursor at 90, a read of 10 passes and one of 11 is refused
  // whole, with no partial copy.
  if (length < 0 || static_cast<uint64_t>(cursor) + static_cast<uint64_t>(length) > e->size) {
    Fail(EntryText(*e) + ": a read of " + std::to_string(length) + " bytes at " + std::to_string(cursor) +
         " runs past its " + std::to_string(e->size) + " bytes");
    return -1;
  }
  if (length == 0) return 0;
  if (e->compressedSize == 0) {
    if (!SeekTo(file, static_cast<uint64_t>(e->offset) + cursor) ||
        fread(destination, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
      Fail(EntryText(*e) + ": short read at offset " +
           std::to_string(e->offset + static_cast<uint64_t>(cursor)));
      return -1;
    }
  } else {
    // The first read inflates the whole entry; later reads copy from the buffer until ResetRead or
    // Close drops it.
    if (inflatedEntry != currentEntry && !Inflate(*e)) return -1;
    memcpy(destination, inflateBuffer.data() + cursor, static_cast<size_t>(length));
  }
  // Reached only on success, so a failed read leaves the cursor where it was.
  cursor += length;
  return 0;
}
