/*
 * Builds small archives in memory, opens them with PakManager and checks what comes back:
 * descriptions, pages, lookup failures and the errors for damaged tables. Damage is made by
 * overwriting 32-bit fields of a good archive at the positions DescribePakArchive reports, so
 * these tests depend on the exact table layout. The soft path, tryOpen and tryReadSheet, returns
 * null with a message, while open and readSheet end the process, which is why those failures run
 * as exit tests. A last test, apart from the archives, holds ZlibStream and ZlibCompress to the
 * exact bytes of zlib's compress2.
 */
#include "render/PakManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

#include "base/byte_reader.h"
#include "shell/vorlix.h"
#include "support/pak_writer.h"
#include "support/shell_fixture.h"

namespace {

// The values matter to the tests below. Two names differ only in case, the first entry has two
// pages (300 and 11 bytes) so that page offsets beyond the first are used, and the 5000-byte page
// is the largest, which sets the pool's buffer size.
const std::vector<PakFixtureEntry> kEntries = {
    {"Adventure", "frame a 0 0 8 8\nframe b 8 0 8 8\n", {std::string(300, 'p'), std::string("second page")}},
    {"adventure", "lower\n", {std::string(64, '\x01')}},
    {"Town", "t\n", {std::string(5000, 'z')}},
};

class Pak : public ShellTest {
 protected:
  // Keeps the bytes alive for the memory file.
  FILE* Open(const std::string& bytes) {
    // fmemopen reads straight from the string's buffer, so that buffer must not move while the
    // file is open. Short strings keep their characters inside the string object, and growing the
    // vector would move them; the unique_ptr keeps each object in place.
    storage_.push_back(std::make_unique<std::string>(bytes));
    std::string& s = *storage_.back();
    return fmemopen(s.data(), s.size(), "rb");
  }
  PakManager* TryOpen(const std::string& bytes, std::string& error) {
    // A failed tryOpen leaves the file with the caller, so it is closed here; after a success the
    // test leaves it to the PakManager.
    FILE* f = Open(bytes);
    PakManager* pak = PakManager::tryOpen(f, "test.pak", error);
    if (!pak) fclose(f);
    return pak;
  }
  static void SetU32(std::string& bytes, size_t offset, uint32_t v) {
    // Writes the low byte first, whatever the host's byte order: 0x01000000 becomes 00 00 00 01.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  std::vector<std::unique_ptr<std::string>> storage_;
};

}  // namespace

TEST_F(Pak, ReadsDescriptionsAndPagesOfEveryEntry) {
  testing::internal::CaptureStdout();
  PakManager* pak = PakManager::open(Open(BuildPakArchive(kEntries)), "test.pak");
  for (const PakFixtureEntry& fixture : kEntries) {
    PakEntryInfo entry;
    uint8_t* desc = nullptr;
    ASSERT_TRUE(pak->readEntryInfo(fixture.name.c_str(), &entry, &desc)) << fixture.name;
    // The length comes from descSize, so the comparison does not rely on a terminator. The
    // description and each page are the caller's to release with vorlix_free.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(desc), entry.descSize), fixture.description);
    EXPECT_STREQ(entry.name, fixture.name.c_str());
    ASSERT_EQ(entry.nbSheets, fixture.pages.size());
    vorlix_free(desc);
    for (uint32_t i = 0; i < entry.nbSheets; ++i) {
      uint8_t* page = pak->readSheet(entry.sheetOffset(i), entry.ddsSizeCompressed[i], entry.ddsSizeUncompressed[i]);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(page), entry.ddsSizeUncompressed[i]), fixture.pages[i]);
      vorlix_free(page);
    }
  }
  delete pak;
  testing::internal::GetCapturedStdout();
}

