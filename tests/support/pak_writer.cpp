/*
 * Builds pak archives in memory: eight bytes of head, then each entry's description and compressed
 * pages, then the table that locates them. Pages are compressed first, either one entry after
 * another or through PakEntriesAtOnce on several threads, and Build then lays out the stored
 * entries. The same pass yields the bytes and the layout, so the offsets DescribePakArchive
 * reports match the archive BuildPakArchive makes from the same entries.
 */
#include "support/pak_writer.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "base/byte_reader.h"
#include "render/PakManager.h"
#include "support/at_once.h"

ZlibStream::ZlibStream() : stream_(std::make_unique<z_stream>()) {
  *stream_ = z_stream{};
  // The stream was zeroed first, which makes zlib use its own allocator.
  if (deflateInit(stream_.get(), Z_DEFAULT_COMPRESSION) != Z_OK) throw std::runtime_error("compress failed");
}

ZlibStream::~ZlibStream() {
  deflateEnd(stream_.get());
}

void ZlibStream::Add(const char* bytes, size_t size) {
  Deflate(bytes, size, Z_NO_FLUSH);
}

// Call once, after the last Add: it ends the stream and moves the gathered bytes out.
std::string ZlibStream::Finish() {
  Deflate(nullptr, 0, Z_FINISH);
  return std::move(out_);
}

void ZlibStream::Deflate(const char* bytes, size_t size, int flush) {
  // The stream is gathered a piece at a time: sheet pages are megabytes of mostly clear margin that
  // compress to kilobytes, and a buffer of compressBound bytes for each would be mapped, poisoned and
  // unmapped again by the sanitizers for nothing.
  stream_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
  stream_->avail_in = static_cast<uInt>(size);
  Bytef piece[16384];
  int result = Z_OK;
  // A full piece may mean more output is waiting, so the loop goes on even when the input is used
  // up. Finishing repeats until zlib reports the stream's end.
  do {
    stream_->next_out = piece;
    stream_->avail_out = sizeof piece;
    result = deflate(stream_.get(), flush);
    out_.append(reinterpret_cast<const char*>(piece), sizeof piece - stream_->avail_out);
  } while (result == Z_OK && (flush == Z_FINISH || stream_->avail_in > 0 || stream_->avail_out == 0));
  // Z_BUF_ERROR only says that no progress was possible, as when the previous round filled the
  // piece exactly and left nothing over.
  if (flush == Z_FINISH ? result != Z_STREAM_END : result != Z_OK && result != Z_BUF_ERROR)
    throw std::runtime_error("compress failed");
}

std::string ZlibCompress(const std::string& bytes) {
  ZlibStream stream;
  stream.Add(bytes.data(), bytes.size());
  return stream.Finish();
}

PakStoredEntry StorePakEntry(const PakFixtureEntry& entry) {
  PakStoredEntry stored{entry.name, entry.description, {}, {}};
  for (const std::string& page : entry.pages) {
    // Both lists grow together; Build relies on one raw size for each compressed page.
    stored.compressedPages.push_back(ZlibCompress(page));
    stored.pageSizes.push_back(static_cast<uint32_t>(page.size()));
  }
  return stored;
}

void PakEntriesAtOnce::Add(std::vector<PakStoredEntry>& list, std::function<PakStoredEntry()> make) {
  // An index is kept because later Adds may move the list's elements. The list itself must stay
  // alive and in place until Make.
  asked_.push_back({&list, list.size(), std::move(make)});
  list.emplace_back();
}

void PakEntriesAtOnce::Make(size_t threads) {
  // Each job fills the slot reserved for it and no list changes size, so the threads share no
  // element.
  ForEachAtOnce(asked_.size(), threads,
                [this](size_t i) { (*asked_[i].list)[asked_[i].index] = asked_[i].make(); });
  asked_.clear();
}

namespace {

struct Built {
  std::string bytes;
  PakLayout layout;
};

Built Build(const std::vector<PakStoredEntry>& entries) {
  Built b;
  // The archive is written into one buffer of its whole size: the entries' data (tens of megabytes for
  // the sample set's sheets) gathered in a growing buffer and then copied behind the head was mapped,
  // copied and faulted in again at every step.
  size_t dataSize = 0, tableSize = 4;
  for (const PakStoredEntry& e : entries) {
    dataSize += e.description.size();
    for (const std::string& page : e.compressedPages) dataSize += page.size();
    // An entry takes a 20-byte name, five 32-bit fields and two sizes a page: 56 bytes with two
    // pages. The first 4 bytes counted are the number of entries.
    tableSize += 20 + 5 * 4 + 8 * e.compressedPages.size();
  }
  // The head names the table's offset before any data is written, so the sizes must be summed
  // beforehand.
  const auto toc = static_cast<uint32_t>(8 + dataSize);
  b.layout.tocOffset = toc;
  std::string out;
  out.reserve(8 + dataSize + tableSize);
  PutU32(out, 4);
  PutU32(out, toc);
  std::vector<uint32_t> offsets;
  for (const PakStoredEntry& e : entries) {
    // The buffer already holds the head, so its size is the offset in the file; the first entry
    // starts at 8.
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out += e.description;
    for (const std::string& page : e.compressedPages) out += page;
  }
  PutU32(out, static_cast<uint32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const PakStoredEntry& e = entries[i];
    b.layout.entryTableOffsets.push_back(static_cast<uint32_t>(out.size()));
    char name[20] = {};
    // Shorter names are padded with zeros and longer ones cut; a name of 20 characters has no
    // terminator.
    memcpy(name, e.name.data(), e.name.size() < 20 ? e.name.size() : 20);
    out.append(name, 20);
    uint32_t totalComp = 0, totalRaw = 0;
    for (size_t k = 0; k < e.compressedPages.size(); ++k) {
      totalComp += static_cast<uint32_t>(e.compressedPages[k].size());
      totalRaw += e.pageSizes[k];
    }
    PutU32(out, offsets[i]);
    PutU32(out, static_cast<uint32_t>(e.description.size()));
    PutU32(out, static_cast<uint32_t>(e.compressedPages.size()));
    PutU32(out, totalComp);
    PutU32(out, totalRaw);
    for (const std::string& c : e.compressedPages) PutU32(out, static_cast<uint32_t>(c.size()));
    for (uint32_t size : e.pageSizes) PutU32(out, size);
  }
  b.bytes = std::move(out);
  return b;
}

std::vector<PakStoredEntry> Store(const std::vector<PakFixtureEntry>& entries) {
  std::vector<PakStoredEntry> stored;
  for (const PakFixtureEntry& e : entries) stored.push_back(StorePakEntry(e));
  return stored;
}

}  // namespace

std::string BuildPakArchive(const std::vector<PakFixtureEntry>& entries) {
  return Build(Store(entries)).bytes;
}
std::string BuildStoredPakArchive(const std::vector<PakStoredEntry>& entries) {
  return Build(entries).bytes;
}
PakLayout DescribePakArchive(const std::vector<PakFixtureEntry>& entries) {
  return Build(Store(entries)).layout;
}

PakManager* OpenPakFile(const std::string& path, const std::vector<PakFixtureEntry>& entries) {
  // A folder error isn't checked here, since opening the file then fails and throws.
  std::error_code ec;
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  const std::string bytes = BuildPakArchive(entries);
  FILE* out = fopen(path.c_str(), "wb");
  if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
    throw std::runtime_error("cannot write " + path);
  // Closing writes out the buffered bytes before the archive is opened for reading.
  fclose(out);
  return PakManager::open(fopen(path.c_str(), "rb"), path.c_str());
}
