// Field readers and writers over an open gzip stream: the path by which map files and saved games are
// read and written, little-endian and packed. A read either delivers every byte it asked for or fails;
// the first failure sticks, later reads do nothing, and the error names the stream, the field and the
// offset (bytes read so far). A stream error counts as a short read. Writers likewise stop at the first
// short write.
//
// The reader takes the inflated bytes a buffer at a time, so a field costs a copy from memory rather than
// a call into zlib: once a reader has read from a stream, everything after its first field belongs to it
// (the stream is not handed to other readers between fields; the end check is the reader's too). The
// writer does not buffer beyond zlib. The caller opens and closes the stream. Any thread may use its own
// stream; a stream is not shared.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

// The longest map or saved-game string the readers accept: a saved game keeps a string's length in a
// signed 16-bit field, so nothing longer could be saved again.
constexpr size_t GZ_STRING_LIMIT = 32767;
// The most text one map or saved game holds, all its strings together: far above any scenario's and
// above the largest file the hand-over sends (32 MiB), and a ceiling on what a small file that claims many
// long strings can make the reader hold. The writer keeps to it too, so what is saved can be read.
constexpr uint64_t GZ_TEXT_TOTAL_LIMIT = 40u << 20;

class GzReader {
 public:
  GzReader(gzFile stream, std::string name);

  const std::string& Name() const { return name_; }

  bool ReadU8(uint8_t& v, const char* what);
  bool ReadI8(int8_t& v, const char* what);
  // A signed byte widened with its sign (255 becomes -1).
  bool ReadI8As32(int32_t& v, const char* what);
  bool ReadU16(uint16_t& v, const char* what);
  bool ReadI16(int16_t& v, const char* what);
  bool ReadU32(uint32_t& v, const char* what);
  bool ReadI32(int32_t& v, const char* what);
  // A byte stored back as 0 or 1 (any nonzero byte is 1).
  bool ReadBool(uint8_t& v, const char* what);
  bool ReadBytes(void* out, size_t n, const char* what);
  bool Skip(size_t n, const char* what);

  // A map string: uint32 length, then the characters. A length above limit, or one that takes the
  // stream's strings past GZ_TEXT_TOTAL_LIMIT, fails the read before any character is taken (the string
  // keeps its old value).
  bool ReadString32(std::string& out, size_t limit, const char* what);
  // A saved-game string: int16 length (below 1: empty, nothing follows), then the characters; a length
  // above limit fails.
  bool ReadString16(std::string& out, size_t limit, const char* what);

  // Fails unless low <= value <= high: "<what> <value> is out of range". Inline: the readers check
  // most fields they take.
  bool CheckRange(int64_t value, int64_t low, int64_t high, const char* what) {
    if (!failed_ && value >= low && value <= high) return true;
    return OutOfRange(value, what);
  }
  // Marks the stream failed with the caller's text (the first failure is kept).
  bool Fail(const std::string& why);

  // Whether the stream ends here: GZ_END when nothing follows and the gzip stream ends whole (its check
  // sum holds for everything read), GZ_MORE when bytes follow, GZ_BROKEN (with zlib's reason in why) when
  // the stream is damaged or cut before its end. Reads nothing a later field could want; does not fail
  // the reader.
  enum EndState { GZ_END, GZ_MORE, GZ_BROKEN };
  EndState CheckEnd(std::string& why);

  bool Failed() const { return failed_; }
  // "<name>: <what went wrong>".
  const std::string& Error() const { return error_; }
  // Bytes taken by fields so far (not what the buffer holds ahead of them).
  uint64_t Offset() const { return offset_; }

  // The inflated bytes taken from zlib at a time.
  static constexpr size_t BUFFER_SIZE = 64 * 1024;

