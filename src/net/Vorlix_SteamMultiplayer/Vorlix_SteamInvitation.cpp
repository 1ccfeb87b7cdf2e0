/*
 * Turns a hosted game's server id, new-game flag, name and password into one line of printable
 * text, and reads such text back. Encoding cuts both texts, masks each with freshly drawn
 * parameters, packs the parts into bytes and base64-encodes them; decoding undoes the steps and
 * checks each length before using it. The join-request listener takes a decoded invitation only
 * while armed. The remaining functions convert text between UTF-8 and the game's code page through
 * iconv and remember the user's own store id. Separate locks guard the random source, the listener
 * and that id.
 */
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamInvitation.h"

#include <iconv.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "base/port_config.h"
#include "base/random.h"
#include "net/Vorlix_SteamMultiplayer/storemessages.h"
#include "platform/ticks.h"

namespace {
// Part of the invitation's format: every copy of the program holds the same two keys.
constexpr char kKey1[] = "+[<jgtc`6rC)qy(_dJmWK&vxZmZ3qO24[b:i|lX(0/_@q=fT/Q''l([r7HR3$P65Y[8[`]";
constexpr char kKey2[] =
    "Th=hm!*U6{9~>H[4Q;renUE#fw098!I>nb`*C3;_dc_1%@o109mxD3^n<WU-o+XAr8zm{pi`;=b;zgP}7*mnCsHq8|4]7=Dw^wW'P`"
    "hI#PhFb<iuJid;}K97Zf`3~Un^MHJzc5/s'U/*L%(#K22MlXE}cS;|F6~8U^pv9L#AX#uuK~e2(x=+CKZg'UXGU[+Ea+.a(78{M@4:"
    "MPY6$s";
// The -1 leaves out the terminator, so start and end, which are checked against these lengths, can
// never select it.
static_assert(sizeof kKey1 - 1 == 70, "key 1 has 70 characters");
static_assert(sizeof kKey2 - 1 == 210, "key 2 has 210 characters");

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kDecodedLargest = 256 - 9;
constexpr uint8_t kTextSeparator = 250;

// The invitations' cosmetic stream: the rich presence is written on the timer thread, where the game
// thread's cosmetic source may not be drawn from. Neither ever touches the rule stream.
std::mutex gDrawLock;
RandomSource gInvitationRandom;

// An unknown mode gives null and length 0; callers use the null as their test of the mode.
const char* KeyOf(uint32_t mode, uint32_t* length) {
  if (mode == 1) {
    *length = sizeof kKey1 - 1;
    return kKey1;
  }
  if (mode == 2) {
    *length = sizeof kKey2 - 1;
    return kKey2;
  }
  *length = 0;
  return nullptr;
}

// Appends 24 bytes; a padding of 5 goes out as 05 FF FF FF. The swap can be undone only because no
// valid field has a 0xFF byte of its own: all of them stay below 255.
void PutParams(std::vector<uint8_t>& out, const ScrambleParams& p) {
  const uint32_t fields[6] = {p.mode, p.padding, p.start, p.end, p.length, p.interval};
  for (uint32_t f : fields) {
    uint8_t bytes[4];
    StorePutU32(bytes, f);
    // A 0 byte would end the text on the platform's side: it travels as 0xFF.
    for (uint8_t b : bytes) out.push_back(b == 0 ? 0xFF : b);
  }
}

// Reads 24 bytes unconditionally, so the caller must have checked that they are there.
ScrambleParams GetParams(const uint8_t* at) {
  uint8_t bytes[24];
  for (int i = 0; i < 24; ++i) bytes[i] = at[i] == 0xFF ? 0 : at[i];
  ScrambleParams p;
  p.mode = StoreGetU32(bytes);
  p.padding = StoreGetU32(bytes + 4);
  p.start = StoreGetU32(bytes + 8);
  p.end = StoreGetU32(bytes + 12);
  p.length = StoreGetU32(bytes + 16);
  p.interval = StoreGetU32(bytes + 20);
  return p;
}

// Copies at most INVITATION_TEXT_LONGEST characters of the text up to stop (0: none) into the area.
void CutInto(char (&area)[20], const char* text, char stop) {
  // Clearing the whole area first makes a null text an empty string and leaves the terminator in
  // place after a full 19 characters.
  memset(area, 0, sizeof area);
  if (!text) return;
  size_t n = 0;
  while (text[n] && n < INVITATION_TEXT_LONGEST && !(stop && text[n] == stop)) ++n;
  memcpy(area, text, n);
}

bool ParseStoreId(const uint8_t* digits, size_t count, CSteamID* id) {
  uint64_t value = 0;
  if (count == 0) return false;
  for (size_t i = 0; i < count; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
    const uint64_t digit = digits[i] - '0';
    // Tests for overflow before multiplying. With 1844674407370955161 read so far, a next digit 5
    // gives exactly UINT64_MAX and passes, while a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *id = value;
  return StoreIdIsValid(value);
}
}  // namespace

uint32_t vorlix_randomInRange(uint32_t lower, uint32_t upper) {
  VORLIX_ASSERT(upper >= lower);
  // A range of one value returns before the lock and uses up no draw.
  if (upper == lower) return lower;
  std::lock_guard<std::mutex> guard(gDrawLock);
  // Seeded once from the clock: a draw per call from the same seed would tie the parameters together.
  static bool seeded = false;
  if (!seeded) gInvitationRandom.Seed(vorlix_getTicks());
  seeded = true;
  const uint32_t draw = static_cast<uint32_t>(gInvitationRandom.Next());
  // The remainder picks an offset into the range: for 2 to 10, a draw of 25 gives 25 % 9 = 7 and
  // so 9.
  return lower + draw % (upper - lower + 1);
}

ScrambleParams vorlix_makeScrambleParams(uint32_t length) {
  VORLIX_ASSERT_TEXT(length < 255, "_strlen < 255");
  ScrambleParams p;
  p.mode = 1;
  p.length = length;
  p.padding = vorlix_randomInRange(0, MAX_CIPHER_PADDING);
  const uint32_t keyLength = sizeof kKey1 - 1;
  p.interval = vorlix_randomInRange(2, 10);
  // With the 70-character key, start is at most 59. The end drawn next is then at least start + 10
  // and at most 69, so its range is never reversed and the mask uses at least 11 key characters.
  p.start = vorlix_randomInRange(0, keyLength - 11);
  p.end = vorlix_randomInRange(p.start + 10, keyLength - 1);
  return p;
}

// Decoding calls this before vorlix_scrambleText, whose assertions test the same key bounds: bad
// parameters in a received text must fail the decoding, not stop the program.
bool vorlix_scrambleParamsValid(const ScrambleParams& p) {
  uint32_t length = 0;
  if (!KeyOf(p.mode, &length)) return false;
  return p.padding <= MAX_CIPHER_PADDING && p.start < length && p.end > 0 && p.end > p.start &&
         p.end < length && p.interval > 0 && p.length < 255;
}

bool vorlix_scrambleText(uint8_t* text, const ScrambleParams& p) {
  uint32_t length = 0;
  const char* key = KeyOf(p.mode, &length);
  if (!key) return false;
  VORLIX_ASSERT_TEXT(p.padding <= MAX_CIPHER_PADDING,
                     "(params->padding >= 0) && (params->padding <= MAX_CIPHER_PADDING)");
  VORLIX_ASSERT_TEXT(p.start < length, "(params->start >= 0) && (params->start < length)");
  VORLIX_ASSERT_TEXT(p.end > 0 && p.end > p.start && p.end < length,
                     "(params->end > 0) && (params->end > params->start) && (params->end < length)");
  VORLIX_ASSERT_TEXT(p.interval > 0, "params->interval > 0");
  const uint32_t span = p.end - p.start + 1;
  for (uint32_t i = 0; i < p.length; ++i) {
    // The remainder keeps the index between start and end. With start 5, end 15 and padding 3, the
    // first three bytes use key characters 8, 12 and 5 (offsets 3, 7 and 11 % 11 = 0). The mask
    // depends on the position and the parameters, not on the text, which is why a second pass
    // cancels the first.
    uint8_t k = static_cast<uint8_t>(key[p.start + ((i + p.padding * (i + 1)) % span)]);
    if ((i + 1) % p.interval == 0) k = static_cast<uint8_t>(~k);
    text[i] ^= k;
  }
  return true;
}

std::string vorlix_base64Encode(const uint8_t* bytes, size_t count) {
  std::string out;
  out.reserve((count + 2) / 3 * 4);
  // Three bytes become four characters, and missing bytes count as 0. The single byte 0x4D gives
  // the indexes 19 and 16 and two padding signs, so "TQ==".
  for (size_t i = 0; i < count; i += 3) {
    const uint32_t b0 = bytes[i];
    const uint32_t b1 = i + 1 < count ? bytes[i + 1] : 0;
    const uint32_t b2 = i + 2 < count ? bytes[i + 2] : 0;
    const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
    out += kAlphabet[(triple >> 18) & 63];
    out += kAlphabet[(triple >> 12) & 63];
    out += i + 1 < count ? kAlphabet[(triple >> 6) & 63] : '=';
    out += i + 2 < count ? kAlphabet[triple & 63] : '=';
  }
  return out;
}

bool vorlix_base64Decode(const char* text, size_t count, std::vector<uint8_t>& out) {
  out.clear();
  if (!text || count % 4 != 0) return false;
  // Built once, on the first call. "=" is not in the alphabet and so maps to 0 like other foreign
  // characters.
  static const auto table = [] {
    std::vector<uint8_t> t(256, 0);
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
    return t;
  }();
  out.reserve(count / 4 * 3);
  for (size_t i = 0; i < count; i += 4) {
    uint32_t triple = 0;
    for (size_t j = 0; j < 4; ++j) triple = (triple << 6) | table[static_cast<uint8_t>(text[i + j])];
    out.push_back(static_cast<uint8_t>(triple >> 16));
    out.push_back(static_cast<uint8_t>(triple >> 8));
    out.push_back(static_cast<uint8_t>(triple));
  }
  // Each group yielded three bytes, so one is dropped for each "=" in the last two places: "TQ=="
  // decodes to 4D 00 00 and keeps only 4D.
  if (count >= 4 && text[count - 1] == '=') out.pop_back();
  if (count >= 4 && text[count - 2] == '=') out.pop_back();
  return true;
}

// The byte layout is the id's digit count, its decimal digits, the flag, then 24 parameter bytes
// and the masked text for the name and again for the password. vorlix_decodeInvitation reads the
// same order, so both must change together. The largest case is 108 bytes, or 144 base64
// characters, well inside the limit asserted at the end.
std::string vorlix_encodeInvitation(CSteamID server, bool newGame, const char* gameName,
                                    const char* password) {
  char name[20], secret[20];
  CutInto(name, gameName, static_cast<char>(kTextSeparator));
  CutInto(secret, password, 0);
  const ScrambleParams nameParams = vorlix_makeScrambleParams(static_cast<uint32_t>(strlen(name)));
  const ScrambleParams secretParams = vorlix_makeScrambleParams(static_cast<uint32_t>(strlen(secret)));
  vorlix_scrambleText(reinterpret_cast<uint8_t*>(name), nameParams);
  vorlix_scrambleText(reinterpret_cast<uint8_t*>(secret), secretParams);
  char id[24];
  snprintf(id, sizeof id, "%" PRIu64, server);
  std::vector<uint8_t> bytes;
  bytes.push_back(static_cast<uint8_t>(strlen(id)));
  bytes.insert(bytes.end(), id, id + strlen(id));
  // Sent as 1 for a loaded game and 2 for a new one, so this byte is never 0.
  bytes.push_back(static_cast<uint8_t>((newGame ? 1 : 0) + 1));
  PutParams(bytes, nameParams);
  // The length comes from the parameters because masking can produce a 0 byte, at which strlen
  // would stop short.
  bytes.insert(bytes.end(), name, name + nameParams.length);
  PutParams(bytes, secretParams);
  bytes.insert(bytes.end(), secret, secret + secretParams.length);
  const std::string encoded = vorlix_base64Encode(bytes.data(), bytes.size());
  // The password leaves no copy behind.
  volatile char* wipe = secret;
  // Writes through a volatile pointer must be carried out, even though secret is not read again.
  for (size_t i = 0; i < sizeof secret; ++i) wipe[i] = 0;
  std::fill(bytes.begin(), bytes.end(), 0);
  VORLIX_ASSERT_TEXT(encoded.size() + strlen(INVITATION_KEYWORD) <= 255,
                     "(EncodedSize + strlen(keyWord)) <= 255");
  return INVITATION_KEYWORD + encoded;
}

bool vorlix_decodeInvitation(const char* text, Invitation& out) {
  // Cleared first and assigned only at the very end, so no failure leaves a partly read invitation
  // in out.
  out = Invitation();
  if (!text) return false;
  const char* found = strstr(text, INVITATION_KEYWORD);
  if (!found) return false;
  const char* rest = found + strlen(INVITATION_KEYWORD);
  size_t count = 0;
  while (rest[count] && rest[count] != ' ' && rest[count] != '\t' && rest[count] != '\n' &&
         rest[count] != '\r')
    ++count;
  if (count == 0 || count > 256) return false;
  std::vector<uint8_t> b;
  if (!vorlix_base64Decode(rest, count, b) || b.size() + 9 > 256) return false;
  size_t at = 0;
  // The subtraction cannot wrap: at moves forward only over bytes that an earlier call has
  // confirmed.
  const auto have = [&](size_t n) { return b.size() - at >= n; };
  if (!have(1)) return false;
  const size_t idLength = b[at++];
  Invitation got;
  // The extra 1 covers the flag byte behind the digits. An id without digits is refused by
  // ParseStoreId.
  if (idLength >= 20 || !have(idLength + 1) || !ParseStoreId(&b[at], idLength, &got.serverId)) return false;
  at += idLength;
  got.newGame = b[at++] != 1 ? 1 : 0;
  ScrambleParams params[2];
  char* texts[2] = {got.gameName, got.password};
  for (int t = 0; t < 2; ++t) {
    if (!have(24)) return false;
    params[t] = GetParams(&b[at]);
    at += 24;
    // A length of at most 19 leaves the last byte of the zeroed area as the terminator for the
    // copy below.
    if (params[t].length >= 20 || !vorlix_scrambleParamsValid(params[t]) || !have(params[t].length))
      return false;
    memcpy(texts[t], &b[at], params[t].length);
    at += params[t].length;
  }
  for (int t = 0; t < 2; ++t) {
    vorlix_scrambleText(reinterpret_cast<uint8_t*>(texts[t]), params[t]);
    // A 0 inside the unmasked text shows that text and parameters do not belong together: "ab", 0,
    // "cd" with length 5 measures only 2.
    if (strlen(texts[t]) != params[t].length) return false;
  }
  std::fill(b.begin(), b.end(), 0);
  out = got;
  return true;
}

Vorlix__SteamListener__GameJoinRequested& Vorlix__SteamListener__GameJoinRequested::instance() {
  static Vorlix__SteamListener__GameJoinRequested listener;
  return listener;
}

// Leaves the former platform before joining the new one, so the listener is registered with one at
// most.
void Vorlix__SteamListener__GameJoinRequested::attach(StorePlatform* platform) {
  std::lock_guard<std::mutex> guard(lock_);
  if (platform_) platform_->Unregister(this);
  platform_ = platform;
  if (platform_) platform_->Register(this, false);
}

void Vorlix__SteamListener__GameJoinRequested::OnStoreEvent(const StoreEvent& event) {
  if (event.type == GameRichPresenceJoinRequested_t) offer(event.text.c_str());
}

void Vorlix__SteamListener__GameJoinRequested::offer(const char* text) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!armed_) return;
  // The result can be ignored because a failed decoding clears invitation_, which pendingLocked
  // then reports as not pending. While armed, an unusable text therefore also erases an invitation
  // that was still waiting.
  vorlix_decodeInvitation(text, invitation_);
  if (pendingLocked())
    armed_ = 0;
  else
    invitation_ = Invitation();
}

