// Invitations and code pages, the server browser and the achievements, each against a platform of the
// test's own that records what it was asked and answers as the test says.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/logtap.h"
#include "base/port_config.h"
#include "base/random.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamAchievements.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamInvitation.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamServersBrowser.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "net/Vorlix_SteamMultiplayer/storeplatform.h"
#include "support/virtual_clock.h"

namespace {

// Exercises invitation texts, join requests, code pages, the server browser and achievements
// through their public calls, with FakeStore holding all platform state in memory. A list request
// is merely recorded; the test later answers it by calling the stored response object, which in
// turn may read details back by handle. The join listener, the configured language, the process's
// platform and the achievement records outlive a single test, so the fixtures reset them around
// each one. Browser tests must follow the order refresh, answers, read, unlock, because a list
// that has completed stays locked until unlocked.
constexpr uint32_t kApp = 4242;
const CSteamID kServer = StoreId(STORE_ACCOUNT_GAME_SERVER, 42);
const CSteamID kUser = StoreId(STORE_ACCOUNT_INDIVIDUAL, 7);

// A logged-on user with server lists and statistics held in memory.
class FakeStore : public NoStorePlatform {
 public:
  // Logging off changes three answers together: this one, the id, which becomes 0, and the name,
  // which becomes empty.
  bool BLoggedOn() override { return loggedOn; }
  CSteamID GetSteamID() override { return loggedOn ? kUser : 0; }
  std::string GetPersonaName() override { return loggedOn ? persona : ""; }
  uint32_t GetAppID() override { return kApp; }

  // Records the request and returns at once without calling the response, so a test decides when
  // and in what order the lists answer. The LAN list is exempt from the filter check; the other
  // kinds must carry exactly one filter.
  uint32_t RequestServerList(StoreServerList which, uint32_t app, const std::vector<StoreFilter>& filters,
                             StoreServerListResponse* response) override {
    EXPECT_EQ(app, kApp);
    if (which != STORE_LIST_LAN) {
      EXPECT_EQ(filters.size(), 1u);
      // EXPECT_EQ does not stop the function, so this guard keeps a missing filter from being
      // indexed after the size check has failed.
      if (!filters.empty()) {
        EXPECT_EQ(filters[0].key + "=" + filters[0].value, "gamedir=TEMRA");
      }
    }
    // Handles start at 1 and grow, so walking the ordered map visits requests in the order they
    // were made, and walking it backwards visits the newest first.
    const uint32_t handle = nextHandle++;
    requests[handle] = {which, response};
    return handle;
  }
  // Goes from the handle to the kind of list and then to the item, reading the list as it stands
  // at the moment of the call. A released handle or an index outside the list gives false and
  // leaves the output untouched.
  bool GetServerDetails(uint32_t request, int index, StoreServerItem* out) override {
    auto found = requests.find(request);
    if (found == requests.end()) return false;
    const auto& items = lists[found->second.which];
    if (index < 0 || index >= static_cast<int>(items.size())) return false;
    *out = items[static_cast<size_t>(index)];
    return true;
  }
  void ReleaseRequest(uint32_t request) override { requests.erase(request); }
  // Answers every open request in the order they were made, as the platform's pump would.
  void AnswerLists() {
    // A copy, because a response may call ReleaseRequest while being answered, and erasing from
    // the map being walked would break the loop.
    const auto open = requests;
    for (const auto& [handle, request] : open) {
      const auto& items = lists[request.which];
      for (size_t i = 0; i < items.size(); ++i)
        request.response->ServerResponded(handle, static_cast<int>(i));
      // The completion code depends on the content: 2 for a list without servers, 0 for one with
      // at least one. The browser has to count both as an answer.
      request.response->RefreshComplete(handle, items.empty() ? 2 : 0);
    }
  }

  bool HasUserStats() override { return true; }
  // The one call that the reachable flag affects. Reading and writing statistics still succeeds
  // while it is false, so a write made too early would show up in the maps.
  bool RequestCurrentStats() override { return reachable; }
  // Indexing the map creates a missing name with 0, so a counter that was never set reads as 0 and
  // the call still succeeds.
  bool GetStat(const char* name, int32_t* value) override {
    *value = stats[name];
    return true;
  }
  bool SetStat(const char* name, int32_t value) override {
    stats[name] = value;
    return true;
  }
  bool GetAchievement(const char* name, bool* achieved) override {
    *achieved = achievements.count(name) != 0;
    return true;
  }
  bool SetAchievement(const char* name) override {
    achievements.insert(name);
    // Counted apart from the set, which would hide a second unlock of the same name.
    ++unlockCalls[name];
    return true;
  }
  bool IndicateAchievementProgress(const char* name, uint32_t current, uint32_t maximum) override {
    // Kept as text such as "WIN_10_MAPS_HARD 3/10", so a whole sequence can be compared in one
    // expectation.
    progress.push_back(std::string(name) + " " + std::to_string(current) + "/" + std::to_string(maximum));
    return true;
  }
  bool StoreStats() override {
    ++stores;
    return true;
  }

