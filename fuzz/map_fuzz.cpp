// Map files from arbitrary bytes. The first byte chooses the reader: 0 the scenario header alone (as the
// scenario list reads it), anything else the whole file (header, rumours, body). The rest is the
// stream, inflated when it is gzip and read as it stands otherwise. A map that reads must go through
// its saved-game form and read back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "block_cache.h"
#include "fuzz_support.h"
#include "base/gz_stream.h"
#include "game/game.h"
#include "support/map_fixture.h"

namespace {

// The saved form goes through one file in memory, used again by every input, and is written stored: what
// is checked is that the saved form reads back, and a new file and a deflate state per input cost more than
// the writer and reader under test.
bool SavedFormReadsBack(const type_map& map) {
  static const int fd = memfd_create("saved-map", 0);
  if (fd < 0) abort();
  if (ftruncate(fd, 0) != 0) abort();
  lseek(fd, 0, SEEK_SET);
  gzFile out = gzdopen(dup(fd), "wbT");
  GzWriter writer(out, "saved map");
  int written = map.WriteSave(writer, static_cast<int32_t>(map.size), map.twoLevels != 0);
  gzclose(out);
  if (written != 0) return false;
  lseek(fd, 0, SEEK_SET);
  gzFile in = gzdopen(dup(fd), "rb");
  GzReader reader(in, "saved map");
  type_map copy;
  int read = copy.ReadSave(reader, static_cast<int32_t>(map.size), map.twoLevels != 0);
  gzclose(in);
  return read == 0 && copy.objects.size() == map.objects.size() && copy.cells.size() == map.cells.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool masks = OpenSampleMasks();
  if (!masks || size < 1) return 0;
  type_game* game = &fuzzsupport::Fresh<type_game>();
  gpGame = game;
  gMapSizeSet = 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] == 0) {
    ReadBytesWith(bytes, [](GzReader& in) { return gpGame->header.Read(in); });
  } else if (ReadBytesWith(bytes, [](GzReader& in) { return gpGame->ReadMapFile(in); }) == 0) {
    if (!SavedFormReadsBack(game->map)) abort();
  }
  gpGame = nullptr;
  return 0;
}
