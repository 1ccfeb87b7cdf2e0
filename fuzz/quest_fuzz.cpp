// The quest list of a saved game from arbitrary bytes: the stream is read as it stands (or inflated when
// it is gzip). Every record must be checked before the list takes it; a list that reads must write the
// same bytes back and read again to the same records.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/quest.h"
#include "base/gz_stream.h"
#include "support/map_fixture.h"

namespace {

std::vector<type_quest> gRead;

bool WritesBackTheSame(const std::vector<type_quest>& quests) {
  int fd = memfd_create("quests", 0);
  if (fd < 0) return true;
  gzFile out = gzdopen(dup(fd), "wb1");
  GzWriter writer(out, "quests");
  const int written = WriteQuests(writer, quests);
  gzclose(out);
  if (written != 0) {
    close(fd);
    return false;
  }
  lseek(fd, 0, SEEK_SET);
  gzFile in = gzdopen(fd, "rb");
  GzReader reader(in, "quests");
  std::vector<type_quest> again;
  const int read = ReadQuests(reader, again);
  gzclose(in);
  if (read != 0 || again.size() != quests.size()) return false;
  for (size_t i = 0; i < quests.size(); ++i) {
    uint8_t a[QUEST_SAVED_SIZE], b[QUEST_SAVED_SIZE];
    quests[i].Serialize(a);
    again[i].Serialize(b);
    if (std::memcmp(a, b, sizeof a) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  gRead.clear();
  if (ReadBytesWith(bytes, [](GzReader& in) { return ReadQuests(in, gRead); }) == 0 && !WritesBackTheSame(gRead))
    abort();
  return 0;
}