  // The response pointer is borrowed from whoever made the request, which must outlive any answer
  // given through it.
  struct Request {
    StoreServerList which;
    StoreServerListResponse* response;
  };
  bool loggedOn = true;
  bool reachable = true;
  std::string persona = "Aldra";
  uint32_t nextHandle = 1;
  std::map<uint32_t, Request> requests;
  // Keyed by the kind of list. A kind that a test never fills is created empty on first lookup, so
  // it completes with no servers.
  std::map<int, std::vector<StoreServerItem>> lists;
  std::map<std::string, int32_t> stats;
  std::set<std::string> achievements;
  std::map<std::string, int> unlockCalls;
  std::vector<std::string> progress;
  int stores = 0;
};

// Every line the log took while the tap is installed.
struct LogLines {
  // The lambda captures nothing and finds its target through the static pointer, which is set
  // before the tap is installed. There is room for one live instance at a time: a second would
  // take over the lines, and its end would remove the tap for both.
  LogLines() {
    gLines = &lines;
    vorlix_logTap = [](const char* text) { gLines->push_back(text); };
  }
  ~LogLines() {
    // The tap goes first, so a line logged from here on cannot reach a null pointer.
    vorlix_logTap = nullptr;
    gLines = nullptr;
  }
  int Count(const std::string& text) const {
    int n = 0;
    // Adds 1 for each line containing the text, so two occurrences within one line count once.
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
  static std::vector<std::string>* gLines;
};
std::vector<std::string>* LogLines::gLines = nullptr;

// The invitation's bytes (after "+connect ").
std::vector<uint8_t> Decoded(const std::string& invitation) {
  // Skips the keyword without checking that it is there; the text must come from the encoder or
  // from Encode below.
  const std::string text = invitation.substr(strlen(INVITATION_KEYWORD));
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(vorlix_base64Decode(text.c_str(), text.size(), bytes));
  return bytes;
}

// The reverse of Decoded: wraps altered bytes as valid base64 again, so a rejected text fails
// because of its content and not its coding.
std::string Encode(std::vector<uint8_t> bytes) {
  return INVITATION_KEYWORD + vorlix_base64Encode(bytes.data(), bytes.size());
}

class InvitationTest : public testing::Test {
 protected:
  void SetUp() override {
    clock.Set(5000);
    Vorlix__SteamListener__GameJoinRequested::instance().reset();
  }
  void TearDown() override {
    Vorlix__SteamListener__GameJoinRequested::instance().reset();
    // Tests install stores that are locals of the test body and are gone by now, so the process
    // must not keep pointing at one.
    SetStorePlatformForProcess(nullptr);
    vorlix_config.language = 0;
  }
  VirtualClock clock;
};

TEST_F(InvitationTest, TheNameBeforeCharacter250AndNineteenCharactersOfThePasswordTravel) {
  // The name is written as two literals because a hex escape takes every hex digit that follows:
  // the A of Aldra would otherwise become part of the escape for character 250.
  const std::string text = vorlix_encodeInvitation(kServer, true,
                                                   "Duel\xFA"
                                                   "Aldra",
                                                   "0123456789012345678901234");
  ASSERT_LE(text.size(), 255u);
  Invitation got;
  ASSERT_TRUE(vorlix_decodeInvitation(text.c_str(), got));
  EXPECT_EQ(got.serverId, kServer);
  EXPECT_EQ(got.newGame, 1);
  EXPECT_STREQ(got.gameName, "Duel");
  // The password has 25 characters and the first 19 survive, which is the same limit the game name
  // meets below.
  EXPECT_STREQ(got.password, "0123456789012345678");
  // A loaded game, a name of 25 characters and no password.
  ASSERT_TRUE(vorlix_decodeInvitation(
      vorlix_encodeInvitation(kServer, false, "Amberfield and the Marsh", "").c_str(), got));
  EXPECT_EQ(got.newGame, 0);
  // The cut after 19 characters falls just behind a blank, and that blank is kept: the name is not
  // trimmed.
  EXPECT_STREQ(got.gameName, "Amberfield and the ");
  EXPECT_STREQ(got.password, "");
}

TEST_F(InvitationTest, ZeroBytesOfTheParametersTravelAsFFAndAreRestored) {
  const std::string text = vorlix_encodeInvitation(kServer, true, "Duel", "oak");
  const std::vector<uint8_t> bytes = Decoded(text);
  // The layout is one byte for the length of the id text, the id in decimal digits, one flag byte,
  // and then the parameters of the name as six numbers of four bytes.
  const size_t idLength = bytes[0];
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 1 + static_cast<long>(idLength)),
            std::to_string(kServer));
  EXPECT_EQ(bytes[1 + idLength], 2) << "a new game's flag + 1";
  // One length byte plus one flag byte plus the digits: an id of 17 digits puts the parameters at
  // byte 19.
  const size_t params = 2 + idLength;
  // Mode 1 is 01 00 00 00 on the wire as 01 FF FF FF; the length 4 likewise.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + params, bytes.begin() + params + 4),
            (std::vector<uint8_t>{1, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + params + 16, bytes.begin() + params + 20),
            (std::vector<uint8_t>{4, 0xFF, 0xFF, 0xFF}));
  // Six numbers of four bytes make 24. None of these bytes may be zero on the wire, whatever the
  // values are.
  for (size_t i = params; i < params + 24; ++i) EXPECT_NE(bytes[i], 0) << "byte " << i;
  Invitation got;
  ASSERT_TRUE(vorlix_decodeInvitation(text.c_str(), got));
  EXPECT_STREQ(got.gameName, "Duel");
  EXPECT_STREQ(got.password, "oak");
}

