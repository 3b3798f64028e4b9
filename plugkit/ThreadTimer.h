#pragma once
// Timer running on a thread of its own: the implementation for native builds and tests (Windows
// builds make message-loop timers, graphics/platforms/windows/timer).
//
// All thread timers of the process dispatch their callbacks under one process-wide lock,
// so no two callbacks ever run at the same time, as on a single user-interface thread.

#include "plugkit/Timer.h"

#include <memory>

namespace plugkit {

class ThreadTimer final : public Timer
{
public:
  ThreadTimer(TimerFunc func, uint32_t intervalMs);
  ~ThreadTimer() override;

  void Stop() override;

  /** False when the thread could not be started: the timer then never fires. */
  bool IsRunning() const;

  static Timer* Make(TimerFunc func, uint32_t intervalMs);

private:
  struct Shared;
  static void Run(std::shared_ptr<Shared> shared);
  std::shared_ptr<Shared> mShared;
};

} // namespace plugkit
