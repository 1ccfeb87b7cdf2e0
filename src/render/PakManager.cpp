/*
 * Reads and writes archives made of a header, then descriptions and zlib-compressed pages, then a
 * table of contents that runs to the end of the file. Opening checks the whole table before any
 * page is touched. After that readEntryInfo finds an entry by name and loads its description, and
 * sheetOffset with the entry's page sizes gives what tryReadSheet and readSheet need to load a
 * page. For writing, createForWriting takes a ready list of entries, and finalize, called at the
 * latest by the destructor, puts the table at tocOffset. Reads and writes move the position of one
 * shared FILE, so calls on the same manager must not overlap.
 */
#include "render/PakManager.h"

#include <zlib.h>

#include <cstring>

#include "base/byte_reader.h"
#include "base/log.h"
#include "base/tracked_buffers.h"

PakManager* spritePAK_com = nullptr;
PakManager* bitmapPAK_com = nullptr;
PakManager* spritePAK_loc = nullptr;
PakManager* bitmapPAK_loc = nullptr;

namespace {

// zlib's deflate cannot shrink data by more than about 1032 to 1; a page claiming more is not a page.
constexpr uint64_t kMaxInflateRatio = 1032;
// Added on top of the ratio, so a page of 10 compressed bytes may claim up to 10 * 1032 + 64 =
// 10384 bytes.
constexpr uint64_t kInflateSlack = 64;

// Refuses an offset that does not fit in a long before the cast, which could otherwise turn it
// negative where long has 32 bits.
bool Seek(FILE* f, uint64_t offset) {
  return offset <= static_cast<uint64_t>(LONG_MAX) && fseek(f, static_cast<long>(offset), SEEK_SET) == 0;
}

std::string Describe(const std::string& path, const std::string& what) { return path + ": " + what; }

}  // namespace

// Pages lie back to back after the description. With offset 100, descSize 20 and compressed sizes
// 50 and 70, page 0 starts at 120 and page 1 at 170. Passing the page count gives the end of the
// last page, here 240, which readTable uses as a bounds check.
uint64_t PakEntryInfo::sheetOffset(uint32_t i) const {
  uint64_t at = static_cast<uint64_t>(offset) + descSize;
  for (uint32_t k = 0; k < i && k < ddsSizeCompressed.size(); ++k) at += ddsSizeCompressed[k];
  return at;
}

// On success the manager owns the file and its destructor closes it; on failure the file stays the
// caller's. Setting finalized keeps the destructor from writing a table into an archive opened for
// reading.
PakManager* PakManager::openChecked(FILE* file, const std::string& path, std::string& error,
                                    const char*& assertion) {
  PakManager* pak = new PakManager();
  pak->pakFile = file;
  pak->filePath = path;
  pak->finalized = true;
  pak->allocBuffer = vorlix_alloc;
  pak->freeBuffer = vorlix_free;
  if (!pak->readTable(error, assertion)) {
    pak->pakFile = nullptr;  // the caller still owns the file
    delete pak;
    return nullptr;
  }
  return pak;
}

// For callers that handle a bad archive themselves: they get null and the reason in error, while
// the text of the failed check is dropped.
PakManager* PakManager::tryOpen(FILE* file, const std::string& path, std::string& error) {
  const char* assertion = nullptr;
  return openChecked(file, path, error, assertion);
}

PakManager* PakManager::open(FILE* file, const char* path) {
  std::string error;
  const char* assertion = nullptr;
  PakManager* pak = openChecked(file, path, error, assertion);
  if (!pak) {
    vorlix_logMessage(6, "PakManager: %s\n", error.c_str());
    VORLIX_ASSERT_TEXT(false, assertion);
  }
  // Prime the pool with two buffers of the largest page, so that page reads do not allocate again.
  uint32_t largest = 0;
  // Stays 0 for an archive without pages.
  for (const PakEntryInfo& e : pak->entries)
    for (uint32_t size : e.ddsSizeUncompressed) largest = size > largest ? size : largest;
  // Both buffers are taken before either is given back; otherwise the second request could be met
  // with the first buffer again. Two are needed because tryReadSheet holds the compressed and the
  // inflated page at the same time.
  void* first = pak->allocBuffer(largest);
  void* second = pak->allocBuffer(largest);
  pak->freeBuffer(first);
  pak->freeBuffer(second);
  return pak;
}

