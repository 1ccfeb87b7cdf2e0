// The store client, the hosted game server and the pump, over the loopback store service run in this
// process: real sockets on 127.0.0.1, the clients' times on a virtual clock (their waits advance it).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "base/log.h"
#include "base/number_text.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamAchievements.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamClient.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamInvitation.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServer.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServersBrowser.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/Vorlix_SteamMultiplayer/loopbackstore.h"
#include "net/Vorlix_SteamMultiplayer/storedigest.h"
#include "net/Vorlix_SteamMultiplayer/storepeertransport.h"
#include "net/Vorlix_SteamMultiplayer/storeservice.h"
#include "net/netplay.h"
#include "net/remotesession.h"
#include "platform/ticks.h"
#include "support/virtual_clock.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The pump's tests: each wait loop's sleep may let the timer thread's pump come.
std::function<void()> gOnSleep;
// Counts calls of Sleep since StorePumpTest::SetUp put it back to zero, so a hook can act on one
// chosen sleep.
int gSleeps = 0;
// Stands in for the program's sleep function: it returns at once, so wait loops cost no real time.
// The count goes up before the hook runs, so the hook sees 1 during the first sleep.
void Sleep(uint32_t) {
  ++gSleeps;
  if (gOnSleep) gOnSleep();
}

// Gives a client back through release() instead of delete, so a unique_ptr can hold the test's
// reference to it.
struct ClientRelease {
  void operator()(Vorlix__SteamClient* client) const {
    if (client) client->release();
  }
};
using ClientPtr = std::unique_ptr<Vorlix__SteamClient, ClientRelease>;

// The service runs on its own thread, while the clients run on the test's thread and move only
// when someone calls update(). A test therefore waits through Until for whatever depends on a
// datagram and never expects it right after a send.
class StoreTest : public testing::Test {
 protected:
  void SetUp() override {
    clock.Set(100000);
    // This value is global to the process, so one left by an earlier test would otherwise carry
    // over into this one.
    gPendingDepartedPeer = 0;
    // The process id keeps test processes running at the same time out of each other's folder.
    // Tests of one process share the name, which works because TearDown removes the folder.
    folder = fs::temp_directory_path() / ("store_test_" + std::to_string(getpid()));
    fs::create_directories(folder);
    vorlix_openLogFiles(folder.string(), true, false);
    // The tap is the record TypesTo and the leaving count read back. It and the inject file are
    // set before the service thread starts, so both are in place for the first datagram.
    ASSERT_TRUE(service.SetTap((folder / "tap.txt").string()));
    service.SetInjectFile((folder / "inject.txt").string());
    // Port 0 lets the system choose a free port. Listening comes before the thread starts, so
    // Port() is already settled when the first platform asks for it.
    ASSERT_TRUE(service.Listen(0));
    serving = std::thread([this] { service.Run(); });
  }
  // The order matters. Clients go before the platforms they were made with, and both go while the
  // service still runs, because a released guest may still send its leaving message. Only then is
  // the service stopped and its thread joined, and the log files are closed before their folder is
  // removed.
  void TearDown() override {
    clients.clear();
    platforms.clear();
    service.Stop();
    serving.join();
    vorlix_closeLogFiles();
    fs::remove_all(folder);
  }

