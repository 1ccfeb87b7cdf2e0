// A saved game from arbitrary bytes, inflated or as a gzip file, loaded into the running game: the load
// reads into a separate game beside the running one and only a whole read replaces it. What loads (the
// repairs after a load included) must write back, and read and write again to the same bytes; what does
// not load must leave the running game's stream as it was.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "block_cache.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "game/savegame.h"
#include "input_digest.h"
#include "support/saved_games.h"

namespace {

// The running game, made empty again after each input that loaded into it, so that the next input's
// checks serialize an empty game, not the last one loaded. The state a load sets outside the game object
// goes back to a fresh program's too: the campaign flag alone decides whether an empty game is written as a
// campaign's, so a campaign's saved game loaded before would change every later input's bytes.
type_game& EmptyRunning() {
  type_game& running = fuzzsupport::Fresh<type_game, 1>();
  gSaveHeader = type_save_header{};
  gInCampaign = 0;
  memset(gSavedHumanSeats, 0, sizeof gSavedHumanSeats);
  gVisibilityMap.clear();
  gGameOver = 0;
  gpGame = &running;
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
  return running;
}

bool LoadBytes(type_game& game, const uint8_t* data, size_t size) {
  gzFile stream = fuzzsupport::ReusedReadStream(data, size);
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
  fuzzsupport::InputDigest digest(data, size);
  static type_game* running = &EmptyRunning();
  // The running game's stream, made again only when a load changed the running game: what a refused load
  // must leave. The globals a load sets (the campaign flag among them) count, as they are now.
  static std::string before;
  if (before.empty() && !fuzzsupport::SavedBytes(*running, before)) abort();
  gpGame = running;
  // The load's own separate game is the one a read into a separate game would be (the running game is
  // always a fresh one here, so its members copied over are a fresh game's): one read of the input, not
  // two of the same.
  const bool read = LoadBytes(*running, data, size);
  static std::string first;
  if (!fuzzsupport::SavedBytes(*running, first)) abort();
  digest.Add(read);
  digest.Add(first);
  if (!read) {
    if (first != before) abort();
    return 0;
  }
  if (!LoadBytes(*running, Bytes(first), first.size())) abort();
  static std::string second;
  if (!fuzzsupport::SavedBytes(*running, second)) abort();
  // The same bytes load into the same game: once a write gives back what it read, the next one would too.
  if (second != first) {
    if (!LoadBytes(*running, Bytes(second), second.size())) abort();
    static std::string third;
    if (!fuzzsupport::SavedBytes(*running, third) || third != second) abort();
  }
  running = &EmptyRunning();
  before.clear();
  return 0;
}
