#pragma once
// The views natively handed to editors as a view container's native view. Without a maker, a
// stand-in pointer (the headless editor takes no parent); a host of the macOS-form module
// installs a maker of NSViews (cocoa/).

namespace aaxhost {

struct NativeViewMaker
{
  void* (*make)(const char* title) = nullptr;
  void (*destroy)(void* view) = nullptr;
};
void SetNativeViewMaker(const NativeViewMaker& maker);

} // namespace aaxhost
