#include "plugkit/ModuleHandle.h"

#include <atomic>

namespace plugkit {

namespace {
// Written by the loader thread in the module entry, read later by editors on the main thread.
std::atomic<void*> gModuleHandle{nullptr};
} // namespace

void SetPluginModuleHandle(void* module) { gModuleHandle.store(module, std::memory_order_release); }
void* GetPluginModuleHandle() { return gModuleHandle.load(std::memory_order_acquire); }

} // namespace plugkit