TEST_F(InvitationTest, ScramblingTwiceWithTheSameParametersGivesTheTextBack) {
  // The six numbers are, in order, mode, padding, start, end, length and interval, the same order
  // in which they travel in an invitation.
  struct Case {
    ScrambleParams params;
  };
  const Case cases[] = {
      {{1, 0, 0, 10, 19, 2}},   {{1, 100, 59, 69, 19, 10}},  {{1, 37, 12, 40, 5, 3}},
      {{2, 0, 0, 209, 19, 30}}, {{2, 100, 150, 199, 19, 2}}, {{1, 5, 3, 13, 0, 4}},
  };
  for (const Case& c : cases) {
    // Nineteen characters and the terminator fill the array exactly, so a length of 19 covers all
    // the text and leaves the terminator alone.
    uint8_t text[20] = "Riverlands of Dusk!";
    ASSERT_TRUE(vorlix_scrambleText(text, c.params));
    // The last case has length 0, where comparing no bytes reports equality, so the check for a
    // change is skipped. memcmp is used because scrambled bytes may include a zero.
    if (c.params.length) {
      EXPECT_NE(memcmp(text, "Riverlands of Dusk!", c.params.length), 0);
    }
    ASSERT_TRUE(vorlix_scrambleText(text, c.params));
    EXPECT_STREQ(reinterpret_cast<char*>(text), "Riverlands of Dusk!");
  }
  uint8_t text[4] = "abc";
  EXPECT_FALSE(vorlix_scrambleText(text, {3, 0, 0, 10, 3, 2})) << "an unknown mode does nothing";
  EXPECT_STREQ(reinterpret_cast<char*>(text), "abc");
}

TEST_F(InvitationTest, TheParametersStayInTheirRangesAndNeverMoveTheRuleStream) {
  // The state is compared again after 300 draws: had the parameters been taken from this stream,
  // the later random results of the game would shift.
  const uint32_t rules = gRandom.State();
  for (uint32_t tick = 0; tick < 300; ++tick) {
    // Steps the virtual clock through widely spaced times, from 0 to 2367781, so that the ranges
    // are checked for many moments and not just one.
    clock.Set(tick * 7919);
    const ScrambleParams p = vorlix_makeScrambleParams(tick % 20);
    EXPECT_EQ(p.mode, 1u);
    EXPECT_LE(p.padding, MAX_CIPHER_PADDING);
    EXPECT_GE(p.interval, 2u);
    EXPECT_LE(p.interval, 10u);
    EXPECT_LE(p.start, 59u);
    // Together with the limit of 69 this caps start at 59, as 59 + 10 = 69.
    EXPECT_GE(p.end, p.start + 10);
    EXPECT_LE(p.end, 69u);
    EXPECT_EQ(p.length, tick % 20);
  }
  EXPECT_EQ(gRandom.State(), rules);
  // A range of a single value is valid and gives that value.
  EXPECT_EQ(vorlix_randomInRange(9, 9), 9u);
}

TEST_F(InvitationTest, Base64FollowsTheStandardAlphabetAndPadding) {
  // The plain texts leave remainders of none, one and two bytes, giving no, two and one padding
  // signs. The last one fixes the alphabet: FF FE FD splits into the values 63, 63, 59 and 61,
  // which are the characters //79.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFF\xFE\xFD", "//79"}};
  for (const auto& [plain, coded] : cases) {
    EXPECT_EQ(vorlix_base64Encode(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), coded);
    std::vector<uint8_t> back;
    ASSERT_TRUE(vorlix_base64Decode(coded.c_str(), coded.size(), back));
    EXPECT_EQ(std::string(back.begin(), back.end()), plain);
  }
  std::vector<uint8_t> back;
  // Three characters without their padding sign are refused and not completed silently.
  EXPECT_FALSE(vorlix_base64Decode("Zm9", 3, back));
}

