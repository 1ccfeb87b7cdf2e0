/*
 * Checks LODFile against archives that the tests build in memory from one shared entry list.
 * BuildLodArchive turns the list into bytes, DescribeLodArchive gives the offsets inside those
 * bytes, and the damage tests patch fields at such offsets before opening. Reading follows one
 * order: open, SeekEntry, ResetRead, then Read calls that move forward through the entry. A broken
 * structure must fail the opening with 1, while spoilt compressed data passes the opening and
 * fails the Read with -1.
 */
#include "render/lodfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <strings.h>

#include <cstring>
#include <functional>
#include <memory>

#include "base/byte_reader.h"
#include "support/lod_writer.h"
#include "support/pak_writer.h"
#include "support/shell_fixture.h"

namespace {

// Gives the same bytes on each run for a given length and seed. The i / 13 term shifts the
// sequence, which would otherwise repeat every 256 bytes and hide a read from the wrong offset.
// With seed 1, byte 0 is 7, byte 1 is 38 and byte 13 is (403 + 7 + 1) & 0xFF = 155.
std::string Pattern(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed) * 7 + i / 13) & 0xFF);
  return s;
}

// An entry shaped like an 8-bit bitmap: a 12-byte head, n pixels, a 768-byte palette.
const std::string kBitmap = Pattern(12 + 400 + 768, 1);

// The list is not in directory order; the directory is sorted by name. The tests rely on sorted
// positions (a_first.def 0, game.pal 3, zzz.fnt 6) and on the count of 7, so a new entry means
// updating those. A true last field makes the entry compressed.
const std::vector<LodFixtureEntry> kEntries = {
    {"AdvMap.pcx", kBitmap, 16, false},
    {"advmap2.pcx", kBitmap, 16, true},
    {"game.pal", Pattern(1048, 2), 1, true},
    {"GENRLTXT.TXT", "line\r\n", 2, false},
    {"a_first.def", Pattern(50, 3), 1, false},
    {"zzz.fnt", Pattern(4200, 4), 1, true},
    {"middle.msk", "", 1, false},
};

// Overwrites four bytes in place, lowest byte first: 0x03000000 becomes 00 00 00 03. There is no
// bounds check, so offset + 3 must lie inside the string.
void SetU32(std::string& bytes, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

class Lod : public ShellTest {
 protected:
  // Keeps the bytes alive for the memory file.
  int32_t OpenBytes(LODFile& lod, const std::string& bytes, const char* path = "test.lod") {
    // The string sits behind a pointer because a short one holds its characters inside the object,
    // and those would move when the vector grows while a stream still reads them.
    storage_.push_back(std::make_unique<std::string>(bytes));
    std::string& s = *storage_.back();
    // fmemopen may refuse a size of zero, so an empty string is opened as one byte, its
    // terminator. That is why the "empty file" case below expects no byte count in its message.
    return lod.OpenStream(fmemopen(s.data(), s.size() ? s.size() : 1, "rb"), path);
  }
  // Uses EXPECT rather than ASSERT because a fatal assertion cannot return from a function with a
  // result. If nothing was ever sought, Current() is null and the result is empty; after a failed
  // lookup the earlier entry would be read instead.
  std::string ReadWhole(LODFile& lod, const char* name) {
    EXPECT_EQ(lod.SeekEntry(name), 1) << name;
    lod.ResetRead();
    std::string out(lod.Current() ? lod.Current()->size : 0, '\0');
    EXPECT_EQ(lod.Read(out.data(), static_cast<int32_t>(out.size())), 0) << lod.Error();
    return out;
  }
  std::vector<std::unique_ptr<std::string>> storage_;
};

}  // namespace

