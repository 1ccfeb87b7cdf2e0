/*
 * Hands the object itself to an SDL thread, whose loop reads the atomic stop flag before each
 * present and sleep.
 */
#include "support/presenter.h"

#include "render/sdlgraph.h"

TimerPresenter::TimerPresenter(uint32_t tickMs) : tickMs_(tickMs) {
  thread_ = SDL_CreateThread(Run, "presenter", this);
}

TimerPresenter::~TimerPresenter() {
  Stop();
}

void TimerPresenter::Stop() {
  stop_ = true;
  if (thread_) SDL_WaitThread(thread_, nullptr);
  // Null makes a second Stop, such as the destructor's, skip a thread already joined.
  thread_ = nullptr;
}

int TimerPresenter::Run(void* self) {
  auto* presenter = static_cast<TimerPresenter*>(self);
  while (!presenter->stop_) {
    vorlix_presentFrame();
    SDL_Delay(presenter->tickMs_);
  }
  return 0;
}

void SwitchHDSDWithPresenter(bool hd) {
  TimerPresenter presenter;
  vorlix_switchHDSD(hd, true);
}