TEST_F(InvitationTest, AMalformedTextIsNoInvitationAndLeavesTheListenerArmed) {
  const std::vector<uint8_t> good = Decoded(vorlix_encodeInvitation(kServer, true, "Duel", "oak"));
  const size_t idLength = good[0];
  // The offset of the name's parameters: mode at +0, padding at +4, start at +8, end at +12,
  // length at +16 and interval at +20.
  const size_t nameParams = 2 + idLength;
  // Changes one byte of an otherwise good invitation, so each case built with it has a single
  // reason to be refused.
  const auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return Encode(b);
  };
  // Two bytes are missing from the end, but the rest is coded afresh, so the base64 is valid and
  // the lengths inside no longer fit.
  const std::vector<uint8_t> cut(good.begin(), good.end() - 2);
  // One extra character makes the length of the coded text no multiple of four.
  const std::string notFour = vorlix_encodeInvitation(kServer, true, "Duel", "oak") + "A";
  // Bytes set by the helper are wire values. In the length, 20 is followed by FF FF FF, which are
  // restored to zeros, so it reads as 20; an interval byte of FF itself reads as 0.
  const std::string cases[] = {
      "",
      "Duel",
      "+connect ",
      notFour,
      Encode(cut),
      with(0, 20),                             // an id text of 20 characters
      with(0, 0),                              // no id
      with(1, 'x'),                            // an id that is not a number
      with(nameParams + 16, 20),               // a name of 20 characters
      with(nameParams + 20, 0xFF),             // interval 0
      with(nameParams + 4, 101),               // padding beyond 100
      with(nameParams + 12, 70),               // the key's end beyond key 1
      with(nameParams, 3),                     // an unknown key
      with(nameParams + 16, 3),                // a name shorter than its bytes: the lengths disagree
      Encode(std::vector<uint8_t>(250, 'A')),  // too long once decoded
      "+connect " + std::string(400, 'A'),
  };
  auto& listener = Vorlix__SteamListener__GameJoinRequested::instance();
  for (const std::string& text : cases) {
    // Armed anew in each round, so a text that wrongly used up the listener could not affect the
    // next case.
    listener.arm();
    Invitation got;
    // A value no case contains, which shows that a failed decode clears the result and does not
    // merely leave it alone.
    got.serverId = 99;
    EXPECT_FALSE(vorlix_decodeInvitation(text.c_str(), got)) << text;
    EXPECT_EQ(got.serverId, 0u) << "cleared: " << text;
    EXPECT_EQ(got.gameName[0], 0) << text;
    vorlix_parseJoinCommandLine(text.c_str());
    EXPECT_FALSE(vorlix_hasJoinRequest()) << text;
    EXPECT_TRUE(vorlix_joinListenerArmed()) << text;
  }
}

TEST_F(InvitationTest, ARequestWhilePendingIsIgnoredUntilTheListenerIsArmedAgain) {
  FakeStore store;
  auto& listener = Vorlix__SteamListener__GameJoinRequested::instance();
  listener.attach(&store);
  listener.arm();
  // Delivers a text the way the platform reports a join request, calling the listener directly so
  // that no event pump is needed.
  const auto request = [&](const std::string& text) {
    StoreEvent event{GameRichPresenceJoinRequested_t, kUser, 0};
    event.text = text;
    listener.OnStoreEvent(event);
  };
  request(vorlix_encodeInvitation(kServer, false, "Duel", "oak"));
  ASSERT_TRUE(vorlix_hasJoinRequest());
  // Accepting a request disarms the listener, and this is what makes it ignore the next one.
  EXPECT_FALSE(vorlix_joinListenerArmed());
  EXPECT_FALSE(vorlix_joinRequestIsNewGame());
  EXPECT_EQ(vorlix_getJoinRequestPassword(), "oak");
  request(vorlix_encodeInvitation(StoreId(STORE_ACCOUNT_GAME_SERVER, 43), true, "Brawl", ""));
  EXPECT_EQ(listener.invitation().serverId, kServer) << "the second request was ignored";
  vorlix_clearJoinRequest();
  EXPECT_FALSE(vorlix_hasJoinRequest());
  EXPECT_FALSE(vorlix_joinListenerArmed()) << "clearing leaves the listener as it is";
  request(vorlix_encodeInvitation(StoreId(STORE_ACCOUNT_GAME_SERVER, 43), true, "Brawl", ""));
  EXPECT_FALSE(vorlix_hasJoinRequest());
  // Clearing removed the request but did not arm the listener, so this separate call is what lets
  // the next request in.
  vorlix_armJoinListener();
  request(vorlix_encodeInvitation(StoreId(STORE_ACCOUNT_GAME_SERVER, 43), true, "Brawl", ""));
  EXPECT_TRUE(vorlix_joinRequestIsNewGame());
  EXPECT_STREQ(listener.invitation().gameName, "Brawl");
  // Without a client the invitation is for another server: it stays.
  EXPECT_TRUE(vorlix_joinRequestIsForOtherServer());
  EXPECT_TRUE(vorlix_hasJoinRequest());
  // The listener was attached to a local store that is gone before TearDown runs, so it is reset
  // while that store still exists.
  listener.reset();
}

TEST_F(InvitationTest, AProgramStartedWithAnInvitationHasItBeforeTheMainMenu) {
  vorlix_steamResetForTests();
  const std::string text = vorlix_encodeInvitation(kServer, true, "Duel", "");
  // On a command line the keyword and the code are two arguments, so the keyword with its blank is
  // cut off the encoded text and passed on its own.
  std::string program = "ardentfall", keyword = "+connect", coded = text.substr(strlen(INVITATION_KEYWORD));
  // argv needs writable characters, which the strings supply; they must live as long as the array.
  // The closing null is not part of the count of 3.
  char* argv[] = {program.data(), keyword.data(), coded.data(), nullptr};
  vorlix_steamInit(3, argv);
  EXPECT_TRUE(vorlix_hasJoinRequest());
  EXPECT_STREQ(Vorlix__SteamListener__GameJoinRequested::instance().invitation().gameName, "Duel");
  vorlix_steamResetForTests();
  EXPECT_FALSE(vorlix_hasJoinRequest());
  char* plain[] = {program.data(), nullptr};
  // The same start without an invitation, after the reset, shows that nothing of the first one is
  // left.
  vorlix_steamInit(1, plain);
  EXPECT_FALSE(vorlix_hasJoinRequest());
  EXPECT_TRUE(vorlix_joinListenerArmed()) << "start-up arms the listener";
  vorlix_steamResetForTests();
}

