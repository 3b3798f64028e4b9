#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "plugkit/testing/TestWrapper.h"

namespace plugkit {
namespace test {
namespace {

// An audio thread queues MIDI for the editor and a host-automation thread queues parameter
// changes, while the user-interface thread runs idle ticks and queues MIDI for the processor,
// which the audio thread pops. Everything sent arrives once, in order, unless dropped because
// a queue was full.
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
      plug.QueueParamChangeForUI(0, static_cast<double>(i), false);
      if ((i & 63) == 0)
        std::this_thread::yield();
    }
  });

  int editorMidiSent = 0;
  while (!audioDone)
  {
    plug.QueueMidiMsgForProcessor(IMidiMsg(editorMidiSent++, 0xB0, 1, 2));
    plug.IdleTick();
  }
  automation.join();
  audio.join();
  plug.IdleTick();

  EXPECT_TRUE(editorMidiInOrder);
  EXPECT_LE(editorMidiSeen.load(), editorMidiSent);

  // What reached the editor is in order and whole.
  for (size_t i = 1; i < plug.mUIValues.size(); ++i)
    ASSERT_LT(plug.mUIValues[i - 1].value, plug.mUIValues[i].value);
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