PakManager* PakManager::createForWriting(FILE* file, uint32_t tocOffset, std::vector<PakEntryInfo> entries) {
  PakManager* pak = new PakManager();
  pak->pakFile = file;
  pak->tocOffset = tocOffset;
  pak->entries = std::move(entries);
  pak->allocBuffer = vorlix_alloc;
  pak->freeBuffer = vorlix_free;
  // The map points into entries, so that vector must not grow or be replaced afterwards. Of two
  // entries with the same name, the later one wins.
  for (const PakEntryInfo& e : pak->entries) pak->nameMap[e.name] = &e;
  return pak;
}

// Stops at the first broken rule, leaving a readable reason in error and the text of the check in
// assertion. Entries read up to then stay in the vector, but openChecked deletes the whole manager
// on failure.
bool PakManager::readTable(std::string& error, const char*& assertion) {
  auto fail = [&](const char* check, const std::string& what) {
    assertion = check;
    error = Describe(filePath, what);
    return false;
  };
  if (fseek(pakFile, 0, SEEK_END) != 0) return fail("fseek(file, 0, SEEK_END) == 0", "cannot seek");
  long end = ftell(pakFile);
  if (end < 0) return fail("ftell(file) >= 0", "cannot tell the file size");
  fileSize = static_cast<uint64_t>(end);

  uint8_t header[PAK_HEADER_SIZE];
  if (!Seek(pakFile, 0) || fread(header, 1, sizeof header, pakFile) != sizeof header)
    return fail("fread(&pakVersion, 1, sizeof(int), file) == sizeof(int)", "too short for the archive header");
  ByteReader head(header, sizeof header);
  uint32_t pakVersion = 0;
  head.ReadU32(pakVersion);
  head.ReadU32(tocOffset);
  if (pakVersion != PAK_VERSION)
    return fail("PAK_VERSION == pakVersion", "version " + std::to_string(pakVersion) + ", expected 4");
  // The table needs at least the 4 bytes of its entry count. The sum is made in 64 bits, as an
  // offset near the top of the 32-bit range would wrap to a small number and pass.
  if (tocOffset < PAK_HEADER_SIZE || static_cast<uint64_t>(tocOffset) + 4 > fileSize)
    return fail("fseek(file, pak->tocOffset, SEEK_SET) == 0",
                "table offset " + std::to_string(tocOffset) + " outside the file of " + std::to_string(fileSize) +
                    " bytes");

  // The whole table, from tocOffset to the end of the file, is bounded by the file itself.
  std::string table(static_cast<size_t>(fileSize - tocOffset), '\0');
  if (!Seek(pakFile, tocOffset) || fread(table.data(), 1, table.size(), pakFile) != table.size())
    return fail("fread(&nbEntry, 1, sizeof(int), file) == sizeof(int)", "cannot read the table of contents");
  ByteReader toc(table.data(), table.size());
  uint32_t nbEntry = 0;
  toc.ReadU32(nbEntry, "entry count");
  // Tested before reserve, so a false count cannot ask for a huge allocation. Dividing the
  // remaining bytes avoids the overflow that multiplying the count could cause.
  if (nbEntry > toc.Remaining() / PAK_ENTRY_FIXED_SIZE)
    return fail("fread(entry.name, 1, 20, file) == 20",
                std::to_string(nbEntry) + " entries cannot fit in the table's " + std::to_string(toc.Remaining()) +
                    " bytes");
  entries.reserve(nbEntry);
  // Entries whose data do not overlap claim together at most what the data before the table can inflate
  // to; a table that points many entries at one page would have every sheet made from them ask for its
  // whole size.
  const uint64_t dataBytes = tocOffset - PAK_HEADER_SIZE;
  uint64_t claimed = 0;
  uint64_t pages = 0;

  for (uint32_t i = 0; i < nbEntry; ++i) {
    PakEntryInfo entry;
    // Taken before the fields are read, so messages give the place where the entry starts. The
    // name replaces it once it is known to be terminated.
    std::string at = "entry " + std::to_string(i) + " at table offset " + std::to_string(toc.Position());
    toc.ReadBytes(entry.name, PAK_NAME_SIZE, "entry name");
    toc.ReadU32(entry.offset, "entry offset");
    toc.ReadU32(entry.descSize, "description size");
    toc.ReadU32(entry.nbSheets, "page count");
    toc.ReadU32(entry.totalDDSSizeCompressed, "compressed total");
    toc.ReadU32(entry.totalDDSSizeUncompressed, "inflated total");
    if (toc.Failed()) return fail("fread(entry.name, 1, 20, file) == 20", at + ": " + toc.Error());
    // Each page has two 4-byte sizes in the table, so 80 remaining bytes allow at most 10 pages.
    // This must come before the resizes, which trust the count.
    if (entry.nbSheets > toc.Remaining() / 8)
      return fail(
          "fread(&(entry.ddsSizeCompressed[0]), 1, entry.nbSheets*sizeof(UINT32), file) == "
          "entry.nbSheets*sizeof(UINT32)",
          at + ": " + std::to_string(entry.nbSheets) + " pages do not fit in the table");
    entry.ddsSizeCompressed.resize(entry.nbSheets);
    entry.ddsSizeUncompressed.resize(entry.nbSheets);
    for (uint32_t& v : entry.ddsSizeCompressed) toc.ReadU32(v, "page size");
    for (uint32_t& v : entry.ddsSizeUncompressed) toc.ReadU32(v, "page size");
    if (entry.offset >= tocOffset) return fail("entry.offset < pak->tocOffset", at + ": data offset not before the table");
    if (entry.descSize == 0) return fail("entry.descSize > 0", at + ": empty description");
    if (entry.totalDDSSizeCompressed == 0 || entry.totalDDSSizeUncompressed == 0)
      return fail("entry.totalDDSSizeCompressed > 0 && entry.totalDDSSizeUncompressed > 0", at + ": empty pages");
    if (entry.totalDDSSizeCompressed > entry.totalDDSSizeUncompressed)
      return fail("entry.totalDDSSizeCompressed <= entry.totalDDSSizeUncompressed",
                  at + ": compressed total larger than inflated total");
    // The name is used as a C string from here on, in the messages and as the map's key, so a zero
    // must lie within its fixed field.
    if (!memchr(entry.name, 0, PAK_NAME_SIZE)) return fail("nameIsNullTerminated", at + ": name not terminated");
    at = std::string("entry '") + entry.name + "'";
    // The last page may end exactly where the table starts. An entry at 200 with a 100-byte
    // description and pages of 300 and 50 bytes ends at 650, so a tocOffset of 650 passes and 649
    // fails.
    if (entry.sheetOffset(entry.nbSheets) > tocOffset)
      return fail("entry.offset < pak->tocOffset", at + ": description and pages run into the table");
    for (uint32_t k = 0; k < entry.nbSheets; ++k) {
      if (entry.ddsSizeUncompressed[k] > PAK_MAX_PAGE_BYTES)
        return fail("uncompLen == uncompSize", at + ": page " + std::to_string(k) + " claims " +
                                                   std::to_string(entry.ddsSizeUncompressed[k]) +
                                                   " bytes, more than the largest page the game can use");
      // The ratio is a 64-bit constant, so the product cannot wrap.
      if (entry.ddsSizeUncompressed[k] > entry.ddsSizeCompressed[k] * kMaxInflateRatio + kInflateSlack)
        return fail("uncompLen == uncompSize", at + ": page " + std::to_string(k) + " claims an impossible size");
      claimed += entry.ddsSizeUncompressed[k];
    }
    claimed += entry.descSize;
    pages += entry.nbSheets;
    entries.push_back(std::move(entry));
  }
  // With 1000 bytes of data and 3 pages in all, the entries may claim 1000 * 1032 + 3 * 64 =
  // 1032192 bytes together. This catches entries that each pass alone but share the same data.
  const uint64_t reach = dataBytes * kMaxInflateRatio + pages * kInflateSlack;
  if (claimed > reach)
    return fail("uncompLen == uncompSize", "the entries claim " + std::to_string(claimed) +
                                               " bytes together, more than the " + std::to_string(dataBytes) +
                                               " bytes of data can hold (" + std::to_string(reach) + ")");
  for (const PakEntryInfo& e : entries) nameMap[e.name] = &e;  // a repeated name maps to the later entry
  return true;
}

