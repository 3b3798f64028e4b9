// The program's one-instance rule: of starts that race each other exactly one runs, and the name
// is free again once that one has let it go.

#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "plugkit/APP/win/SingleInstance.h"

namespace apptest {
namespace {

// Joins a fixed prefix, the kind of test, this process's id and the round with underscores. Runs
// in other processes and earlier rounds therefore never claim the same name.
std::wstring TestName(const wchar_t* what, int round)
{
  return L"KorvelGravelstompTest_" + std::wstring(what) + L"_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
      std::to_wstring(round);
}

TEST(AppSingleInstance, OfStartsRacingEachOtherExactlyOneRuns)
{
  constexpr int kStarts = 8;
  // Forty rounds of eight starts each make it more likely that a real race between the claims is
  // hit.
  for (int round = 0; round < 40; ++round)
  {
    const std::wstring name = TestName(L"race", round);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<HANDLE> mutexes(kStarts, nullptr);
    std::vector<char> runs(kStarts, 0);
    std::vector<std::thread> starts;
    // Each thread counts itself ready and then spins on go, so the eight ClaimSingleInstance calls
    // start as close together as the scheduler allows.
    for (int i = 0; i < kStarts; ++i)
      starts.emplace_back([&, i] {
        ++ready;
        while (!go)
          std::this_thread::yield();
        runs[static_cast<size_t>(i)] = plugkit::ClaimSingleInstance(name.c_str(), mutexes[static_cast<size_t>(i)]);
      });
    // The main thread waits until every thread is ready before it releases them all at once.
    while (ready < kStarts)
      std::this_thread::yield();
    go = true;
    for (std::thread& t : starts)
      t.join();
    int running = 0;
    for (int i = 0; i < kStarts; ++i)
    {
      running += runs[static_cast<size_t>(i)] ? 1 : 0;
      // A claim that ran must have handed back a handle, and a claim that was refused must have
      // left its handle null.
      EXPECT_EQ(runs[static_cast<size_t>(i)] != 0, mutexes[static_cast<size_t>(i)] != nullptr);
    }
    EXPECT_EQ(running, 1) << "round " << round;
    // Every entry is passed back, the null ones from refused claims included.
    for (HANDLE m : mutexes)
      plugkit::ReleaseSingleInstance(m);
  }
}

TEST(AppSingleInstance, TheNameIsFreeAgainAfterTheRunningOneEnds)
{
  const std::wstring name = TestName(L"again", 0);
  HANDLE first = nullptr;
  ASSERT_TRUE(plugkit::ClaimSingleInstance(name.c_str(), first));
  ASSERT_NE(first, nullptr);
  HANDLE second = nullptr;
  // While the first claim holds the name, a second claim must fail and leave its handle null.
  EXPECT_FALSE(plugkit::ClaimSingleInstance(name.c_str(), second));
  EXPECT_EQ(second, nullptr);
  plugkit::ReleaseSingleInstance(first);
  HANDLE third = nullptr;
  // Once the first holder has released the name, a new claim must succeed.
  EXPECT_TRUE(plugkit::ClaimSingleInstance(name.c_str(), third));
  plugkit::ReleaseSingleInstance(third);
}

} // namespace
} // namespace apptest

#endif // _WIN32