// Keeps an invitation that is already pending; the next offered text replaces it.
void Vorlix__SteamListener__GameJoinRequested::arm() {
  std::lock_guard<std::mutex> guard(lock_);
  armed_ = 1;
}

void Vorlix__SteamListener__GameJoinRequested::disarm() {
  std::lock_guard<std::mutex> guard(lock_);
  armed_ = 0;
}

bool Vorlix__SteamListener__GameJoinRequested::armed() {
  std::lock_guard<std::mutex> guard(lock_);
  return armed_ != 0;
}

bool Vorlix__SteamListener__GameJoinRequested::pending() {
  std::lock_guard<std::mutex> guard(lock_);
  return pendingLocked();
}

// Returns a copy made under the lock, so the caller can read it while the timer thread stores
// another.
Invitation Vorlix__SteamListener__GameJoinRequested::invitation() {
  std::lock_guard<std::mutex> guard(lock_);
  return invitation_;
}

void Vorlix__SteamListener__GameJoinRequested::clear() {
  std::lock_guard<std::mutex> guard(lock_);
  invitation_ = Invitation();
}

void Vorlix__SteamListener__GameJoinRequested::reset() {
  // Must come before the guard below: attach takes the same lock, and a std::mutex cannot be
  // locked twice by one thread.
  attach(nullptr);
  std::lock_guard<std::mutex> guard(lock_);
  armed_ = 0;
  invitation_ = Invitation();
}