// An unknown name is only logged and answered with false, leaving both outputs untouched. On
// success the caller gets a copy of the entry and a description buffer from allocBuffer, which it
// must give back.
bool PakManager::readEntryInfo(const char* name, PakEntryInfo* entry, uint8_t** descBuffer) {
  auto it = nameMap.find(name);
  if (it == nameMap.end()) {
    vorlix_logMessage(3, "PakManager::readEntry: %s not found\n", name);
    return false;
  }
  VORLIX_ASSERT(entry);
  const PakEntryInfo* e = it->second;
  *entry = *e;
  uint8_t* buffer = static_cast<uint8_t*>(allocBuffer(e->descSize));
  // The seek and the read happen inside the checks, so the macro has to evaluate its expression in
  // every build.
  VORLIX_ASSERT_TEXT(Seek(pakFile, e->offset), "fseek(pakFile, e->offset, SEEK_SET) == 0");
  VORLIX_ASSERT_TEXT(fread(buffer, 1, e->descSize, pakFile) == e->descSize,
                     "fread(*descBuffer, 1, e->descSize, pakFile) == e->descSize");
  *descBuffer = buffer;
  return true;
}

// Returns a buffer of exactly uncompSize requested bytes that the caller must release through the
// manager's allocator, or null with the reason in error and nothing left allocated.
uint8_t* PakManager::tryReadSheet(uint64_t offset, uint32_t compSize, uint32_t uncompSize, std::string& error) {
  if (offset + compSize > fileSize) {
    error = Describe(filePath, "page at " + std::to_string(offset) + " runs past the end of the file");
    return nullptr;
  }
  // The sizes are arguments here and need not come from a checked entry, so the limits of
  // readTable are applied again before allocating.
  if (uncompSize > PAK_MAX_PAGE_BYTES ||
      static_cast<uint64_t>(uncompSize) > static_cast<uint64_t>(compSize) * kMaxInflateRatio + kInflateSlack) {
    error = Describe(filePath, "page at " + std::to_string(offset) + " claims an impossible size");
    return nullptr;
  }
  uint8_t* out = static_cast<uint8_t*>(allocBuffer(uncompSize));
  uint8_t* in = static_cast<uint8_t*>(allocBuffer(compSize));
  bool ok = Seek(pakFile, offset) && fread(in, 1, compSize, pakFile) == compSize;
  if (!ok) error = Describe(filePath, "cannot read the page at " + std::to_string(offset));
  // Goes in as the room in out and comes back as the bytes written. uncompress also answers Z_OK
  // for a shorter result, hence the separate comparison: a page declared as 4096 bytes that
  // inflates to 4000 is refused.
  uLongf length = uncompSize;
  if (ok) {
    int z = uncompress(out, &length, in, compSize);
    if (z != Z_OK) {
      ok = false;
      error = Describe(filePath, "page at " + std::to_string(offset) + " does not inflate (zlib " +
                                     std::to_string(z) + ")");
    } else if (length != uncompSize) {
      ok = false;
      error = Describe(filePath, "page at " + std::to_string(offset) + " inflates to " + std::to_string(length) +
                                     " bytes, not " + std::to_string(uncompSize));
    }
  }
  freeBuffer(in);
  if (!ok) {
    freeBuffer(out);
    return nullptr;
  }
  return out;
}

