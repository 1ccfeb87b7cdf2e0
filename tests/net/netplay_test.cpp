// The session and link layers: copies of the program joined in one process over the in-process peer
// transport, ticked by the timer pass on a virtual clock.
#include "net/netplay.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "game/game.h"
#include "net/netmsg.h"
#include "net/netsession.h"
#include "net/remotesession.h"
#include "net/socketpeertransport.h"
#include "platform/ticks.h"
#include "shell/kblinux.h"
#include "shell/vorlix.h"
#include "support/session_feed.h"

// Runs the session and link code through whole games: hosting, joining, refusals, freezing,
// relaying, timeouts and departures. Time stands still unless a test moves it; each pass adds 30
// ms and ticks the registered link objects, which carry packets between sessions and raise events.
// Those events land in one shared list, marked with the index of the session that raised them, and
// the log is read back from a per-process folder. Besides real sessions, tests use bare transport
// positions whose packets are written by hand, so that malformed or silent peers can be played.
// One test uses real sockets instead, and the last ones feed a prepared host stream to a client
// and look at its events, messages and log.
void InstallProgramHooks();

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Milliseconds as the program sees them while SetUp has Clock installed as tick source. Only the
// passes in Run and RunUntil and the fake Sleep move it, so a two-minute silence costs no real
// waiting.
uint32_t gClock = 0;
uint32_t Clock() {
  return gClock;
}

// One raised event. The session value is the number given to SetEventHandler, which the tests set
// to the session's index; the handler's fourth argument is not kept.
struct Seen {
  uint32_t session;
  uint32_t id;
  uint32_t tag;
};
std::vector<Seen> gEvents;
void Record(uint32_t session, uint32_t id, uint32_t tag, uint32_t) {
  gEvents.push_back({session, id, tag});
}

// Called from inside Sleep, that is in the middle of a pass that is waiting. With a single thread
// this is the only moment at which a test can act as the game and take a message while the link
// layer waits for room.
std::function<void()> gOnSleep;
int gSleeps = 0;
uint32_t gLongestSleep = 0;
// Replaces blocking by moving the clock, then gives gOnSleep its turn. The count goes up before
// the call, so a callback sees 1 on the first wait. SetUp clears the count but not gLongestSleep,
// which a test has to zero itself before measuring.
void Sleep(uint32_t ms) {
  ++gSleeps;
  gLongestSleep = std::max(gLongestSleep, ms);
  gClock += ms;
  if (gOnSleep) gOnSleep();
}

// Spells an event tag with its highest byte first: 0x6E706D73 becomes "npms".
std::string TagText(uint32_t tag) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((tag >> shift) & 0xFF);
  return text;
}

