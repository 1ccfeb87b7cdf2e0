/*
 * Queues store events per side, user or game server, and delivers them to that side's listeners.
 * Post only stores an event; a run of callbacks first polls the platform, then dispatches until
 * the side's queue is empty. The listener lists and queues share one lock.
 */
#include "net/Vorlix_SteamMultiplayer/storeplatform.h"

#include <algorithm>

void StorePlatform::Register(StoreListener* listener, bool gameServer) {
  std::lock_guard<std::recursive_mutex> guard(listenersLock_);
  listeners_[gameServer ? 1 : 0].push_back(listener);
}

void StorePlatform::Unregister(StoreListener* listener) {
  std::lock_guard<std::recursive_mutex> guard(listenersLock_);
  // Clears both sides and any duplicate entries, as the caller doesn't name a side.
  for (auto& side : listeners_) side.erase(std::remove(side.begin(), side.end(), listener), side.end());
}

void StorePlatform::Post(const StoreEvent& event, bool gameServer) {
  std::lock_guard<std::recursive_mutex> guard(listenersLock_);
  pending_[gameServer ? 1 : 0].push_back(event);
}

void StorePlatform::Dispatch(bool gameServer) {
  const int side = gameServer ? 1 : 0;
  for (;;) {
    StoreEvent event;
    std::vector<StoreListener*> listeners;
    {
      std::lock_guard<std::recursive_mutex> guard(listenersLock_);
      if (pending_[side].empty()) return;
      event = pending_[side].front();
      pending_[side].pop_front();
      // The copy lets listeners register or unregister during delivery without breaking the loop;
      // one added now hears the next event first.
      listeners = listeners_[side];
    }
    // A listener may unregister another (a client releasing its server): each is asked whether it is
    // still registered before it hears the event.
    for (StoreListener* listener : listeners) {
      {
        std::lock_guard<std::recursive_mutex> guard(listenersLock_);
        const auto& now = listeners_[side];
        if (std::find(now.begin(), now.end(), listener) == now.end()) continue;
      }
      // Called with this function's lock released. An event posted from here to the same side is
      // delivered in this same run.
      listener->OnStoreEvent(event);
    }
  }
}

void StorePlatform::RunCallbacks() {
  Poll();
  Dispatch(false);
}

void StorePlatform::GameServerRunCallbacks() {
  Poll();
  Dispatch(true);
}

namespace {
NoStorePlatform gNoStore;
StorePlatform* gPlatform = nullptr;
}  // namespace

StorePlatform& StorePlatformForProcess() {
  return gPlatform ? *gPlatform : gNoStore;
}

void SetStorePlatformForProcess(StorePlatform* platform) {
  gPlatform = platform;
}