TEST_F(InvitationTest, APersonaNameKeepsNineteenCharactersAndConvertsToTheGameCodePage) {
  FakeStore store;
  SetStorePlatformForProcess(&store);
  store.persona = "Aldra of the Twenty Winds";
  // The flag chooses the game's code page over UTF-8. Both give the same bytes here because the
  // name is plain ASCII.
  EXPECT_EQ(vorlix_getPlayerName(true), "Aldra of the Twenty");
  EXPECT_EQ(vorlix_getPlayerName(false), "Aldra of the Twenty");
  // Filled once for the user: a later change of the platform's name is not seen.
  store.persona = "Brin";
  EXPECT_EQ(vorlix_getPlayerName(true), "Aldra of the Twenty");

  FakeStore other;
  // The user id is the same as before; installing another platform is what makes the name be read
  // again.
  SetStorePlatformForProcess(&other);
  other.persona = "J\xC3\xB6rg \xE2\x82\xAC";  // "Jörg €"
  // The two bytes C3 B6 become F6 and the three bytes E2 82 AC become 80, while the call with
  // false returns the UTF-8 unchanged.
  EXPECT_EQ(vorlix_getPlayerName(true), "J\xF6rg \x80");
  EXPECT_EQ(vorlix_getPlayerName(false), other.persona);

  FakeStore nameless;
  SetStorePlatformForProcess(&nameless);
  nameless.persona = "";  // nothing to show: the user's id stands for the name
  EXPECT_EQ(vorlix_getPlayerName(true), std::to_string(kUser));

  FakeStore nobody;
  nobody.loggedOn = false;
  SetStorePlatformForProcess(&nobody);
  // With nobody logged on the name stays empty; the id takes its place just for a user who has
  // one.
  EXPECT_EQ(vorlix_getPlayerName(true), "");
  SetStorePlatformForProcess(nullptr);
}

TEST_F(InvitationTest, CodePagesFollowTheLanguage) {
  struct Case {
    int language;
    const char* utf8;
    const char* game;
  };
  // The bytes expected for language 5 are those of Windows-1250 and for language 6 those of
  // Windows-1251. Each row is checked in both directions. Literals are split wherever a hex digit
  // follows an escape.
  const Case cases[] = {
      {0,
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xFC\xDF"
       "e"},
      {3,
       "\xE2\x82\xAC"
       "5",
       "\x80"
       "5"},
      {5,
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "\xA3\xF3"
       "d\x9F"},
      {6, "\xD0\x9C\xD0\xB8\xD1\x80", "\xCC\xE8\xF0"},
  };
  for (const Case& c : cases) {
    vorlix_config.language = c.language;
    char out[32] = {};
    vorlix_toGameCodePage(c.utf8, out, sizeof out);
    EXPECT_STREQ(out, c.game) << c.language;
    EXPECT_EQ(vorlix_fromGameCodePage(c.game), c.utf8) << c.language;
  }
  // For this language the conversion writes nothing, so the caller's buffer keeps what it held
  // before.
  vorlix_config.language = 7;
  char untouched[8] = "same";
  vorlix_toGameCodePage("other", untouched, sizeof untouched);
  EXPECT_STREQ(untouched, "same");
  vorlix_config.language = 0;
  // A full output ends on its last byte.
  char small[5];
  // Five bytes hold four characters and the terminator, so the name is cut to fit and still ends
  // properly.
  vorlix_toGameCodePage("Riverlands", small, sizeof small);
  EXPECT_STREQ(small, "Rive");
}

// The browser's lists: three requests answered by the fake platform.
class BrowserTest : public testing::Test {
 protected:
  // The defaults describe a server that gets listed: the right application, a new game, and one
  // player of eight.
  static StoreServerItem Server(uint32_t number, const std::string& name, bool newGame = true,
                                int players = 1, int maxPlayers = 8) {
    StoreServerItem item;
    item.appId = kApp;
    item.steamId = StoreId(STORE_ACCOUNT_GAME_SERVER, number);
    item.players = players;
    item.maxPlayers = maxPlayers;
    item.ip = 0x7F000001;
    item.connectionPort = 27015;
    snprintf(item.serverName, sizeof item.serverName, "%s", name.c_str());
    // The tags carry the kind of game and, after character 250, the number that stands in for a
    // host name left blank.
    snprintf(item.gameTags, sizeof item.gameTags, "%s\xFA%u", newGame ? "SteamNewGame" : "SteamLoadGame",
             number);
    return item;
  }
  // Runs one whole refresh. The entries are copied out before the unlock, so they stay usable
  // afterwards and the next call can refresh again.
  std::vector<SteamServerEntry> Refresh(const char* search = "", bool newGame = true) {
    browser.refresh(store, search, newGame);
    EXPECT_FALSE(browser.refreshed());
    store.AnswerLists();
    EXPECT_TRUE(browser.refreshed());
    std::vector<SteamServerEntry> entries(browser.count());
    for (uint32_t i = 0; i < entries.size(); ++i) browser.getEntry(i, &entries[i]);
    browser.unlock();
    return entries;
  }
  static std::vector<std::string> Names(const std::vector<SteamServerEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.serverName);
    return names;
  }
  FakeStore store;
  Vorlix__SteamServersBrowser browser;
};