// Builds header and payload with the length taken from the payload, so the two agree; a test that
// needs a header claiming another length has to call Make itself. The receiver's id comes before
// the sender's, as in Make.
std::vector<uint8_t> Packet(uint32_t type, uint32_t to, uint32_t from, std::vector<uint8_t> payload = {}) {
  std::vector<uint8_t> bytes(SKNP_HEADER_SIZE);
  sknetplayheader::Make(type, static_cast<uint32_t>(payload.size()), to, from).Write(bytes.data());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

// Three 32-byte fields at offsets 0, 32 and 64. At most 31 characters are copied into a zeroed
// buffer, so each field keeps a terminator even when the text is cut.
std::vector<uint8_t> Credentials(const char* game, const char* name, const char* password) {
  std::vector<uint8_t> payload(SKNP_CREDENTIALS_SIZE, 0);
  strncpy(reinterpret_cast<char*>(payload.data()), game, 31);
  strncpy(reinterpret_cast<char*>(payload.data() + 32), name, 31);
  strncpy(reinterpret_cast<char*>(payload.data() + 64), password, 31);
  return payload;
}

class SessionTest : public testing::Test {
 protected:
  void SetUp() override {
    // Puts back the session table and serial numbers left by earlier tests; the test that expects
    // an exact link value depends on its first session being the first ever counted.
    skNetPlay::ResetForTests();
    gClock = 5000;
    vorlix_setTickSource(Clock);
    vorlix_setSleepFunction(Sleep);
    gEvents.clear();
    gOnSleep = nullptr;
    gSleeps = 0;
    // The process id keeps test programs running side by side from writing into, or deleting, each
    // other's logs.
    logFolder = fs::temp_directory_path() / ("netplay_test_" + std::to_string(getpid()));
    fs::create_directories(logFolder);
    vorlix_openLogFiles(logFolder.string(), true, false);
  }
  void TearDown() override {
    // Sessions go first, while the hub, the clock and the log they may use on the way out still
    // exist. The log is closed before its folder is removed.
    sessions.clear();
    skNetPlay::ResetForTests();
    vorlix_closeLogFiles();
    fs::remove_all(logFolder);
    vorlix_setTickSource(nullptr);
    vorlix_setSleepFunction(nullptr);
    gOnSleep = nullptr;
  }

  // A copy of the program at the next transport position; its events carry its index.
  skNetPlay& Add() {
    // The hub hands out positions in order and returns null once they are used up. Positions and
    // session indexes part company as soon as a raw peer joins: after one host and two raw peers,
    // the next session has index 1 but position 3.
    LocalPeerHub::Endpoint* endpoint = hub.Join();
    EXPECT_NE(endpoint, nullptr);
    sessions.push_back(std::make_unique<skNetPlay>());
    skNetPlay& session = *sessions.back();
    session.SetTransport(endpoint);
    session.SetEventHandler(Record, static_cast<uint32_t>(sessions.size() - 1));
    EXPECT_EQ(session.CreateTCP(), 0);
    return session;
  }
  // Expected to be the first to join the hub, because RawPeer and the tests address the host at
  // position 0.
  skNetPlay& Host(const char* password = "oak") {
    skNetPlay& host = Add();
    EXPECT_EQ(host.ConnectAsHost("Aldra", password), 0);
    return host;
  }
  // A return of 0 only says that the attempt has begun; a client with a wrong password passes here
  // as well. The ten passes that follow give the host time to answer, so the outcome is read from
  // the events afterwards.
  skNetPlay& Client(const char* name, const char* password = "oak") {
    skNetPlay& client = Add();
    EXPECT_EQ(client.ConnectAsClient(name, password), 0);
    Run(300);
    return client;
  }
  // Timer passes every 30 ms for the time given.
  void Run(uint32_t ms) {
    // The time is rounded up to whole passes: 60 gives two and 100 would give four. Each object
    // therefore sees time in 30 ms steps, never a value between them.
    for (uint32_t t = 0; t < ms; t += 30) {
      gClock += 30;
      skLinx::ProcessAll();
    }
  }
  // Runs until the session clock has gone on for the time since the mark.
  void RunUntil(uint32_t mark, uint32_t elapsed) {
    // The unsigned difference stays right if the clock wraps round. The loop ends on the first
    // pass at or beyond the wanted time, so it can overshoot by up to 29 ms: 79970 from a mark on
    // the same grid stops at 79980.
    while (skNetPlay::Now() - mark < elapsed) {
      gClock += 30;
      skLinx::ProcessAll();
    }
  }
  std::vector<std::string> Events(uint32_t session) {
    std::vector<std::string> text;
    for (const Seen& e : gEvents)
      if (e.session == session) text.push_back(TagText(e.tag) + " " + std::to_string(e.id));
    return text;
  }
  // Reads the whole file each time, so a search also finds lines written earlier in the same test.
  std::string Log() {
    std::ifstream in(logFolder / "vorlix_log.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Everything a position without a session (a raw peer) got from another, as packets.
  std::vector<std::vector<uint8_t>> Received(int at, int from) {
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    // Reading takes the bytes out of the transport, so a second call returns only what came since.
    // Tests use this to throw away handshake packets before looking for one particular answer.
    while (size_t got = hub.At(at)->ReadFromPlayer(from, chunk, sizeof chunk))
      bytes.insert(bytes.end(), chunk, chunk + got);
    size_t at_byte = 0;
    // The stream has no packet borders of its own; each header's length tells where the next
    // header starts.
    while (bytes.size() - at_byte >= SKNP_HEADER_SIZE) {
      const sknetplayheader header = sknetplayheader::Read(bytes.data() + at_byte);
      const size_t size = SKNP_HEADER_SIZE + header.Length();
      packets.emplace_back(bytes.begin() + at_byte, bytes.begin() + at_byte + size);
      at_byte += size;
    }
    return packets;
  }
  std::vector<uint32_t> Types(const std::vector<std::vector<uint8_t>>& packets) {
    std::vector<uint32_t> types;
    for (const auto& p : packets) types.push_back(sknetplayheader::Read(p.data()).Type());
    return types;
  }
  // Puts bytes into the receiver's incoming stream as if the other position had sent them. The
  // receiver comes first. They need not form a whole packet, which is how the tests split a header
  // across passes.
  void Inject(int at, int from, const std::vector<uint8_t>& bytes) {
    hub.At(at)->Inject(from, bytes.data(), bytes.size());
  }
  // A raw peer at the next position admitted by the host at position 0 (it answers the credentials
  // request and then stays silent).
  int RawPeer(const char* name = "Brin") {
    const int position = hub.Join()->OwnPosition();
    // Two passes let the host notice the arrival and open a slot for it before the credentials
    // come in.
    Run(60);
    // The newcomer has not been welcomed yet and has no id, so it sends 0 as its own and the
    // placeholder for an unknown host as the receiver. Once admitted, its id is its position plus
    // one.
    Inject(0, position,
           Packet(SKNP_CREDENTIALS, SKNP_HOST_UNKNOWN, 0, Credentials("QRX/ARDENT/1", name, "oak")));
    Run(60);
    return position;
  }
  // Takes the next message and returns it as "sender:text", for example "1:hail", or "none" when
  // the session has nothing to give. The buffer is sized from the waiting length beforehand.
  std::string Payload(skNetPlay& session) {
    const uint32_t length = session.WaitingLength();
    std::vector<uint8_t> bytes(length);
    uint32_t source = 0;
    if (session.RecieveMessage(&source, bytes.data(), length) != 0) return "none";
    return std::to_string(source) + ":" + std::string(bytes.begin(), bytes.end());
  }

  fs::path logFolder;
  // Sessions hold plain pointers to endpoints of this hub. It is declared before them so that it
  // is destroyed after them.
  LocalPeerHub hub;
  std::vector<std::unique_ptr<skNetPlay>> sessions;
};

TEST(SessionWire, HeadersTagsAndErrorNames) {
  uint8_t bytes[SKNP_HEADER_SIZE];
  sknetplayheader::Make(SKNP_DATA, 36, 2, 1).Write(bytes);
  // The first four bytes read as the little-endian word 0x00024145. Its top 20 bits are 0x24, the
  // length 36, and the low twelve bits, 0x145, carry marker and type. The receiver 2 and the
  // sender 1 follow as little-endian words.
  EXPECT_THAT(std::vector<uint8_t>(bytes, bytes + 12),
              ElementsAre(0x45, 0x41, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00));
  const sknetplayheader back = sknetplayheader::Read(bytes);
  EXPECT_EQ(back.Marker(), SKNP_MARKER);
  EXPECT_EQ(back.Type(), SKNP_DATA);
  EXPECT_EQ(back.Length(), 36u);
  // The largest payload the 20 length bits carry survives the trip.
  EXPECT_EQ(sknetplayheader::Make(SKNP_LEAVING, 0xFFFFF, 0, 0).Length(), 0xFFFFFu);
  EXPECT_EQ(sknetplayheader::Make(SKNP_LEAVING, 0xFFFFF, 0, 0).Type(), SKNP_LEAVING);
  EXPECT_EQ(SKNP_EVENT_MESSAGE, 0x6E706D73u);
  EXPECT_EQ(TagText(SKNP_EVENT_LEFT), "nppl");

  // Only some codes have a name of their own; one that is not in the table, such as 10051, reads
  // the same as 0.
  const std::pair<int, const char*> names[] = {{10004, "WSAEINTR"},
                                               {10035, "WSAEWOULDBLOCK"},
                                               {10054, "WSAECONNRESET"},
                                               {10065, "WSAEHOSTUNREACH"},
                                               {10093, "WSANOTINITIALISED"},
                                               {10051, "UNKNOWN"},
                                               {0, "UNKNOWN"}};
  for (const auto& [code, name] : names) EXPECT_STREQ(WinsockErrorName(code), name) << code;
}

TEST(RingBuffer, WrapsRefusesWholeAndZeroesWhatWasRead) {
  skRingBuffer ring(16);
  const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  uint8_t out[16] = {};
  // Writing and reading ten bytes leaves both positions at 10 in an empty ring, so the following
  // writes have to cross the end of the 16 bytes.
  ASSERT_EQ(ring.Write(ten, 10), 0);
  ASSERT_EQ(ring.Read(out, 10), 0);
  EXPECT_EQ(out[9], 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ring.Bytes()[i], 0) << i;
  // Six bytes end exactly at the end: the write position goes back to the start.
  ASSERT_EQ(ring.Write(ten, 6), 0);
  EXPECT_EQ(ring.WritePosition(), 0u);
  // Ten are free; eleven are refused whole, ten fit and wrap.
  EXPECT_EQ(ring.Write(ten, 11), 1);
  EXPECT_EQ(ring.GetUsed(), 6u);
  ASSERT_EQ(ring.Write(ten, 10), 0);
  // Now full, with both positions at 10, which is also how an empty ring can look. Only the count
  // of used bytes tells the two apart.
  EXPECT_EQ(ring.GetUsed(), 16u);
  // Takes six bytes from positions 10 to 15 and ten from 0 to 9, in the order they were written,
  // and comes back to position 10.
  ASSERT_EQ(ring.Read(out, 16), 0);
  EXPECT_THAT(std::vector<uint8_t>(out, out + 16),
              ElementsAre(1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
  EXPECT_EQ(ring.ReadPosition(), 10u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ring.Bytes()[i], 0) << i;
}

// A periodic object that counts its ticks, or deletes another on its tick.
struct Ticker : skLinx {
  // Constructing one registers it and destroying it takes it out again, so the registry count
  // follows the number of living tickers.
  Ticker() : skLinx("ticker") {}
  void Process() override {
    ++ticks;
    if (victim) {
      // Deleting here changes the registry while a pass is walking it, the case under test.
      // Clearing the pointer afterwards lets the next pass go through without a second deletion.
      delete victim;
      victim = nullptr;
    }
  }
  int ticks = 0;
  Ticker* victim = nullptr;
};

int gLinkEvents = 0;
void CountLinkEvent(uint32_t, uint32_t, uint32_t, int32_t) {
  ++gLinkEvents;
}

TEST(LinkLayer, APassEndsAfterADeletionAndAStaleListenerOpensNothing) {
  skNetPlay::ResetForTests();
  // Counts are compared with this starting value, since other objects may be registered already.
  const size_t before = skLinx::RegisteredCount();
  std::vector<std::unique_ptr<Ticker>> tickers;
  for (int i = 0; i < 6; ++i) tickers.push_back(std::make_unique<Ticker>());
  // The first in registry order (pointer order) deletes another: the pass ends after it.
  Ticker* killer = tickers[0].get();
  for (auto& t : tickers)
    if (t.get() < killer) killer = t.get();
  // The seventh ticker, not in the vector. Its own place in the order does not matter: if it comes
  // before the killer it ticks once and is then deleted, and the checks below still hold.
  killer->victim = new Ticker();
  EXPECT_EQ(skLinx::RegisteredCount(), before + 7);
  skLinx::ProcessAll();
  for (auto& t : tickers) EXPECT_EQ(t->ticks, t.get() == killer ? 1 : 0);
  // With the victim gone this pass reaches everyone: the killer stands at 2 and the others,
  // skipped the first time, at 1.
  skLinx::ProcessAll();
  for (auto& t : tickers) EXPECT_EQ(t->ticks, t.get() == killer ? 2 : 1);
  EXPECT_EQ(skLinx::RegisteredCount(), before + 6);

  gLinkEvents = 0;
  auto* listener = new skNetHost();
  // The link is told its listener by number and not by pointer, so a listener that has been
  // deleted in the meantime is found missing instead of being used. The open then returns 1,
  // raises no event and leaves the link closed.
  const int32_t gone = listener->InstanceId();
  delete listener;
  skNetLink link(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(link.OpenForHost(CountLinkEvent, 0x45, gone), 1);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("Unable to get corresponding skNetHost object!"));
  EXPECT_EQ(gLinkEvents, 0);
  EXPECT_EQ(link.open, 0);
  tickers.clear();
  // The one left over is the link above, which lives until the test ends.
  EXPECT_EQ(skLinx::RegisteredCount(), before + 1);
}

// The program's 30-millisecond timer runs the link tasks on every tick.
TEST(LinkLayer, TheEventTimerTicksTheLinkTasks) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  {
    Ticker ticker;
    // SDL runs a timer again after the interval its callback returns, and 0 would stop it. The
    // callback therefore has to hand back the interval it was given.
    ASSERT_EQ(vorlix_eventTimerCallback(EVENT_TIMER_INTERVAL_MS, nullptr), EVENT_TIMER_INTERVAL_MS);
    ASSERT_EQ(vorlix_eventTimerCallback(EVENT_TIMER_INTERVAL_MS, nullptr), EVENT_TIMER_INTERVAL_MS);
    EXPECT_EQ(ticker.ticks, 2);
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(SessionTest, TheFirstSessionsLinkValueNamesTableEntrySerialAndSlot) {
  skNetPlay& host = Add();
  // This exact value holds only for the first session after the reset; one created earlier would
  // shift both table entry and serial.
  EXPECT_EQ(host.LinkUserValue(2), 0x1008C5u);
  skNetPlay& second = Add();
  EXPECT_EQ(second.TableIndex(), 1);
  EXPECT_EQ(second.Serial(), 2);
  EXPECT_EQ(host.Ring()->Capacity(), 262156u);
  EXPECT_EQ(host.CreateTCP(), 12);
  EXPECT_THAT(Log(), HasSubstr("[STEAM_MULTIPLAYER] skNetPlay::CreateTCP(): Object already exists!"));
  // Never given a transport or CreateTCP, so the calls that need an open session answer 5.
  skNetPlay idle;
  EXPECT_EQ(idle.Freeze(), 5);
  skNetPlayerInfo info;
  EXPECT_EQ(host.GetPlayerInfo(&info, 16), 3);
  EXPECT_EQ(idle.CreateAppleTalk(), 5);
  EXPECT_FALSE(idle.Ready());
  EXPECT_EQ(idle.ConnectAsClient("Cael", "oak"), 5);
}

TEST_F(SessionTest, AHostAdmitsAClientAndBothKnowEachOther) {
  skNetPlay& host = Host();
  skNetPlay& client = Client("Brin");
  // The two sides report differently. The host gets its start and then the join, both with id 0;
  // the client first learns its own id, 2, and then hears of player 1, the host.
  EXPECT_THAT(Events(0), ElementsAre("nphs 0", "nppj 0"));
  EXPECT_THAT(Events(1), ElementsAre("npjn 2", "nppj 1"));
  EXPECT_EQ(host.PlayerCount(), 2u);
  EXPECT_EQ(client.PlayerCount(), 2u);
  EXPECT_EQ(client.OwnId(), 2u);
  skNetPlayerInfo info;
  // The index is not a player id: at 1 the client finds the host and the host finds the client.
  // Each side counts the other players from its own point of view.
  ASSERT_EQ(client.GetPlayerInfo(&info, 1), 0);
  EXPECT_STREQ(info.name, "Aldra");
  ASSERT_EQ(host.GetPlayerInfo(&info, 1), 0);
  EXPECT_STREQ(info.name, "Brin");
  EXPECT_THAT(Log(), HasSubstr("<VALIDATE> Command success. Welcome to Brin."));

  std::vector<uint8_t> hello{'h', 'a', 'i', 'l'};
  ASSERT_TRUE(host.SendMsg(hello, 2));
  ASSERT_TRUE(client.SendMsg({'b', 'a', 'c', 'k'}, -1));
  // Sending only hands the bytes over; they arrive when later passes tick the receiver's links.
  Run(60);
  EXPECT_EQ(Payload(client), "1:hail");
  EXPECT_EQ(Payload(host), "2:back");
  EXPECT_EQ(Payload(host), "none");
}

TEST_F(SessionTest, TheHostRefusesWrongCredentialsAndTheClientReleasesItsLinkOnce) {
  Host();
  struct Case {
    const char* game;
    const char* password;
    uint32_t answer;
  };
  const Case cases[] = {{"QRX/OTHER/1", "oak", SKNP_WRONG_GAME_NAME},
                        {"QRX/ARDENT/1", "ash", SKNP_WRONG_PASSWORD}};
  for (const Case& c : cases) {
    const int position = hub.Join()->OwnPosition();
    Run(60);
    // Throws away the host's request for credentials, so that the refusal is the only packet left
    // to compare below.
    Received(position, 0);
    Inject(0, position,
           Packet(SKNP_CREDENTIALS, SKNP_HOST_UNKNOWN, 0, Credentials(c.game, "Brin", c.password)));
    Run(60);
    EXPECT_THAT(Types(Received(position, 0)), ElementsAre(c.answer)) << c.game;
  }
  EXPECT_THAT(Log(), HasSubstr("Command failed. The Client has sent a wrong game name."));
  EXPECT_THAT(Log(), HasSubstr("Command failed. The Client has sent a wrong password."));
  EXPECT_EQ(sessions[0]->PlayerCount(), 1u);

  // A real client with the wrong password: 'npad', the host's slot released once.
  gEvents.clear();
  skNetPlay& client = Client("Cael", "elm");
  EXPECT_THAT(Events(1), ElementsAre("npad 0"));
  skNetPlayerInfo info;
  EXPECT_EQ(client.GetPlayerInfo(&info, 1), 11);
  const size_t registered = skLinx::RegisteredCount();
  // Both refusals come again, after the client has already let go of its link. They must raise no
  // second event and leave the registry as it was; releasing the link twice would show in the
  // count.
  Inject(3, 0, Packet(SKNP_WRONG_PASSWORD, 4, 1));
  Inject(3, 0, Packet(SKNP_WRONG_GAME_NAME, 4, 1));
  Run(60);
  EXPECT_THAT(Events(1), ElementsAre("npad 0"));
  EXPECT_EQ(skLinx::RegisteredCount(), registered);
}

TEST_F(SessionTest, AWrongGameNameReachesTheClientAsItsOwnEvent) {
  hub.Join();  // a host position without a session: its packets are written by hand
  skNetPlay& client = Add();
  ASSERT_EQ(client.ConnectAsClient("Brin", "oak"), 0);
  Run(60);
  // A client stays silent until it is asked; its credentials follow only the request injected
  // next.
  EXPECT_THAT(Types(Received(0, 1)), ElementsAre());
  Inject(1, 0, Packet(SKNP_CREDENTIALS_REQUEST, 2, 1));
  Run(60);
  const auto answer = Received(0, 1);
  ASSERT_THAT(Types(answer), ElementsAre(SKNP_CREDENTIALS));
  EXPECT_STREQ(reinterpret_cast<const char*>(answer[0].data() + 12), "QRX/ARDENT/1");
  EXPECT_STREQ(reinterpret_cast<const char*>(answer[0].data() + 12 + 32), "Brin");
  Inject(1, 0, Packet(SKNP_WRONG_GAME_NAME, 2, 1));
  Run(60);
  EXPECT_THAT(Events(0), ElementsAre("npig 0"));
}

TEST_F(SessionTest, EightPlayersFillTheSessionAndTheTransportHasNoNinthPlace) {
  skNetPlay& host = Host();
  for (int i = 0; i < 7; ++i) RawPeer();
  EXPECT_EQ(host.PlayerCount(), 8u);
  EXPECT_EQ(hub.Join(), nullptr);
  // The seventh client's welcome listed the six before it, each once.
  const auto welcome = Received(7, 0);
  ASSERT_FALSE(welcome.empty());
  const uint8_t* payload = welcome.back().data() + SKNP_HEADER_SIZE;
  std::vector<uint32_t> listed;
  // Player entries start at payload byte 40 and take 20 bytes each, the id first; id 0 marks an
  // empty entry. The list leaves out the host and the newcomer, here player 8.
  for (int k = 0; k < SKNP_PENDING; ++k) {
    uint32_t id = 0;
    memcpy(&id, payload + 40 + 20 * k, 4);
    if (id) listed.push_back(id);
  }
  EXPECT_THAT(listed, ElementsAre(2, 3, 4, 5, 6, 7));
}

TEST_F(SessionTest, ALoneHostStaysUpAndALoneClientEndsItsSession) {
  skNetPlay& host = Host();
  skNetPlay& client = Client("Brin");
  ASSERT_EQ(client.Disconnect(), 0);
  Run(60);
  EXPECT_THAT(Events(0), ElementsAre("nphs 0", "nppj 0", "nppl 2"));
  EXPECT_EQ(host.PlayerCount(), 1u);
  EXPECT_TRUE(host.Ready());
  // The game handles the departure after the slot is freed: the machine keeps its name.
  EXPECT_EQ(host.MachineName(2), "Brin");
  EXPECT_EQ(host.MachineName(1), "Aldra");
  EXPECT_EQ(host.MachineName(5), "") << "a machine never seen";

  // A second client joins the same host afresh and is then left alone by it.
  gEvents.clear();
  skNetPlay& other = Client("Cael");
  // The place of the player who left is not given out again: the new client sits at the next
  // position and becomes 3, not 2.
  EXPECT_THAT(Events(2), ElementsAre("npjn 3", "nppj 1"));
  ASSERT_EQ(host.Disconnect(), 0);
  Run(60);
  // Losing its last partner ends a client's session, so "npgo" comes along with the departure. The
  // host above got no such event when its only client left.
  EXPECT_THAT(Events(2), ElementsAre("npjn 3", "nppj 1", "npgo 0", "nppl 1"));
  EXPECT_EQ(other.PlayerCount(), 0u);
}

TEST_F(SessionTest, ASecondGameOnTheSameSessionsPlaysLikeTheFirst) {
  skNetPlay& host = Add();
  skNetPlay& client = Add();
  LocalPeerHub second;
  std::vector<std::string> events[2];
  for (int game = 0; game < 2; ++game) {
    gEvents.clear();
    // Each game on a network of its own, as two store sessions would be.
    LocalPeerHub& network = game == 0 ? hub : second;
    // The sessions took the first two positions of the fixture's hub through Add; on the fresh hub
    // these must be claimed before At can hand them out.
    if (game == 1) network.Join(), network.Join();
    host.SetTransport(network.At(0));
    client.SetTransport(network.At(1));
    ASSERT_EQ(host.ConnectAsHost("Aldra", "oak"), 0);
    ASSERT_EQ(client.ConnectAsClient("Brin", "oak"), 0);
    Run(300);
    ASSERT_TRUE(host.SendMsg({'o', 'a', 'k'}, 2));
    Run(60);
    EXPECT_EQ(Payload(client), "1:oak") << game;
    // Collected before the freeze, so both games can be compared event by event: the host's events
    // first and then the client's.
    events[game] = Events(0);
    for (const std::string& e : Events(1)) events[game].push_back(e);
    EXPECT_EQ(host.PlayerCount(), 2u) << game;
    EXPECT_EQ(client.PlayerCount(), 2u) << game;
    EXPECT_EQ(host.State(), 0) << game;
    // The first game freezes and begins, and leaves a message unread; the second inherits none of it.
    if (game == 0) {
      ASSERT_EQ(host.Freeze(), 0);
      Run(300);
      EXPECT_EQ(host.State(), 2);
      ASSERT_TRUE(host.SendMsg({'o', 'l', 'd'}, 2));
      Run(60);
      // These three bytes stay unread on purpose. If the ring were carried over, the second game's
      // first read would return them in place of its own message.
      EXPECT_EQ(client.WaitingLength(), 3u);
    }
    client.Disconnect();
    host.Disconnect();
    for (int slot = 1; slot < SKNP_SLOTS; ++slot) EXPECT_FALSE(host.Slot(slot).inUse) << slot;
  }
  EXPECT_THAT(events[0], ElementsAre("nphs 0", "nppj 0", "npjn 2", "nppj 1", "npms 1"));
  EXPECT_EQ(events[1], events[0]);
}

TEST_F(SessionTest, HeadersAreTestedWhenWholeAndMalformedOnesDropThePlayer) {
  Host();
  skNetPlay& client = Client("Brin");
  // A data packet whose header comes as 5 and then 7 bytes, its payload after it; an empty one first.
  Inject(1, 0, Packet(SKNP_DATA, 2, 1));
  const std::vector<uint8_t> data = Packet(SKNP_DATA, 2, 1, {'o', 'a', 'k'});
  // The packet is 15 bytes: a 12-byte header sent as 5 and 7, then 3 bytes of payload. After each
  // of the first two pieces nothing may be waiting.
  Inject(1, 0, std::vector<uint8_t>(data.begin(), data.begin() + 5));
  Run(30);
  EXPECT_EQ(client.WaitingLength(), 0u);
  Inject(1, 0, std::vector<uint8_t>(data.begin() + 5, data.begin() + 12));
  Run(30);
  EXPECT_EQ(client.WaitingLength(), 0u);
  Inject(1, 0, std::vector<uint8_t>(data.begin() + 12, data.end()));
  Run(30);
  EXPECT_EQ(Payload(client), "1:oak");
  // The empty data packet sent first never became a message of its own.
  EXPECT_EQ(Payload(client), "none");

  // A header without the marker, in two pieces: nothing happens until its twelfth byte.
  std::vector<uint8_t> bad = Packet(SKNP_PING, 2, 1);
  // Spoils the marker, whose low byte is 0x45. Though wrong from the first byte, the header is
  // judged only once it is complete, so the player is still there after five bytes.
  bad[0] = 0x44;
  Inject(1, 0, std::vector<uint8_t>(bad.begin(), bad.begin() + 5));
  Run(30);
  EXPECT_TRUE(client.Slot(1).inUse);
  Inject(1, 0, std::vector<uint8_t>(bad.begin() + 5, bad.end()));
  Run(30);
  EXPECT_THAT(Events(1), testing::Contains("nppl 1"));
  EXPECT_THAT(Events(1), testing::Contains("npgo 0"));
  EXPECT_THAT(Log(),
              HasSubstr("[STEAM_MULTIPLAYER] Network Sync Failure: An invalid packet has been received!"));
  EXPECT_FALSE(client.Slot(1).inUse);
}

TEST_F(SessionTest, APeerSendingGarbageOrSpeakingForAnotherIsRefused) {
  skNetPlay& host = Host();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool dropped;
  };
  // A header alone, claiming more than the allowed payload. The player has to be dropped on the
  // claim, since no payload ever follows.
  std::vector<uint8_t> huge(SKNP_HEADER_SIZE);
  sknetplayheader::Make(SKNP_DATA, SKNP_MAX_PAYLOAD + 13, 1, 2).Write(huge.data());
  const Case cases[] = {
      {"more than a packet holds", huge, true},
      {"a leaving notice of the wrong size", Packet(SKNP_LEAVING, 1, 2, {2, 0}), true},
      {"a freeze confirmation with a payload", Packet(SKNP_FREEZE_ACK, 1, 2, {1}), true},
      {"another player's message", Packet(SKNP_DATA, 1, 3, {'x'}), false},
      {"another player's departure", Packet(SKNP_LEAVING, 1, 2, {3, 0, 0, 0}), false},
  };
  for (const Case& c : cases) {
    gEvents.clear();
    const int position = RawPeer();
    const uint32_t id = static_cast<uint32_t>(position + 1);
    ASSERT_EQ(host.Slot(position).id, id) << c.what;
    std::vector<uint8_t> bytes = c.bytes;
    // Each case speaks as its own raw peer.
    uint32_t from = sknetplayheader::Read(bytes.data()).from;
    // In the table, sender 2 stands for "the peer itself" and is replaced by its real id; sender 3
    // is left as it is and makes the packet speak for somebody else.
    if (from == 2) from = id;
    memcpy(bytes.data() + 8, &from, 4);
    Inject(0, position, bytes);
    Run(60);
    // Broken packets cost the sender its place. Well-formed ones that concern another player are
    // only ignored, and in neither case does a message reach the game.
    EXPECT_EQ(host.Slot(position).inUse != 0, !c.dropped) << c.what;
    EXPECT_EQ(host.WaitingLength(), 0u) << c.what;
    if (c.dropped)
      EXPECT_THAT(Events(0), testing::Contains("nppl " + std::to_string(id))) << c.what;
    else
      EXPECT_THAT(Events(0), Not(testing::Contains(testing::StartsWith("nppl")))) << c.what;
  }
  EXPECT_THAT(Log(), HasSubstr("speaking for player #3"));
}

TEST_F(SessionTest, SilentPlayersArePingedThenDroppedAndStalledOnesCleared) {
  skNetPlay& host = Host();
  const int position = RawPeer();
  // Clears out what came during admission, so only pings sent from here on are counted. The raw
  // peer answers none of them, so its silence keeps growing.
  Received(position, 0);
  const uint32_t heard = host.Slot(position).lastReceipt;
  struct Step {
    uint32_t silence;
    size_t pings;
  };
  // Just before and at each mark (the timer steps 30 ms).
  const Step steps[] = {{59970, 0}, {60030, 1}, {79970, 1}, {80030, 2}, {99970, 2}, {100030, 3}};
  size_t pings = 0;
  for (const Step& s : steps) {
    RunUntil(heard, s.silence);
    // Each call returns only new packets, so the count adds up over the steps: one ping after 60
    // seconds, a second after 80 and a third after 100. At 120 the player is dropped.
    for (uint32_t type : Types(Received(position, 0))) pings += type == SKNP_PING;
    EXPECT_EQ(pings, s.pings) << s.silence;
  }
  RunUntil(heard, 119970);
  EXPECT_TRUE(host.Slot(position).inUse);
  RunUntil(heard, 120030);
  EXPECT_FALSE(host.Slot(position).inUse);
  EXPECT_THAT(Events(0), testing::Contains("nppl 2"));
  EXPECT_TRUE(host.Ready());

  // A player that never answers the credentials request is cleared after 15 s, without an event.
  gEvents.clear();
  // Joins but sends no credentials, so the slot stays in its connecting state. It is still held at
  // exactly 15000 ms and gone one pass later. It was never announced as a player, so its end
  // raises no event.
  const int stalled = hub.Join()->OwnPosition();
  Run(30);
  const uint32_t opened = host.Slot(stalled).lastReceipt;
  ASSERT_TRUE(host.Slot(stalled).connecting);
  RunUntil(opened, 15000);
  EXPECT_TRUE(host.Slot(stalled).inUse);
  RunUntil(opened, 15030);
  EXPECT_FALSE(host.Slot(stalled).inUse);
  EXPECT_THAT(Events(0), ElementsAre());
}

TEST_F(SessionTest, PlayersThatDoNotConfirmTheFreezeAreExpelled) {
  skNetPlay& host = Host();
  skNetPlay& client = Client("Brin");
  const int silent = RawPeer("Cael");
  EXPECT_EQ(host.PlayerCount(), 3u);
  // Only the host can freeze a session; a client's call is turned down with 2.
  ASSERT_EQ(client.Freeze(), 2);
  ASSERT_EQ(host.Freeze(), 0);
  const uint32_t frozen = skNetPlay::Now();
  RunUntil(frozen, 34980);
  EXPECT_THAT(Events(0), Not(testing::Contains("npgb 0")));
  // State 1 is the wait for confirmations. It ends as soon as the silent player is expelled, after
  // some 35 seconds, and the game begins for those who are left.
  EXPECT_EQ(host.State(), 1);
  EXPECT_THAT(Types(Received(silent, 0)), Not(testing::Contains(SKNP_EXPELLED)));
  RunUntil(frozen, 35100);
  EXPECT_THAT(Types(Received(silent, 0)), testing::Contains(SKNP_EXPELLED));
  EXPECT_EQ(host.State(), 2);
  EXPECT_THAT(Events(0), testing::Contains("npgb 0"));
  EXPECT_THAT(Events(1), testing::Contains("npgb 0"));
  EXPECT_EQ(host.PlayerCount(), 2u);
  EXPECT_EQ(client.State(), 2);
}

TEST_F(SessionTest, AClientWithoutADirectPathReachesAnotherThroughTheHost) {
  skNetPlay& host = Host();
  skNetPlay& brin = Client("Brin");
  // The cut comes before the third session joins, so positions 1 and 2 never get a direct link and
  // the newcomer at first knows only itself and the host.
  hub.CutDirectPath(1, 2);
  skNetPlay& cael = Client("Cael");
  Run(300);
  EXPECT_EQ(cael.PlayerCount(), 2u);
  ASSERT_EQ(host.Freeze(), 0);
  // Longer than the 35 seconds after which unconfirmed players are expelled, so three players at
  // the end means that the relayed pair confirmed and was kept.
  Run(36000);
  EXPECT_EQ(host.State(), 2);
  EXPECT_EQ(cael.State(), 2);
  EXPECT_EQ(brin.State(), 2);
  EXPECT_EQ(cael.PlayerCount(), 3u);
  EXPECT_EQ(brin.PlayerCount(), 3u);
  EXPECT_THAT(Events(2), testing::Contains("nppj 2"));
  EXPECT_THAT(Events(1), testing::Contains("nppj 3"));
  EXPECT_THAT(Events(0), testing::Contains("npgb 0"));
  EXPECT_EQ(host.PlayerCount(), 3u);

  // A broadcast from the relayed side reaches both; an answer comes back through the host.
  ASSERT_TRUE(cael.SendMsg({'e', 'l', 'm'}, -1));
  Run(60);
  // The message keeps the id of the player who wrote it, 3, although the host passed it on.
  EXPECT_EQ(Payload(brin), "3:elm");
  EXPECT_EQ(Payload(host), "3:elm");
  ASSERT_TRUE(brin.SendMsg({'a', 's', 'h'}, 3));
  Run(60);
  EXPECT_EQ(Payload(cael), "2:ash");
  // The host's departure takes the relayed player with it.
  gEvents.clear();
  host.Disconnect();
  Run(60);
  EXPECT_THAT(Events(2), testing::Contains("nppl 1"));
  EXPECT_THAT(Events(2), testing::Contains("npgo 0"));
}

TEST_F(SessionTest, AFullRingHoldsTheTimerUntilTheGameTakesAMessage) {
  skNetPlay& host = Host();
  skNetPlay& client = Client("Brin");
  std::vector<uint8_t> big(SKNP_MAX_PAYLOAD);
  for (int i = 0; i < 4; ++i) {
    std::fill(big.begin(), big.end(), static_cast<uint8_t>('a' + i));
    ASSERT_TRUE(host.SendMsg(big, 2));
  }
  std::vector<char> taken;
  gOnSleep = [&] {
    // Lets two waits go by and takes a message on the third, so the pass has to try again more
    // than once before the fourth message fits.
    if (gSleeps < 3) return;
    std::vector<uint8_t> out(client.WaitingLength());
    uint32_t source = 0;
    if (client.RecieveMessage(&source, out.data(), static_cast<uint32_t>(out.size())) == 0)
      taken.push_back(out[0]);
  };
  gLongestSleep = 0;
  Run(30);
  EXPECT_EQ(gSleeps, 3);
  EXPECT_EQ(gLongestSleep, 10u);
  EXPECT_THAT(taken, ElementsAre('a'));
  EXPECT_THAT(Log(), HasSubstr("Failed to write onto the Ring Buffer, retrying in a bit"));
  gOnSleep = nullptr;
  // Nobody makes room now: the timer gives up after its waits, and the message waits in its slot, the
  // player kept, until the ring has room; the order stays.
  ASSERT_TRUE(host.SendMsg(big, 2));
  // The message sent just before still held the 'd' left by the loop, which is why 'd' is expected
  // twice further down.
  std::fill(big.begin(), big.end(), 'f');
  ASSERT_TRUE(host.SendMsg(big, 2));
  gSleeps = 0;
  Run(30);
  EXPECT_EQ(gSleeps, SKNP_RING_RETRIES);
  Run(30);
  EXPECT_TRUE(client.Slot(1).inUse);
  for (char expected : {'b', 'c', 'd', 'd', 'f'}) {
    std::vector<uint8_t> out(SKNP_MAX_PAYLOAD);
    uint32_t source = 0;
    ASSERT_EQ(client.RecieveMessage(&source, out.data(), static_cast<uint32_t>(out.size())), 0) << expected;
    EXPECT_EQ(out[SKNP_MAX_PAYLOAD - 1], expected);
    EXPECT_EQ(source, 1u);
    // Every message taken frees room, and the pass lets the one held back in the slot move into
    // the ring. Without it the last messages would never arrive.
    Run(30);
  }
  EXPECT_EQ(client.WaitingLength(), 0u);
}

TEST_F(SessionTest, TheProgramSendsAndReadsGameMessagesThroughItsSession) {
  ResetNetHooksForTests();
  ResetNetSessionHooksForTests();
  // Connects the message functions to the real session that gpNetPlay points to. The hooks are
  // reset first and again at the end, so other tests find none of this.
  InstallProgramHooks();
  skNetPlay& host = Host();
  skNetPlay& client = Client("Brin");
  RemoteSession hostQueue, clientQueue;
  RemoteSession* keptSession = gpRemoteSession;
  const int32_t keptGame = gNetworkGame;
  gNetworkGame = 1;
  // One process plays both machines, so the globals that say which session, queue and id are
  // "ours" have to be switched before either side sends or reads.
  auto actAs = [&](skNetPlay& session, RemoteSession& queue) {
    gpNetPlay = &session;
    gpRemoteSession = &queue;
    gLocalNetworkId = static_cast<int32_t>(session.OwnId());
  };

  actAs(host, hostQueue);
  std::vector<uint8_t> chat = NetMsg::InitChat("The bridge is ours.");
  ASSERT_TRUE(SendNetMsgToNetId(chat, 2));
  // A message signed with another machine's id does not pass.
  std::vector<uint8_t> forged = NetMsg::InitChat("Not me.");
  // Byte 4 begins the sender's network id. The message goes straight through the session, because
  // SendNetMsgToNetId would write this machine's own id over it.
  forged[4] = 3;
  ASSERT_TRUE(host.SendMsg(forged, 2));
  Run(60);

  actAs(client, clientQueue);
  std::vector<uint8_t> got;
  ASSERT_TRUE(PopNetMsg(got));
  EXPECT_EQ(ChatMessageText(got), "The bridge is ours.");
  EXPECT_FALSE(PopNetMsg(got));
  EXPECT_THAT(Log(), HasSubstr("Dropped a message from player #1 (Aldra) signed as player #3."))
      << "the line names the machine that sent it";

  gpNetPlay = nullptr;
  gpRemoteSession = keptSession;
  gNetworkGame = keptGame;
  gLocalNetworkId = 0;
  ResetNetHooksForTests();
  ResetNetSessionHooksForTests();
}

// Two sessions in one process joined over TCP on the loopback address, as two processes would be; a
// stranger that connects and sends garbage loses its connection and the session goes on.
TEST_F(SessionTest, TwoSessionsJoinOverTheLoopbackAddress) {
  SocketPeerTransport hostSide, clientSide;
  // Port 0 lets the system choose a free one; Port() then tells which.
  ASSERT_TRUE(hostSide.Host(0));
  ASSERT_NE(hostSide.Port(), 0);
  ASSERT_TRUE(clientSide.Join("127.0.0.1", hostSide.Port()));
  EXPECT_EQ(clientSide.OwnPosition(), 1);
  // Built by hand, since Add would put the sessions on the in-process hub.
  sessions.push_back(std::make_unique<skNetPlay>());
  skNetPlay& host = *sessions.back();
  sessions.push_back(std::make_unique<skNetPlay>());
  skNetPlay& client = *sessions.back();
  host.SetTransport(&hostSide);
  client.SetTransport(&clientSide);
  host.SetEventHandler(Record, 0);
  client.SetEventHandler(Record, 1);
  ASSERT_EQ(host.CreateTCP(), 0);
  ASSERT_EQ(client.CreateTCP(), 0);
  ASSERT_EQ(host.ConnectAsHost("Aldra", "oak"), 0);
  ASSERT_EQ(client.ConnectAsClient("Brin", "oak"), 0);
  // Real sockets: passes until the condition holds, on a bound far beyond what the loopback needs.
  auto runUntil = [&](const std::function<bool()>& done) {
    // The sockets need real time and the sessions need virtual time, so every round gives both:
    // one pass and a 2 ms pause. After 2000 rounds the result is the condition's last value.
    for (int i = 0; i < 2000 && !done(); ++i) {
      Run(30);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  };
  ASSERT_TRUE(runUntil([&] { return client.OwnId() == 2 && host.PlayerCount() == 2; }));
  EXPECT_THAT(Events(1), ElementsAre("npjn 2", "nppj 1"));

  std::vector<uint8_t> big(SKNP_MAX_PAYLOAD, 'w');
  ASSERT_TRUE(host.SendMsg(big, 2));
  ASSERT_TRUE(client.SendMsg({'r', 'e', 'e', 'd'}, -1));
  ASSERT_TRUE(runUntil([&] { return client.WaitingLength() != 0 && host.WaitingLength() != 0; }));
  EXPECT_EQ(client.WaitingLength(), SKNP_MAX_PAYLOAD);
  EXPECT_EQ(Payload(host), "2:reed");

  // A stranger speaking for the host in a session packet: the packet goes, the game goes on.
  SocketPeerTransport stranger;
  ASSERT_TRUE(stranger.Join("127.0.0.1", hostSide.Port()));
  const int strangerPosition = stranger.OwnPosition();
  ASSERT_TRUE(
      runUntil([&] { return hostSide.Present(strangerPosition) && clientSide.Present(strangerPosition); }));
  // The sender field says 1, the host's id, while the stranger's own would be its position plus
  // one. The session drops the packet but keeps the connection.
  std::vector<uint8_t> packet = Packet(SKNP_DATA, 1, 1, {'x'});
  ASSERT_TRUE(stranger.SendToPlayer(0, packet.data(), packet.size()));
  const std::string spoken = "Dropped a packet from player #" + std::to_string(strangerPosition + 1);
  ASSERT_TRUE(runUntil([&] { return Log().find(spoken) != std::string::npos; }));
  EXPECT_EQ(host.WaitingLength(), 0u);
  // A connection whose frame claims another position is closed by the host's transport.
  const int raw = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(hostSide.Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_TRUE(runUntil([&] { return hostSide.Present(strangerPosition + 1); }));
  // The third byte claims position 1, the client's, for a connection that sits elsewhere; a
  // four-byte length of 1 and the single payload byte follow.
  const uint8_t forged[] = {SocketPeerTransport::FRAME_DATA, 0, 1, 1, 0, 0, 0, 'x'};
  ASSERT_EQ(send(raw, forged, sizeof forged, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof forged));
  ASSERT_TRUE(runUntil([&] { return !hostSide.Present(strangerPosition + 1); }));
  EXPECT_THAT(Log(), HasSubstr("sent a frame of kind 1 as position 1"));
  close(raw);
  EXPECT_TRUE(host.SendMsg({'o', 'k'}, 2));
  host.Freeze();
  ASSERT_TRUE(runUntil([&] { return host.State() == 2; }));
  EXPECT_EQ(host.PlayerCount(), 2u);
  // The transports are locals of this test and are destroyed before TearDown runs, so the sessions
  // pointing to them have to go here.
  sessions.clear();
}

// A host's stream with bytes changed at random (a fixed sequence): whatever the change, the client never
// reads or writes outside its buffers (the sanitizers watch), and a host it drops is dropped with a log line.
TEST(SessionFeed, ChangedStreamsAreHandledOrDroppedNeverMisread) {
  auto packet = [](uint32_t type, std::vector<uint8_t> payload) {
    return Packet(type, 2, 1, std::move(payload));
  };
  std::vector<uint8_t> welcome(SKNP_WELCOME_SIZE, 0);
  // The welcome gives the newcomer id 2 at byte 0, the host's id 1 at byte 4 and one further
  // player, 3, in the first entry at byte 40.
  welcome[0] = 2;
  welcome[4] = 1;
  welcome[40] = 3;
  std::vector<uint8_t> stream;
  for (const auto& p :
       {packet(SKNP_CREDENTIALS_REQUEST, {}), packet(SKNP_WELCOME, welcome),
        packet(SKNP_DATA, BuildNetMsg(NET_MSG_KEEP_ALIVE, {})), packet(SKNP_PING, {}),
        packet(SKNP_FREEZE, {3}), packet(SKNP_GAME_BEGINS, {}), packet(SKNP_PEER_LEFT, {3, 0, 0, 0})})
    stream.insert(stream.end(), p.begin(), p.end());
  // The unchanged stream goes first, to prove that it carries the client through joining, a
  // message and the start of the game; otherwise the changed copies would test little.
  const SessionFeedResult whole = FeedSessionBytes(stream.data(), stream.size());
  EXPECT_THAT(whole.events, testing::IsSupersetOf({"npjn 2", "nppj 1", "npms 1", "npgb 0"}));
  EXPECT_THAT(whole.messages, ElementsAre("message 1 20"));
  uint32_t seed = 12345;
  // Unsigned arithmetic wraps by definition, so the sequence is the same on every run and a
  // failing round can be repeated. The low eight bits are shifted out because they repeat quickly
  // in this kind of generator.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> changed = stream;
    for (int k = 0, count = 1 + next() % 4; k < count; ++k)
      changed[next() % changed.size()] = static_cast<uint8_t>(next());
    const SessionFeedResult result = FeedSessionBytes(changed.data(), changed.size(), next() % 14);
    const bool dropped =
        std::find(result.events.begin(), result.events.end(), "nppl 4008636142") != result.events.end() ||
        std::find(result.events.begin(), result.events.end(), "nppl 1") != result.events.end();
    // A round in which the host is kept has nothing more to check here; having run without a
    // sanitizer report is its result.
    if (!dropped) continue;
    bool said = false;
    for (const std::string& line : result.log) said = said || line.find("[STEAM_MULTIPLAYER]") == 0;
    EXPECT_TRUE(said) << round;
  }
}

// A host that says it is leaving, with its own id, leaves in good order: the client's table loses it and the
// session ends, with no word of a bad packet (the packet fuzz target's log check leaves such a stream out).
// Any other id in the notice is not the host's departure and changes nothing.
TEST(SessionFeed, AHostAnnouncingItsLeavingGoesWithoutASyncFailure) {
  std::vector<uint8_t> welcome(SKNP_WELCOME_SIZE, 0);
  welcome[0] = 2;
  welcome[4] = 1;
  for (const uint8_t leaver : {uint8_t{1}, uint8_t{3}}) {
    std::vector<uint8_t> stream;
    for (const auto& p : {Packet(SKNP_CREDENTIALS_REQUEST, 2, 1), Packet(SKNP_WELCOME, 2, 1, welcome),
                          Packet(SKNP_LEAVING, 2, 1, {leaver, 0, 0, 0})})
      stream.insert(stream.end(), p.begin(), p.end());
    const SessionFeedResult result = FeedSessionBytes(stream.data(), stream.size());
    // Checked for both ids, so the notice surely reached a client that had joined and was not
    // ignored for coming too early.
    EXPECT_THAT(result.events, testing::Contains("npjn 2")) << int{leaver};
    if (leaver == 1) {
      EXPECT_THAT(result.events, testing::IsSupersetOf({"nppl 1", "npgo 0"}));
    } else {
      EXPECT_THAT(result.events, Not(testing::Contains(testing::StartsWith("nppl")))) << int{leaver};
    }
    for (const std::string& line : result.log)
      EXPECT_THAT(line, Not(HasSubstr("Sync Failure"))) << int{leaver};
  }
}

// A welcome names real players, each once, never the newcomer nor the host: anything else drops the host.
TEST(SessionFeed, AWelcomeNamingImpossiblePlayersDropsTheHost) {
  struct Case {
    const char* what;
    uint32_t newId;
    uint32_t hostId;
    std::vector<uint32_t> entries;
    bool joins;
  };
  const Case cases[] = {
      {"two others", 3, 1, {2, 4}, true},          {"a player twice", 3, 1, {2, 2}, false},
      {"the host among them", 3, 1, {1}, false},   {"the newcomer among them", 3, 1, {3}, false},
      {"an id beyond eight", 3, 1, {9}, false},    {"the newcomer as the host", 1, 1, {}, false},
      {"no id for the newcomer", 0, 1, {}, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> welcome(SKNP_WELCOME_SIZE, 0);
    // The same layout as above: newcomer at 0, host at 4, entries of 20 bytes from 40 on. The
    // second entry's id therefore lies at byte 60.
    memcpy(welcome.data(), &c.newId, 4);
    memcpy(welcome.data() + 4, &c.hostId, 4);
    for (size_t k = 0; k < c.entries.size(); ++k) memcpy(welcome.data() + 40 + 20 * k, &c.entries[k], 4);
    std::vector<uint8_t> stream = Packet(SKNP_CREDENTIALS_REQUEST, 2, 1);
    const std::vector<uint8_t> packet = Packet(SKNP_WELCOME, 2, 1, welcome);
    stream.insert(stream.end(), packet.begin(), packet.end());
    const SessionFeedResult result = FeedSessionBytes(stream.data(), stream.size());
    // Looks for the join under the id the welcome gave; a refused welcome must never raise it,
    // even when that id is 0.
    const bool joined = std::find(result.events.begin(), result.events.end(),
                                  "npjn " + std::to_string(c.newId)) != result.events.end();
    EXPECT_EQ(joined, c.joins) << c.what;
    if (!c.joins) {
      EXPECT_THAT(result.log, testing::Contains(HasSubstr("sent a welcome naming impossible players")))
          << c.what;
    }
  }
}

}  // namespace
