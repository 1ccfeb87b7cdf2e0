/*
 * Moves byte chunks between up to eight endpoints in one process. A send copies its bytes into the
 * receiver's queues under the sender's position, where the receiver counts them and reads them out
 * in pieces. One recursive mutex in the hub covers all endpoints, because a send writes into
 * another endpoint's queues. The hub owns the endpoints and they point back to it, so none may be
 * used after the hub is gone.
 */
#include "net/peertransport.h"

#include <algorithm>
#include <cstring>

void PeerChunkQueues::Push(int position, const uint8_t* bytes, size_t count) {
  // An empty chunk is not queued: reading it would give 0, which already means that nothing waits.
  if (position < 0 || position >= PEER_MAX_POSITIONS || count == 0) return;
  queues_[position].emplace_back(bytes, bytes + count);
}

int PeerChunkQueues::Count(int position) const {
  if (position < 0 || position >= PEER_MAX_POSITIONS) return 0;
  return static_cast<int>(queues_[position].size());
}

size_t PeerChunkQueues::Read(int position, uint8_t* destination, size_t count, size_t limit) {
  if (position < 0 || position >= PEER_MAX_POSITIONS || queues_[position].empty()) return 0;
  auto& queue = queues_[position];
  size_t& offset = firstOffset_[position];
  // The subtraction cannot wrap, since a chunk leaves as soon as the offset reaches its size. With
  // a limit of 4, a 10-byte chunk read 8 bytes at a time gives 4, 4 and 2.
  size_t k = std::min(count, queue.front().size() - offset);
  if (limit) k = std::min(k, limit);
  if (k) memcpy(destination, queue.front().data() + offset, k);
  offset += k;
  if (offset >= queue.front().size()) {
    queue.pop_front();
    // The offset belongs to the first chunk only, so the next one must start again at 0.
    offset = 0;
  }
  return k;
}

void PeerChunkQueues::Clear() {
  for (int p = 0; p < PEER_MAX_POSITIONS; ++p) {
    queues_[p].clear();
    firstOffset_[p] = 0;
  }
}

LocalPeerHub::LocalPeerHub() = default;
LocalPeerHub::~LocalPeerHub() = default;

LocalPeerHub::Endpoint* LocalPeerHub::Join() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  for (int p = 0; p < PEER_MAX_POSITIONS; ++p) {
    // The lowest free position is taken, so the first to join gets position 0, the one the hosting
    // functions below ask for.
    if (endpoints_[p]) continue;
    endpoints_[p] = std::make_unique<Endpoint>();
    endpoints_[p]->hub_ = this;
    endpoints_[p]->position_ = p;
    return endpoints_[p].get();
  }
  return nullptr;
}

LocalPeerHub::Endpoint* LocalPeerHub::At(int position) {
  if (position < 0 || position >= PEER_MAX_POSITIONS) return nullptr;
  return endpoints_[position].get();
}

void LocalPeerHub::CutDirectPath(int a, int b) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  if (a < 0 || b < 0 || a >= PEER_MAX_POSITIONS || b >= PEER_MAX_POSITIONS) return;
  cut_[a][b] = cut_[b][a] = true;
}

// The caller holds the lock and passes its own position as from, which is why only the target is
// range-checked.
bool LocalPeerHub::Reaches(int from, int to) const {
  return to >= 0 && to < PEER_MAX_POSITIONS && endpoints_[to] && !cut_[from][to];
}

int LocalPeerHub::Endpoint::PlayerHasData(int position) {
  std::lock_guard<std::recursive_mutex> guard(hub_->mutex_);
  return queues_.Count(position);
}

size_t LocalPeerHub::Endpoint::ReadFromPlayer(int position, uint8_t* destination, size_t count) {
  std::lock_guard<std::recursive_mutex> guard(hub_->mutex_);
  return queues_.Read(position, destination, count, readLimit);
}

bool LocalPeerHub::Endpoint::SendToPlayer(int position, const uint8_t* bytes, size_t count) {
  std::lock_guard<std::recursive_mutex> guard(hub_->mutex_);
  if (failSends) return false;
  if (position == -1) {
    bool all = true;
    for (int p = 0; p < PEER_MAX_POSITIONS; ++p) {
      if (p == position_ || !hub_->endpoints_[p]) continue;
      // The send stands left of the && so that one failed peer does not keep the rest from being
      // served. The call locks the mutex again, which needs it to be recursive. With no other
      // player the answer is true.
      all = SendToPlayer(p, bytes, count) && all;
    }
    return all;
  }
  if (position == position_ || !hub_->Reaches(position_, position)) return false;
  hub_->endpoints_[position]->queues_.Push(position_, bytes, count);
  return true;
}

void LocalPeerHub::Endpoint::Inject(int fromPosition, const uint8_t* bytes, size_t count) {
  std::lock_guard<std::recursive_mutex> guard(hub_->mutex_);
  queues_.Push(fromPosition, bytes, count);
}

int LocalPeerHub::Endpoint::TakeNewPlayer() {
  std::lock_guard<std::recursive_mutex> guard(hub_->mutex_);
  for (int p = 0; p < PEER_MAX_POSITIONS; ++p) {
    // The marks belong to this endpoint, so each endpoint is told of every other player once,
    // independently of the rest.
    if (p == position_ || taken_[p] || !hub_->endpoints_[p]) continue;
    taken_[p] = true;
    return p;
  }
  return -1;
}

int LocalPeerHub::Endpoint::TakeNewServerPlayer() {
  std::lock_guard<std::recursive_mutex> guard(hub_->mutex_);
  // Shares its marks with TakeNewPlayer: a player reported by one is not reported again by the
  // other.
  if (!hub_->hosting_ || position_ != 0) return -1;
  return TakeNewPlayer();
}

void LocalPeerHub::Endpoint::StopHosting() {
  std::lock_guard<std::recursive_mutex> guard(hub_->mutex_);
  if (position_ == 0) hub_->hosting_ = false;
}