TEST(LodLayoutTest, HeadAndDirectoryRecordsHaveTheirFixedSizes) {
  EXPECT_EQ(LOD_HEAD_SIZE, 92u);
  EXPECT_EQ(sizeof(LODEntry), 32u);
  LodLayout layout = DescribeLodArchive(kEntries);
  EXPECT_EQ(layout.directoryOffsets[0], 92u);
  EXPECT_EQ(layout.directoryOffsets[1], 92u + 32u);
  // Data starts right behind the directory: 92 + 32 * 7 = 316.
  EXPECT_EQ(layout.dataOffsets[0], 92u + 32u * kEntries.size());
  // The directory is in the order of a letter-case-blind comparison ('_' sorts before letters).
  EXPECT_THAT(layout.names, testing::ElementsAre("a_first.def", "AdvMap.pcx", "advmap2.pcx", "game.pal",
                                                 "GENRLTXT.TXT", "middle.msk", "zzz.fnt"));
}

TEST_F(Lod, FindsEveryEntryByNameInAnyCase) {
  LODFile lod;
  ASSERT_EQ(OpenBytes(lod, BuildLodArchive(kEntries)), 0) << lod.Error();
  EXPECT_EQ(lod.EntryCount(), 7);
  const char* const asked[] = {"ADVMAP.PCX",   "advmap.pcx",  "AdvMap2.PCX", "GAME.pal",
                               "genrltxt.txt", "A_FIRST.DEF", "ZZZ.FNT",     "Middle.MSK"};
  for (const char* name : asked) {
    ASSERT_EQ(lod.SeekEntry(name), 1) << name;
    EXPECT_EQ(strcasecmp(lod.Entries()[lod.FoundIndex()].name, name), 0) << name;
    EXPECT_EQ(lod.CurrentIndex(), lod.FoundIndex());
  }
  // The misses are a prefix of a real name, a real name with one letter more, an empty name, and
  // names sorting before the first and after the last entry.
  for (const char* name : {"advmap.pc", "advmap.pcxx", "", "0", "zzzz"}) {
    // Puts the current entry at a known valid index first, so that a failed lookup which reset it
    // to -1 would show.
    lod.SeekEntry("game.pal");
    int32_t current = lod.CurrentIndex();
    EXPECT_EQ(lod.SeekEntry(name), 0) << name;
    EXPECT_EQ(lod.FoundIndex(), -1) << name;
    EXPECT_EQ(lod.CurrentIndex(), current) << "a failed lookup leaves the current entry";
  }
}

TEST_F(Lod, SmallDirectoriesAreSearchedThroughTheMiddleAndTheTail) {
  for (size_t n = 1; n <= 6; ++n) {
    std::vector<LodFixtureEntry> entries;
    // With one digit the names sort in the order they are made, so i is also the directory index.
    // From ten entries on, "e10" would sort before "e2", and "e9" would no longer be a miss.
    for (size_t i = 0; i < n; ++i) entries.push_back({"e" + std::to_string(i), "x", 1, false});
    LODFile lod;
    ASSERT_EQ(OpenBytes(lod, BuildLodArchive(entries)), 0);
    for (size_t i = 0; i < n; ++i) {
      lod.FindEntry(0, lod.EntryCount(), ("E" + std::to_string(i)).c_str());
      EXPECT_EQ(lod.FoundIndex(), static_cast<int32_t>(i)) << n << " entries";
    }
    lod.FindEntry(0, lod.EntryCount(), "e9");
    EXPECT_EQ(lod.FoundIndex(), -1);
  }
}

