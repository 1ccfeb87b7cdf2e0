// The moving parts under the network session: a process-wide registry of periodic objects that the
// 30-millisecond timer thread ticks under one process lock (skLinx), the session's task (skTask), the
// per-player link that moves bytes through the peer transport (skNetLink), the listener that ticks the
// session so that it picks up new players (skNetHost), and the byte ring that carries game messages from
// the timer thread to the main thread (skRingBuffer). Objects report to their owner through an event
// handler with four-letter tags.
//
// Threads: ProcessAll runs on the timer thread; the main thread creates and deletes objects (each
// registration change takes the registry lock). Lock order: process_mutex, then the registry lock, then an
// object's own lock or the transport's queue lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "net/peertransport.h"

// A four-letter event tag, the first letter in the most significant byte.
constexpr uint32_t SkTag(char a, char b, char c, char d) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(d));
}

// (user value the owner gave the object, 0, event tag, instance id of the reporting object).
using skEventHandler = void (*)(uint32_t userValue, uint32_t zero, uint32_t tag, int32_t instanceId);

class skLinx {
 public:
  explicit skLinx(const char* name);
  virtual ~skLinx();
  skLinx(const skLinx&) = delete;
  skLinx& operator=(const skLinx&) = delete;

  virtual void Process() = 0;

  int32_t InstanceId() const { return instanceId_; }
  const std::string& Name() const { return name_; }

  // Ticks every registered object, under the process lock; nothing while no object exists.
  static void ProcessAll();
  // Ticks every registered object in registry order; a pass ends early when an object joined or left the
  // registry during a tick (the rest are ticked on the next pass).
  static void RunTasks();
  static void RegisterTask(skLinx* task);
  static void UnregisterTask(skLinx* task);
  // The registered object with the id, or null.
  static skLinx* FindTaskById(int32_t instanceId);
  // Registered objects now (tests and the log).
  static size_t RegisteredCount();

  // Exists exactly while at least one object exists. Recursive: handlers run under it may take it again.
  static std::atomic<std::recursive_mutex*> process_mutex;
  static int32_t refs;

 protected:
  // Leaves the registry once (a closed link, a stopped listener); the destructor then does not again.
  void LeaveRegistry();
  bool registered_ = false;

 private:
  int32_t instanceId_ = 0;
  std::string name_;
};

// Holds the process lock for a scope when it exists: the main thread's changes to what the timer thread
// walks.
class skProcessLock {
 public:
  skProcessLock();
  ~skProcessLock();
  skProcessLock(const skProcessLock&) = delete;
  skProcessLock& operator=(const skProcessLock&) = delete;

 private:
  std::recursive_mutex* held_ = nullptr;
};

// Holds the registry lock for a scope (deleting links or the listener from a handler).
class skRegistryLock {
 public:
  skRegistryLock();
  ~skRegistryLock();
  skRegistryLock(const skRegistryLock&) = delete;
  skRegistryLock& operator=(const skRegistryLock&) = delete;
};

class skTask : public skLinx {
 public:
  using Callback = void (*)();
  explicit skTask(Callback callback);
  ~skTask() override;
  void Process() override;

  Callback callback;
  uint8_t enabled = 0;
};

class skNetHost : public skLinx {
 public:
  skNetHost();
  ~skNetHost() override;
  // started = 1, stores handler and user value, reports 'nhrd'. 0.
  int Start(skEventHandler handler, uint32_t userValue);
  // Leaves the registry and clears started: no player is picked up any more.
  void Stop();
  // 'nhkn' on every tick once a handler is set.
  void Process() override;

  uint32_t userValue = 0;
  uint8_t started = 0;
  skEventHandler handler = nullptr;
};

class skNetLink : public skLinx {
 public:
  // The link moves bytes through the transport (the peer transport of the session that made it).
  explicit skNetLink(PeerTransport* transport);
  ~skNetLink() override;

  // open = 1, stores handler and user value, reports 'nlct'. 0.
  int Open(skEventHandler handler, uint32_t userValue);
  // As Open, when the listener with the id is still registered; else the line "Unable to get
  // corresponding skNetHost object!" on standard error, no event, 1.
  int OpenForHost(skEventHandler handler, uint32_t userValue, int32_t listenerId);
  // Leaves the registry and clears open. 0.
  int Close();
  // Up to count bytes from the peer into buffer; received gets how many (possibly 0). 0.
  int Rcv(uint8_t* buffer, size_t count, size_t* received);
  // 0 sent, 1 refused (logged, then 'nlbk' when a handler is set: the handler may delete this link, so
  // nothing of the link is touched after it).
  int Snd(const uint8_t* bytes, size_t count);
  // 'nlda' each tick while the peer has data waiting and a handler is set.
  void Process() override;

  uint32_t userValue = 0;
  int32_t peerId = -1;
  uint8_t open = 0;
  skEventHandler handler = nullptr;
  PeerTransport* transport = nullptr;

 private:
  std::recursive_mutex mutex_;
};

// The session's incoming byte FIFO, written on the timer thread and read on the main thread.
class skRingBuffer {
 public:
  explicit skRingBuffer(uint32_t capacity);
  skRingBuffer(const skRingBuffer&) = delete;
  skRingBuffer& operator=(const skRingBuffer&) = delete;

  // 0 written; 1 refused whole when it does not fit in the free room.
  int Write(const uint8_t* bytes, uint32_t count);
  // The caller holds the lock. Copies count bytes out (count must not exceed what is used), zeroing what
  // it consumed. 0.
  int Read(uint8_t* destination, uint32_t count);
  uint32_t GetUsed() const { return data_; }
  uint32_t Capacity() const { return capacity_; }
  uint32_t ReadPosition() const { return readPos_; }
  uint32_t WritePosition() const { return writePos_; }
  const uint8_t* Bytes() const { return buffer_.get(); }
  std::recursive_mutex& Mutex() { return mutex_; }

 private:
  struct FreeBytes {
    void operator()(uint8_t* bytes) const { free(bytes); }
  };
  // Zeroed by calloc: a session reads only a little of its 256 KiB, and calloc's fresh pages cost nothing
  // until written, where a zero fill wrote them all at every session's start.
  std::unique_ptr<uint8_t[], FreeBytes> buffer_;
  uint32_t capacity_ = 0;
  uint32_t data_ = 0;
  uint32_t readPos_ = 0;
  uint32_t writePos_ = 0;
  std::recursive_mutex mutex_;
};

// The name of a socket error code for the log ("UNKNOWN" for codes without one).
const char* WinsockErrorName(int code);
