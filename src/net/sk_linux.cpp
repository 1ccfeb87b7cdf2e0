/*
 * Drives the network session from a periodic tick: objects enter a shared registry as they are
 * built, and a pass over it calls their Process, which runs a callback or sends the owner a tagged
 * event. A link or listener has nothing to report until Open or Start gives it a handler, and
 * Close or Stop takes it out of the passes for good. The data event only says that bytes wait; the
 * owner fetches them with Rcv. Handlers called from a tick run with the registry lock held.
 */
#include "net/sk_linux.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "shell/vorlix.h"

std::atomic<std::recursive_mutex*> skLinx::process_mutex{nullptr};
int32_t skLinx::refs = 0;

namespace {

// The registry lives for the whole run (a function-local static outlives every object that leaves it).
struct Registry {
  // Recursive because a pass holds it while Process runs, and a handler called from there may
  // create, delete or look up objects on the same thread.
  std::recursive_mutex mutex;
  // Ordered by address, so the tick order is not the order of creation. The set does not own the
  // objects.
  std::set<skLinx*> tasks;
  // Grows with every change, so that a pass notices a change that left the size as it was.
  uint64_t changes = 0;
  int32_t nextId = 1;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The letters pack into one number that reads in order in a hex dump: 'n', 'l', 'c', 't' gives
// 0x6E6C6374.
const uint32_t kTagLinkConnected = SkTag('n', 'l', 'c', 't');
const uint32_t kTagLinkBroken = SkTag('n', 'l', 'b', 'k');
const uint32_t kTagLinkData = SkTag('n', 'l', 'd', 'a');
const uint32_t kTagHostReady = SkTag('n', 'h', 'r', 'd');
const uint32_t kTagHostTick = SkTag('n', 'h', 'k', 'n');

}  // namespace

skLinx::skLinx(const char* name) : name_(name ? name : "") {
  Registry& registry = TheRegistry();
  {
    // The id, the count and the creation of the process lock change together under the registry
    // lock, so two objects built at once cannot both find refs at 0.
    std::lock_guard<std::recursive_mutex> guard(registry.mutex);
    instanceId_ = registry.nextId++;
    if (refs == 0) {
      process_mutex = new std::recursive_mutex;
      VORLIX_ASSERT(process_mutex.load());
    }
    ++refs;
  }
  RegisterTask(this);
  registered_ = true;
}

skLinx::~skLinx() {
  LeaveRegistry();
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  --refs;
  VORLIX_ASSERT(refs >= 0);
  // The last object takes the process lock with it. The exchange clears the pointer before the
  // delete, so later loads find null.
  if (refs == 0) delete process_mutex.exchange(nullptr);
}

// The flag makes a second call harmless: Close or Stop may come before the destructors, and
// UnregisterTask asserts that the object is still in the set.
void skLinx::LeaveRegistry() {
  if (!registered_) return;
  registered_ = false;
  UnregisterTask(this);
}

void skLinx::RegisterTask(skLinx* t) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  VORLIX_ASSERT(registry.tasks.find(t) == registry.tasks.end());
  registry.tasks.insert(t);
  ++registry.changes;
}

void skLinx::UnregisterTask(skLinx* t) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  VORLIX_ASSERT(registry.tasks.find(t) != registry.tasks.end());
  registry.tasks.erase(t);
  ++registry.changes;
}

void skLinx::RunTasks() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  for (auto it = registry.tasks.begin(); it != registry.tasks.end(); ++it) {
    // The size would not do: a handler that deletes one link and makes another leaves 5 tasks at
    // 5, but moves this count from 10 to 12. The loop then stops before it advances an iterator
    // that may be erased.
    const uint64_t before = registry.changes;
    (*it)->Process();
    // The object may be gone and the iterator with it.
    if (registry.changes != before) break;
  }
}

void skLinx::ProcessAll() {
  // Taken before the registry lock, never under it (the lock order). Once the session task exists the
  // lock lives until exit.
  std::recursive_mutex* lock = process_mutex.load();
  if (!lock) return;
  lock->lock();
  RunTasks();
  lock->unlock();
}

