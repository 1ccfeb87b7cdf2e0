#include "base/gz_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/map_fixture.h"
#include "support/map_writer.h"

namespace {

// Runs a check over a reader of the bytes (gzip-compressed when asked).
template <typename Check>
void WithReader(const std::string& bytes, bool compress, Check check) {
  gzFile stream = OpenBytesAsGz(compress ? GzipBytes(bytes) : bytes);
  ASSERT_NE(stream, nullptr);
  GzReader in(stream, "test.bin");
  check(in);
  gzclose(stream);
}

}  // namespace

TEST(GzReader, ReadsLittleEndianFieldsFromGzipAndPlainStreams) {
  const std::string bytes("\x01\x34\x12\x78\x56\x34\x12\xFF\xFE\xFF\xFF\xFF\x07", 13);
  for (bool compress : {true, false}) {
    WithReader(bytes, compress, [](GzReader& in) {
      uint8_t a;
      uint16_t b;
      uint32_t c;
      int32_t d, e;
      int32_t f;
      ASSERT_TRUE(in.ReadU8(a, "a") && in.ReadU16(b, "b") && in.ReadU32(c, "c") && in.ReadI8As32(d, "d"));
      EXPECT_EQ(a, 0x01);
      EXPECT_EQ(b, 0x1234);
      EXPECT_EQ(c, 0x12345678u);
      EXPECT_EQ(d, -1) << "a signed byte keeps its sign";
      ASSERT_TRUE(in.ReadI32(e, "e"));
      EXPECT_EQ(e, -2);
      uint8_t flag;
      ASSERT_TRUE(in.ReadBool(flag, "flag"));
      EXPECT_EQ(flag, 1) << "any nonzero byte is stored as 1";
      EXPECT_EQ(in.Offset(), 13u);
      EXPECT_FALSE(in.ReadI32(f, "tail"));
      EXPECT_EQ(in.Error(), "test.bin: short read of tail at offset 13 (4 bytes wanted, 0 read)");
    });
  }
}

TEST(GzReader, TheFirstFailureSticks) {
  WithReader(std::string("\x05\x00\x00\x00", 4), true, [](GzReader& in) {
    uint32_t v = 0;
    EXPECT_TRUE(in.ReadU32(v, "value"));
    EXPECT_FALSE(in.CheckRange(v, 0, 4, "count"));
    uint8_t b = 0;
    EXPECT_FALSE(in.ReadU8(b, "later")) << "nothing is read after a failure";
    EXPECT_EQ(in.Error(), "test.bin: count 5 is out of range (offset 4)");
  });
}

TEST(GzReader, StringsLongerThanTheirLimitFailBeforeTheirCharacters) {
  std::string bytes = MapBytes().Str("abcdef").Str("xy").str();
  WithReader(bytes, true, [](GzReader& in) {
    std::string text = "kept";
    EXPECT_FALSE(in.ReadString32(text, 5, "name"));
    EXPECT_EQ(text, "kept") << "a refused string leaves the field alone";
    EXPECT_EQ(in.Offset(), 4u) << "only the length was taken";
    EXPECT_NE(in.Error().find("name of 6 characters is longer than 5"), std::string::npos) << in.Error();
  });
  WithReader(bytes, true, [](GzReader& in) {
    std::string a, b;
    EXPECT_TRUE(in.ReadString32(a, 6, "first") && in.ReadString32(b, 6, "second"));
    EXPECT_EQ(a, "abcdef");
    EXPECT_EQ(b, "xy");
  });
  // A length far beyond the bytes that follow fails as a short read without allocating for it.
  WithReader(MapBytes().U32(30000).Bytes("abc").str(), true, [](GzReader& in) {
    std::string text;
    EXPECT_FALSE(in.ReadString32(text, GZ_STRING_LIMIT, "text"));
    EXPECT_NE(in.Error().find("short read"), std::string::npos);
  });
}