TEST_F(Pak, NamesMatchExactlyAndUnknownNamesAreSoftFailures) {
  testing::internal::CaptureStdout();
  PakManager* pak = PakManager::open(Open(BuildPakArchive(kEntries)), "test.pak");
  testing::internal::GetCapturedStdout();
  PakEntryInfo entry;
  uint8_t* desc = nullptr;
  ASSERT_TRUE(pak->readEntryInfo("adventure", &entry, &desc));
  EXPECT_EQ(entry.descSize, 6u) << "the lower-case entry, not the capitalised one";
  vorlix_free(desc);
  // A fresh capture leaves out whatever opening printed, so the lookup's message can be compared
  // whole.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(pak->readEntryInfo("TOWN", &entry, &desc));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "PakManager::readEntry: TOWN not found\n");
  delete pak;
}

TEST_F(Pak, EmptyArchiveOpensAndFindsNothing) {
  testing::internal::CaptureStdout();
  PakManager* pak = PakManager::open(Open(BuildPakArchive({})), "empty.pak");
  PakEntryInfo entry;
  uint8_t* desc = nullptr;
  EXPECT_FALSE(pak->readEntryInfo("anything", &entry, &desc));
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("PakManager::readEntry: anything not found\n"));
  delete pak;
}

TEST_F(Pak, OpeningPrimesThePoolWithTwoBuffersOfTheLargestPage) {
  testing::internal::CaptureStdout();
  PakManager* pak = PakManager::open(Open(BuildPakArchive(kEntries)), "test.pak");
  testing::internal::GetCapturedStdout();
  // Both counts are absolute, so they hold only while nothing else sits in the pool or is tracked.
  // The size is that of the largest inflated page, 5000, not the sum of the pages.
  EXPECT_EQ(vorlix_memAlloc_nbFree, 2);
  EXPECT_EQ(vorlix_trackedByteTotal(), 2 * 5000);
  delete pak;
}

TEST_F(Pak, BrokenTablesFailWithAnErrorNamingTheFile) {
  const std::string good = BuildPakArchive(kEntries);
  const PakLayout layout = DescribePakArchive(kEntries);
  // Start of the first entry's record: 20 bytes of name, then the data offset at +20, description
  // size at +24, page count at +28 and compressed total at +32. The page sizes begin at +40.
  const uint32_t first = layout.entryTableOffsets[0];
  struct Case {
    const char* what;
    std::function<void(std::string&)> breakIt;
    const char* error;
  };
  // A megabyte page of zeros and 100 entries whose records point at it: each record alone is sound.
  std::vector<PakFixtureEntry> shared = {{"Big", "big\n", {std::string(1 << 20, '\0')}}};
  for (int i = 0; i < 100; ++i) shared.push_back({"Copy" + std::to_string(i), "c\n", {"p"}});
  std::string sharing = BuildPakArchive(shared);
  const PakLayout sharedLayout = DescribePakArchive(shared);
  // Offset, description size, page count, totals and the one page's two sizes.
  const std::string bigRecord = sharing.substr(sharedLayout.entryTableOffsets[0] + 20, 28);
  // Only the 28 bytes after the name are replaced, so names stay distinct. Each entry has one
  // page, so the records are equally long and nothing shifts. The claim is then 101 entries of
  // 1048576 page bytes and 4 description bytes: 101 * 1048580 = 105906580.
  for (uint32_t record : sharedLayout.entryTableOffsets) sharing.replace(record + 20, 28, bigRecord);
  const Case cases[] = {
      {"version", [](std::string& b) { SetU32(b, 0, 3); }, "version 3, expected 4"},
      {"table past the end", [](std::string& b) { SetU32(b, 4, static_cast<uint32_t>(b.size())); }, "outside the file"},
      {"table in the header", [](std::string& b) { SetU32(b, 4, 4); }, "outside the file"},
      {"huge entry count", [&](std::string& b) { SetU32(b, layout.tocOffset, 0x7FFFFFFF); }, "cannot fit"},
      {"offset at the table", [&](std::string& b) { SetU32(b, first + 20, layout.tocOffset); }, "not before the table"},
      {"empty description", [&](std::string& b) { SetU32(b, first + 24, 0); }, "empty description"},
      {"huge page count", [&](std::string& b) { SetU32(b, first + 28, 0x10000000); }, "do not fit"},
      {"zero compressed total", [&](std::string& b) { SetU32(b, first + 32, 0); }, "empty pages"},
      {"compressed above inflated", [&](std::string& b) { SetU32(b, first + 32, 0xFFFFFF); },
       "larger than inflated"},
      {"unterminated name", [&](std::string& b) { memset(&b[first], 'N', 20); }, "name not terminated"},
      {"description into the table", [&](std::string& b) { SetU32(b, first + 24, layout.tocOffset); },
       "run into the table"},
      {"impossible page size", [&](std::string& b) { SetU32(b, first + 40 + 8, 0x01000000); }, "impossible size"},
      // Judged before the ratio: a large enough compressed page would let any size through it.
      {"page past the largest the game uses",
       [&](std::string& b) { SetU32(b, first + 40 + 8, static_cast<uint32_t>(PAK_MAX_PAGE_BYTES + 1)); },
       "more than the largest page the game can use"},
      {"entries sharing one page", [&](std::string& b) { b = sharing; },
       "the entries claim 105906580 bytes together, more than the "},
  };
  for (const Case& c : cases) {
    // Each case damages its own copy, so exactly one fault is present and the message can be tied
    // to it.
    std::string bytes = good;
    c.breakIt(bytes);
    std::string error;
    PakManager* pak = TryOpen(bytes, error);
    EXPECT_EQ(pak, nullptr) << c.what;
    delete pak;
    EXPECT_THAT(error, testing::StartsWith("test.pak: ")) << c.what;
    EXPECT_THAT(error, testing::HasSubstr(c.error)) << c.what;
  }
}