TEST_F(BrowserTest, AServerOnTwoListsKeepsTheBetterSourceAndTheListIsSortedBySource) {
  store.lists[STORE_LIST_INTERNET] = {Server(1,
                                             "Duel\xFA"
                                             "Aldra"),
                                      Server(2,
                                             "Brawl\xFA"
                                             "Brin"),
                                      Server(3,
                                             "Siege\xFA"
                                             "Cael")};
  store.lists[STORE_LIST_LAN] = {Server(1,
                                        "Duel\xFA"
                                        "Aldra")};
  store.lists[STORE_LIST_FRIENDS] = {Server(2,
                                            "Brawl\xFA"
                                            "Brin")};
  const auto entries = Refresh();
  // Four answers about servers 1 and 2 collapse into two entries. A lower source number is better:
  // server 1 is on the LAN and internet lists and keeps 1, server 2 keeps 2 over 4, and server 3
  // has 4. The list ascends by that number.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].serverId, StoreId(STORE_ACCOUNT_GAME_SERVER, 1));
  EXPECT_EQ(entries[0].source, 1u) << "LAN and internet";
  EXPECT_EQ(entries[1].serverId, StoreId(STORE_ACCOUNT_GAME_SERVER, 2));
  EXPECT_EQ(entries[1].source, 2u) << "friends and internet";
  EXPECT_EQ(entries[2].source, 4u);
  EXPECT_STREQ(entries[0].address, "127.0.0.1:27015");
  // Whichever list answers first.
  browser.refresh(store, "", true);
  // Answers the newest request first, so a better source may arrive before or after the internet
  // list without changing the result. This walks the live map, so the responses must not release a
  // request here.
  for (auto it = store.requests.rbegin(); it != store.requests.rend(); ++it) {
    const auto& items = store.lists[it->second.which];
    for (size_t i = 0; i < items.size(); ++i)
      it->second.response->ServerResponded(it->first, static_cast<int>(i));
    it->second.response->RefreshComplete(it->first, 0);
  }
  ASSERT_EQ(browser.count(), 3u);
  SteamServerEntry first;
  browser.getEntry(0, &first);
  EXPECT_EQ(first.serverId, StoreId(STORE_ACCOUNT_GAME_SERVER, 1));
  EXPECT_EQ(first.source, 1u);
  browser.unlock();
  EXPECT_EQ(entries[0].players, 1u);
  EXPECT_EQ(entries[0].maxPlayers, 8u);
}

TEST_F(BrowserTest, TheThirtySecondMatchIsNotListed) {
  for (uint32_t n = 1; n <= 32; ++n)
    store.lists[STORE_LIST_INTERNET].push_back(Server(n, "Game " + std::to_string(n) + "\xFAHost"));
  const auto entries = Refresh();
  ASSERT_EQ(entries.size(), 31u);
  // The first 31 answers are kept in the order they came; the one that is dropped is the last.
  EXPECT_EQ(entries.back().serverId, StoreId(STORE_ACCOUNT_GAME_SERVER, 31));
}

TEST_F(BrowserTest, OnlyGamesOfTheKindSoughtWithRoomAndAPlayerAreListed) {
  store.lists[STORE_LIST_INTERNET] = {
      Server(1,
             "New\xFA"
             "Aldra",
             true),
      Server(2,
             "Loaded\xFA"
             "Brin",
             false),
      Server(3,
             "Empty\xFA"
             "Cael",
             true, 0),
      Server(4,
             "Full\xFA"
             "Dara",
             true, 8, 8),
  };
  StoreServerItem foreign = Server(5,
                                   "Other\xFA"
                                   "Eri");
  // Right in all else, so the application id alone keeps this server out.
  foreign.appId = kApp + 1;
  store.lists[STORE_LIST_INTERNET].push_back(foreign);
  EXPECT_EQ(Names(Refresh("", true)), std::vector<std::string>{"New\xFA"
                                                               "Aldra"});
  // The same five servers with the other kind sought: now the loaded game is the single match.
  EXPECT_EQ(Names(Refresh("", false)), std::vector<std::string>{"Loaded\xFA"
                                                                "Brin"});
}

