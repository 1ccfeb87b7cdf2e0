// Hero records from arbitrary bytes: the saved form and the whole image are read against a small map
// with four towns. A record that reads must write back to bytes that read again to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/hero.h"
#include "support/game_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const type_record_bounds bounds = SampleRecordBounds();
  {
    type_hero hero;
    ByteReader reader(data, size);
    if (hero.Deserialize(reader, bounds)) {
      std::string bytes;
      hero.Serialize(bytes);
      if (bytes.size() != HERO_SAVED_SIZE ||
          bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(data), HERO_SAVED_SIZE) != 0) {
        abort();
      }
    }
  }
  {
    type_hero hero;
    ByteReader reader(data, size);
    if (hero.ReadImage(reader, bounds)) {
      std::string first;
      hero.WriteImage(first);
      type_hero again;
      ByteReader second(first.data(), first.size());
      if (!again.ReadImage(second, bounds)) abort();
      std::string bytes;
      again.WriteImage(bytes);
      if (bytes != first) abort();
    }
  }
  return 0;
}