TEST_F(Pak, EveryTruncationFailsCleanly) {
  const std::string good = BuildPakArchive(kEntries);
  // The table is the last part of the archive, so even a cut of one byte loses some of it; shorter
  // cuts lose pages and finally the header.
  for (size_t size = 0; size < good.size(); ++size) {
    std::string error;
    PakManager* pak = TryOpen(good.substr(0, size), error);
    EXPECT_EQ(pak, nullptr) << "size " << size;
    EXPECT_FALSE(error.empty()) << "size " << size;
    delete pak;
  }
}

TEST_F(Pak, OpenHaltsOnABrokenArchive) {
  std::string bytes = BuildPakArchive(kEntries);
  SetU32(bytes, 0, 5);
  vorlix_vorlixReport = 1;
  testing::internal::CaptureStdout();
  // The log is opened before the exit test so that the child process has it too. The child's
  // memory is lost when it exits, but what it logged is on disk for the check below.
  vorlix_openLogs();
  testing::internal::GetCapturedStdout();
  EXPECT_EXIT(PakManager::open(Open(bytes), "data/x.pak"), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/vorlix_log.txt"),
              testing::HasSubstr("PakManager: data/x.pak: version 5, expected 4\nVORLIX_ASSERT(PAK_VERSION == pakVersion)"));
}

TEST_F(Pak, PageThatInflatesToAnotherSizeIsAnError) {
  testing::internal::CaptureStdout();
  PakManager* pak = PakManager::open(Open(BuildPakArchive(kEntries)), "test.pak");
  // A reference into the manager's own list, so the manager must outlive it.
  const PakEntryInfo& e = pak->entryList()[0];
  std::string error;
  EXPECT_EQ(pak->tryReadSheet(e.sheetOffset(0), e.ddsSizeCompressed[0], e.ddsSizeUncompressed[0] + 1, error), nullptr);
  EXPECT_THAT(error, testing::HasSubstr("inflates to 300 bytes, not 301"));
  // The second page's stream holds 11 bytes, so read with the first page's sizes it cannot yield
  // the 300 asked for.
  EXPECT_EQ(pak->tryReadSheet(e.sheetOffset(1), e.ddsSizeCompressed[0], e.ddsSizeUncompressed[0], error), nullptr)
      << "the wrong bytes do not inflate";
  EXPECT_EQ(pak->tryReadSheet(1u << 30, 10, 10, error), nullptr);
  EXPECT_THAT(error, testing::HasSubstr("past the end"));
  // One byte too few is refused as well as one too many, and readSheet exits where tryReadSheet
  // returns null.
  EXPECT_EXIT(pak->readSheet(e.sheetOffset(0), e.ddsSizeCompressed[0], 299), testing::ExitedWithCode(1),
              "Assert Failed");
  testing::internal::GetCapturedStdout();
  delete pak;
}