TEST_F(Lod, StoredAndCompressedEntriesReadAlikeWholeOrInPieces) {
  LODFile lod;
  ASSERT_EQ(OpenBytes(lod, BuildLodArchive(kEntries)), 0);
  // Both entries hold the same 1180 bytes, the first stored and the second compressed, so one
  // expected value serves for both.
  for (const char* name : {"AdvMap.pcx", "advmap2.pcx"}) {
    EXPECT_EQ(ReadWhole(lod, name), kBitmap) << name;
    // The way the bitmap reader takes it: head, pixels, palette.
    ASSERT_EQ(lod.SeekEntry(name), 1);
    lod.ResetRead();
    std::string head(12, '\0'), pixels(400, '\0'), palette(768, '\0');
    ASSERT_EQ(lod.Read(head.data(), 12), 0);
    ASSERT_EQ(lod.Read(pixels.data(), 400), 0);
    ASSERT_EQ(lod.Read(palette.data(), 768), 0);
    EXPECT_EQ(head + pixels + palette, kBitmap) << name;
  }
  EXPECT_EQ(ReadWhole(lod, "zzz.fnt"), Pattern(4200, 4));
  EXPECT_EQ(ReadWhole(lod, "middle.msk"), "");
  // Entries read one after another, and one read again from its start.
  EXPECT_EQ(ReadWhole(lod, "game.pal"), Pattern(1048, 2));
  // A stored entry read between the two reads of game.pal makes the second one start from another
  // entry's state.
  EXPECT_EQ(ReadWhole(lod, "genrltxt.txt"), "line\r\n");
  EXPECT_EQ(ReadWhole(lod, "game.pal"), Pattern(1048, 2));
}

TEST_F(Lod, ReadsOutsideAnEntryFailAndChangeNothing) {
  LODFile closed;
  char byte = 'k';
  EXPECT_EQ(closed.Read(&byte, 1), -1) << "not open";
  LODFile lod;
  ASSERT_EQ(OpenBytes(lod, BuildLodArchive(kEntries)), 0);
  EXPECT_EQ(lod.Read(&byte, 1), -1) << "no entry sought yet";
  EXPECT_EQ(byte, 'k');

  for (const char* name : {"genrltxt.txt", "game.pal"}) {
    ASSERT_EQ(lod.SeekEntry(name), 1);
    lod.ResetRead();
    int32_t size = static_cast<int32_t>(lod.Current()->size);
    // The spare byte keeps the buffer large enough for the size + 1 request, even if Read were to
    // copy instead of refusing.
    std::string buffer(static_cast<size_t>(size) + 1, 'k');
    EXPECT_EQ(lod.Read(buffer.data(), size + 1), -1) << name << ": one byte past the end";
    EXPECT_THAT(lod.Error(), testing::HasSubstr("runs past its " + std::to_string(size) + " bytes"));
    EXPECT_EQ(lod.Read(buffer.data(), -1), -1);
    // For the 6-byte genrltxt.txt, requests for 7 and -1 fail, 5 succeeds, 2 fails with one byte
    // left, and 1 then succeeds. A failed read that moved the position would break this chain.
    ASSERT_EQ(lod.Read(buffer.data(), size - 1), 0) << "the failed reads moved nothing";
    EXPECT_EQ(lod.Read(buffer.data(), 2), -1);
    EXPECT_EQ(lod.Read(buffer.data(), 1), 0);
  }
}

TEST_F(Lod, OpeningAgainReplacesTheDirectory) {
  LODFile lod;
  ASSERT_EQ(OpenBytes(lod, BuildLodArchive(kEntries)), 0);
  ASSERT_EQ(lod.SeekEntry("game.pal"), 1);
  ASSERT_EQ(OpenBytes(lod, BuildLodArchive({{"other.txt", "new", 2, true}})), 0);
  EXPECT_EQ(lod.EntryCount(), 1);
  // The old index 3 would point outside the new one-entry directory, so opening must clear it.
  EXPECT_EQ(lod.CurrentIndex(), -1);
  EXPECT_EQ(lod.SeekEntry("game.pal"), 0);
  EXPECT_EQ(ReadWhole(lod, "OTHER.TXT"), "new");
}

TEST_F(Lod, FilesAreFoundWithoutRegardToLetterCase) {
  home.WriteFile("Data/Z8Bitmap.LOD", BuildLodArchive(kEntries));
  LODFile lod;
  ASSERT_EQ(lod.Open("data/z8bitmap.lod"), 0) << lod.Error();
  // Path() gives the name as it was asked for, not the spelling on disk.
  EXPECT_EQ(lod.Path(), "data/z8bitmap.lod");
  EXPECT_EQ(ReadWhole(lod, "game.pal"), Pattern(1048, 2));
  LODFile missing;
  EXPECT_EQ(missing.Open("data/none.lod"), 1);
  EXPECT_EQ(missing.Error(), "data/none.lod: cannot open the archive");
  EXPECT_FALSE(missing.IsOpen());
}

