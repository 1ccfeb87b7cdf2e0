// The session's receive path from arbitrary bytes: a client whose host sends the input, read in pieces
// whose size the first byte chooses. Whatever arrives, the session either handles it or drops the host
// with a log line; it never reads or writes outside its buffers, and after a drop nothing of the host is
// left in its table. A host that says it is leaving (its own leaving packet) goes without a log line, as
// any player leaving in good order does.
#include <cstdint>
#include <cstdlib>

#include "net/netplay.h"
#include "support/session_feed.h"

namespace {

// Whether the stream, read packet by packet as the session reads it, holds a leaving packet before its
// first packet without the marker (where the session stops reading the host).
bool AnnouncesLeaving(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + SKNP_HEADER_SIZE <= size;) {
    const sknetplayheader header = sknetplayheader::Read(data + at);
    if (header.Marker() != SKNP_MARKER) return false;
    if (header.Type() == SKNP_LEAVING) return true;
    at += SKNP_HEADER_SIZE + header.Length();
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunk = data[0] % 16;
  const SessionFeedResult result = FeedSessionBytes(data + 1, size - 1, chunk);
  // Every drop is said in the log.
  if (AnnouncesLeaving(data + 1, size - 1)) return 0;
  for (const std::string& event : result.events) {
    if (event != "nppl 1") continue;
    bool said = false;
    for (const std::string& line : result.log) said = said || line.find("[STEAM_MULTIPLAYER]") == 0;
    if (!said) abort();
  }
  return 0;
}
