// The random sources. Every game-rule draw (rules, battles, the computer player) goes through
// gRandom, which has the runtime generator's semantics (a 15-bit linear congruential generator,
// multiplier 214013, increment 2531011) so that network peers and replays agree on every machine.
// Draws that only change what is seen or heard go through gCosmeticRandom, so that pointing the mouse
// or playing a sound never moves the rule stream. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

constexpr int RANDOM_MAX = 0x7FFF;

class RandomSource {
 public:
  explicit RandomSource(uint32_t seed = 1) : state_(seed) {}
  void Seed(uint32_t seed) { state_ = seed; }
  // 0 .. RANDOM_MAX.
  int Next() {
    int value;
    if (scriptAt_ < script_.size()) {
      value = script_[scriptAt_++];
    } else {
      state_ = state_ * 214013u + 2531011u;
      value = static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    if (observer_) observer_(value);
    return value;
  }
  // Tools: called with every value drawn from now on (null: none), to trace a run's draws.
  using DrawObserver = void (*)(int value);
  void SetDrawObserver(DrawObserver observer) { observer_ = observer; }
  uint32_t State() const { return state_; }

  // Tests: the next draws answer these values (each 0 .. RANDOM_MAX) in order, whatever the seed; then
  // the generator goes on from its state, which the scripted draws leave alone.
  void ScriptForTests(std::vector<int> values) {
    script_ = std::move(values);
    scriptAt_ = 0;
  }
  // The scripted values not drawn yet.
  size_t ScriptLeftForTests() const { return script_.size() - scriptAt_; }

 private:
  uint32_t state_;
  std::vector<int> script_;
  size_t scriptAt_ = 0;
  DrawObserver observer_ = nullptr;
};

extern RandomSource gRandom;
extern RandomSource gCosmeticRandom;

// The rule generator's draw, for code that reads as the rules do ("rand() % 100 + 1").
inline int Rand() { return gRandom.Next(); }
inline void SRand(uint32_t seed) { gRandom.Seed(seed); }