TEST_F(Lod, BrokenArchivesDoNotOpenAndSayWhatIsWrong) {
  const std::string good = BuildLodArchive(kEntries);
  const LodLayout layout = DescribeLodArchive(kEntries);
  const size_t first = layout.directoryOffsets[0];   // a_first.def, stored, 50 bytes
  const size_t packed = layout.directoryOffsets[6];  // zzz.fnt, compressed
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  // Copies the good archive and changes one 32-bit field, so a case has a single fault. Within a
  // directory record, the data offset is at +16, the full size at +20 and the compressed size at
  // +28.
  auto with = [&](size_t offset, uint32_t v) {
    std::string b = good;
    SetU32(b, offset, v);
    return b;
  };
  // 100,000 bytes that do not compress could inflate to 100 MB by the stream's length alone.
  std::string noise(100000, '\0');
  // A fixed start value makes the noise the same on each run. The top byte of the state is taken
  // because the low bits of such a generator repeat after short periods.
  uint32_t state = 1;
  for (char& c : noise) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
  }
  const std::vector<LodFixtureEntry> noisy = {{"noise.def", noise, 1, true}};
  std::string hugeDeflated = BuildLodArchive(noisy);
  // 67108865 bytes from a stream of about 100,000 is roughly 671 to 1, below deflate's limit of
  // about 1032 to 1, so the entry size limit has to refuse it.
  SetU32(hugeDeflated, DescribeLodArchive(noisy).directoryOffsets[0] + 20, LOD_MAX_ENTRY_SIZE + 1);
  // One deflated megabyte of zeros and 100 entries pointing at its stream: each entry alone is sound.
  std::vector<LodFixtureEntry> shared = {{"big.def", std::string(1 << 20, '\0'), 1, true}};
  for (int i = 0; i < 100; ++i) shared.push_back({"copy" + std::to_string(i) + ".def", "", 1, false});
  std::string sharing = BuildLodArchive(shared);
  const LodLayout sharedLayout = DescribeLodArchive(shared);
  // The directory is sorted, so the position of big.def is looked up by name rather than taken
  // from the list.
  size_t bigAt = 0;
  while (sharedLayout.names[bigAt] != "big.def") ++bigAt;
  // All 101 records, big.def included, now claim 1048576 bytes from the same stream, which adds up
  // to the 105906176 in the expected message.
  for (size_t i = 0; i < shared.size(); ++i) {
    SetU32(sharing, sharedLayout.directoryOffsets[i] + 16, sharedLayout.dataOffsets[bigAt]);
    SetU32(sharing, sharedLayout.directoryOffsets[i] + 20, 1 << 20);
    SetU32(sharing, sharedLayout.directoryOffsets[i] + 28, sharedLayout.storedSizes[bigAt]);
  }
  std::string unterminated = good;
  // Fills the whole name field, leaving no zero byte in it.
  memset(unterminated.data() + first, 'n', LOD_NAME_SIZE);
  // The numbers sit close to the limits. Offset size - 49 with 50 bytes ends one byte past the
  // file. Offset 0xFFFFFFF0 plus 50 would wrap to 34 in 32 bits and look valid. 50331648 is below
  // the entry limit, so it has to fail on what the short stream can inflate to.
  const Case cases[] = {
      {"empty file", "", "too short for the 92-byte head ("},
      {"head cut short", good.substr(0, 91), "too short for the 92-byte head (91 bytes)"},
      {"no entries", BuildLodArchive({}), "the archive has no entries"},
      {"count beyond the file", with(LOD_COUNT_OFFSET, 0xFFFFFFFF),
       "4294967295 entries do not fit in the file of"},
      {"directory cut short", good.substr(0, first + 32 * 6 + 5), "7 entries do not fit in the file of"},
      {"name without terminator", unterminated, "entry 0 at offset 92: name not terminated"},
      {"stored data past the end", with(first + 16, static_cast<uint32_t>(good.size()) - 49),
       "entry 'a_first.def': 50 bytes at offset"},
      {"offset wraps", with(first + 16, 0xFFFFFFF0u),
       "entry 'a_first.def': 50 bytes at offset 4294967280 run past"},
      {"compressed stream past the end", with(packed + 28, static_cast<uint32_t>(good.size())),
       "entry 'zzz.fnt': "},
      {"impossible inflated size", with(packed + 20, 0x03000000u), "cannot inflate to 50331648"},
      {"size beyond the signed range", with(packed + 20, 0x80000000u),
       "entry 'zzz.fnt': size 2147483648 is larger than any entry the game reads (67108864)"},
      {"deflated size within its stream's reach, beyond any entry", hugeDeflated,
       "entry 'noise.def': size 67108865 is larger than any entry the game reads (67108864)"},
      {"file cut inside the data", good.substr(0, good.size() - 1), "run past the end of the file"},
      {"entries sharing one stream", sharing, "the entries claim 105906176 bytes together, more than the "},
  };
  for (const Case& c : cases) {
    LODFile lod;
    EXPECT_EQ(OpenBytes(lod, c.bytes, "data/broken.lod"), 1) << c.what;
    EXPECT_FALSE(lod.IsOpen()) << c.what;
    EXPECT_THAT(lod.Error(), testing::StartsWith("data/broken.lod: ")) << c.what;
    EXPECT_THAT(lod.Error(), testing::HasSubstr(c.error)) << c.what;
    EXPECT_EQ(lod.SeekEntry("game.pal"), 0) << c.what << ": a closed archive finds nothing";
  }
}

