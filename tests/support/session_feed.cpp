#include "session_feed.h"

#include <algorithm>

#include "base/logtap.h"
#include "net/netplay.h"
#include "platform/ticks.h"

namespace {

uint32_t gFeedClock = 0;
uint32_t FeedClock() {
  return gFeedClock;
}

SessionFeedResult* gFeedResult = nullptr;
skNetPlay* gFeedSession = nullptr;

void FeedEvent(uint32_t, uint32_t id, uint32_t tag, uint32_t) {
  gFeedResult->events.push_back(SessionTagText(tag) + " " + std::to_string(id));
}

void FeedLog(const char* text) {
  std::string line = text;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  gFeedResult->log.push_back(line);
}

// The main thread's part: take every waiting message out of the ring.
void TakeMessages() {
  if (!gFeedSession || !gFeedSession->Ready()) return;
  while (const uint32_t length = gFeedSession->WaitingLength()) {
    std::vector<uint8_t> message(length);
    uint32_t source = 0;
    gFeedSession->RecieveMessage(&source, message.data(), length);
    gFeedResult->messages.push_back("message " + std::to_string(source) + " " + std::to_string(length));
  }
}

// A full ring waits for the main thread; here the main thread takes its messages during the wait.
void FeedSleep(uint32_t milliseconds) {
  gFeedClock += milliseconds;
  TakeMessages();
}

}  // namespace

std::string SessionTagText(uint32_t tag) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((tag >> shift) & 0xFF);
  return text;
}

SessionFeedResult FeedSessionBytes(const uint8_t* data, size_t size, size_t chunk) {
  SessionFeedResult result;
  gFeedResult = &result;
  gFeedClock = 1000;
  vorlix_setTickSource(FeedClock);
  vorlix_setSleepFunction(FeedSleep);
  vorlix_logTap = FeedLog;
  {
    LocalPeerHub hub;
    hub.Join();  // the host's position: played by the bytes
    LocalPeerHub::Endpoint* own = hub.Join();
    skNetPlay client;
    gFeedSession = &client;
    client.SetTransport(own);
    client.SetEventHandler(FeedEvent);
    if (client.CreateTCP() == 0 && client.ConnectAsClient("Feed", "") == 0) {
      const size_t piece = chunk ? chunk : std::max<size_t>(size, 1);
      for (size_t at = 0; at < size; at += piece) own->Inject(0, data + at, std::min(piece, size - at));
      // Eight reads a pass: enough passes for every piece, and a few more for what they set going.
      const size_t passes = (chunk ? (size + piece - 1) / piece : size / SKNP_HEADER_SIZE / 4) + 8;
      for (size_t pass = 0; pass < passes && client.Ready() && client.Slot(1).inUse; ++pass) {
        gFeedClock += 30;
        skLinx::ProcessAll();
        TakeMessages();
      }
    }
    client.Destroy();
    gFeedSession = nullptr;
  }
  vorlix_logTap = nullptr;
  vorlix_setTickSource(nullptr);
  vorlix_setSleepFunction(nullptr);
  gFeedResult = nullptr;
  return result;
}
