/*
 * Builds the host side of a plug-in editor: a view container object whose slots hand out a native
 * view and record what the editor asks for, and a GUI object made by a creation procedure. On
 * construction the GUI is retained and initialised with the effect's controller. It is then
 * attached to or detached from a container. On destruction it is detached first, then
 * uninitialised and released.
 */
#include "tests/hosts/aax/host/EditorInstance.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace aaxhost {

using namespace gui_slots;

namespace {
using CreateFn = void* (*)();
// What the host answers for a click it leaves to the editor.
constexpr int32_t kClickNotTaken = -20009;

#ifdef _WIN32
const wchar_t* FrameClass()
{
  // The class is registered once, by the static's initialiser on the first call, and later calls
  // reuse the name.
  static const wchar_t* name = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"AaxHostFrame";
    RegisterClassW(&wc);
    return wc.lpszClassName;
  }();
  return name;
}
#endif

NativeViewMaker& NativeViews()
{
  static NativeViewMaker maker;
  return maker;
}
} // namespace

void SetNativeViewMaker(const NativeViewMaker& maker) { NativeViews() = maker; }

ViewContainer::ViewContainer(FakeHost& host, const char* title)
    : object(host.Make("view", {"ViewContainerV1", "ViewContainerV2"}))
{
#ifdef _WIN32
  std::wstring wide(title, title + std::char_traits<char>::length(title));
  mNativeView = CreateWindowExW(0, FrameClass(), wide.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                                1000, 600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
#else
  // Without an installed maker the editor gets the address of a member byte, a non-null handle
  // that the destructor knows not to destroy.
  mNativeView = NativeViews().make ? NativeViews().make(title) : &mNativeStandIn;
#endif
  for (const char* face : {"ViewContainerV1", "ViewContainerV2"})
  {
    object.SetResult(face, 3, 1); // the view type: a native window
    object.SetHook(face, 4, [this](Call&) -> int64_t { return reinterpret_cast<intptr_t>(mNativeView); });
    object.SetHook(face, 5, [this](Call& c) -> int64_t {
      if (c.args[0].p)
        *c.args[0].As<uint32_t>() = modifiers;
      return 0;
    });
    object.SetHook(face, 6, [this](Call& c) -> int64_t {
      // A null size pointer is ignored; otherwise the first two floats are stored as one request.
      const float* size = c.args[0].As<const float>();
      if (size)
        sizeRequests.emplace_back(size[0], size[1]);
      return 0;
    });
    object.SetHook(face, 7, [this](Call& c) -> int64_t {
      offeredClicks.emplace_back(c.args[0].text, static_cast<uint32_t>(c.args[1].i));
      return takeParameterClicks ? 0 : kClickNotTaken;
    });
  }
}

ViewContainer::~ViewContainer()
{
#ifdef _WIN32
  if (mNativeView)
    DestroyWindow(static_cast<HWND>(mNativeView));
#else
  if (mNativeView != &mNativeStandIn && NativeViews().destroy)
    NativeViews().destroy(mNativeView);
#endif
}

EditorInstance::EditorInstance(EffectInstance& effect, const void* createProcedure)
{
  if (!createProcedure)
    return;
  mGui = reinterpret_cast<CreateFn>(const_cast<void*>(createProcedure))();
  if (!mGui)
    return;
  // Retained before Initialize so the destructor's Release balances this call.
  CallSlot<uint32_t>(mGui, kAddRef);
  mInitializeResult = CallSlot<int32_t>(mGui, kInitialize, effect.controller.Unknown());
}

EditorInstance::~EditorInstance()
{
  if (!mGui)
    return;
  // mAttached is set by Attach even when the attach call fails, so any container handed over is
  // detached here before Uninitialize.
  if (mAttached)
    Attach(nullptr);
  CallSlot<int32_t>(mGui, kUninitialize);
  CallSlot<uint32_t>(mGui, kRelease);
}

std::pair<float, float> EditorInstance::MeasureView(int32_t* result) const
{
  // Both entries start at -1, so a dimension the editor never writes reads back as -1.
  float size[2] = {-1.f, -1.f};
  const int32_t r = CallSlot<int32_t>(mGui, kMeasureView, static_cast<void*>(size));
  if (result)
    *result = r;
  return {size[0], size[1]};
}

int32_t EditorInstance::Attach(ViewContainer* container)
{
  mAttached = container != nullptr;
  return CallSlot<int32_t>(mGui, kAttachViewContainer, container ? container->Unknown() : nullptr);
}

int32_t EditorInstance::Highlight(const std::string& id, bool highlighted, int32_t colour)
{
  return CallSlot<int32_t>(mGui, kHighlight, id.c_str(), highlighted, colour);
}

} // namespace aaxhost