TEST_F(Lod, BrokenCompressedDataIsAReadErrorNotData) {
  const LodLayout layout = DescribeLodArchive(kEntries);
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
    const char* error;
  };
  const size_t gamePal = 3;  // directory index of game.pal, compressed
  // Garbling starts 2 bytes in, behind the zlib header, so the header itself stays intact. The
  // other two cases leave the 1048-byte stream alone and change the size in the directory to one
  // byte more or 48 fewer.
  const Case cases[] = {
      {"stream garbled",
       [&](std::string& b) { memset(b.data() + layout.dataOffsets[gamePal] + 2, 0x55, 40); },
       "entry 'game.pal': the data does not inflate (zlib "},
      {"stream inflates short",
       [&](std::string& b) { SetU32(b, layout.directoryOffsets[gamePal] + 20, 1049); },
       "entry 'game.pal': the data inflates to 1048 bytes, not 1049"},
      {"stream inflates long",
       [&](std::string& b) { SetU32(b, layout.directoryOffsets[gamePal] + 20, 1000); },
       "entry 'game.pal': the data does not inflate"},
  };
  for (const Case& c : cases) {
    std::string bytes = BuildLodArchive(kEntries);
    c.spoil(bytes);
    LODFile lod;
    // Opening succeeds in all three cases, as the spoilt entry is still plausible by its sizes and
    // position.
    ASSERT_EQ(OpenBytes(lod, bytes), 0) << c.what;
    ASSERT_EQ(lod.SeekEntry("game.pal"), 1);
    lod.ResetRead();
    std::string out(12, '\0');
    // Twelve bytes are asked for, yet the size mismatch at the far end already fails the read: the
    // entry must inflate completely before any of it is handed out.
    EXPECT_EQ(lod.Read(out.data(), 12), -1) << c.what;
    EXPECT_THAT(lod.Error(), testing::HasSubstr(c.error)) << c.what;
    EXPECT_EQ(lod.Read(out.data(), 12), -1) << c.what << ": and stays an error";
    EXPECT_EQ(ReadWhole(lod, "zzz.fnt"), Pattern(4200, 4)) << c.what << ": other entries still read";
  }
}
