// The ASIO driver list against the test driver (tests/asio_driver) registered in the test prefix
// as drivers register, through the audio library as the program uses it: a driver whose server
// path is an expandable string, and two drivers whose names differ only past the 31 bytes a name
// keeps, listed under names of their own. Windows build only.

#include <gtest/gtest.h>

#ifdef _WIN32

#include <string>
#include <vector>

#include "AsioLoadedDriver.h"
#include "plugkit/APP/AppHost.h"
#include "plugkit/APP/rt/RtAudioBackend.h"
#include "tests/asio_driver/TestAsioDriver.h"

using namespace plugkit;

namespace {

using asiotest::kListedNameOne;
using asiotest::kListedNameTwo;
using asiotest::kLongNameOne;
using asiotest::kLongNameTwo;
constexpr const char* kExpandable = "Plugkit Expandable ASIO Driver";
constexpr const wchar_t* kFolderVariable = L"PLUGKIT_TEST_ASIO_FOLDER";

int NoSound(void*, void*, unsigned int, double, unsigned int, void*) { return 0; }

class AppAsioList : public testing::Test
{
protected:
  void SetUp() override
  {
    // Registers both class ids with plain paths.
    ASSERT_NE(asiotest::LoadTestDriver(PLUGKIT_TEST_ASIO_DRIVER), nullptr);
  }
  void TearDown() override
  {
    for (const char* name : {kLongNameOne, kLongNameTwo, kExpandable})
      asiotest::UnregisterDriverName(name);
    asiotest::LoadTestDriver(PLUGKIT_TEST_ASIO_DRIVER); // the twin's plain path again
  }

  /** The twin class's server path as an installer may write it: an expandable string naming
   * the driver's folder through a variable of this process. */
  static bool RegisterTwinWithExpandablePath()
  {
    const std::wstring dll = asiotest::Wide(PLUGKIT_TEST_ASIO_DRIVER);
    const size_t slash = dll.find_last_of(L"/\\");
    if (slash == std::wstring::npos || !SetEnvironmentVariableW(kFolderVariable, dll.substr(0, slash).c_str()))
      return false;
    const std::wstring path = L"%" + std::wstring(kFolderVariable) + L"%" + dll.substr(slash);
    const std::wstring key = std::wstring(L"SOFTWARE\\Classes\\CLSID\\") + asiotest::kTwinClsid + L"\\InprocServer32";
    HKEY server;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_WRITE, &server) != ERROR_SUCCESS)
      return false;
    const bool ok = RegSetValueExW(server, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                   static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(server);
    return ok;
  }

  /** The indices the library lists under the name. */
  static std::vector<unsigned int> Listed(IAudioBackend& audio, const char* name)
  {
    std::vector<unsigned int> found;
    const unsigned int count = audio.GetDeviceCount();
    for (unsigned int i = 0; i < count; ++i)
    {
      const AudioDeviceInfo info = audio.GetDeviceInfo(i);
      if (info.mName == name && info.mProbed)
        found.push_back(i);
    }
    return found;
  }

  /** Opens a stream on the device and names the class of the driver that opened: 1 the
   * driver's, 2 the twin's, 0 none. */
  static int OpenedClass(IAudioBackend& audio, unsigned int device, const char* name)
  {
    AudioStreamSide output;
    output.mDevice = static_cast<int32_t>(device);
    output.mChannels = 2;
    output.mName = name;
    uint32_t frames = 64;
    if (!audio.OpenStream(output, AudioStreamSide(), 48000, frames, &NoSound, nullptr))
      return 0;
    const int opened = asiotest::ClassOf(asio::Loaded().driver);
    audio.CloseStream();
    return opened;
  }
};

TEST_F(AppAsioList, ADriverWhoseServerPathIsAnExpandableStringIsListedAndOpens)
{
  ASSERT_TRUE(RegisterTwinWithExpandablePath());
  ASSERT_TRUE(asiotest::RegisterDriverName(kExpandable, asiotest::kTwinClsid));
  auto audio = MakeRtAudioBackend(AppHost::kDriverASIO);
  ASSERT_NE(audio, nullptr);
  const std::vector<unsigned int> listed = Listed(*audio, kExpandable);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(OpenedClass(*audio, listed[0], kExpandable), 2);
}

// The first (in the list's order) keeps the cut name and the second is listed under a numbered
// one, so that each name stands for one driver, and each name opens its own driver in either
// order of opening (also after the library's scan of every device, which it makes while it opens
// a stream), whichever class each is registered with.
TEST_F(AppAsioList, TwoDriversWhoseNamesShareTheir31BytesAreListedUnderNamesThatOpenTheirOwn)
{
  ASSERT_EQ(std::string(kListedNameOne).size(), 31u);
  ASSERT_EQ(std::string(kListedNameTwo).size(), 31u);
  struct Case
  {
    const wchar_t* one;
    int oneClass;
    const wchar_t* two;
    int twoClass;
  };
  for (const Case& c : {Case{asiotest::kDriverClsid, 1, asiotest::kTwinClsid, 2},
                        Case{asiotest::kTwinClsid, 2, asiotest::kDriverClsid, 1}})
  {
    SCOPED_TRACE(c.oneClass);
    ASSERT_TRUE(asiotest::RegisterDriverName(kLongNameOne, c.one));
    ASSERT_TRUE(asiotest::RegisterDriverName(kLongNameTwo, c.two));
    auto audio = MakeRtAudioBackend(AppHost::kDriverASIO);
    ASSERT_NE(audio, nullptr);
    const std::vector<unsigned int> shared = Listed(*audio, kListedNameOne);
    const std::vector<unsigned int> numbered = Listed(*audio, kListedNameTwo);
    ASSERT_EQ(shared.size(), 1u);
    ASSERT_EQ(numbered.size(), 1u);
    EXPECT_EQ(OpenedClass(*audio, shared[0], kListedNameOne), c.oneClass);
    EXPECT_EQ(OpenedClass(*audio, numbered[0], kListedNameTwo), c.twoClass);
    // And in the other order: what a previous open left behind does not choose.
    EXPECT_EQ(OpenedClass(*audio, numbered[0], kListedNameTwo), c.twoClass);
    EXPECT_EQ(OpenedClass(*audio, shared[0], kListedNameOne), c.oneClass);
    asiotest::UnregisterDriverName(kLongNameOne);
    asiotest::UnregisterDriverName(kLongNameTwo);
  }
}

} // namespace

#endif // _WIN32
