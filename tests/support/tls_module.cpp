// A loadable module with thread-local storage of its own, so that every thread that touches it gets a
// dynamic TLS block from the heap (the leak-check test places such a block).
__thread void* gModuleSlots[2];

extern "C" void* ardent_tls_module_block() {
  return &gModuleSlots[0];
}