void vorlix_parseJoinCommandLine(const char* text) {
  Vorlix__SteamListener__GameJoinRequested::instance().offer(text);
}

void vorlix_parseJoinCommandLine(int argc, char** argv) {
  // The platform passes the keyword and the text as one argument or as two.
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    // The joining blank turns the two arguments "+connect" and "TQ==" into "+connect TQ==", which
    // contains the keyword with its trailing blank as the decoder needs it.
    if (!line.empty()) line += ' ';
    line += argv[i];
  }
  // Without this return, ordinary arguments would reach an armed listener and erase its pending
  // invitation.
  if (line.find("+connect") == std::string::npos) return;
  vorlix_parseJoinCommandLine(line.c_str());
}

const char* vorlix_gameCodePage() {
  switch (vorlix_config.language) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
      return "CP1252";
    case 5:
      return "CP1250";
    case 6:
      return "CP1251";
    default:
      return nullptr;
  }
}

void vorlix_iconvConvert(const char* input, char* output, size_t outSize, const char* to, const char* from) {
  VORLIX_ASSERT_TEXT(from && to && input && output, "srcEnc && dstEnc && srcStr && dstStr");
  iconv_t descriptor = iconv_open(to, from);
  VORLIX_ASSERT_TEXT(descriptor != reinterpret_cast<iconv_t>(-1), "iconvDesc != ((iconv_t)-1)");
  VORLIX_ASSERT_TEXT(outSize > 0, "outSize > 0");
  char* in = const_cast<char*>(input);
  size_t inLeft = strlen(input);
  char* outAt = output;
  size_t outLeft = outSize;
  // Advances outAt and lowers outLeft as it writes. If 12 bytes go into a 60-byte output, outLeft
  // is 48 and the terminator lands at index 12.
  iconv(descriptor, &in, &inLeft, &outAt, &outLeft);
  VORLIX_ASSERT_TEXT(iconv_close(descriptor) == 0, "iconvCloseResult == 0");
  if (outLeft == 0)
    output[outSize - 1] = 0;
  else
    *outAt = 0;
}

