// The editor's WGL context under Wine: creation through the GL loader, activation that hands
// back what was current, independent contexts, and the failures that must leave drawing off.

#include <gtest/gtest.h>

#include <cstring>

#include "graphics/nanovg/gl/GLLoader.h"
#include "graphics/platforms/windows/WinGLContext.h"
#include "win_test_window.h"

namespace plugkit {
namespace gui {
namespace {

using test::MakeTestWindow;

class WinGLContextTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mHost = MakeTestWindow(L"PlugkitGLHost", nullptr, 300, 200);
    ASSERT_NE(mHost, nullptr);
  }
  void TearDown() override
  {
    wglMakeCurrent(nullptr, nullptr);
    DestroyWindow(mHost);
  }
  HWND Child() { return MakeTestWindow(L"PlugkitGLChild", mHost, 100, 80); }
  HWND mHost = nullptr;
};

TEST_F(WinGLContextTest, CreatesAUsableContextAndLoadsTheEntryPoints)
{
  HWND child = Child();
  WinGLContext gl;
  ASSERT_TRUE(gl.Create(child));
  EXPECT_TRUE(gl.IsUsable());
  EXPECT_EQ(wglGetCurrentContext(), gl.Get());
  EXPECT_NE(glGetString(GL_VERSION), nullptr);
  EXPECT_NE(plugkit_glCreateShader, nullptr);
  EXPECT_NE(plugkit_glGenFramebuffers, nullptr);
  gl.Destroy();
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  DestroyWindow(child);
}

TEST_F(WinGLContextTest, ActivationHandsBackTheHostsContext)
{
  // The host draws with its own context on the same thread.
  HDC hostDC = GetDC(mHost);
  WinGLContext host;
  ASSERT_TRUE(host.Create(mHost));
  HWND child = Child();
  WinGLContext editor;
  ASSERT_TRUE(editor.Create(child));
  ASSERT_TRUE(wglMakeCurrent(hostDC, host.Get()));

  HDC childDC = GetDC(child);
  ASSERT_TRUE(editor.Activate(child));
  EXPECT_EQ(wglGetCurrentContext(), editor.Get());
  EXPECT_EQ(wglGetCurrentDC(), childDC);
  EXPECT_TRUE(editor.Deactivate(child, childDC));
  EXPECT_EQ(wglGetCurrentContext(), host.Get());
  EXPECT_EQ(wglGetCurrentDC(), hostDC);

  // Deleting the editor's context leaves the host's current.
  editor.Destroy();
  EXPECT_EQ(wglGetCurrentContext(), host.Get());
  DestroyWindow(child);
}

TEST_F(WinGLContextTest, TwoEditorsHaveIndependentContexts)
{
  HWND a = Child();
  HWND b = Child();
  WinGLContext glA, glB;
  ASSERT_TRUE(glA.Create(a));
  ASSERT_TRUE(glB.Create(b));
  EXPECT_NE(glA.Get(), glB.Get());
  glA.Destroy();
  DestroyWindow(a);
  HDC dcB = GetDC(b);
  ASSERT_TRUE(glB.Activate(b));
  glClearColor(0.f, 1.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char pixel[4] = {};
  glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[1], 255);
  EXPECT_EQ(pixel[0], 0);
  glB.Deactivate(b, dcB);
  DestroyWindow(b);
}

TEST_F(WinGLContextTest, FailedActivationLeavesNoContextCurrent)
{
  HDC hostDC = GetDC(mHost);
  WinGLContext host;
  ASSERT_TRUE(host.Create(mHost));
  WinGLContext never; // no context was ever made
  ASSERT_TRUE(wglMakeCurrent(hostDC, host.Get()));
  HWND child = Child();
  EXPECT_FALSE(never.Activate(child));
  EXPECT_EQ(wglGetCurrentContext(), nullptr); // not the host's
  never.Deactivate(child, GetDC(child));
  EXPECT_EQ(wglGetCurrentContext(), host.Get());
  DestroyWindow(child);
}

void* LookUpWithoutShaders(const char* name)
{
  if (std::strcmp(name, "glCreateShader") == 0)
    return nullptr;
  return reinterpret_cast<void*>(wglGetProcAddress(name));
}

TEST_F(WinGLContextTest, MissingEntryPointsOrWindowLeaveItUnusable)
{
  HWND child = Child();
  plugkitSetGLLookUp(&LookUpWithoutShaders);
  WinGLContext gl;
  EXPECT_FALSE(gl.Create(child));
  EXPECT_FALSE(gl.IsUsable());
  plugkitSetGLLookUp(nullptr);
  gl.Destroy();

  // Without a window nothing is touched: no screen device context, no pixel format.
  WinGLContext none;
  wglMakeCurrent(nullptr, nullptr);
  EXPECT_FALSE(none.Create(nullptr));
  EXPECT_EQ(none.Get(), nullptr);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  DestroyWindow(child);
}

} // namespace
} // namespace gui
} // namespace plugkit
