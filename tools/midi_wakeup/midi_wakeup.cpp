// How late the MIDI output's sending thread passes on a message: one message is queued at a
// time, at a varying point of the thread's idle sleep, and the time from the queue call to the
// port's send call is taken, with the program's timer hooks (raised while the thread runs) and
// without them. For the Windows build under Wine or on Windows; natively there are no hooks.
// Usage: midi_wakeup [MESSAGES]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "plugkit/APP/AppHost.h"
#include "plugkit/APP/MidiOutSender.h"

using namespace plugkit;
using Clock = std::chrono::steady_clock;

namespace {

// A port that notes when each message reached it.
class TimedPort final : public IMidiOutBackend
{
public:
  unsigned int GetPortCount() override { return 1; }
  std::string GetPortName(unsigned int) override { return "timed"; }
  bool OpenPort(unsigned int, const char*) override { return true; }
  void ClosePort() override {}
  void SendMessage(const uint8_t*, size_t) override
  {
    mAt.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    mSent.fetch_add(1, std::memory_order_acq_rel);
  }
  std::atomic<Clock::rep> mAt{0};
  std::atomic<long> mSent{0};
};

void Measure(const char* label, const TimerPeriodHooks& hooks, int messages)
{
  TimedPort port;
  MidiOutSender sender;
  sender.Start(&port, hooks);
  std::vector<double> delays;
  uint32_t seed = 7u;
  for (int i = 0; i < messages; ++i)
  {
    // A spin of 0 to 3 ms puts the queue call anywhere in the thread's sleep, without relying on
    // this thread's own sleep (which the timer period also governs).
    seed = seed * 1664525u + 1013904223u;
    const auto until = Clock::now() + std::chrono::microseconds((seed >> 8) % 3000);
    while (Clock::now() < until)
    {}
    const long before = port.mSent.load(std::memory_order_acquire);
    const auto queued = Clock::now();
    sender.Queue(IMidiMsg(0, 0xF8, 0, 0));
    while (port.mSent.load(std::memory_order_acquire) == before)
      std::this_thread::yield();
    const Clock::time_point sent{Clock::duration(port.mAt.load(std::memory_order_acquire))};
    delays.push_back(std::chrono::duration<double, std::milli>(sent - queued).count());
  }
  sender.Stop();
  std::sort(delays.begin(), delays.end());
  double sum = 0.0;
  for (double d : delays)
    sum += d;
  const auto at = [&](double q) { return delays[static_cast<size_t>(q * static_cast<double>(delays.size() - 1))]; };
  std::printf("%-28s n=%d  mean %.3f ms  median %.3f ms  p90 %.3f ms  p99 %.3f ms  max %.3f ms\n", label, messages,
              sum / static_cast<double>(delays.size()), at(0.5), at(0.9), at(0.99), delays.back());
}

} // namespace

int main(int argc, char** argv)
{
  const int messages = std::max(argc > 1 ? std::atoi(argv[1]) : 500, 1);
  const TimerPeriodHooks program = DefaultAppBackends().mMidiTimer;
  std::printf("queue-to-send delay of the MIDI output's sending thread (idle sleep %d ms)\n",
              MidiOutSender::kIdleSleepMs);
  Measure("timer left alone:", TimerPeriodHooks(), messages);
  if (program.mRaise)
    Measure("timer raised while it runs:", program, messages);
  else
    std::printf("this build raises no timer\n");
  return 0;
}