// For callers that cannot go on without the page: a failure is logged and raised as an assertion.
uint8_t* PakManager::readSheet(uint64_t offset, uint32_t compSize, uint32_t uncompSize) {
  std::string error;
  uint8_t* page = tryReadSheet(offset, compSize, uncompSize, error);
  if (!page) {
    vorlix_logMessage(6, "PakManager: %s\n", error.c_str());
    VORLIX_ASSERT_TEXT(false, "uncompress(bufferUncomp, &uncompLen, bufferComp, compSize) == Z_OK");
  }
  return page;
}

// Writes the table in the field order readTable expects, all compressed sizes of an entry before
// its inflated ones. The header is not touched, and a second call fails the first assertion.
void PakManager::finalize() {
  VORLIX_ASSERT(!finalized);
  VORLIX_ASSERT_TEXT(Seek(pakFile, tocOffset), "fseek(pakFile, tocOffset, SEEK_SET) == 0");
  std::string out;
  PutU32(out, static_cast<uint32_t>(entries.size()));
  for (const PakEntryInfo& e : entries) {
    // Writes the whole fixed-width field, including whatever follows the terminator.
    out.append(e.name, PAK_NAME_SIZE);
    PutU32(out, e.offset);
    PutU32(out, e.descSize);
    PutU32(out, e.nbSheets);
    PutU32(out, e.totalDDSSizeCompressed);
    PutU32(out, e.totalDDSSizeUncompressed);
    for (uint32_t v : e.ddsSizeCompressed) PutU32(out, v);
    for (uint32_t v : e.ddsSizeUncompressed) PutU32(out, v);
  }
  VORLIX_ASSERT_TEXT(fwrite(out.data(), 1, out.size(), pakFile) == out.size(),
                     "fwrite(&nbEntry, 1, sizeof(int), pakFile) == sizeof(int)");
  finalized = true;
}

// The table has to go out before the file is closed. After a failed open pakFile is null, so
// neither happens and the caller's file stays open.
PakManager::~PakManager() {
  if (pakFile) {
    if (!finalized) finalize();
    fclose(pakFile);
  }
}
