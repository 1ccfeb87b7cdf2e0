// The replay list from arbitrary bytes: the first byte picks the saved game's version (16, 17 or 18), the
// rest is the list, read against a game with a two-level 36 x 36 map, four boats, three mines and four
// towns. The bounded reader and the saved-game stream must agree on every input; a list that reads must
// write back to bytes that read again to the same bytes.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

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

// The bytes compressed into an in-memory file and read back through the saved-game stream.
bool ReadThroughStream(type_game& game, const uint8_t* data, size_t size, int version, std::string& saved) {
  int fd = memfd_create("replay", 0);
  if (fd < 0) abort();
  gzFile out = gzdopen(dup(fd), "wb1");
  if (!out || (size && gzwrite(out, data, static_cast<unsigned>(size)) != static_cast<int>(size))) abort();
  if (gzclose(out) != Z_OK) abort();
  lseek(fd, 0, SEEK_SET);
  gzFile stream = gzdopen(fd, "rb");
  if (!stream) abort();
  bool read = game.ReadReplayRecords(stream, version);
  gzclose(stream);
  saved.clear();
  if (read && !game.SerializeReplayRecords(saved)) abort();
  return read;
}

}  // namespace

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
