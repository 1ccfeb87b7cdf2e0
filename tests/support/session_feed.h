// A client session whose host is a byte stream: the bytes go into the client's receive path as if the
// host's position had sent them, the timer passes run on a virtual clock, and what the session did comes
// back as its events ("npjn 2", "npms 1", "nppl 1") and its log lines. What the session tool's feed
// command prints and what the session packet fuzz target drives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SessionFeedResult {
  std::vector<std::string> events;
  std::vector<std::string> log;
  // The game messages the session handed over, as "message SOURCE LENGTH".
  std::vector<std::string> messages;
};

// Runs the client until the stream is read or the session ended. chunk > 0 splits the stream into
// pieces of that many bytes, each read on its own pass.
SessionFeedResult FeedSessionBytes(const uint8_t* data, size_t size, size_t chunk = 0);

// The four letters of an event tag.
std::string SessionTagText(uint32_t tag);
