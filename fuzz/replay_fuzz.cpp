// The replay list from arbitrary bytes: the first byte picks the saved game's version (16, 17 or 18), the
// rest is the list, read against a game with a two-level 36 x 36 map, four boats, three mines and four
// towns. The bounded reader and the saved-game stream must agree on every input; a list that reads must
// write back to bytes that read again to the same bytes.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/replay_records.h"

namespace {

type_game& Game() {
  static type_game* game = [] {
    auto* made = new type_game();
    MakeReplayFixtureLists(*made);
    return made;
  }();
  return *game;
}

// The bytes compressed as a gzip file, as gzopen's "wb1" writes it, into an in-memory file, and read back
// through the saved-game stream. The compressor and the file are made once and reset for each input: a
// new compressor's quarter of a megabyte of tables, and a new file, cost far more than the lists read.
bool ReadThroughStream(type_game& game, const uint8_t* data, size_t size, int version, std::string& saved) {
  static int fd = memfd_create("replay", 0);
  static z_stream* deflater = [] {
    auto* z = new z_stream{};
    if (deflateInit2(z, 1, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) abort();
    return z;
  }();
  static std::vector<uint8_t> packed;
  if (fd < 0 || deflateReset(deflater) != Z_OK) abort();
  packed.resize(deflateBound(deflater, size));
  deflater->next_in = const_cast<uint8_t*>(data);
  deflater->avail_in = static_cast<uInt>(size);
  deflater->next_out = packed.data();
  deflater->avail_out = static_cast<uInt>(packed.size());
  if (deflate(deflater, Z_FINISH) != Z_STREAM_END) abort();
  const size_t packedSize = packed.size() - deflater->avail_out;
  if (ftruncate(fd, 0) != 0 || pwrite(fd, packed.data(), packedSize, 0) != static_cast<ssize_t>(packedSize))
    abort();
  lseek(fd, 0, SEEK_SET);
  gzFile stream = gzdopen(dup(fd), "rb");
  if (!stream) abort();
  bool read = game.ReadReplayRecords(stream, version);
  gzclose(stream);
  saved.clear();
  if (read && !game.SerializeReplayRecords(saved)) abort();
  return read;
}

}  // namespace

// The readers log every refusal on the console: a line and a flush for each input, which cost more than
// many of the readings. The fuzzer's own output goes to the standard error and stays.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  type_game& game = Game();
  int version = 16 + data[0] % 3;
  ByteReader reader(data + 1, size - 1);
  bool read = game.DeserializeReplayRecords(reader, version);
  std::string first;
  if (read && !game.SerializeReplayRecords(first)) abort();

  std::string streamed;
  if (ReadThroughStream(game, data + 1, size - 1, version, streamed) != read || streamed != first) abort();
  if (!read) return 0;

  ByteReader second(first.data(), first.size());
  if (!game.DeserializeReplayRecords(second, 18) || second.Remaining() != 0) abort();
  std::string again;
  if (!game.SerializeReplayRecords(again) || again != first) abort();
  return 0;
}
