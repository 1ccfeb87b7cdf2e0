// A presenting thread such as the event timer runs: one vorlix_presentFrame every tick until stopped,
// sleeping in between, so that it takes the renderer lock only as often as the timer does and the game
// thread never waits behind it. Tests and benchmarks that switch between HD and SD need one: the switch
// waits for presented frames. The tick is shorter than the timer's 30 ms, so that a switch's thirty frames
// pass in a fraction of a second.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

class TimerPresenter {
 public:
  explicit TimerPresenter(uint32_t tickMs = 5);
  ~TimerPresenter();
  TimerPresenter(const TimerPresenter&) = delete;
  TimerPresenter& operator=(const TimerPresenter&) = delete;
  // Stops after the present under way and joins the thread.
  void Stop();

 private:
  static int Run(void* self);
  const uint32_t tickMs_;
  std::atomic<bool> stop_{false};
  SDL_Thread* thread_ = nullptr;
};

// Switches the presented picture to HD or SD with such a presenter running, as the options window does.
void SwitchHDSDWithPresenter(bool hd);
