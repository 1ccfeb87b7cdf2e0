#include "base/gz_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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
    uint32_t v;
    EXPECT_TRUE(in.ReadU32(v, "value"));
    EXPECT_FALSE(in.CheckRange(v, 0, 4, "count"));
    uint8_t b;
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
