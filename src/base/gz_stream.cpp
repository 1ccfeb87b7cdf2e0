/*
 * Moves little-endian fields and length-prefixed strings between memory and a gzip stream. On the
 * reading side, fields are served from a buffer of inflated bytes; NeedMore takes over when a
 * field runs past what is held, and Refill fetches the next piece. String reads check the claimed
 * length, then the running text total, and only then take characters. Reader and writer each keep
 * a sticky failure: the first error text stays, and field calls made afterwards return false
 * without touching the stream.
 */
#include "base/gz_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Reads limit-checked text in pieces, so that the string grows only as the bytes arrive.
bool ReadText(GzReader& in, std::string& out, size_t length, const char* what) {
  // Collected apart from out, so a read that fails midway leaves the caller's string as it was. A
  // length of 10000 arrives as 4096, 4096 and 1808 bytes; a false length costs no more memory than
  // the stream has bytes to back it.
  std::string text;
  char chunk[4096];
  while (text.size() < length) {
    size_t n = std::min(sizeof chunk, length - text.size());
    if (!in.ReadBytes(chunk, n, what)) return false;
    text.append(chunk, n);
  }
  out = std::move(text);
  return true;
}

}  // namespace

// Returns false in every case, so that callers can write "return Fail(...)".
bool GzReader::Fail(const std::string& why) {
  if (!failed_) {
    failed_ = true;
    error_ = name_ + ": " + why;
  }
  return false;
}

GzReader::GzReader(gzFile stream, std::string name)
    : stream_(stream), name_(std::move(name)), buffer_(new uint8_t[BUFFER_SIZE]) {}

// Overwrites the buffer, so it may be called only when every held byte was taken. At the stream's
// end or on an error the buffer is left empty.
int GzReader::Refill() {
  at_ = 0;
  held_ = 0;
  int got = gzread(stream_, buffer_.get(), static_cast<unsigned>(BUFFER_SIZE));
  if (got > 0) held_ = static_cast<size_t>(got);
  return got;
}

// Need comes here when the reader has failed or the buffer holds fewer than n bytes. Past the
// failure test, what is held therefore fits in out. A 4-byte field with 3 bytes held takes those
// 3, refills, takes 1 more and leaves at_ at 1. On failure out may be partly written.
bool GzReader::NeedMore(void* out, size_t n, const char* what) {
  if (failed_) return false;
  if (n == 0) return true;
  uint8_t* to = static_cast<uint8_t*>(out);
  size_t got = held_ - at_;
  memcpy(to, buffer_.get() + at_, got);
  at_ = held_;
  while (got < n) {
    size_t left = n - got;
    // The buffer is empty by now, so reading past it keeps the bytes in order. The piece is capped
    // because gzread answers its count as an int.
    if (left >= BUFFER_SIZE) {
      // A long field goes straight from zlib to its place, without the copy through the buffer.
      int direct = gzread(stream_, to + got, static_cast<unsigned>(std::min<size_t>(left, 1u << 30)));
      if (direct <= 0) return ShortRead(what, n, got, direct < 0);
      got += static_cast<size_t>(direct);
      continue;
    }
    int more = Refill();
    if (more <= 0) return ShortRead(what, n, got, more < 0);
    size_t step = std::min(left, held_);
    memcpy(to + got, buffer_.get(), step);
    at_ = step;
    got += step;
  }
  // Moved only once the field is whole, so a short read's message gives the offset where the field
  // began.
  offset_ += n;
  return true;
}

bool GzReader::ShortRead(const char* what, size_t wanted, size_t got, bool streamError) {
  char text[200];
  if (streamError) {
    int code = 0;
    const char* message = gzerror(stream_, &code);
    const std::string zlib = message ? message : "unknown";
    // zlib checks a gzip file's CRC-32 and length at its end, while the read that reached the end still
    // runs: the fault is the check's, not the field's being read.
    if (zlib.find("incorrect data check") != std::string::npos) {
      snprintf(text, sizeof text, "the gzip CRC-32 check failed (incorrect data check); the stream's bytes are damaged");
    } else if (zlib.find("incorrect length check") != std::string::npos) {
      snprintf(text, sizeof text, "the gzip length check failed (incorrect length check); the stream is cut or padded");
    } else {
      snprintf(text, sizeof text, "stream error reading %s at offset %llu: %s", what,
               static_cast<unsigned long long>(offset_), zlib.c_str());
    }
  } else {
    snprintf(text, sizeof text, "short read of %s at offset %llu (%zu bytes wanted, %zu read)", what,
             static_cast<unsigned long long>(offset_), wanted, got);
  }
  return Fail(text);
}

// Asking for one more byte makes zlib go on to the gzip trailer and check it, if that has not
// happened yet.
GzReader::EndState GzReader::CheckEnd(std::string& why) {
  if (at_ < held_) return GZ_MORE;
  uint8_t extra;
  int got = gzread(stream_, &extra, 1);
  int code = Z_OK;
  const char* message = gzerror(stream_, &code);
  if (got > 0) {
    // Kept, so that the reader still holds every byte of the stream in order.
    buffer_[0] = extra;
    at_ = 0;
    held_ = 1;
    return GZ_MORE;
  }
  // A stream cut short can make gzread answer 0, just as a proper end does; only the code from
  // gzerror tells them apart.
  if (got < 0 || code != Z_OK) {
    why = message ? message : "unknown error";
    return GZ_BROKEN;
  }
  return GZ_END;
}