 private:
  // A field of n bytes: copied from the buffer when it holds them all, else NeedMore, which also fails a
  // failed reader. Always inlined: most fields are a few bytes of a size known where they are read, and
  // a copy of such a size is a move or two; a call of its own made every field (a saved game's every
  // cell head) two calls, this one and the library's copy of a size it no longer knew.
  [[gnu::always_inline]] bool Need(void* out, size_t n, const char* what) {
    if (held_ - at_ >= n && !failed_) {
      memcpy(out, buffer_.get() + at_, n);
      at_ += n;
      offset_ += n;
      return true;
    }
    return NeedMore(out, n, what);
  }
  bool NeedMore(void* out, size_t n, const char* what);
  bool OutOfRange(int64_t value, const char* what);
  // Takes the next piece of the stream into the buffer: the bytes got, 0 at its end, -1 on an error.
  int Refill();
  bool ShortRead(const char* what, size_t wanted, size_t got, bool streamError);
  // Counts a string's characters into the stream's text total; fails above GZ_TEXT_TOTAL_LIMIT.
  bool TakeText(size_t length, const char* what);

  gzFile stream_;
  std::string name_;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t at_ = 0;    // next unread byte of the buffer
  size_t held_ = 0;  // bytes the buffer holds
  uint64_t offset_ = 0;
  uint64_t text_ = 0;
  bool failed_ = false;
  std::string error_;
};

inline bool GzReader::ReadU8(uint8_t& v, const char* what) {
  return Need(&v, 1, what);
}

inline bool GzReader::ReadI8(int8_t& v, const char* what) {
  uint8_t u = 0;
  if (!Need(&u, 1, what)) return false;
  v = static_cast<int8_t>(u);
  return true;
}

inline bool GzReader::ReadI8As32(int32_t& v, const char* what) {
  int8_t b = 0;
  if (!ReadI8(b, what)) return false;
  v = b;
  return true;
}

inline bool GzReader::ReadU16(uint16_t& v, const char* what) {
  uint8_t b[2] = {};
  if (!Need(b, 2, what)) return false;
  v = static_cast<uint16_t>(b[0] | b[1] << 8);
  return true;
}

inline bool GzReader::ReadI16(int16_t& v, const char* what) {
  uint16_t u = 0;
  if (!ReadU16(u, what)) return false;
  v = static_cast<int16_t>(u);
  return true;
}

inline bool GzReader::ReadU32(uint32_t& v, const char* what) {
  uint8_t b[4] = {};
  if (!Need(b, 4, what)) return false;
  v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
      static_cast<uint32_t>(b[3]) << 24;
  return true;
}

inline bool GzReader::ReadI32(int32_t& v, const char* what) {
  uint32_t u = 0;
  if (!ReadU32(u, what)) return false;
  v = static_cast<int32_t>(u);
  return true;
}

inline bool GzReader::ReadBool(uint8_t& v, const char* what) {
  uint8_t u = 0;
  if (!Need(&u, 1, what)) return false;
  v = u ? 1 : 0;
  return true;
}

inline bool GzReader::ReadBytes(void* out, size_t n, const char* what) {
  return Need(out, n, what);
}

class GzWriter {
 public:
  GzWriter(gzFile stream, std::string name) : stream_(stream), name_(std::move(name)) {}

  gzFile Stream() const { return stream_; }

  bool WriteU8(uint32_t v);
  bool WriteU16(uint32_t v);
  bool WriteU32(uint32_t v);
  bool WriteBytes(const void* data, size_t n);
  // A saved-game string; one longer than GZ_STRING_LIMIT, or past the stream's text total, fails the
  // write.
  bool WriteString16(const std::string& text);
  // A map string (uint32 length); past the stream's text total it fails.
  bool WriteString32(const std::string& text);
  bool Fail(const std::string& why);

  bool Failed() const { return failed_; }
  const std::string& Error() const { return error_; }
  uint64_t Offset() const { return offset_; }

 private:
  bool TakeText(size_t length);

  gzFile stream_;
  std::string name_;
  uint64_t offset_ = 0;
  uint64_t text_ = 0;
  bool failed_ = false;
  std::string error_;
};

// Opens a file for reading as a gzip stream (a file that is not gzip reads as it is) with a read buffer
// fit for whole maps; null when it can't be opened.
gzFile OpenGzRead(const std::string& path);
