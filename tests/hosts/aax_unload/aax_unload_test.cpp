// Two copies of the native module in one process, as a host holding two such plug-ins (or two
// versions of one) has them: every headless editor of the process draws on the one EGL display,
// so a host unloading one copy leaves the other copy's editor drawing and opening again, and
// its own GL context and API current on the unloading thread. Both copies are unloaded by the
// end, as a host closing its session leaves them; the display still ends at the exit.

#include <gtest/gtest.h>

#include <memory>

#include "tests/hosts/aax_unload/EglCalls.h"
#include "tests/hosts/aax_unload/ModuleCopies.h"

namespace aaxhosttest {
namespace {

TEST(AaxUnload, LeavesTheOtherCopysEditorsAndTheThreadsOwnContext)
{
  const Egl egl;
  ASSERT_TRUE(egl.Complete()) << "libEGL or one of its calls is missing";
  const ModuleFiles files(PLUGKIT_AAX_MODULE, 2);
  ASSERT_EQ(files.Paths().size(), 2u) << "cannot copy " << PLUGKIT_AAX_MODULE;
  auto unloaded = std::make_unique<LoadedCopy>(files.Paths()[0]);
  LoadedCopy kept(files.Paths()[1]);
  ASSERT_TRUE(unloaded->module.Loaded()) << unloaded->module.Error();
  ASSERT_TRUE(kept.module.Loaded()) << kept.module.Error();
  ASSERT_TRUE(unloaded->Started() && kept.Started());

  ASSERT_TRUE(unloaded->OpenEditor(egl).Draws(egl)) << "the first copy's editor made no GL context";
  const GLTarget keptEditor = kept.OpenEditor(egl);
  ASSERT_TRUE(keptEditor.Draws(egl)) << "the second copy's editor made no GL context";

  // The host's own context, current while it unloads the first copy as a host does: editors and
  // instances closed, the module shut down, then the library.
  const HostContext host(egl, keptEditor.display);
  unloaded->Shutdown();
  EXPECT_EQ(unloaded->module.CanUnloadNow(), 0);
  ASSERT_TRUE(host.MakeCurrent());
  unloaded.reset();

  EXPECT_EQ(egl.getCurrentContext(), host.target.context) << "the unload let go of the thread's own context";
  EXPECT_EQ(egl.queryAPI(), static_cast<EGLenum>(EGL_OPENGL_API)) << "the unload reset the thread's API";
  EXPECT_TRUE(host.target.Draws(egl)) << "the host's own context no longer draws";
  EXPECT_TRUE(keptEditor.Draws(egl)) << "the other copy's editor no longer draws";
  EXPECT_TRUE(kept.OpenEditor(egl).Draws(egl)) << "the other copy opens no new editor";
}

} // namespace
} // namespace aaxhosttest