TEST_F(BrowserTest, NamesAreSplitAtCharacter250AndSearchedByEitherPart) {
  StoreServerItem noHost = Server(3, "Siege\xFA   ");
  StoreServerItem password = Server(5,
                                    "Locked\xFA"
                                    "Eri");
  password.password = 1;
  store.lists[STORE_LIST_INTERNET] = {
      Server(1, "Duel\xFA"),  // nothing after the separator
      Server(2, "No separator"),
      noHost,                                 // blanks only: the host's id from the tags
      Server(4, "  Riverlands  \xFA Brin "),  // trimmed
      password,
  };
  const auto entries = Refresh();
  // Servers 1 and 2 are dropped, one for an empty host part and one for having no separator.
  // Server 3 has blanks for a host and gets the 3 from its tags.
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"Siege\xFA"
                                                      "3",
                                                      "Riverlands\xFA"
                                                      "Brin",
                                                      "Locked\xFA"
                                                      "Eri"}));
  EXPECT_STREQ(entries[2].password, "PassProtected");
  EXPECT_STREQ(entries[1].password, "");
  // The search ignores case and tries the game name and the host name: "riv" finds Riverlands and
  // "eri" finds the host Eri.
  EXPECT_EQ(Names(Refresh("riv")), std::vector<std::string>{"Riverlands\xFA"
                                                            "Brin"});
  EXPECT_EQ(Names(Refresh("eri")), std::vector<std::string>{"Locked\xFA"
                                                            "Eri"});
  // A search text longer than the name does not match, even though it begins with that name.
  EXPECT_TRUE(Refresh("riverlands and more").empty());
}

TEST_F(BrowserTest, ARefreshWaitsForAllThreeListsAndTheUnlock) {
  store.lists[STORE_LIST_LAN] = {Server(1,
                                        "Duel\xFA"
                                        "Aldra")};
  browser.refresh(store, "", true);
  EXPECT_EQ(store.requests.size(), 3u);
  const auto first = store.requests.begin();
  // Finishing one list, even with the code for an empty one, must not end the refresh while two
  // are still open.
  first->second.response->RefreshComplete(first->first, 2);
  EXPECT_FALSE(browser.refreshed());
  store.AnswerLists();
  EXPECT_TRUE(browser.refreshed());
  // Locked: a new refresh does nothing until the list is unlocked.
  const uint32_t handles = store.nextHandle;
  browser.refresh(store, "", true);
  EXPECT_EQ(store.nextHandle, handles);
  EXPECT_EQ(browser.count(), 1u);
  browser.unlock();
  browser.refresh(store, "", true);
  // Three more handles mean that all three lists were asked for again once the lock was gone.
  EXPECT_EQ(store.nextHandle, handles + 3);
  EXPECT_EQ(store.requests.size(), 3u) << "the old requests were released";
  // A new refresh empties the list at its start, before any answer has come.
  EXPECT_EQ(browser.count(), 0u);
}

TEST_F(BrowserTest, WithoutAStoreTheListsFailAndTheRefreshEndsEmpty) {
  NoStorePlatform none;
  // The refresh is over when this call returns, as no answer will follow; a caller waiting for it
  // does not hang.
  browser.refresh(none, "", true);
  EXPECT_TRUE(browser.refreshed());
  EXPECT_EQ(browser.count(), 0u);
  browser.unlock();
}

// Achievement records are reached through free functions and outlive the SteamAchievements object,
// so they are reset both before and after each test.
class AchievementTest : public testing::Test {
 protected:
  void SetUp() override { ResetAchievementsForTests(); }
  void TearDown() override { ResetAchievementsForTests(); }
  // The store's view arrives (the callback the platform would run).
  void StatsArrive(SteamAchievements& achievements) {
    // The fake sends no events itself, so the reply is handed in directly, after one storeStats
    // pass.
    achievements.storeStats();
    StoreEvent received{UserStatsReceived_t, 0, STORE_STATS_OK};
    achievements.OnStoreEvent(received);
  }
  FakeStore store;
};

TEST_F(AchievementTest, TenHardWinsUnlockTheAchievementAtTheTenthWithProgressOnTheWay) {
  SteamAchievements achievements(store);
  StatsArrive(achievements);
  for (int win = 1; win <= 10; ++win) {
    vorlix_scenario_finished(2, false, "Amberfield");
    achievements.storeStats();
    // Achievement 9 belongs to the hard wins of difficulty 2: it stays locked at 9 wins and opens
    // at 10.
    EXPECT_EQ(IsAchievementUnlocked(9), win == 10) << win;
    EXPECT_EQ(store.stats["win_hard"], win);
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= 10; ++i) expected.push_back("WIN_10_MAPS_HARD " + std::to_string(i) + "/10");
  // Progress is reported for each win, the tenth included, and the unlock itself is sent once
  // besides.
  EXPECT_EQ(store.progress, expected);
  EXPECT_EQ(store.unlockCalls["WIN_10_MAPS_HARD"], 1);
  EXPECT_EQ(store.stats["win_normal"], 0);
}

