/*
 * Keeps the reference count that decides when a store object is deleted, and fills and wipes a
 * hosted game's configuration.
 */
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamObj.h"

#include <cstring>

#include "base/log.h"

void Vorlix__SteamObj::addRef() {
  VORLIX_ASSERT_TEXT(__objRefs__.load() > 0, "__objRefs__ > 0");
  ++__objRefs__;
}

void Vorlix__SteamObj::release() {
  VORLIX_ASSERT_TEXT(__objRefs__.load() > 0, "__objRefs__ > 0");
  if (--__objRefs__ == 0) delete this;
}

__ServerConf::__ServerConf(uint8_t isNew, const char* name, const char* pass) : newGame(isNew) {
  // strncpy adds no terminator to a full copy; the untouched last byte of the zeroed array serves
  // as one.
  if (name) strncpy(gameName, name, sizeof gameName - 1);
  if (pass && *pass) {
    passwordProtected = 1;
    strncpy(password, pass, sizeof password - 1);
  }
}

__ServerConf::~__ServerConf() {
  // The password leaves no copy behind in freed memory.
  volatile char* p = password;
  for (size_t i = 0; i < sizeof password; ++i) p[i] = 0;
}
