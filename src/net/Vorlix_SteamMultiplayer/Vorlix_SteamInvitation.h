// Invitations to a hosted game and the store's names in the game's code page.
//
// A host advertises its game in the store's rich presence: "connect" holds "+connect " and the base64 of
// the server's store id, the new-game flag and the game's name and password, each of the two scrambled with
// a keyed byte mask whose parameters travel beside it. A friend's join request (or the "+connect" argument
// of a fresh start) fills the join-request listener, which keeps one pending invitation until the front end
// joins or forgets it.
//
// A decoded name and password are plain text to show and compare: neither ever names a file.
//
// Threads: the listener's callback runs on the timer thread inside the store pump; the main thread reads
// and clears the pending invitation. The listener's own lock guards its fields. The scramble parameters are
// drawn from the store's cosmetic stream under its own lock (never from the rule stream).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/Vorlix_SteamMultiplayer/storeplatform.h"

constexpr uint32_t MAX_CIPHER_PADDING = 100;
// Names and passwords in an invitation are at most this long (their areas hold a terminator more).
constexpr size_t INVITATION_TEXT_LONGEST = 19;
constexpr const char* INVITATION_KEYWORD = "+connect ";

// The parameters of one scrambled text, six little-endian u32 on the wire in this order.
struct ScrambleParams {
  uint32_t mode = 0;      // 1 or 2: which key
  uint32_t padding = 0;   // 0 .. MAX_CIPHER_PADDING
  uint32_t start = 0;     // the first key character used
  uint32_t end = 0;       // the last key character used
  uint32_t length = 0;    // the text's length, below 255
  uint32_t interval = 0;  // every interval-th byte is also inverted
};
static_assert(sizeof(ScrambleParams) == 24, "the scramble parameters travel as 24 bytes");

// A value in [lower, upper] from the store's cosmetic stream (seeded with the tick count at its first draw).
// upper below lower stops the program.
uint32_t vorlix_randomInRange(uint32_t lower, uint32_t upper);
// Mode 1 parameters for a text of the length (below 255, else the program stops).
ScrambleParams vorlix_makeScrambleParams(uint32_t length);
// Applies the mask to the first params.length bytes in place; twice restores them. False (nothing done)
// for a mode other than 1 and 2; parameters outside the key stop the program.
bool vorlix_scrambleText(uint8_t* text, const ScrambleParams& params);
// Whether the parameters fit their key (the mask would not stop the program on them).
bool vorlix_scrambleParamsValid(const ScrambleParams& params);

// Base64 with the standard alphabet and "=" padding.
std::string vorlix_base64Encode(const uint8_t* bytes, size_t count);
// False when count is not a multiple of 4; characters outside the alphabet count as 0.
bool vorlix_base64Decode(const char* text, size_t count, std::vector<uint8_t>& out);

struct Invitation {
  CSteamID serverId = 0;
  uint8_t newGame = 0;
  char gameName[20] = {};
  char password[20] = {};
};
// The invitation text for a game: the name up to its first character 250 and the password, each cut to
// 19 characters.
std::string vorlix_encodeInvitation(CSteamID server, bool newGame, const char* gameName,
                                    const char* password);
// Finds "+connect " in the text and reads the invitation after it (up to the next blank). False, the
// output cleared, unless the invitation is whole and consistent.
bool vorlix_decodeInvitation(const char* text, Invitation& out);

// The join-request listener: armed, it takes the next request or "+connect" text into its pending
// invitation and disarms itself when that is one (a non-zero server id and a non-empty name).
class Vorlix__SteamListener__GameJoinRequested : public StoreListener {
 public:
  static Vorlix__SteamListener__GameJoinRequested& instance();
  // Listens to the platform's join requests (one platform at a time; null: none).
  void attach(StorePlatform* platform);
  void OnStoreEvent(const StoreEvent& event) override;
  void offer(const char* text);
  void arm();
  void disarm();
  bool armed();
  bool pending();
  Invitation invitation();
  void clear();
  // Neither armed nor pending, listening to no platform. Tests and the store's reset.
  void reset();

 private:
  Vorlix__SteamListener__GameJoinRequested() = default;
  bool pendingLocked() const { return invitation_.serverId != 0 && invitation_.gameName[0] != 0; }
  std::mutex lock_;
  uint8_t armed_ = 0;
  Invitation invitation_;
  StorePlatform* platform_ = nullptr;
};

// Reads a "+connect" invitation from the process's arguments into the listener (when armed).
void vorlix_parseJoinCommandLine(int argc, char** argv);
void vorlix_parseJoinCommandLine(const char* text);

// The game's code page of the configured language (0-4 CP1252, 5 CP1250, 6 CP1251; none for others).
const char* vorlix_gameCodePage();
// One iconv conversion of the whole input into the output (size above 0), terminated where it stopped or
// on its last byte when the output filled; what the target cannot hold is transliterated or dropped.
void vorlix_iconvConvert(const char* input, char* output, size_t outSize, const char* to, const char* from);
// UTF-8 to the game's code page (any other language leaves the output untouched).
void vorlix_toGameCodePage(const char* utf8, char* output, size_t outSize);
// The game's code page to UTF-8, at most 60 bytes with the terminator.
void vorlix_fromGameCodePage(const char* text, char* output);
std::string vorlix_fromGameCodePage(const char* text);

// The platform's id of the logged-on user (asked again while the known one is not valid).
CSteamID vorlix_getOwnStoreId();
CSteamID GetSteamID();