// All the strings of one file together have a ceiling, counted before each string's characters are taken:
// a small file cannot make the reader hold more text than any map or saved game has. The writer keeps the
// same ceiling, so what it writes can be read.
TEST(GzReader, TheStringsOfAFileHaveATotal) {
  const size_t first = 25u << 20;
  const std::string bytes = MapBytes().Str(std::string(first, 'a')).U32(20u << 20).str();
  WithReader(bytes, true, [&](GzReader& in) {
    std::string a, b = "kept";
    EXPECT_TRUE(in.ReadString32(a, 32u << 20, "first"));
    EXPECT_FALSE(in.ReadString32(b, 32u << 20, "second"));
    EXPECT_EQ(b, "kept");
    EXPECT_EQ(in.Offset(), 4 + first + 4) << "only the second length was taken";
    EXPECT_NE(in.Error().find("second: the strings of the file come to more than"), std::string::npos)
        << in.Error();
  });
  char path[] = "/tmp/gzwriterXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  gzFile out = gzdopen(fd, "wb1");
  GzWriter writer(out, path);
  EXPECT_TRUE(writer.WriteString32(std::string(first, 'a')));
  EXPECT_FALSE(writer.WriteString32(std::string(20u << 20, 'b')));
  gzclose(out);
  unlink(path);
}

TEST(GzReader, SavedGameStringsBelowOneAreEmpty) {
  struct Case {
    std::string bytes;
    bool ok;
    std::string text;
  };
  const Case cases[] = {
      {MapBytes().U16(0).str(), true, ""},
      {MapBytes().U16(0xFFFF).Bytes("zz").str(), true, ""},  // -1: nothing follows
      {MapBytes().U16(3).Bytes("abc").str(), true, "abc"},
      {MapBytes().U16(4).Bytes("abc").str(), false, ""},
      {MapBytes().U16(12).Bytes(std::string(12, 'q')).str(), false, ""},  // over the limit of 11
  };
  for (const Case& c : cases) {
    WithReader(c.bytes, false, [&c](GzReader& in) {
      std::string text = "old";
      EXPECT_EQ(in.ReadString16(text, 11, "text"), c.ok) << c.bytes.size();
      if (c.ok) {
        EXPECT_EQ(text, c.text);
      }
    });
  }
}

TEST(GzReader, ACorruptStreamIsAnErrorNotData) {
  std::string gz = GzipBytes(std::string(5000, 'a') + std::string(5000, 'b'));
  gz[gz.size() / 2] = static_cast<char>(gz[gz.size() / 2] ^ 0x55);
  gz[gz.size() / 2 + 1] = static_cast<char>(gz[gz.size() / 2 + 1] ^ 0x55);
  WithReader(gz, false, [](GzReader& in) {
    char buffer[10000];
    EXPECT_FALSE(in.ReadBytes(buffer, sizeof buffer, "payload"));
    EXPECT_TRUE(in.Failed());
  });
  // A stream cut in the middle of its data ends short.
  std::string whole = GzipBytes(std::string(20000, 'c'));
  WithReader(whole.substr(0, whole.size() / 2), false, [](GzReader& in) {
    char buffer[20000];
    EXPECT_FALSE(in.ReadBytes(buffer, sizeof buffer, "payload"));
  });
}

// A byte of the pattern the buffer tests read: it differs from its neighbours and repeats at no power of
// two, so a field taken from the wrong place of the stream reads wrong.
uint8_t PatternByte(size_t i) {
  return static_cast<uint8_t>(i * 7 + i / 251);
}

std::string Pattern(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(PatternByte(i));
  return bytes;
}

// The reader takes the stream a buffer at a time: fields that straddle a buffer's end, skips across
// several buffers and a field longer than the buffer (read past it) each come from their own offset.
TEST(GzReader, FieldsAcrossTheBufferComeFromTheirOwnOffsets) {
  const size_t B = GzReader::BUFFER_SIZE;
  const std::string bytes = Pattern(4 * B + 100);
  for (bool compress : {true, false}) {
    WithReader(bytes, compress, [&](GzReader& in) {
      size_t at = 0;
      auto expectBytes = [&](const uint8_t* got, size_t n, const char* what) {
        for (size_t i = 0; i < n; ++i) {
          if (got[i] != PatternByte(at + i)) {
            ADD_FAILURE() << what << ": byte " << i << " of the field at " << at;
            return;
          }
        }
      };
      uint8_t small[8];
      std::vector<uint8_t> large(2 * B + 3);
      // Up to two bytes before the first buffer's end, then a U32 across it.
      ASSERT_TRUE(in.Skip(B - 2, "lead"));
      at = B - 2;
      uint32_t across;
      ASSERT_TRUE(in.ReadU32(across, "across"));
      EXPECT_EQ(across, static_cast<uint32_t>(PatternByte(at) | PatternByte(at + 1) << 8 |
                                              PatternByte(at + 2) << 16 | PatternByte(at + 3) << 24));
      at += 4;
      EXPECT_EQ(in.Offset(), at);
      // A field longer than the buffer, begun inside one.
      ASSERT_TRUE(in.ReadBytes(large.data(), large.size(), "large"));
      expectBytes(large.data(), large.size(), "large");
      at += large.size();
      // A skip over the rest of a buffer and into the next, then fields on.
      ASSERT_TRUE(in.Skip(B - 5, "skip"));
      at += B - 5;
      ASSERT_TRUE(in.ReadBytes(small, sizeof small, "small"));
      expectBytes(small, sizeof small, "small");
      at += sizeof small;
      EXPECT_EQ(in.Offset(), at);
      const size_t left = bytes.size() - at;
      std::vector<uint8_t> tail(left + 1);
      EXPECT_FALSE(in.ReadBytes(tail.data(), tail.size(), "tail"));
      EXPECT_NE(in.Error().find("(" + std::to_string(left + 1) + " bytes wanted, " + std::to_string(left) +
                                " read)"),
                std::string::npos)
          << in.Error();
    });
  }
}

