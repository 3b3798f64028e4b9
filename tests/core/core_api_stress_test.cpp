#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "plugkit/testing/TestWrapper.h"

namespace plugkit {
namespace test {
namespace {

// An audio thread queues MIDI for the editor and a host-automation thread queues parameter
// changes, while the user-interface thread runs idle ticks and queues MIDI for the processor,
// which the audio thread pops. Everything sent arrives once, in order, unless dropped because
// a queue was full; parameter changes the full queue dropped make that tick show the
// parameter's value as it is then, so the editor ends on the last one.
TEST(CoreApi, QueuesThreadStress)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig(1));
  plug.GetParam(0)->InitDouble("Value", 0.0, 0.0, 1000000.0, 1.0);
  constexpr int kCount = 20000;

  std::atomic<bool> audioDone{false};
  std::atomic<int> editorMidiSeen{0};
  std::atomic<bool> editorMidiInOrder{true};

  std::thread audio([&] {
    int nextEditorMidi = 0;
    for (int i = 0; i < kCount; ++i)
    {
      plug.QueueMidiMsgForUI(IMidiMsg(i, 0x90, static_cast<uint8_t>(i & 0x7F), 1));
      IMidiMsg msg;
      while (plug.PopMidiMsgForProcessor(msg))
      {
        if (msg.mOffset < nextEditorMidi)
          editorMidiInOrder = false;
        nextEditorMidi = msg.mOffset + 1;
        ++editorMidiSeen;
      }
      if ((i & 63) == 0)
        std::this_thread::yield();
    }
    audioDone = true;
  });

  std::thread automation([&] {
    for (int i = 0; i < kCount; ++i)
    {
      // As a host's value arrives: the parameter first, then the editor's queue.
      plug.GetParam(0)->Set(static_cast<double>(i));
      plug.QueueParamChangeForUI(0, static_cast<double>(i), false);
      if ((i & 63) == 0)
        std::this_thread::yield();
    }
  });

  int editorMidiSent = 0;
  // Where each tick's values begin in what the editor heard.
  std::vector<size_t> tickStarts;
  while (!audioDone)
  {
    plug.QueueMidiMsgForProcessor(IMidiMsg(editorMidiSent++, 0xB0, 1, 2));
    tickStarts.push_back(plug.mUIValues.size());
    plug.IdleTick();
  }
  automation.join();
  audio.join();
  tickStarts.push_back(plug.mUIValues.size());
  plug.IdleTick();
  tickStarts.push_back(plug.mUIValues.size());

  EXPECT_TRUE(editorMidiInOrder);
  EXPECT_LE(editorMidiSeen.load(), editorMidiSent);

  // What reached the editor is whole and, within a tick, in order (a tick after dropped
  // changes ends on the value the parameter held then, which a change still on its way to the
  // queue may precede); it ends on the last value.
  for (const auto& shown : plug.mUIValues)
  {
    ASSERT_EQ(shown.value, std::floor(shown.value));
    ASSERT_GE(shown.value, 0.0);
    ASSERT_LT(shown.value, kCount);
  }
  for (size_t t = 1; t < tickStarts.size(); ++t)
  {
    for (size_t i = tickStarts[t - 1] + 1; i < tickStarts[t]; ++i)
    {
      if (i + 1 < tickStarts[t])
        ASSERT_LT(plug.mUIValues[i - 1].value, plug.mUIValues[i].value);
      else // the tick's last, which may show again the value it popped last
        ASSERT_LE(plug.mUIValues[i - 1].value, plug.mUIValues[i].value);
    }
  }
  ASSERT_FALSE(plug.mUIValues.empty());
  EXPECT_EQ(plug.mUIValues.back().value, kCount - 1);
  for (size_t i = 1; i < plug.mUIMidi.size(); ++i)
  {
    ASSERT_LT(plug.mUIMidi[i - 1].mOffset, plug.mUIMidi[i].mOffset);
    ASSERT_EQ(plug.mUIMidi[i].mData1, plug.mUIMidi[i].mOffset & 0x7F);
  }
  EXPECT_FALSE(plug.mUIMidi.empty());
  EXPECT_EQ(plug.NParamChangesQueued(), 0u);
}

// The real idle timer on its own thread, while the audio side keeps queueing: the plug-in
// shuts down cleanly with ticks in flight.
TEST(CoreApi, ThreadTimerTickThreadStress)
{
  for (int round = 0; round < 5; ++round)
  {
    TestWrapper plug(InstanceInfo(), MakeTestConfig(1));
    plug.StartIdleTimer(); // a thread timer, not the manual one
    for (int i = 0; i < 2000; ++i)
    {
      plug.QueueMidiMsgForUI(IMidiMsg(i, 0x90, 1, 1));
      if ((i & 127) == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    plug.StopIdleTimer();
    // After the timer stopped, this thread may read what the ticks recorded.
    for (size_t i = 1; i < plug.mUIMidi.size(); ++i)
      ASSERT_LT(plug.mUIMidi[i - 1].mOffset, plug.mUIMidi[i].mOffset);
  }
}

} // namespace
} // namespace test
} // namespace plugkit
