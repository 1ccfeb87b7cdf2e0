// What several fuzz targets share: the records of the exchange targets, a temporary user folder for the
// targets that write the game's files, and the managers of a battle made for one input.
#pragma once

#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "adventure/searcharray.h"
#include "combat/battlenet.h"
#include "combat/combatmgr.h"
#include "game/game.h"
#include "game/gamepaths.h"
#include "net/netmsg.h"
#include "platform/ticks.h"
#include "scratch_folder.h"
#include "shell/preferences.h"

namespace fuzzsupport {

// The records of an exchange: a control byte and a 16-bit little-endian length followed by that many
// bytes (fewer when the input ends first).
class RecordReader {
 public:
  RecordReader(const uint8_t* data, size_t size, size_t start) : data_(data), size_(size), at_(start) {}
  bool Next(uint8_t& control, std::vector<uint8_t>& bytes) {
    if (at_ + 3 > size_) return false;
    control = data_[at_];
    const size_t length = static_cast<size_t>(data_[at_ + 1] | data_[at_ + 2] << 8);
    at_ += 3;
    const size_t take = length < size_ - at_ ? length : size_ - at_;
    bytes.assign(data_ + at_, data_ + at_ + take);
    at_ += take;
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_;
};

// A user folder of the target's own under a temporary HOME, removed at exit, with the pref/data folder the
// hand-over writes into; the console goes to /dev/null. Called once, from LLVMFuzzerInitialize.
inline void UseTemporaryHome(const char* prefix) {
  static std::string home;
  if (!freopen("/dev/null", "w", stdout)) return;
  std::string pattern = (ScratchFolder() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) abort();
  home = pattern;
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DOCUMENTS_DIR");
  std::filesystem::create_directories(PrefFilePath("data"));
  atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  });
}

// A record made fresh for an input in the same memory every time: the game, the combat manager and the
// search array are large, and a new allocation of each for every input costs far more in fresh pages than
// the parsers under test do. What the previous input left is destroyed first, as a new object's would be.
// A target that needs two of a kind at once gives each its own slot. Release it before the input ends: the
// engine runs an input whose allocations outlive it a second time to look for a leak.
template <typename T, int Slot = 0>
struct FreshSlot {
  alignas(T) static inline unsigned char storage[sizeof(T)];
  static inline T* made = nullptr;
};

template <typename T, int Slot = 0>
void Release() {
  if (FreshSlot<T, Slot>::made) FreshSlot<T, Slot>::made->~T();
  FreshSlot<T, Slot>::made = nullptr;
}

template <typename T, int Slot = 0>
T& Fresh() {
  Release<T, Slot>();
  FreshSlot<T, Slot>::made = new (FreshSlot<T, Slot>::storage) T();
  return *FreshSlot<T, Slot>::made;
}

// A read stream over the bytes, through one file in memory used again by every call: a new file per
// input costs its pages afresh. The caller closes the stream before the next call.
inline gzFile ReusedReadStream(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("input-bytes", 0);
  if (fd < 0) abort();
  size_t done = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) abort();
    done += static_cast<size_t>(n);
  }
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) abort();
  lseek(fd, 0, SEEK_SET);
  gzFile stream = gzdopen(dup(fd), "rb");
  if (!stream) abort();
  return stream;
}

// The game's saved bytes (stored, as the test writers' SaveGameBytes gives them), through one file in
// memory used again by every call: a new file per write costs its pages afresh. The game must be the
// running one (gpGame).
inline bool SavedBytes(type_game& game, std::string& out) {
  static int fd = -1;
  if (fd < 0) fd = memfd_create("saved-game-out", 0);
  if (fd < 0) abort();
  if (ftruncate(fd, 0) != 0) abort();
  lseek(fd, 0, SEEK_SET);
  gzFile stream = gzdopen(dup(fd), "wbT");
  bool ok = stream && game.WriteGame(stream) == 0;
  if (stream) ok = gzclose(stream) == Z_OK && ok;
  if (!ok) return false;
  const off_t size = lseek(fd, 0, SEEK_END);
  out.resize(static_cast<size_t>(size));
  return pread(fd, out.data(), out.size(), 0) == size;
}

// A battle's link to the other machine: the battle takes the messages queued here, one a poll; what it
// sends goes nowhere, and the seed of a new battle is the one given.
class QueueBattleLink final : public BattleNetLink {
 public:
  explicit QueueBattleLink(uint32_t seed) : seed_(seed) {}
  bool SessionOpen() const override { return true; }
  bool PopBattleMsg(std::vector<uint8_t>& message) override {
    if (queue.empty()) return false;
    message = std::move(queue.front());
    queue.pop_front();
    return true;
  }
  bool SendToPlayer(std::vector<uint8_t>&, int) override { return true; }
  void HandleDefault(const std::vector<uint8_t>&) override {}
  void HandlePlayerDrop(int32_t) override {}
  uint32_t NewSeed() override { return seed_; }
  std::deque<std::vector<uint8_t>> queue;

 private:
  uint32_t seed_;
};

// A virtual clock for the targets whose code pauses (an animation's step, a sound's end): time passes only
// when that code sleeps, and a sleep passes at once instead of holding the input up.
inline uint32_t gVirtualNow = 0;
inline void UseVirtualClock() {
  vorlix_setTickSource([] { return gVirtualNow; });
  vorlix_setSleepFunction([](uint32_t milliseconds) { gVirtualNow += milliseconds; });
}

// Players 0 and 1 as the two people of a network battle, each on a machine of its own (their peer ids set
// by the caller), this machine playing the local one; player 0 attacks, and each has asked for the battle
// to be shown.
inline void SeatNetworkBattle(type_game& game, int local) {
  gPrefs.quickCombat = 1;
  gNetworkGame = 1;
  for (int p = 0; p < 2; ++p) {
    game.players[p].humanSeat = 1;
    game.players[p].humanControlled = p == local ? 1 : 0;
    game.players[p].word = 1;
  }
  gLocalPlayerIndex = local;
  gLocalNetworkId = static_cast<int32_t>(game.players[local].peerId);
  gBattleNetPlayers[0] = 0;
  gBattleNetPlayers[1] = 1;
}

// A fresh game, combat manager and search array made the running ones for one input, and let go of again.
struct BattleManagers {
  BattleManagers()
      : game(&Fresh<type_game>()), combat(&Fresh<combatManager>()), search(&Fresh<searchArray>()) {
    gpGame = game;
    gpCombatManager = combat;
    gpSearchArray = search;
  }
  ~BattleManagers() {
    gpSearchArray = nullptr;
    gpCombatManager = nullptr;
    gpGame = nullptr;
    Release<searchArray>();
    Release<combatManager>();
    Release<type_game>();
  }
  BattleManagers(const BattleManagers&) = delete;
  BattleManagers& operator=(const BattleManagers&) = delete;
  type_game* game;
  combatManager* combat;
  searchArray* search;
};

}  // namespace fuzzsupport