TEST_F(AchievementTest, ACheatOrTheEasiestDifficultyCountsNothing) {
  SteamAchievements achievements(store);
  StatsArrive(achievements);
  LogLines log;
  vorlix_scenario_finished(2, true, "Amberfield");
  vorlix_scenario_finished(0, false, "Amberfield");
  achievements.storeStats();
  // The ids 8 to 11 are the four win counters. A win by cheating and a win on difficulty 0 leave
  // all of them at 0.
  for (int id = 8; id <= 11; ++id) EXPECT_EQ(AchievementProgress(id), 0u);
  EXPECT_TRUE(store.progress.empty());
  // The cheated win is still written to the log with its flag, although it counts for nothing.
  EXPECT_EQ(log.Count("vorlix_scenario_finished : Amberfield, difficulty=2, cheater=1"), 1);
  // Each other difficulty has its own counter.
  for (int difficulty = 1; difficulty <= 4; ++difficulty)
    vorlix_scenario_finished(difficulty, false, "Marsh");
  achievements.storeStats();
  EXPECT_EQ(store.stats["win_normal"], 1);
  EXPECT_EQ(store.stats["win_hard"], 1);
  EXPECT_EQ(store.stats["win_expert"], 1);
  EXPECT_EQ(store.stats["win_impossible"], 1);
}

TEST_F(AchievementTest, UnlockingTwiceLogsAndStoresOnce) {
  SteamAchievements achievements(store);
  StatsArrive(achievements);
  LogLines log;
  EXPECT_TRUE(unlock_achievement(12));
  EXPECT_TRUE(unlock_achievement(12));
  achievements.storeStats();
  achievements.storeStats();
  EXPECT_EQ(log.Count("unlock_achievement : USE_CHEAT"), 1);
  EXPECT_EQ(store.unlockCalls["USE_CHEAT"], 1);
  // The second storeStats finds nothing new and does not store again. Unlocking what is already
  // unlocked still returns true.
  EXPECT_EQ(store.stores, 1);
  // An id of 13 is refused with false, and asking for its name gives a fixed text and not a null
  // pointer.
  EXPECT_FALSE(unlock_achievement(13));
  EXPECT_STREQ(AchievementName(13), "UNKNOWN");
}

TEST_F(AchievementTest, AnUnlockWhileTheStoreIsUnreachableIsPushedWhenTheStatsArrive) {
  store.reachable = false;
  SteamAchievements achievements(store);
  achievements.storeStats();
  vorlix_campaignFinished(2, 1);
  achievements.storeStats();
  // The fake would have accepted the unlock even now, so an empty set shows that nothing was sent
  // before the statistics arrived.
  EXPECT_TRUE(store.achievements.empty());
  store.reachable = true;
  StatsArrive(achievements);
  achievements.storeStats();
  // Campaign 2 with second argument 1 is achievement 3. The unlock was remembered locally and sent
  // later, exactly once.
  EXPECT_EQ(store.unlockCalls["FINISH_CAMPAIGN_3_2"], 1);
  EXPECT_TRUE(AchievementRecord(3).achieved);
  EXPECT_GE(store.stores, 1);
}

TEST_F(AchievementTest, TheStoresViewUnlocksLocallyAndItsCountersCarryOn) {
  store.achievements = {"FINISH_CAMPAIGN_1"};
  store.stats["win_expert"] = 9;
  SteamAchievements achievements(store);
  StatsArrive(achievements);
  EXPECT_TRUE(IsAchievementUnlocked(0));
  // The counter starts from the store's 9, so one more win on difficulty 3 makes 10 and unlocks
  // the achievement.
  EXPECT_EQ(AchievementProgress(10), 9u);
  vorlix_scenario_finished(3, false, "Marsh");
  achievements.storeStats();
  EXPECT_TRUE(IsAchievementUnlocked(10));
  EXPECT_EQ(store.stats["win_expert"], 10);
  EXPECT_EQ(store.unlockCalls["FINISH_CAMPAIGN_1"], 0) << "already achieved at the store";
}

TEST_F(AchievementTest, CampaignsUnlockTheirOwnAchievements) {
  // Pairs of campaign and achievement id; the numbers do not run in parallel, campaign 4 giving
  // achievement 1 for example. No SteamAchievements object exists here, so unlocking works on the
  // local records alone.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 4}, {3, 6}, {4, 1}, {5, 5}, {6, 7}};
  for (const auto& [campaign, id] : cases) {
    vorlix_campaignFinished(campaign, 0);
    EXPECT_TRUE(IsAchievementUnlocked(id)) << campaign;
  }
  // Campaign 2 has two achievements, chosen by the second argument: 0 gives id 2 and leaves id 3
  // locked.
  vorlix_campaignFinished(2, 0);
  EXPECT_TRUE(IsAchievementUnlocked(2));
  EXPECT_FALSE(IsAchievementUnlocked(3));
  // A campaign number outside the pairs above must not spill over into achievement 12, which has
  // nothing to do with campaigns.
  vorlix_campaignFinished(7, 0);
  EXPECT_FALSE(IsAchievementUnlocked(12));
}

TEST_F(AchievementTest, WithoutAStoreOneWarningIsLogged) {
  NoStorePlatform none;
  SteamAchievements achievements(none);
  LogLines log;
  // Repeated passes must not repeat the warning, and neither must the sixth one below, which has
  // an unlock waiting to be sent.
  for (int i = 0; i < 5; ++i) achievements.storeStats();
  unlock_achievement(12);
  achievements.storeStats();
  EXPECT_EQ(log.Count("WARNING: Steam not loaded !"), 1);
}

}  // namespace
