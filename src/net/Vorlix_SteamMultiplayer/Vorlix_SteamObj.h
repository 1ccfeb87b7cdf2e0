// The reference-counted base of the store objects (client, hosted server, peer transport, hosted game
// configuration) and the configuration of a hosted game. A count starts at 1; the object is deleted when
// its last reference goes. Misuse stops the program: a reference taken from, or released by, an object
// whose count is already 0.
#pragma once

#include <atomic>
#include <cstdint>

class Vorlix__SteamObj {
 public:
  Vorlix__SteamObj() = default;
  Vorlix__SteamObj(const Vorlix__SteamObj&) = delete;
  Vorlix__SteamObj& operator=(const Vorlix__SteamObj&) = delete;
  void addRef();
  void release();
  int32_t refs() const { return __objRefs__.load(); }

 protected:
  virtual ~Vorlix__SteamObj() = default;

 private:
  std::atomic<int32_t> __objRefs__{1};
};

// A hosted game: new or loaded, its name (the game name the host typed, the character 250, the host's
// persona name) and its password. The password stays in memory only; it is never logged.
class __ServerConf : public Vorlix__SteamObj {
 public:
  // A non-empty password sets the flag and is kept (at most 19 characters); none or an empty one clears
  // both. newGame: 1 new game, 0 loaded game.
  __ServerConf(uint8_t newGame, const char* name, const char* password);
  uint8_t newGame = 1;
  uint8_t passwordProtected = 0;
  char gameName[256] = {};
  char password[20] = {};

 protected:
  ~__ServerConf() override;
};
