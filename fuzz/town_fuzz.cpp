// Town records from arbitrary bytes, read against a small map. A record that reads must write back to
// bytes that read again to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/town.h"
#include "support/game_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const type_record_bounds bounds = SampleRecordBounds();
  ByteReader reader(data, size);
  type_town town;
  if (!town.Deserialize(reader, bounds)) return 0;
  std::string first;
  town.Serialize(first);
  type_town again;
  ByteReader second(first.data(), first.size());
  if (!again.Deserialize(second, bounds)) abort();
  std::string bytes;
  again.Serialize(bytes);
  if (bytes != first) abort();
  return 0;
}