// The lock ends with the call, so the pointer is good only while nobody deletes the object. A
// caller that goes on using it can hold skRegistryLock around both steps.
skLinx* skLinx::FindTaskById(int32_t instanceId) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  for (skLinx* t : registry.tasks)
    if (t->instanceId_ == instanceId) return t;
  return nullptr;
}

size_t skLinx::RegisteredCount() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::recursive_mutex> guard(registry.mutex);
  return registry.tasks.size();
}

skProcessLock::skProcessLock() {
  // Keeps the pointer it locked, so the destructor unlocks that same mutex, or none, even if the
  // first object creates the process lock within this scope.
  held_ = skLinx::process_mutex.load();
  if (held_) held_->lock();
}

skProcessLock::~skProcessLock() {
  if (held_) held_->unlock();
}

skRegistryLock::skRegistryLock() {
  TheRegistry().mutex.lock();
}

skRegistryLock::~skRegistryLock() {
  TheRegistry().mutex.unlock();
}

// --- skTask ---------------------------------------------------------------------------------------------

skTask::skTask(Callback callback) : skLinx("skTask"), callback(callback) {}

skTask::~skTask() {
  // Must come first: it waits for a pass on another thread to finish, and after it no tick can
  // reach Process while the object is being taken apart.
  LeaveRegistry();
  enabled = 0;
}

void skTask::Process() {
  // Registered since construction, but enabled starts at 0, so ticks do nothing until the owner
  // sets it.
  if (enabled && callback) callback();
}

// --- skNetHost ------------------------------------------------------------------------------------------

skNetHost::skNetHost() : skLinx("skNetHost") {}

skNetHost::~skNetHost() {
  // A stopped listener has left the registry already.
  if (started) LeaveRegistry();
}

int skNetHost::Start(skEventHandler eventHandler, uint32_t value) {
  VORLIX_ASSERT(eventHandler);
  started = 1;
  userValue = value;
  handler = eventHandler;
  // Reported from inside the call, so the owner's handler runs before Start returns; the fields
  // are set by then.
  handler(userValue, 0, kTagHostReady, InstanceId());
  return 0;
}

void skNetHost::Stop() {
  // Start does not register the object again, so listening anew takes a new skNetHost.
  LeaveRegistry();
  started = 0;
}

void skNetHost::Process() {
  if (handler) handler(userValue, 0, kTagHostTick, InstanceId());
}

// --- skNetLink ------------------------------------------------------------------------------------------

skNetLink::skNetLink(PeerTransport* peerTransport) : skLinx("skNetLink"), transport(peerTransport) {}

skNetLink::~skNetLink() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  LeaveRegistry();
  open = 0;
}

int skNetLink::Open(skEventHandler eventHandler, uint32_t value) {
  {
    std::lock_guard<std::recursive_mutex> guard(mutex_);
    VORLIX_ASSERT(eventHandler);
    open = 1;
    userValue = value;
    handler = eventHandler;
  }
  // Last, outside the lock: the handler may delete this link (its first send failed).
  eventHandler(value, 0, kTagLinkConnected, InstanceId());
  return 0;
}

int skNetLink::OpenForHost(skEventHandler eventHandler, uint32_t value, int32_t listenerId) {
  // The cast also gives null for an id that belongs to another kind of object, such as a link.
  if (!dynamic_cast<skNetHost*>(FindTaskById(listenerId))) {
    fprintf(stderr, "Unable to get corresponding skNetHost object!\n");
    return 1;
  }
  return Open(eventHandler, value);
}

int skNetLink::Close() {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  LeaveRegistry();
  open = 0;
  return 0;
}

int skNetLink::Rcv(uint8_t* buffer, size_t count, size_t* received) {
  // Peer ids count from 1 and transport players from 0: peerId 1 reads player 0. Without a
  // transport the answer is still 0, so callers must look at received.
  const size_t got = transport ? transport->ReadFromPlayer(peerId - 1, buffer, count) : 0;
  if (received) *received = got;
  return 0;
}