// Bytes already held are passed over by moving at_. With the buffer empty, a piece of at most 256
// bytes goes through Need, whose refill usually lets the next round move at_ again.
bool GzReader::Skip(size_t n, const char* what) {
  uint8_t scratch[256];
  while (n > 0) {
    if (failed_) return false;
    if (at_ < held_) {
      size_t step = std::min(n, held_ - at_);
      at_ += step;
      offset_ += step;
      n -= step;
      continue;
    }
    size_t step = std::min(n, sizeof scratch);
    if (!Need(scratch, step, what)) return false;
    n -= step;
  }
  return true;
}

bool GzReader::ReadString32(std::string& out, size_t limit, const char* what) {
  uint32_t length = 0;
  if (!ReadU32(length, what)) return false;
  if (length > limit) {
    char text[200];
    snprintf(text, sizeof text, "%s of %u characters is longer than %zu", what, length, limit);
    return Fail(text);
  }
  return TakeText(length, what) && ReadText(*this, out, length, what);
}

bool GzReader::ReadString16(std::string& out, size_t limit, const char* what) {
  int16_t length = 0;
  if (!ReadI16(length, what)) return false;
  // A negative length counts as empty too, and must be caught before the casts to size_t below,
  // which would turn it into a huge number.
  if (length < 1) {
    out.clear();
    return true;
  }
  if (static_cast<size_t>(length) > limit) {
    char text[200];
    snprintf(text, sizeof text, "%s of %d characters is longer than %zu", what, length, limit);
    return Fail(text);
  }
  return TakeText(static_cast<size_t>(length), what) && ReadText(*this, out, static_cast<size_t>(length), what);
}

// The total runs over all strings of this reader, whichever of the two string forms they have.
// Reaching the limit exactly is still allowed.
bool GzReader::TakeText(size_t length, const char* what) {
  text_ += length;
  if (text_ <= GZ_TEXT_TOTAL_LIMIT) return true;
  char text[200];
  snprintf(text, sizeof text, "%s: the strings of the file come to more than %llu characters", what,
           static_cast<unsigned long long>(GZ_TEXT_TOTAL_LIMIT));
  return Fail(text);
}

// CheckRange also lands here when the reader had already failed; the value then means nothing and
// the first error stands. The offset reported is the one after the value, which has been read by
// now.
bool GzReader::OutOfRange(int64_t value, const char* what) {
  if (failed_) return false;
  char text[200];
  snprintf(text, sizeof text, "%s %lld is out of range (offset %llu)", what, static_cast<long long>(value),
           static_cast<unsigned long long>(offset_));
  return Fail(text);
}

bool GzWriter::Fail(const std::string& why) {
  if (!failed_) {
    failed_ = true;
    error_ = name_ + ": " + why;
  }
  return false;
}

// zlib holds compressed output back, so success here does not mean the bytes are on disk: the
// caller's gzclose can still fail and needs its result checked.
bool GzWriter::WriteBytes(const void* data, size_t n) {
  if (failed_) return false;
  if (n == 0) return true;
  int wrote = gzwrite(stream_, data, static_cast<unsigned>(n));
  if (wrote != static_cast<int>(n)) {
    char text[120];
    snprintf(text, sizeof text, "short write at offset %llu", static_cast<unsigned long long>(offset_));
    return Fail(text);
  }
  offset_ += n;
  return true;
}

bool GzWriter::WriteU8(uint32_t v) {
  uint8_t b = static_cast<uint8_t>(v);
  return WriteBytes(&b, 1);
}

// Low byte first, whatever the machine's own order: 0x1234 is written as 34 12. Higher bits of v
// are dropped.
bool GzWriter::WriteU16(uint32_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  return WriteBytes(b, 2);
}

bool GzWriter::WriteU32(uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  return WriteBytes(b, 4);
}

bool GzWriter::WriteString16(const std::string& text) {
  // A length of 32768 would come back through ReadI16 as -32768, and ReadString16 would take the
  // string as empty and its characters as the next fields.
  if (text.size() > GZ_STRING_LIMIT)
    return Fail("a string of " + std::to_string(text.size()) + " characters");
  return TakeText(text.size()) && WriteU16(static_cast<uint32_t>(text.size())) &&
         WriteBytes(text.data(), text.size());
}

// Has no limit for the single string; the text total, tested first, also keeps the size within the
// uint32 length.
bool GzWriter::WriteString32(const std::string& text) {
  return TakeText(text.size()) && WriteU32(static_cast<uint32_t>(text.size())) &&
         WriteBytes(text.data(), text.size());
}

bool GzWriter::TakeText(size_t length) {
  text_ += length;
  if (text_ <= GZ_TEXT_TOTAL_LIMIT) return true;
  return Fail("the strings come to more than " + std::to_string(GZ_TEXT_TOTAL_LIMIT) + " characters");
}

gzFile OpenGzRead(const std::string& path) {
  gzFile stream = gzopen(path.c_str(), "rb");
  // zlib accepts a buffer size only before the first read, so it is set right after opening.
  if (stream) gzbuffer(stream, 128 * 1024);
  return stream;
}