void vorlix_toGameCodePage(const char* utf8, char* output, size_t outSize) {
  const char* page = vorlix_gameCodePage();
  if (!page) return;
  const std::string to = std::string(page) + "//IGNORE//TRANSLIT";
  vorlix_iconvConvert(utf8, output, outSize, to.c_str(), "UTF-8");
}

// The output must have room for 60 bytes, since its size is not passed.
void vorlix_fromGameCodePage(const char* text, char* output) {
  const char* page = vorlix_gameCodePage();
  if (!page) return;
  vorlix_iconvConvert(text, output, 60, "UTF-8//IGNORE//TRANSLIT", page);
}

std::string vorlix_fromGameCodePage(const char* text) {
  // Zeroed so that a language without a code page gives an empty string.
  char out[60] = {};
  vorlix_fromGameCodePage(text ? text : "", out);
  return out;
}

namespace {
std::mutex gOwnIdLock;
CSteamID gOwnStoreId = 0;
StorePlatform* gOwnIdPlatform = nullptr;
}  // namespace

CSteamID vorlix_getOwnStoreId() {
  StorePlatform& platform = StorePlatformForProcess();
  std::lock_guard<std::mutex> guard(gOwnIdLock);
  // The remembered id belongs to one platform object; when the process has a different one, the id
  // is dropped and asked for again. Until the user is logged on, the function returns 0.
  if (gOwnIdPlatform != &platform) {
    gOwnIdPlatform = &platform;
    gOwnStoreId = 0;
  }
  if (!StoreIdIsValid(gOwnStoreId) && platform.BLoggedOn()) gOwnStoreId = platform.GetSteamID();
  return gOwnStoreId;
}

CSteamID GetSteamID() {
  return vorlix_getOwnStoreId();
}
