// The leak checker at the end of every sanitized test process must survive the dynamic TLS that the
// GL driver's libraries (and any loaded module) carry, wherever the heap puts a thread's TLS block.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)

using BlockFn = void* (*)();

struct Placement {
  BlockFn block = nullptr;
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
  uintptr_t address = 0;  // the thread's TLS block, once made
  bool release = false;
};

// Fills the heap's smallest size class up to the last chunk before a page boundary, so that the
// module's TLS block (two pointers, the same class) is the first chunk of the next page, 16 bytes in;
// then keeps the thread, and so its block, alive until released.
void* PlaceBlock(void* arg) {
  auto* p = static_cast<Placement*>(arg);
  std::vector<void*> fill;
  for (int i = 0; i < 100000; ++i) {
    void* chunk = malloc(16);
    fill.push_back(chunk);
    if ((reinterpret_cast<uintptr_t>(chunk) + 32) % 4096 == 16) break;
  }
  void* block = p->block();
  pthread_mutex_lock(&p->mutex);
  p->address = reinterpret_cast<uintptr_t>(block);
  pthread_cond_broadcast(&p->changed);
  while (!p->release) pthread_cond_wait(&p->changed, &p->mutex);
  pthread_mutex_unlock(&p->mutex);
  for (void* chunk : fill) free(chunk);
  return nullptr;
}

// Runs a leak check while a thread holds a TLS block 16 bytes into a page; answers whether one was
// placed there (the check ran) in any of a few tries.
bool CheckWithABlockAtPageOffset16(BlockFn block) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    Placement p;
    p.block = block;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, PlaceBlock, &p) != 0) return false;
    pthread_mutex_lock(&p.mutex);
    while (!p.address) pthread_cond_wait(&p.changed, &p.mutex);
    const bool placed = p.address % 4096 == 16;
    pthread_mutex_unlock(&p.mutex);
    if (placed) __lsan_do_recoverable_leak_check();
    pthread_mutex_lock(&p.mutex);
    p.release = true;
    pthread_cond_broadcast(&p.changed);
    pthread_mutex_unlock(&p.mutex);
    pthread_join(thread, nullptr);
    if (placed) return true;
  }
  return false;
}

TEST(LeakCheck, SurvivesADynamicTlsBlockAtTheStartOfAPage) {
  void* module = dlopen(ARDENT_TLS_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto block = reinterpret_cast<BlockFn>(dlsym(module, "ardent_tls_module_block"));
  ASSERT_NE(block, nullptr) << dlerror();
  // In a child: a broken checker kills its process, not the test's.
  EXPECT_EXIT(
      {
        const bool placed = CheckWithABlockAtPageOffset16(block);
        fprintf(stderr, placed ? "checked\n" : "never placed\n");
        _exit(placed ? 0 : 2);
      },
      testing::ExitedWithCode(0), "checked");
}

#else

TEST(LeakCheck, SurvivesADynamicTlsBlockAtTheStartOfAPage) {
  GTEST_SKIP() << "only a build with the leak checker has one to test";
}

#endif

}  // namespace
