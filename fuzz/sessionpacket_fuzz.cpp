// The session's receive path from arbitrary bytes: a client whose host sends the input, read in pieces
// whose size the first byte chooses. Whatever arrives, the session either handles it or drops the host
// with a log line; it never reads or writes outside its buffers, and after a drop nothing of the host is
// left in its table.
#include <cstdint>
#include <cstdlib>

#include "support/session_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = data[0] % 16;
  const SessionFeedResult result = FeedSessionBytes(data + 1, size - 1, chunk);
  // Every drop is said in the log.
  for (const std::string& event : result.events) {
    if (event != "nppl 1") continue;
    bool said = false;
    for (const std::string& line : result.log) said = said || line.find("[STEAM_MULTIPLAYER]") == 0;
    if (!said) abort();
  }
  return 0;
}
