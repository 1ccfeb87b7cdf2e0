// What an input left behind, for the reset check (fuzz/reset_check.sh). A target that keeps its fixture
// across inputs resets it per input; the check runs inputs A then B in one process and B alone in
// another, and B's digests must agree, or something of A reached B. With ARDENT_FUZZ_DIGESTS naming a
// file, each run of an input appends a line there: a hash of the input's bytes, then a hash of what the
// target fed it (its own choice of the state a leak would change). The input's hash names the input
// because the engine may run an input twice in a row (its leak check runs one again). Without the file
// nothing is hashed or written, and the targets skip the work of gathering what they would hash.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport {

inline FILE* DigestFile() {
  static FILE* file = [] {
    const char* path = getenv("ARDENT_FUZZ_DIGESTS");
    return path && *path ? fopen(path, "a") : nullptr;
  }();
  return file;
}

// One per input, made first in LLVMFuzzerTestOneInput: its line is written as the input's run ends, by
// whatever path it ends.
class InputDigest {
 public:
  InputDigest(const uint8_t* data, size_t size) : wanted_(Wanted()) {
    if (!wanted_) return;
    Add(data, size);
    input_ = hash_;
    hash_ = kStart;
  }
  ~InputDigest() {
    if (FILE* file = wanted_ ? DigestFile() : nullptr) {
      fprintf(file, "%016llx %016llx\n", static_cast<unsigned long long>(input_),
              static_cast<unsigned long long>(hash_));
      fflush(file);
    }
  }
  InputDigest(const InputDigest&) = delete;
  InputDigest& operator=(const InputDigest&) = delete;

  static bool Wanted() { return DigestFile() != nullptr; }
  // FNV-1a over the bytes; nothing when no digest is wanted (a whole saved game is hashed per input).
  void Add(const void* data, size_t size) {
    if (!wanted_) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ull;
  }
  void Add(const std::string& bytes) { Add(bytes.data(), bytes.size()); }
  void Add(int64_t value) { Add(&value, sizeof value); }

 private:
  static constexpr uint64_t kStart = 0xcbf29ce484222325ull;
  bool wanted_;
  uint64_t input_ = 0;
  uint64_t hash_ = kStart;
};

}  // namespace fuzzsupport
