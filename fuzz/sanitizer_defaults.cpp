// The address sanitizer's defaults for every fuzz target (ASAN_OPTIONS still overrides them).
//
// quarantine_size_mb=64: freed memory is held back, poisoned, until this much more has been freed, so that
// a use after free is reported. The default of 256 MiB is far more than any target frees in one input (a
// whole game and its map, a few MiB), and while it fills, every allocation takes memory the process has
// not touched yet: the targets that build a game per input spent half their time faulting in and clearing
// fresh pages. 64 MiB still holds back everything an input frees, and it keeps the targets that inflate an
// entry per input within libFuzzer's memory limit in a long run.
//
// A target whose inputs free far less gives its own options by defining ArdentFuzzAsanOptions (its
// file says why its figure still holds back all that an input frees).
extern "C" __attribute__((weak)) const char* ArdentFuzzAsanOptions();
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() {
  if (ArdentFuzzAsanOptions) return ArdentFuzzAsanOptions();
  return "quarantine_size_mb=64";
}
