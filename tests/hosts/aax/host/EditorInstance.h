#pragma once

// The effect's editor as the host runs it: the GUI object made through the effect's second
// creation procedure and initialised with the effect's controller, and the host's view
// container: a real top-level window under Windows (its native view), which records the size
// requests and the parameter clicks the editor offers it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/hosts/aax/host/EffectInstance.h"
#include "tests/hosts/aax/host/NativeViews.h"

namespace aaxhost {

// The GUI object's slots the host calls.
namespace gui_slots {
enum : int
{
  kAddRef = 1,
  kRelease = 2,
  kInitialize = 3,
  kUninitialize = 4,
  kAttachViewContainer = 6,
  kMeasureView = 7,
  kHighlight = 12
};
} // namespace gui_slots

class ViewContainer
{
public:
  explicit ViewContainer(FakeHost& host, const char* title = "AAX host");
  ~ViewContainer();
  ViewContainer(const ViewContainer&) = delete;
  ViewContainer& operator=(const ViewContainer&) = delete;

  void* Unknown() { return object.Unknown(); }
  // The window the editor is placed in (an HWND under Windows, natively an NSView when a
  // Cocoa view maker is installed).
  void* NativeView() const { return mNativeView; }

  FakeObject& object;
  // Whether the host takes the parameter clicks the editor offers (result 0) or lets the
  // editor handle them.
  bool takeParameterClicks = false;
  uint32_t modifiers = 0;
  // What the editor asked: sizes as (vertical, horizontal), clicks as (identifier, modifiers).
  std::vector<std::pair<float, float>> sizeRequests;
  std::vector<std::pair<std::string, uint32_t>> offeredClicks;

private:
  void* mNativeView = nullptr;
  char mNativeStandIn = 0; // natively: the view the headless editor is given
};

class EditorInstance
{
public:
  EditorInstance(EffectInstance& effect, const void* createProcedure);
  ~EditorInstance();
  EditorInstance(const EditorInstance&) = delete;
  EditorInstance& operator=(const EditorInstance&) = delete;

  void* Gui() const { return mGui; }
  int32_t InitializeResult() const { return mInitializeResult; }

  // The size the editor wants: (vertical, horizontal), as it wrote them.
  std::pair<float, float> MeasureView(int32_t* result = nullptr) const;
  // Attaches a container (null detaches).
  int32_t Attach(ViewContainer* container);
  int32_t Highlight(const std::string& id, bool highlighted, int32_t colour);

private:
  void* mGui = nullptr;
  int32_t mInitializeResult = -1;
  bool mAttached = false;
};

} // namespace aaxhost