int skNetLink::Snd(const uint8_t* bytes, size_t count) {
  // -1 and -2 go to the transport unchanged; other ids drop by one, so 3 becomes 2.
  const int index = peerId == -1 || peerId == -2 ? peerId : peerId - 1;
  if (transport && transport->SendToPlayer(index, bytes, count)) return 0;
  vorlix_logMessage(6, "[STEAM_MULTIPLAYER] skNetLink::Snd: Failed to send data to player #%d\n", index);
  // Last: the handler may delete this link.
  if (handler) handler(userValue, 0, kTagLinkBroken, InstanceId());
  return 1;
}

void skNetLink::Process() {
  if (handler && transport && transport->PlayerHasData(peerId - 1) != 0)
    handler(userValue, 0, kTagLinkData, InstanceId());
}

// --- skRingBuffer ---------------------------------------------------------------------------------------

skRingBuffer::skRingBuffer(uint32_t capacity)
    : buffer_(static_cast<uint8_t*>(calloc(capacity, 1))), capacity_(capacity) {
  if (!buffer_) VORLIX_HALT_TELLING("Out of memory for the session's receive buffer.");
}

int skRingBuffer::Write(const uint8_t* bytes, uint32_t count) {
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  // Compared by subtraction because data_ never exceeds capacity_, while data_ + count could
  // overflow 32 bits.
  if (count > capacity_ - data_) return 1;
  // A write past the end is split. With capacity 10, writePos_ 8 and count 5, 2 bytes go to 8 and
  // 9, 3 go to 0 to 2, and writePos_ becomes 13, then 3. Without a wrap the second copy has length
  // 0.
  const uint32_t first = std::min(count, capacity_ - writePos_);
  memcpy(buffer_.get() + writePos_, bytes, first);
  memcpy(buffer_.get(), bytes + first, count - first);
  writePos_ += count;
  if (writePos_ >= capacity_) writePos_ -= capacity_;
  data_ += count;
  VORLIX_ASSERT(data_ <= capacity_);
  return 0;
}

int skRingBuffer::Read(uint8_t* destination, uint32_t count) {
  // The caller already holds this lock from its look at GetUsed, so that count and used bytes
  // still agree here; the recursive mutex lets it be taken again.
  std::lock_guard<std::recursive_mutex> guard(mutex_);
  VORLIX_ASSERT(count <= data_);
  const uint32_t first = std::min(count, capacity_ - readPos_);
  memcpy(destination, buffer_.get() + readPos_, first);
  memset(buffer_.get() + readPos_, 0, first);
  memcpy(destination + first, buffer_.get(), count - first);
  memset(buffer_.get(), 0, count - first);
  readPos_ += count;
  if (readPos_ >= capacity_) readPos_ -= capacity_;
  // Equal positions mean either empty or full; only data_ tells the two apart.
  data_ -= count;
  return 0;
}

// Knows the Winsock numbering only, so a Linux errno such as 110 gives "UNKNOWN". The names are
// literals that the caller must not free.
const char* WinsockErrorName(int code) {
  switch (code) {
    case 10004:
      return "WSAEINTR";
    case 10013:
      return "WSAEACCES";
    case 10014:
      return "WSAEFAULT";
    case 10022:
      return "WSAEINVAL";
    case 10035:
      return "WSAEWOULDBLOCK";
    case 10036:
      return "WSAEINPROGRESS";
    case 10038:
      return "WSAENOTSOCK";
    case 10040:
      return "WSAEMSGSIZE";
    case 10045:
      return "WSAEOPNOTSUPP";
    case 10050:
      return "WSAENETDOWN";
    case 10052:
      return "WSAENETRESET";
    case 10053:
      return "WSAECONNABORTED";
    case 10054:
      return "WSAECONNRESET";
    case 10055:
      return "WSAENOBUFS";
    case 10057:
      return "WSAENOTCONN";
    case 10058:
      return "WSAESHUTDOWN";
    case 10060:
      return "WSAETIMEDOUT";
    case 10065:
      return "WSAEHOSTUNREACH";
    case 10093:
      return "WSANOTINITIALISED";
    default:
      return "UNKNOWN";
  }
}
