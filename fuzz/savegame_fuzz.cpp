// A saved game from arbitrary bytes, inflated or as a gzip file, read into a separate game beside a
// running one. What reads must also load into the running game (the repairs after a load included),
// write back, and read and write again to the same bytes; what does not read must leave the running
// game's stream as it was.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/game.h"
#include "game/savegame.h"
#include "support/saved_games.h"

namespace {

type_game& Running() {
  static type_game* game = [] {
    auto* made = new type_game();
    gpGame = made;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    return made;
  }();
  return *game;
}

gzFile OpenBytes(const uint8_t* data, size_t size) {
  int fd = memfd_create("saved-game", 0);
  if (fd < 0) abort();
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) abort();
    done += static_cast<size_t>(n);
  }
  lseek(fd, 0, SEEK_SET);
  gzFile stream = gzdopen(fd, "rb");
  if (!stream) abort();
  return stream;
}

bool LoadBytes(type_game& game, const uint8_t* data, size_t size) {
  gzFile stream = OpenBytes(data, size);
  std::string error;
  bool loaded = game.ReadGame(stream, &error) == 0;
  gzclose(stream);
  return loaded;
}

const uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  type_game& running = Running();
  auto separate = std::make_unique<type_game>();
  type_saved_globals globals;
  std::string error;
  gzFile stream = OpenBytes(data, size);
  bool read = ReadSavedGame(stream, *separate, globals, error) == 0;
  gzclose(stream);
  std::string before;
  if (!SaveGameBytes(running, before)) abort();

  if (LoadBytes(running, data, size) != read) abort();
  std::string first;
  if (!SaveGameBytes(running, first)) abort();
  if (!read) {
    if (first != before) abort();
    return 0;
  }
  if (!LoadBytes(running, Bytes(first), first.size())) abort();
  std::string second;
  if (!SaveGameBytes(running, second)) abort();
  if (!LoadBytes(running, Bytes(second), second.size())) abort();
  std::string third;
  if (!SaveGameBytes(running, third) || third != second) abort();
  return 0;
}
