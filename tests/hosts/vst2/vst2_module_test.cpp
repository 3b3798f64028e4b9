// The module as a host loads it under Windows (Wine): its two exports, and the product's editor
// on a real window: its size, a knob drag reaching the host as begin-edit, automate and end-edit,
// the corner resizer asking the host for a new window size, closing and reopening.

#include <gtest/gtest.h>

#ifdef _WIN32

#include <windows.h>

#include "tests/hosts/common/HostWindow.h"
#include "tests/hosts/vst2/Vst2TestSupport.h"

namespace vst2host {
namespace {

using hosttest::ClientSize;
using hosttest::Drag;
using hosttest::DrainMessages;

struct Vst2Module : ::testing::Test
{
  void SetUp() override
  {
    // A module that does not load is a broken deliverable: the test fails, never skips.
    module = LoadLibraryA(ModulePath().c_str());
    ASSERT_NE(module, nullptr) << "cannot load " << ModulePath();
  }
  void TearDown() override
  {
    if (module)
    {
      EXPECT_TRUE(FreeLibrary(module));
    }
  }
  EntryFunc Entry(const char* name) const
  {
    return reinterpret_cast<EntryFunc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
  HMODULE module = nullptr;
};

TEST_F(Vst2Module, ExportsTheEntryAtOrdinalOneAndMainAtTwo)
{
  const EntryFunc byName = Entry("VSTPluginMain");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(Entry(MAKEINTRESOURCEA(1)), byName);
  EXPECT_EQ(Entry("main"), byName) << "main is an alias of the entry";
  EXPECT_EQ(Entry(MAKEINTRESOURCEA(2)), byName);
  Vst2Host host(Entry("main"));
  ASSERT_NE(host.Effect(), nullptr);
  EXPECT_EQ(host.Effect()->magic, vst2::kEffectMagic);
}

TEST_F(Vst2Module, EditorOnARealWindow)
{
  Vst2Host host(Entry("VSTPluginMain"));
  ASSERT_NE(host.Effect(), nullptr);
  host.OpenAndStart();
  hosttest::HostWindow frame(L"VST2 host");
  ASSERT_NE(frame.Get(), nullptr);

  vst2::ERect* rect = nullptr;
  ASSERT_EQ(host.Dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 400);
  EXPECT_EQ(rect->right, 800);

  ASSERT_EQ(host.Dispatch(vst2::effEditOpen, 0, 0, frame.Get()), 1);
  DrainMessages();
  HWND editor = GetWindow(frame.Get(), GW_CHILD);
  ASSERT_NE(editor, nullptr);
  SIZE s = ClientSize(editor);
  EXPECT_EQ(s.cx, 800);
  EXPECT_EQ(s.cy, 400);

  // A drag on "Mixer gain": begin-edit, automate, end-edit, all for parameter 11.
  host.calls.clear();
  Drag(editor, 626, 66, 626, 36);
  DrainMessages();
  std::vector<int32_t> order;
  for (const HostCallRecord& c : host.calls)
  {
    if (c.opcode != vst2::audioMasterBeginEdit && c.opcode != vst2::audioMasterAutomate &&
        c.opcode != vst2::audioMasterEndEdit)
      continue;
    EXPECT_EQ(c.index, kMixerGain) << c.opcode;
    if (order.empty() || order.back() != c.opcode)
      order.push_back(c.opcode);
  }
  EXPECT_EQ(order,
            (std::vector<int32_t>{vst2::audioMasterBeginEdit, vst2::audioMasterAutomate, vst2::audioMasterEndEdit}));
  EXPECT_EQ(host.Count(vst2::audioMasterBeginEdit), 1);
  EXPECT_EQ(host.Count(vst2::audioMasterEndEdit), 1);

  // The corner resizer: the host is asked for a window of the new size.
  Drag(editor, 798, 398, 1197, 597);
  DrainMessages();
  const auto sizes = host.CallsOf(vst2::audioMasterSizeWindow);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().index, 1200);
  EXPECT_EQ(sizes.back().value, 600);
  s = ClientSize(editor);
  EXPECT_EQ(s.cx, 1200);
  EXPECT_EQ(s.cy, 600);

  // Closed and reopened: the editor keeps the size the user gave it.
  EXPECT_EQ(host.Dispatch(vst2::effEditClose), 1);
  DrainMessages();
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(host.Dispatch(vst2::effEditClose), 0) << "nothing open";
  ASSERT_EQ(host.Dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
  EXPECT_EQ(rect->right, 1200);
  EXPECT_EQ(rect->bottom, 600);
  ASSERT_EQ(host.Dispatch(vst2::effEditOpen, 0, 0, frame.Get()), 1);
  DrainMessages();
  editor = GetWindow(frame.Get(), GW_CHILD);
  ASSERT_NE(editor, nullptr);
  s = ClientSize(editor);
  EXPECT_EQ(s.cx, 1200);
  EXPECT_EQ(s.cy, 600);
  EXPECT_EQ(host.Dispatch(vst2::effEditClose), 1);
  DrainMessages();
  host.Close();
}

} // namespace
} // namespace vst2host

#endif // _WIN32
