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

#include "base/gz_stream.h"
#include "block_cache.h"
#include "fuzz_support.h"
#include "game/game.h"
#include "input_digest.h"
#include "support/map_fixture.h"

namespace {

// The saved form goes through one file in memory, used again by every input, and is written stored: what
// is checked is that the saved form reads back, and a new file and a deflate state per input cost more than
// the writer and reader under test.
bool SavedFormReadsBack(const type_map& map, fuzzsupport::InputDigest& digest) {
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
  // The copy is kept for the run: a read sizes its cells again and empties its lists first, and a map of
  // the same size as the last one keeps its cells' memory.
  static type_map& copy = *new type_map;
  int read = copy.ReadSave(reader, static_cast<int32_t>(map.size), map.twoLevels != 0);
  gzclose(in);
  digest.Add(read);
  digest.Add(static_cast<int64_t>(copy.objects.size()));
  digest.Add(static_cast<int64_t>(copy.cells.size()));
  return read == 0 && copy.objects.size() == map.objects.size() && copy.cells.size() == map.cells.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::InputDigest digest(data, size);
  static const bool masks = OpenSampleMasks();
  if (!masks || size < 1) return 0;
  type_game* game = &fuzzsupport::Fresh<type_game>();
  gpGame = game;
  gMapSizeSet = 0;
  // The stream is read straight from the input, through the file kept for the run.
  gzFile stream = fuzzsupport::ReusedReadStream(data + 1, size - 1);
  bool read;
  {
    GzReader in(stream, "map bytes");
    read = data[0] == 0 ? game->header.Read(in) == 0 : game->ReadMapFile(in) == 0;
  }
  gzclose(stream);
  digest.Add(read);
  if (data[0] != 0 && read && !SavedFormReadsBack(game->map, digest)) abort();
  gpGame = nullptr;
  return 0;
}