TEST_F(Pak, FinalizeWritesTheTableTheReaderReads) {
  const std::string source = BuildPakArchive(kEntries);
  testing::internal::CaptureStdout();
  PakManager* reader = PakManager::open(Open(source), "source.pak");
  // Copied, because the reader is deleted before the writer needs the list.
  std::vector<PakEntryInfo> entries = reader->entryList();
  uint32_t toc = reader->getTocOffset();
  delete reader;
  // Keep the data part, let finalize write the table again.
  std::string path = home.WriteFile("written.pak", source.substr(0, toc));
  // Mode r+b keeps the header and pages already in the file, where a w mode would empty it. The
  // table belongs at toc, right after them.
  PakManager* writer = PakManager::createForWriting(fopen(path.c_str(), "r+b"), toc, entries);
  // Must come before the file is read back, since the table is written only here. The result has
  // to equal the source byte for byte.
  delete writer;  // the destructor finalizes an archive that is not finalized
  EXPECT_EQ(home.ReadFile("written.pak"), source);
  testing::internal::GetCapturedStdout();
}

TEST(ZlibStream, BytesGivenInPiecesMakeTheStreamOfTheWholeGivenAtOnce) {
  // Sheet pages are compressed a row of blocks at a time as they are made, and must be the bytes zlib's
  // one-call compress gives for the whole page: a page of repeated clear blocks with a few pictures'
  // blocks, longer than the window, cut into pieces of many sizes (a piece, and output, larger than the
  // stream's own buffer included).
  std::string page;
  // A fixed seed gives the same page in each run. The clear block is appended with its length, 8,
  // because it contains zero bytes that would end a plain C string early.
  std::mt19937 random(5);
  while (page.size() < 300000) {
    if (random() % 40 == 0)
      for (int i = 0; i < 600; ++i) page += static_cast<char>(random() % 7);
    else
      page.append("\x20\x84\x00\x00\x55\x55\x55\x55", 8);
  }
  // Random bytes hardly compress, so here the output is about as long as the input.
  std::string noise;
  for (int i = 0; i < 70000; ++i) noise += static_cast<char>(random());
  for (const std::string& bytes : {page, noise, std::string()}) {
    // On entry size is the room available, and compress2 replaces it with the length written, to
    // which the string is then cut.
    uLongf size = compressBound(bytes.size());
    std::string whole(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(whole.data()), &size,
                        reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), Z_DEFAULT_COMPRESSION),
              Z_OK);
    whole.resize(size);
    for (const size_t piece :
         {size_t{1}, size_t{7}, size_t{128}, size_t{4096}, size_t{16387}, size_t{70000}, bytes.size() + 1}) {
      if (piece == 1 && bytes.size() > 20000) continue;  // a call a byte: only for the short input
      ZlibStream stream;
      // The last piece may be short: 70000 bytes in pieces of 16387 make four full ones and one of
      // 4452. For the empty string no Add is called, and Finish alone must still give a complete
      // stream.
      for (size_t at = 0; at < bytes.size(); at += piece)
        stream.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
      EXPECT_EQ(stream.Finish(), whole) << bytes.size() << " bytes in pieces of " << piece;
    }
    EXPECT_EQ(ZlibCompress(bytes), whole) << bytes.size() << " bytes at once";
  }
}