// The end check of a saved game: nothing after the last field, bytes after it (kept for the reader), and
// a stream cut before its check sum, wherever the last field ends against the buffer. (A stream cut inside
// its trailer whose data ends exactly where a read of zlib's ends can read as whole: zlib then reports a
// plain end. The buffer asks for more than the last field, which makes that rarer than reading field by
// field did.)
TEST(GzReader, TheEndOfTheStreamIsCheckedWithoutLosingAByte) {
  const size_t B = GzReader::BUFFER_SIZE;
  struct Case {
    const char* name;
    size_t length;     // bytes in the stream
    size_t read;       // bytes read before the check
    bool cut;          // the gzip file loses its last bytes (its check sum)
    GzReader::EndState expected;
  };
  const Case cases[] = {
      {"read to the end", 1000, 1000, false, GzReader::GZ_END},
      {"read to the end of a whole buffer", B, B, false, GzReader::GZ_END},
      {"one byte more", 1000, 999, false, GzReader::GZ_MORE},
      {"one byte more past a whole buffer", B + 1, B, false, GzReader::GZ_MORE},
      {"cut before the check sum", 1000, 1000, true, GzReader::GZ_BROKEN},
      {"cut before the check sum, past a whole buffer", B + 1000, B + 1000, true, GzReader::GZ_BROKEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string gz = GzipBytes(Pattern(c.length));
    if (c.cut) gz.resize(gz.size() - 4);
    WithReader(gz, false, [&](GzReader& in) {
      ASSERT_TRUE(in.Skip(c.read, "body"));
      std::string why;
      EXPECT_EQ(in.CheckEnd(why), c.expected) << why;
      EXPECT_EQ(why.empty(), c.expected != GzReader::GZ_BROKEN);
      if (c.expected == GzReader::GZ_MORE) {
        uint8_t next;
        ASSERT_TRUE(in.ReadU8(next, "next")) << "the byte the check saw is still there";
        EXPECT_EQ(next, PatternByte(c.read));
      }
    });
  }
}

TEST(GzWriter, WritesWhatTheReaderReads) {
  char path[] = "/tmp/gzwriterXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  gzFile out = gzdopen(fd, "wb9");
  GzWriter writer(out, path);
  EXPECT_TRUE(writer.WriteU8(0x1FF) && writer.WriteU16(0xBEEF) && writer.WriteU32(0xDEADBEEF) &&
              writer.WriteString16("hello") && writer.WriteString32("map"));
  EXPECT_FALSE(writer.WriteString16(std::string(GZ_STRING_LIMIT + 1, 'x'))) << "too long for a saved game";
  EXPECT_EQ(writer.Offset(), 1u + 2 + 4 + 7 + 7);
  gzclose(out);
  gzFile in = gzopen(path, "rb");
  GzReader reader(in, path);
  uint8_t a;
  uint16_t b;
  uint32_t c;
  std::string s, t;
  EXPECT_TRUE(reader.ReadU8(a, "a") && reader.ReadU16(b, "b") && reader.ReadU32(c, "c") &&
              reader.ReadString16(s, 100, "s") && reader.ReadString32(t, 100, "t"));
  EXPECT_EQ(a, 0xFF);
  EXPECT_EQ(b, 0xBEEF);
  EXPECT_EQ(c, 0xDEADBEEFu);
  EXPECT_EQ(s, "hello");
  EXPECT_EQ(t, "map");
  EXPECT_FALSE(reader.ReadU8(a, "end"));
  gzclose(in);
  unlink(path);
}
