// Sanitizer defaults built into every executable of a sanitized build (tests, tools, the program).
// Options given in ASAN_OPTIONS still override these.
//
// intercept_tls_get_addr=0: this toolchain's leak checker learns the dynamic TLS blocks of loaded
// libraries by guessing a glibc block header in the 16 bytes before a block that starts 16 bytes into
// a page. With glibc 2.36 there is no such header, so a block that happens to land there (about one
// allocation in 256, and then in every run whose allocations line up the same way) gives the checker a
// made-up range, and its stop-the-world tracer crashes scanning it at exit ("Tracer caught signal 11").
// The GL driver's libraries carry such TLS. Without the interception those blocks are still roots:
// the leak checker counts every allocation made by the dynamic linker as reachable.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
