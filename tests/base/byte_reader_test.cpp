/*
 * Checks a reader that walks through a range of bytes, decodes little-endian integers and refuses
 * to go beyond the end. The tests make new readers as needed, since one failed read makes the
 * later ones fail too.
 */
#include "base/byte_reader.h"

#include <gtest/gtest.h>

TEST(ByteReader, ReadsLittleEndianValuesInOrder) {
  // Thirteen bytes, used up exactly by reads of 1, 2, 4, 2 and 4 bytes, so the next read fails at
  // offset 13.
  const uint8_t bytes[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF};
  ByteReader r(bytes, sizeof bytes);
  uint8_t a;
  uint16_t b;
  uint32_t c;
  int16_t d;
  int32_t e;
  ASSERT_TRUE(r.ReadU8(a) && r.ReadU16(b) && r.ReadU32(c) && r.ReadI16(d));
  EXPECT_EQ(a, 0x01);
  EXPECT_EQ(b, 0x1234);
  EXPECT_EQ(c, 0x12345678u);
  EXPECT_EQ(d, -1);
  ASSERT_TRUE(r.ReadI32(e));
  EXPECT_EQ(e, -2);
  EXPECT_FALSE(r.ReadU8(a, "last byte"));
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Error(), "short read of last byte at offset 13 (1 bytes wanted, 0 left)");
  EXPECT_EQ(r.Position(), 13u) << "a failed read consumes nothing";
}

TEST(ByteReader, FailureIsStickyAndKeepsTheFirstError) {
  const uint8_t bytes[] = {1, 2, 3};
  ByteReader r(bytes, sizeof bytes);
  uint32_t v;
  EXPECT_FALSE(r.ReadU32(v, "first"));
  uint8_t b;
  // The three bytes would be enough for this read; only the earlier failure stops it.
  EXPECT_FALSE(r.ReadU8(b, "second")) << "no read succeeds after a failure";
  EXPECT_NE(r.Error().find("first"), std::string::npos);
}

TEST(ByteReader, SeekTakeAndSkipAreBounded) {
  const uint8_t bytes[] = {9, 8, 7, 6};
  ByteReader r(bytes, sizeof bytes);
  EXPECT_TRUE(r.Seek(4));  // the end itself is a valid position
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_FALSE(r.Seek(5));
  ByteReader t(bytes, sizeof bytes);
  const uint8_t* p = t.Take(2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[1], 8);
  // Two of the four bytes are left, so asking for three returns null.
  EXPECT_EQ(t.Take(3), nullptr);
  ByteReader s(bytes, sizeof bytes);
  EXPECT_FALSE(s.Skip(SIZE_MAX)) << "a huge count must not wrap around";
}

TEST(ByteReader, EmptyRangeReadsNothing) {
  ByteReader r(nullptr, 0);
  uint8_t b;
  EXPECT_TRUE(r.ReadBytes(nullptr, 0)) << "nothing asked, nothing missing";
  EXPECT_FALSE(r.ReadU8(b));
}
