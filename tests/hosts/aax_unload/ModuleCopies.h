#pragma once
// Copies of the built module loaded side by side, each with its host services, description and
// editors, as a host holding several such plug-ins has them.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/hosts/aax/AaxHostFixture.h"
#include "tests/hosts/aax_unload/EglCalls.h"

namespace aaxhosttest {

// Copies of a module file in a temporary folder, each a module of its own to the loader (its own
// statics), removed with the folder.
class ModuleFiles
{
public:
  ModuleFiles(const std::string& original, int copies)
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "aax_copies_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      return;
    mFolder = pattern;
    for (int i = 0; i < copies; ++i)
    {
      const std::filesystem::path copy = mFolder / ("copy" + std::to_string(i) + ".aaxplugin");
      std::error_code error;
      if (std::filesystem::copy_file(original, copy, error))
        mPaths.push_back(copy.string());
    }
  }
  ~ModuleFiles()
  {
    std::error_code ignored;
    if (!mFolder.empty())
      std::filesystem::remove_all(mFolder, ignored);
  }
  ModuleFiles(const ModuleFiles&) = delete;
  ModuleFiles& operator=(const ModuleFiles&) = delete;

  const std::vector<std::string>& Paths() const { return mPaths; }

private:
  std::filesystem::path mFolder;
  std::vector<std::string> mPaths;
};

// One loaded copy, started with host services and described; its editors, each in an instance
// of its own. Closing them and shutting the module down is what a host does before unloading it.
class LoadedCopy
{
public:
  explicit LoadedCopy(const std::string& path) : module(path)
  {
    mStarted = module.Loaded() && module.Startup(mServices.object.Unknown()) == 0 &&
        mDescription.Register(module) == 0 && mDescription.Components().size() > 1;
  }
  ~LoadedCopy() { Shutdown(); }
  LoadedCopy(const LoadedCopy&) = delete;
  LoadedCopy& operator=(const LoadedCopy&) = delete;

  bool Started() const { return mStarted; }

  // Opens an editor in a container of its own and gives its GL context: the headless platform
  // leaves the context it made current on the opening thread (an empty target when none came).
  GLTarget OpenEditor(const Egl& egl)
  {
    const EGLContext before = egl.getCurrentContext();
    Editor opened;
    opened.fx = std::make_unique<aaxhost::EffectInstance>(mDescription.Components()[1], mDescription.Procedure(0));
    opened.container = std::make_unique<aaxhost::ViewContainer>(opened.fx->host);
    opened.editor = std::make_unique<aaxhost::EditorInstance>(*opened.fx, mDescription.Procedure(1));
    const bool attached = opened.editor->InitializeResult() == 0 && opened.editor->Attach(opened.container.get()) == 0;
    mEditors.push_back(std::move(opened));
    const GLTarget current = GLTarget::Current(egl);
    return attached && current.context != before ? current : GLTarget{};
  }

  void CloseEditors() { mEditors.clear(); }

  void Shutdown()
  {
    CloseEditors();
    if (mStarted)
      module.Shutdown();
    mStarted = false;
  }

  aaxhost::AaxModule module;

private:
  // Ended in reverse: the editor, its container, then the instance.
  struct Editor
  {
    std::unique_ptr<aaxhost::EffectInstance> fx;
    std::unique_ptr<aaxhost::ViewContainer> container;
    std::unique_ptr<aaxhost::EditorInstance> editor;
  };

  ServicesHost mServices;
  aaxhost::RegistrationHost mDescription;
  std::vector<Editor> mEditors;
  bool mStarted = false;
};

} // namespace aaxhosttest