  // Logs a named user on to the service without making a client for it. The platform is held by
  // pointer, so the returned reference stays good when the vector grows, until the vector is
  // cleared.
  LoopbackStorePlatform& Platform(const std::string& name) {
    platforms.push_back(std::make_unique<LoopbackStorePlatform>(service.Port(), name, ""));
    EXPECT_TRUE(platforms.back()->Init()) << name;
    return *platforms.back();
  }
  // Adds one entry to platforms and one to clients. The two share an index only as long as no test
  // has called Platform on its own before.
  Vorlix__SteamClient& Client(const std::string& name) {
    LoopbackStorePlatform& platform = Platform(name);
    clients.emplace_back(vorlix_newSteamClient(platform));
    return *clients.back();
  }
  // Service passes of every client until the condition holds (real sockets: bounded far beyond need).
  bool Until(const std::function<bool()>& done) {
    // The loop ends after 3000 passes with at least 1 ms of real sleep each, so a condition that
    // never holds fails after some seconds instead of hanging. That sleep gives the sockets and
    // the service thread time and does not itself move the virtual clock.
    for (int i = 0; i < 3000 && !done(); ++i) {
      // An entry can be null: a test that releases a client early resets its slot and leaves it in
      // place, so the other indexes stay as they were.
      for (auto& client : clients)
        if (client) client->update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The condition is evaluated once more here, even after the loop saw it hold. It must
    // therefore stay true once met, and any work it does must bear one extra run.
    return done();
  }
  // Brings up a hosting client and returns once its own server has accepted it. It has to be the
  // first platform of the test, because ServerId reads the front one. The configuration is
  // reference counted: the test releases the reference it got from new and does not delete the
  // object.
  Vorlix__SteamClient& Host(const std::string& name = "Aldra") {
    Vorlix__SteamClient& host = Client(name);
    auto* configuration = new __ServerConf(1, "Riverlands", nullptr);
    host.setHosting(configuration);
    configuration->release();
    EXPECT_TRUE(Until([&] { return host.state() == STEAM_CLIENT_ACCEPTED; }));
    return host;
  }
  CSteamID ServerId() { return platforms.front()->GameServerSteamID(); }
  // Joins the server of the first platform, so Host must have run before. It returns when the
  // guest itself is accepted; the other players may not have heard of it yet, so tests wait for
  // isPlayerValid on their side.
  Vorlix__SteamClient& Guest(const std::string& name) {
    Vorlix__SteamClient& guest = Client(name);
    EXPECT_TRUE(guest.connectToServer(ServerId()));
    EXPECT_TRUE(Until([&] { return guest.state() == STEAM_CLIENT_ACCEPTED; })) << name;
    return guest;
  }
  // Reads the whole log again on each call, from the start of the test. A check for new lines only
  // has to remember the size before the step and look from there.
  std::string Log() {
    std::ifstream in(folder / "vorlix_log.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The types of the datagrams the service carried to the id, in order.
  std::vector<uint32_t> TypesTo(CSteamID to) {
    std::vector<uint32_t> types;
    std::ifstream in(folder / "tap.txt");
    std::string from, target, hex;
    char id[17];
    // The tap names users by 16 lower-case hex digits padded with zeros, so the id is written the
    // same way for comparison; the 17th char is the terminator.
    snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(to));
    while (in >> from >> target >> hex) {
      std::vector<uint8_t> bytes;
      // Passes over datagrams to other users, text that does not parse as hex bytes, and datagrams
      // too short to hold the four bytes of a type.
      if (target != id || !ParseHexBytes(hex, bytes) || bytes.size() < 4) continue;
      types.push_back(StoreGetU32(bytes.data()));
    }
    return types;
  }
  // Takes at most room bytes from the player at the zero-based position and cuts the result to
  // what was delivered, so an empty string means nothing was waiting.
  std::string Read(Vorlix__SteamClient& client, int from, uint32_t room = 256) {
    std::vector<uint8_t> bytes(room);
    const uint32_t got = client.readFromPlayer(from, bytes.data(), room);
    return std::string(bytes.begin(), bytes.begin() + got);
  }

  VirtualClock clock;
  fs::path folder;
  StoreService service;
  // Must be joined before the fixture is destroyed, since destroying a joinable std::thread ends
  // the program.
  std::thread serving;
  std::vector<std::unique_ptr<LoopbackStorePlatform>> platforms;
  // Declared after platforms, so even without TearDown the clients would be destroyed first.
  std::vector<ClientPtr> clients;
};

// Pins the wire format: the type number stands in the first four bytes, and the size is the same
// whatever the input where the fields are fixed. A 4-byte ticket still gives 1040 bytes and a
// 300-character name still gives 141, while an update grows with its payload: 24 bytes of header
// plus 3 make 27.
TEST(StoreMessages, EveryMessageHasItsSize) {
  const uint8_t ticket[4] = {1, 2, 3, 4};
  const struct {
    uint32_t type;
    std::vector<uint8_t> message;
    size_t size;
  } cases[] = {
      {501, StoreMsgTypeOnly(k_EMsgClientConnect), 4},
      {502, StoreMsgAuth(ticket, 4), 1040},
      {503, StoreMsgUpdate(-1, StoreId(STORE_ACCOUNT_INDIVIDUAL, 3), ticket, 3), 27},
      {504, StoreMsgTypeOnly(k_EMsgClientLeaving), 4},
      {505, StoreMsgTypeOnly(k_EMsgClientPing), 4},
      {1, StoreMsgServerInfo(StoreId(STORE_ACCOUNT_GAME_SERVER, 1), false, std::string(300, 'n').c_str()),
       141},
      {2, StoreMsgTypeOnly(k_EMsgServerRefused), 4},
      {3, StoreMsgAccepted(5), 8},
      {5, StoreMsgExiting(true), 5},
      {6, StoreMsgTypeOnly(k_EMsgServerPingReply), 4},
      {7, StoreMsgStatus(k_EClientJoined, 1, 2, 3), 28},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.message.size(), c.size) << c.type;
    EXPECT_EQ(StoreGetU32(c.message.data()), c.type);
  }
  // A server name longer than its field ends inside it.
  EXPECT_EQ(cases[5].message.back(), 0);
  // Fixes the header offsets of an update: payload length at 4, target position at 12, the
  // sender's 64-bit id at 16, and so the payload from 24. The target -1, meaning everyone, travels
  // as 0xFFFFFFFF.
  const auto update = StoreMsgUpdate(-1, 0x0010000000000007ull, ticket, 3);
  EXPECT_EQ(StoreGetU32(update.data() + 4), 3u);
  EXPECT_EQ(StoreGetU32(update.data() + 12), 0xFFFFFFFFu);
  EXPECT_EQ(StoreGetU64(update.data() + 16), 0x0010000000000007ull);
}

TEST(StoreDigest, KnownDigests) {
  // A null pointer with length zero is valid input and gives the digest of the empty message.
  EXPECT_EQ(StoreSha256Hex(nullptr, 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  const std::string abc = "abc";
  EXPECT_EQ(StoreSha256Hex(reinterpret_cast<const uint8_t*>(abc.data()), abc.size()),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes do not fit one 64-byte block together with the padding: 56 + 1 marker byte + 8
  // length bytes make 65. The digest therefore has to run over into a second block.
  const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  EXPECT_EQ(StoreSha256Hex(reinterpret_cast<const uint8_t*>(two.data()), two.size()),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST_F(StoreTest, TheHostTakesPositionZeroAndANewcomerHearsOfEveryoneBeforeItsAcceptance) {
  Vorlix__SteamClient& host = Host();
  EXPECT_EQ(host.ownPosition(), 0u);
  Vorlix__SteamClient& brin = Guest("Brin");
  EXPECT_EQ(brin.ownPosition(), 1u);
  Vorlix__SteamClient& cael = Guest("Cael");
  EXPECT_EQ(cael.ownPosition(), 2u);
  // Info, then a joined notice for each present player (the newcomer too), then the acceptance, then pings.
  const auto toCael = TypesTo(cael.ownId());
  // Guards the begin() + 5 below, which would run past the end of a shorter list.
  ASSERT_GE(toCael.size(), 5u);
  EXPECT_THAT(std::vector<uint32_t>(toCael.begin(), toCael.begin() + 5), ElementsAre(1, 7, 7, 7, 3));
  // Cael's acceptance says nothing about what the others have received; their joined notices may
  // still be on the way, so the ids are compared only after both know position 2.
  ASSERT_TRUE(Until([&] { return host.isPlayerValid(2) && brin.isPlayerValid(2); }));
  for (Vorlix__SteamClient* client : {&host, &brin, &cael})
    for (int p = 0; p < 3; ++p) EXPECT_EQ(client->getPlayerStoreId(p + 1), clients[p]->ownId());
  // Three players are seated but the count is 2: the host's own client at position 0 is left out.
  EXPECT_EQ(host.server()->playerCount(), 2u);
  EXPECT_EQ(host.server()->serverName(), "Riverlands");
  EXPECT_THAT(host.server()->gameTags(), HasSubstr("SteamNewGame\xFA" + std::to_string(host.ownId())));
  EXPECT_EQ(service.Details(ServerId())["name"], "Riverlands");
  EXPECT_EQ(static_cast<LoopbackStorePlatform&>(*platforms.front()).RichPresence("status"), "Hosting...");
  // The ticket never shows in the tap.
  std::ifstream tap(folder / "tap.txt");
  std::stringstream text;
  text << tap.rdbuf();
  // The tap writes a byte as two characters, hence two stars for each byte. The run covers the
  // full room of the ticket field, not just the length the ticket fills.
  EXPECT_THAT(text.str(), HasSubstr(std::string(2 * STORE_TICKET_ROOM, '*')));
}

TEST_F(StoreTest, BytesGoPeerToPeerAndAReadTakesOneChunkAtMost) {
  Vorlix__SteamClient& host = Host();
  Vorlix__SteamClient& brin = Guest("Brin");
  // A send to a position the host does not yet know would be refused, as the send to player 5 is
  // further down.
  ASSERT_TRUE(Until([&] { return host.isPlayerValid(1); }));
  ASSERT_TRUE(host.sendToPlayer(1, "first", 5));
  ASSERT_TRUE(host.sendToPlayer(-1, "second", 6));
  // playerHasData counts waiting chunks, not bytes: two sends give 2, although 11 bytes are
  // waiting.
  ASSERT_TRUE(Until([&] { return brin.playerHasData(0) == 2; }));
  EXPECT_EQ(Read(brin, 0, 3), "fir");
  // The rest of a partly read chunk comes alone. With room for 100 the read still returns just
  // "st", and "second" waits for the next call.
  EXPECT_EQ(Read(brin, 0, 100), "st");
  EXPECT_EQ(Read(brin, 0, 100), "second");
  EXPECT_EQ(Read(brin, 0, 100), "");
  ASSERT_TRUE(brin.sendToPlayer(0, "back", 4));
  ASSERT_TRUE(Until([&] { return host.playerHasData(1) == 1; }));
  EXPECT_EQ(Read(host, 1), "back");
  // Sends nobody can take.
  EXPECT_FALSE(brin.sendToPlayer(1, "me", 2));
  EXPECT_THAT(Log(), HasSubstr("[STEAM_CLIENT] Tryed to send ClientLocalUpdate to myself.\n"));
  EXPECT_FALSE(brin.sendToPlayer(5, "nobody", 6));
  EXPECT_THAT(Log(), HasSubstr("[STEAM_CLIENT] Tryed to send ClientLocalUpdate to invalid player #5.\n"));
}

TEST_F(StoreTest, AnUpdateToEveryoneThroughTheServerReachesEveryOtherPlayerOnly) {
  Vorlix__SteamClient& host = Host();
  Vorlix__SteamClient& brin = Guest("Brin");
  Vorlix__SteamClient& cael = Guest("Cael");
  // The update is built by hand and sent to the server, because sendToPlayer would carry it peer
  // to peer. Target -1 makes the server pass it on.
  const auto update = StoreMsgUpdate(-1, brin.ownId(), reinterpret_cast<const uint8_t*>("all"), 3);
  ASSERT_TRUE(brin.sendToServer(update.data(), static_cast<uint32_t>(update.size())));
  const auto relayed = [&](CSteamID to) {
    const auto types = TypesTo(to);
    return std::count(types.begin(), types.end(), static_cast<uint32_t>(k_EMsgClientLocalUpdate));
  };
  ASSERT_TRUE(Until([&] { return relayed(host.ownId()) == 1 && relayed(cael.ownId()) == 1; }));
  // The zero means something only after the wait above; before any copy was relayed it would hold
  // trivially.
  EXPECT_EQ(relayed(brin.ownId()), 0);
  EXPECT_THAT(Log(), HasSubstr("[STEAM_SERVER] Sending ClientLocalUpdate to player #2\n"));
}

TEST_F(StoreTest, APlayerSilentForExactlySixtySecondsStaysAndOneMillisecondMoreRemovesIt) {
  Vorlix__SteamClient& host = Host();
  Vorlix__SteamClient& brin = Guest("Brin");
  // Both pings answered: the server has read everything the guest sent at this time.
  ASSERT_TRUE(Until([&] {
    const std::string log = Log();
    const size_t first = log.find("Round-trip ping time");
    return host.isPlayerValid(1) && first != std::string::npos &&
           log.find("Round-trip ping time", first + 1) != std::string::npos;
  }));
  const uint32_t joined = clock.Now();
  // The limit is strict: a silence of exactly the timeout keeps the seat. Only the host is updated
  // from here to the removal, so the guest can send nothing that would renew its time.
  clock.Set(joined + STEAM_SERVER_PLAYER_TIMEOUT_MS);
  host.update();
  EXPECT_TRUE(host.server()->slotInUse(1));
  EXPECT_EQ(host.server()->playerCount(), 1u);
  clock.Set(joined + STEAM_SERVER_PLAYER_TIMEOUT_MS + 1);
  host.update();
  EXPECT_FALSE(host.server()->slotInUse(1));
  EXPECT_TRUE(host.server()->slotInUse(0)) << "the host's own client is never timed out";
  EXPECT_THAT(Log(), HasSubstr("[STEAM_SERVER] Timing out player connection (#1).\n"));
  // The server frees the seat at once, but the host's client learns of it from a status message
  // that travels through the service, so this has to be waited for.
  ASSERT_TRUE(Until([&] { return !host.isPlayerValid(1); }));
  EXPECT_THAT(Log(), HasSubstr("[STEAM_CLIENT] Received a MsgPlayerStatusUpdate_t, Player(#1) left.\n"));
  (void)brin;
}

// A seated guest whose client is released says it is leaving: the server frees its seat and the others
// hear of it at once, long before the silence would time it out.
TEST_F(StoreTest, ASeatedGuestReleasedTellsTheServerItIsLeaving) {
  Vorlix__SteamClient& host = Host();
  Vorlix__SteamClient& brin = Guest("Brin");
  ASSERT_TRUE(Until([&] { return host.isPlayerValid(1); }));
  const CSteamID brinId = brin.ownId();
  // Counts leaving messages in the tap by sender, where TypesTo filters by target.
  const auto leavings = [&] {
    std::ifstream in(folder / "tap.txt");
    std::string from, target, hex;
    char id[17];
    snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(brinId));
    int count = 0;
    while (in >> from >> target >> hex) {
      // Eight hex digits are the four bytes of the type. The text "f8010000" becomes the bytes f8
      // 01 00 00, read low byte first as 0x1F8, which is 504, the leaving type.
      if (from != id || hex.size() < 8) continue;
      uint8_t type[4];
      for (int i = 0; i < 4; ++i)
        type[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
      if (StoreGetU32(type) == k_EMsgClientLeaving) ++count;
    }
    return count;
  };
  EXPECT_EQ(leavings(), 0);
  // Resetting the slot calls release() through ClientRelease. The guest's platform stays alive in
  // platforms, and Until skips the empty slot.
  clients[1].reset();
  ASSERT_TRUE(Until([&] { return !host.isPlayerValid(1); }));
  EXPECT_EQ(leavings(), 1) << "one leaving message from the released guest";
  EXPECT_FALSE(host.server()->slotInUse(1));
  EXPECT_THAT(Log(), HasSubstr("[STEAM_CLIENT] Telling server that I'm leaving.\n"));
  EXPECT_THAT(Log(), Not(HasSubstr("Timing out player connection")));
}

TEST_F(StoreTest, AfterTheServerExitsSendsGoOnOnlyWhenTheGameGoesOn) {
  for (const bool goesOn : {true, false}) {
    SCOPED_TRACE(goesOn);
    // Clearing both lists also makes this round's host the front platform again, which ServerId
    // and Guest rely on.
    clients.clear();
    platforms.clear();
    // Fresh names each round: the service may not yet have seen the last round's users leave.
    Vorlix__SteamClient& host = Host(goesOn ? "Aldra" : "Ysolde");
    Vorlix__SteamClient& brin = Guest(goesOn ? "Brin" : "Wren");
    ASSERT_TRUE(Until([&] { return host.isPlayerValid(1); }));
    if (goesOn) {
      // Only the server goes; the host's client lives on, so the two players can keep talking
      // directly.
      host.stopServer();
    } else {
      // The host's copy goes away with its server: the exit says the game does not go on.
      clients.front().reset();
    }
    const uint32_t expected = goesOn ? STEAM_CLIENT_PEER_TO_PEER : STEAM_CLIENT_SERVER_LOST;
    ASSERT_TRUE(Until([&] { return brin.state() == expected; })) << brin.state();
    EXPECT_EQ(brin.sendToPlayer(0, "on", 2), goesOn);
    if (goesOn) {
      EXPECT_EQ(host.state(), STEAM_CLIENT_PEER_TO_PEER);
      ASSERT_TRUE(Until([&] { return host.playerHasData(1) == 1; }));
      EXPECT_EQ(Read(host, 1), "on");
      EXPECT_TRUE(host.sendToPlayer(1, "yes", 3));
    } else {
      EXPECT_THAT(Log(), HasSubstr("[STEAM_CLIENT] Can't send data, yet.\n"));
    }
  }
}

TEST_F(StoreTest, AJoiningClientGivesUpAfterTenMinutesOfSilence) {
  // This user is logged on but runs no server and never reads, so the join request gets no answer
  // at all.
  LoopbackStorePlatform& silent = Platform("Dara");
  Vorlix__SteamClient& brin = Client("Brin");
  ASSERT_TRUE(brin.connectToServer(silent.GetSteamID()));
  const uint32_t start = clock.Now();
  // As with the server's limit, exactly this much silence is still allowed and one millisecond
  // more ends the attempt.
  clock.Set(start + STEAM_CLIENT_SILENCE_MS);
  brin.update();
  EXPECT_EQ(brin.state(), STEAM_CLIENT_CONNECTING);
  clock.Set(start + STEAM_CLIENT_SILENCE_MS + 1);
  brin.update();
  EXPECT_EQ(brin.state(), STEAM_CLIENT_DISCONNECTED);
  EXPECT_THAT(Log(), HasSubstr("[STEAM_CLIENT] Timed out while connecting to game server.\n"));
}

TEST_F(StoreTest, AFullGameAndABadTicketAreRefused) {
  Vorlix__SteamClient& host = Host();
  // A raw player that shows the ticket given (or a real one) and waits for the answer's type.
  const auto join = [&](const std::string& name, bool goodTicket) -> uint32_t {
    // A bare platform without a client, so the test decides itself which messages are sent and in
    // which order: the connect request first, then the ticket.
    LoopbackStorePlatform& raw = Platform(name);
    const auto connect = StoreMsgTypeOnly(k_EMsgClientConnect);
    raw.SendP2PPacket(STORE_NET_USER, ServerId(), connect.data(), 4, true);
    uint8_t ticket[STORE_TICKET_ROOM] = {};
    uint32_t length = STORE_TICKET_SIZE;
    // With a good ticket the platform fills the buffer and sets the real length. Otherwise the
    // buffer goes out under the usual length without a ticket having been issued.
    if (goodTicket) raw.GetAuthSessionTicket(ticket, sizeof ticket, &length);
    const auto auth = StoreMsgAuth(ticket, length);
    raw.SendP2PPacket(STORE_NET_USER, ServerId(), auth.data(), static_cast<uint32_t>(auth.size()), true);
    uint32_t answer = 0;
    // Until is needed for more than waiting: it updates the host's client, which runs the server
    // that has to answer.
    Until([&] {
      uint32_t size = 0;
      // Reads everything queued, since server info and joined notices come before the answer. A
      // datagram shorter than a type counts as type 0 and is passed over.
      while (raw.IsP2PPacketAvailable(STORE_NET_USER, &size)) {
        std::vector<uint8_t> bytes(size);
        CSteamID from = 0;
        raw.ReadP2PPacket(STORE_NET_USER, bytes.data(), size, &size, &from);
        const uint32_t type = size >= 4 ? StoreGetU32(bytes.data()) : 0;
        if (type == k_EMsgServerAccepted || type == k_EMsgServerRefused) answer = type;
      }
      return answer != 0;
    });
    return answer;
  };
  EXPECT_EQ(join("Forged", false), static_cast<uint32_t>(k_EMsgServerRefused));
  EXPECT_THAT(Log(), HasSubstr("[STEAM_SERVER] Auth failed for pending client #0.\n"));
  // The host and these seven fill all eight seats; the refused "Forged" took none. The raw players
  // never ping, but the test does not move the clock, so none of them times out.
  for (const char* name : {"P1", "P2", "P3", "P4", "P5", "P6", "P7"})
    EXPECT_EQ(join(name, true), static_cast<uint32_t>(k_EMsgServerAccepted)) << name;
  EXPECT_EQ(join("Eighth", true), static_cast<uint32_t>(k_EMsgServerRefused));
  (void)host;
}

TEST_F(StoreTest, InjectedDatagramsAreLoggedAndDroppedAndTheSessionGoesOn) {
  Vorlix__SteamClient& host = Host();
  Vorlix__SteamClient& brin = Guest("Brin");
  // Logged on to the service but never joined to the game, so its datagrams come from a user the
  // host does not know.
  Platform("Stranger");
  ASSERT_TRUE(Until([&] { return host.isPlayerValid(1); }));
  const CSteamID brinId = brin.ownId();
  const uint8_t payload[4] = {'b', 'a', 'd', '!'};
  auto oversize = StoreMsgUpdate(0, brinId, payload, 4);
  // Offset 4 is the payload length: the message now claims 5 bytes but carries 4.
  StorePutU32(oversize.data() + 4, 5);
  std::vector<uint8_t> peerTicket(STORE_MSG_PEER_TICKET_SIZE, 0);
  StorePutU32(peerTicket.data(), k_EMsgPeerTicket);
  // Each case is a datagram for the host, the user it appears to come from and the start of the
  // expected log line. The truncated one begins F7 01 00 00, which is 503, an update, and then
  // breaks off inside the length field.
  const struct {
    const char* what;
    const char* from;
    std::vector<uint8_t> datagram;
    const char* logged;  // null: dropped without a word
  } cases[] = {
      {"truncated", "Brin", {0xF7, 0x01, 0, 0, 4, 0}, "[STEAM_CLIENT] Bad client update msg from "},
      {"forged sender", "Brin", StoreMsgUpdate(0, host.ownId(), payload, 4),
       "[STEAM_CLIENT] Dropped a ClientLocalUpdate speaking for another player from "},
      {"oversize length", "Brin", oversize,
       "[STEAM_CLIENT] Dropped a ClientLocalUpdate longer than its datagram from "},
      {"status from a peer", "Brin", StoreMsgStatus(k_EClientLeft, host.ownId(), ServerId(), 0),
       "[STEAM_CLIENT] Dropped a MsgPlayerStatusUpdate_t from a player, not the server, from "},
      {"unknown type", "Brin", StoreMsgTypeOnly(999),
       "[STEAM_CLIENT] Received unknown message on our listen socket from "},
      {"stranger", "Stranger", StoreMsgUpdate(0, service.UserId("Stranger"), payload, 4), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The log keeps the earlier cases' lines, so only what is added after this point is compared.
    const size_t before = Log().size();
    ASSERT_TRUE(service.Inject("Aldra", service.UserId(c.from), c.datagram));
    // A real update after it: once that arrives, the injected one was handled.
    ASSERT_TRUE(brin.sendToPlayer(0, "ok", 2));
    ASSERT_TRUE(Until([&] { return host.playerHasData(1) == 1; }));
    EXPECT_EQ(Read(host, 1), "ok");
    const std::string added = Log().substr(before);
    if (c.logged) {
      // The line names the sender by its store id.
      char sender[17];
      snprintf(sender, sizeof sender, "%016llx", static_cast<unsigned long long>(brinId));
      EXPECT_THAT(added, HasSubstr(c.logged + std::string(sender) + ".\n"));
    } else {
      EXPECT_THAT(added, Not(HasSubstr("Dropped")));
      EXPECT_THAT(added, Not(HasSubstr("Bad client")));
    }
    EXPECT_TRUE(host.isPlayerValid(1));
  }
  // The inject file: a line appended while the service runs, the host's id written by name.
  size_t before = 0;
  {
    before = Log().size();
    std::ofstream inject(folder / "inject.txt", std::ios::app);
    // The words are target, sender and then the datagram's hex: type 503, length 4, two zero
    // fields, the sender id and the payload "bad!". The id inside names Aldra while the datagram
    // comes from Brin, so it is dropped as speaking for another player.
    inject << "Aldra Brin f7010000 04000000 00000000 00000000 {id:Aldra} 62616421\n";
  }
  ASSERT_TRUE(Until([&] { return Log().find("speaking for another player", before) != std::string::npos; }));
  // Eight peer tickets are taken; the ninth is an unknown message.
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(service.Inject("Aldra", brinId, peerTicket));
  ASSERT_TRUE(brin.sendToPlayer(0, "ok", 2));
  ASSERT_TRUE(Until([&] { return host.playerHasData(1) == 1; }));
  EXPECT_EQ(host.queuedPeerTickets(), 8);
  const std::string log = Log();
  // Each search starts one past the last hit, so no line is counted twice.
  size_t queued = 0;
  for (size_t at = 0;
       (at = log.find("[STEAM_P2P_AUTH] HandleMessage queueing message.", at)) != std::string::npos; ++at)
    ++queued;
  EXPECT_EQ(queued, 8u);
  EXPECT_THAT(log, HasSubstr("[STEAM_CLIENT] Received unknown message on our listen socket from "));
}

TEST_F(StoreTest, AHostWhoseServerCannotStartStopsInTheDisconnectedState) {
  NoStorePlatform none;
  // Held apart from the clients list because its platform is local to this test: declared after
  // it, the client is released first, whereas the list would keep it until TearDown.
  ClientPtr host(vorlix_newSteamClient(none));
  auto* configuration = new __ServerConf(0, "Marsh", "reed");
  host->setHosting(configuration);
  configuration->release();
  host->update();
  EXPECT_EQ(host->state(), STEAM_CLIENT_DISCONNECTED);
  EXPECT_EQ(host->server(), nullptr);
  EXPECT_THAT(Log(), HasSubstr("[STEAM_SERVER] Failed to initialize server.\n"));
}

TEST_F(StoreTest, TwoSessionsFormAndExchangeMessagesThroughTheStore) {
  // The sessions share process-wide state, so it is cleared before the test and again after both
  // sessions are gone.
  skNetPlay::ResetForTests();
  Vorlix__SteamClient& host = Host();
  Vorlix__SteamClient& brin = Guest("Brin");
  ASSERT_TRUE(Until([&] { return host.isPlayerValid(1); }));
  StorePeerTransport hostSide(&host), brinSide(&brin);
  {
    // The inner block ends the sessions before the transports they point to, and before the final
    // reset.
    skNetPlay hostSession, brinSession;
    hostSession.SetTransport(&hostSide);
    brinSession.SetTransport(&brinSide);
    ASSERT_EQ(hostSession.CreateTCP(), 0);
    ASSERT_EQ(brinSession.CreateTCP(), 0);
    ASSERT_EQ(hostSession.ConnectAsHost("Aldra", "oak"), 0);
    ASSERT_EQ(brinSession.ConnectAsClient("Brin", "oak"), 0);
    // Each pass moves the clock by 30 ms and lets every session work, so their timed steps come
    // due. A wait that used all 3000 passes would cover 90000 ms of virtual time.
    const auto run = [&](const std::function<bool()>& done) {
      return Until([&] {
        clock.Advance(30);
        skLinx::ProcessAll();
        return done();
      });
    };
    // Session ids count from 1 while store positions count from 0: Brin is 2 here and position 1
    // in the store, and messages to the host go to id 1.
    ASSERT_TRUE(run([&] { return brinSession.OwnId() == 2 && hostSession.PlayerCount() == 2; }));
    ASSERT_TRUE(hostSession.SendMsg({'r', 'i', 'v', 'e', 'r'}, 2));
    ASSERT_TRUE(brinSession.SendMsg({'r', 'e', 'e', 'd'}, 1));
    ASSERT_TRUE(run([&] { return brinSession.WaitingLength() == 5 && hostSession.WaitingLength() == 4; }));
    uint8_t bytes[8];
    uint32_t source = 0;
    ASSERT_EQ(hostSession.RecieveMessage(&source, bytes, 4), 0);
    EXPECT_EQ(source, 2u);
    EXPECT_EQ(std::string(bytes, bytes + 4), "reed");
    // The freeze stops the server; the session goes on peer to peer.
    hostSession.Freeze();
    ASSERT_TRUE(run([&] { return hostSession.State() == 2; }));
    // Freezing the session takes the server down as well; the messages after this go directly
    // between the two clients.
    EXPECT_EQ(host.server(), nullptr);
    ASSERT_TRUE(run([&] { return brin.state() == STEAM_CLIENT_PEER_TO_PEER; }));
    ASSERT_TRUE(brinSession.SendMsg({'g', 'o'}, 1));
    ASSERT_TRUE(run([&] { return hostSession.WaitingLength() == 2; }));
  }
  skNetPlay::ResetForTests();
}

// The pump and the wrapper over the process's platform (none here: the client exists, nothing is sent).
class StorePumpTest : public testing::Test {
 protected:
  void SetUp() override {
    // The client, the server and the platform are process-wide, so whatever an earlier test left
    // is dropped before the new start.
    vorlix_steamResetForTests();
    vorlix_setSleepFunction(Sleep);
    gSleeps = 0;
    gOnSleep = nullptr;
    vorlix_steamInit(0, nullptr);
  }
  void TearDown() override {
    // The hook is cleared first, so a sleep during the reset cannot run a lambda of the finished
    // test.
    gOnSleep = nullptr;
    vorlix_steamResetForTests();
    vorlix_setSleepFunction(nullptr);
  }
};

TEST_F(StorePumpTest, ANewClientWaitsForThePumpToReleaseTheOldOneAndStartsAfresh) {
  vorlix_createClient();
  Vorlix__SteamClient* first = g_pClient;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(PeerTransportForProcess(), StoreTransportForProcess()) << "the program's sessions use the store";
  auto* configuration = new __ServerConf(1, "Dunes", nullptr);
  first->setHosting(configuration);
  configuration->release();
  vorlix_steamUpdate();
  EXPECT_EQ(first->state(), STEAM_CLIENT_DISCONNECTED) << "no store: the server cannot start";
  // Asks the pump to release the client; nothing happens until the pump's next pass. From that
  // pass on the pointer kept in first must not be used.
  g_bDestroyClient = 1;
  // The timer thread's pump comes during the wait, on its fifth sleep.
  gOnSleep = [] {
    // Sleeps 1 to 4 pass without effect. On the fifth the pump runs inside the wait and releases
    // the old client, which lets vorlix_createClient go on.
    if (gSleeps == 5) vorlix_steamUpdate();
  };
  vorlix_createClient();
  EXPECT_GE(gSleeps, 5);
  ASSERT_NE(g_pClient, nullptr);
  EXPECT_EQ(vorlix_currentClient(), g_pClient);
  // A second client is a fresh one.
  EXPECT_EQ(g_pClient->state(), STEAM_CLIENT_INITIALISED);
  EXPECT_FALSE(g_pClient->hosting());
  EXPECT_EQ(g_pClient->configuration(), nullptr);
  // -1 means no new player is waiting, so nothing of the old client's session shows through.
  EXPECT_EQ(vorlix_takeNewPlayer(), -1);
  EXPECT_EQ(g_bDestroyClient, 0);
}

TEST_F(StorePumpTest, WithThePumpStoppedTheShutdownReleasesTheClient) {
  vorlix_createClient();
  ASSERT_NE(g_pClient, nullptr);
  vorlix_stopSteamPump();
  g_bDestroyClient = 1;
  vorlix_steamUpdate();
  EXPECT_NE(g_pClient, nullptr) << "a stopped pump releases nothing";
  // The shutdown does not depend on the pump: it releases the client itself, even with the request
  // still pending.
  vorlix_steamShutdown();
  EXPECT_EQ(g_pClient, nullptr);
  EXPECT_EQ(vorlix_currentClient(), nullptr) << "the client was destroyed";
  EXPECT_FALSE(vorlix_steamRunning());
}

// The program's start-up takes the loopback store from its environment; the pump then runs the client and
// the sessions use the store as their transport.
TEST_F(StoreTest, TheProgramTakesTheLoopbackStoreFromItsEnvironment) {
  vorlix_steamResetForTests();
  const std::string address = "127.0.0.1:" + std::to_string(service.Port());
  // The variables must be set before vorlix_steamInit, which picks the platform from them.
  setenv("ARDENT_STORE", address.c_str(), 1);
  setenv("ARDENT_STORE_USER", "Aldra", 1);
  vorlix_steamInit(0, nullptr);
  EXPECT_TRUE(StorePlatformForProcess().BLoggedOn());
  vorlix_createClient();
  ASSERT_NE(g_pClient, nullptr);
  EXPECT_EQ(g_pClient->ownId(), service.UserId("Aldra"));
  auto* configuration = new __ServerConf(1, "Highlands", nullptr);
  g_pClient->setHosting(configuration);
  configuration->release();
  // Until would not help here: the client belongs to the process and is not in the fixture's list,
  // so the pump itself is run until the server exists and the client is connected.
  for (int i = 0; i < 3000 && !(g_pServer && vorlix_isConnected()); ++i) {
    vorlix_steamUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(g_pServer, nullptr);
  EXPECT_TRUE(vorlix_isConnected());
  EXPECT_EQ(PeerTransportForProcess()->OwnPosition(), 0);
  EXPECT_EQ(vorlix_getPlayerStoreId(1), service.UserId("Aldra"));
  // Done while the service still runs, before TearDown stops it.
  vorlix_steamShutdown();
  EXPECT_EQ(g_pClient, nullptr);
  vorlix_steamResetForTests();
  // Only the loopback address is taken.
  setenv("ARDENT_STORE", "10.1.2.3:4000", 1);
  vorlix_steamInit(0, nullptr);
  EXPECT_FALSE(StorePlatformForProcess().BLoggedOn());
  EXPECT_THAT(Log(), HasSubstr("The store service must be on 127.0.0.1:PORT"));
  vorlix_steamResetForTests();
  // The environment outlives the test, and later tests in this process expect to start without a
  // store.
  unsetenv("ARDENT_STORE");
  unsetenv("ARDENT_STORE_USER");
}

TEST_F(StoreTest, AHostedGameIsListedAndAFriendsJoinRequestCarriesItsInvitation) {
  Vorlix__SteamClient& host = Client("Aldra");
  // The literal is split because a hex escape takes every hex digit that follows: written
  // together, the A of Aldra would become part of the escape.
  auto* configuration = new __ServerConf(0, "Duel\xFA" "Aldra", "oak");
  host.setHosting(configuration);
  configuration->release();
  // Being accepted and being listed are separate events, so both are awaited before the listing is
  // examined.
  ASSERT_TRUE(Until([&] { return host.state() == STEAM_CLIENT_ACCEPTED && !service.Details(ServerId()).empty(); }));
  auto& hostStore = static_cast<LoopbackStorePlatform&>(*platforms.front());
  Invitation invitation;
  ASSERT_TRUE(vorlix_decodeInvitation(hostStore.RichPresence("connect").c_str(), invitation));
  EXPECT_EQ(invitation.serverId, ServerId());
  // The invitation carries only the part of the server name before the \xFA separator: "Duel" from
  // "Duel", separator, "Aldra".
  EXPECT_STREQ(invitation.gameName, "Duel");
  EXPECT_STREQ(invitation.password, "oak");
  EXPECT_EQ(invitation.newGame, 0);

  // Brin's browser finds the loaded game on every list; the friends list answers first and keeps it.
  LoopbackStorePlatform& brinStore = Platform("Brin");
  Vorlix__SteamServersBrowser browser;
  browser.refresh(brinStore, "", false);
  // Brin has a platform but no client here, so Until would not run its callbacks and the lists
  // would never arrive.
  for (int i = 0; i < 3000 && !browser.refreshed(); ++i) {
    brinStore.RunCallbacks();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(browser.refreshed());
  ASSERT_EQ(browser.count(), 1u);
  SteamServerEntry entry;
  browser.getEntry(0, &entry);
  EXPECT_EQ(entry.serverId, ServerId());
  EXPECT_EQ(entry.source, 2u);
  EXPECT_STREQ(entry.serverName, "Duel\xFA" "Aldra");
  // The listing shows only that a password is needed; the word itself, "oak", is not in it.
  EXPECT_STREQ(entry.password, "PassProtected");
  EXPECT_EQ(entry.players, 1u);
  browser.unlock();
  // The service's text names the server by the low 32 bits of its id and prints the \xFA separator
  // as a bar.
  EXPECT_THAT(StoreServiceQuery(service.Port(), STORE_QUERY_SERVERS, "Brin", ""),
              HasSubstr("friends server=" + std::to_string(ServerId() & 0xFFFFFFFFu) + " name=Duel|Aldra players=1/8"));
  EXPECT_THAT(StoreServiceQuery(service.Port(), STORE_QUERY_SERVERS, "Aldra", ""), Not(HasSubstr("friends ")))
      << "a host is not its own friend";

  // The join request reaches Brin's listener through the platform's callbacks.
  auto& listener = Vorlix__SteamListener__GameJoinRequested::instance();
  listener.attach(&brinStore);
  listener.arm();
  // The invitation goes from the first user to the second. The other way round it fails, because
  // Brin hosts no game to invite to.
  EXPECT_THAT(StoreServiceQuery(service.Port(), STORE_QUERY_INVITE, "Aldra", "Brin"), HasSubstr("Brin joins"));
  EXPECT_THAT(StoreServiceQuery(service.Port(), STORE_QUERY_INVITE, "Brin", "Aldra"), HasSubstr("hosts no game"));
  for (int i = 0; i < 3000 && !vorlix_hasJoinRequest(); ++i) {
    brinStore.RunCallbacks();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(vorlix_hasJoinRequest());
  EXPECT_EQ(listener.invitation().serverId, ServerId());
  EXPECT_EQ(vorlix_getJoinRequestPassword(), "oak");
  listener.reset();
}

TEST_F(StoreTest, AchievementsAndCountersAreKeptByTheServiceAcrossLogons) {
  ResetAchievementsForTests();
  {
    LoopbackStorePlatform& store = Platform("Aldra");
    SteamAchievements achievements(store);
    vorlix_scenario_finished(1, false, "Amberfield");
    unlock_achievement(12);
    // The record turns to achieved only after an exchange with the service, so each pass both
    // delivers callbacks and offers the stats for storing.
    for (int i = 0; i < 3000 && !AchievementRecord(12).achieved; ++i) {
      store.RunCallbacks();
      achievements.storeStats();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(AchievementRecord(12).achieved);
    // Asks the service itself, so the logoff below comes only after the achievement is kept there.
    for (int i = 0; i < 3000 && StoreServiceQuery(service.Port(), STORE_QUERY_STATS, "Aldra", "").find("USE_CHEAT") ==
                                    std::string::npos;
         ++i)
      store.RunCallbacks();
    store.Shutdown();
  }
  EXPECT_EQ(StoreServiceQuery(service.Port(), STORE_QUERY_STATS, "Aldra", ""), "win_normal=1\nachievement=USE_CHEAT\n");
  // A fresh run learns both from the service.
  ResetAchievementsForTests();
  // A second logon under the same name, after the first was shut down. With the local records
  // reset, whatever is found below came from the service.
  LoopbackStorePlatform store(service.Port(), "Aldra", "");
  ASSERT_TRUE(store.Init());
  SteamAchievements achievements(store);
  for (int i = 0; i < 3000 && !achievements.statsReceived(); ++i) {
    achievements.storeStats();
    store.RunCallbacks();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(IsAchievementUnlocked(12));
  // The one win reported in the first run is back both as progress and as the stored counter.
  EXPECT_EQ(AchievementProgress(8), 1u);
  EXPECT_EQ(achievements.counter(0), 1);
  ResetAchievementsForTests();
}

}  // namespace
