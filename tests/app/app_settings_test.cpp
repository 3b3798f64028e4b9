// The settings file: first start, partial and damaged files, text limits, key order and formats.

#include <gtest/gtest.h>

#include <string>

#include "app_fakes.h"
#include "plugkit/APP/AppFiles.h"
#include "plugkit/APP/AppSettings.h"
#include "tests/common/file_size_limit.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace apptest;

namespace {

const char* const kDefaultFile = "[audio]\r\n"
                                 "driver=0\r\n"
                                 "indev=Default Device\r\n"
                                 "outdev=Default Device\r\n"
                                 "in1=1\r\n"
                                 "in2=2\r\n"
                                 "out1=1\r\n"
                                 "out2=2\r\n"
                                 "buffer=64\r\n"
                                 "sr=44100\r\n"
                                 "[midi]\r\n"
                                 "indev=off\r\n"
                                 "outdev=off\r\n"
                                 "inchan=0\r\n"
                                 "outchan=0\r\n";

std::string SettingsFile(const std::string& folder) { return folder + "/settings.ini"; }

int CountKeys(const std::string& text)
{
  int n = 0;
  for (char c : text)
    n += c == '=' ? 1 : 0;
  return n;
}

} // namespace

TEST(AppSettings, FirstStartCreatesFolderAndWritesThirteenKeysWithRecordDefaults)
{
  Rig rig;
  const std::string folder = FreshFolder("first_start");
  auto host = rig.MakeHost(folder, RecordingFactory());
  ASSERT_TRUE(host->Initialise());
  EXPECT_EQ(ReadText(SettingsFile(folder)), kDefaultFile);
  EXPECT_TRUE(host->GetSettings() == AppSettings());
  EXPECT_EQ(std::string(host->GetSettingsPath()).substr(folder.size() + 1), "settings.ini");
}

TEST(AppSettings, PartialFileIsCompletedAndFallsBackToPresentDevicesAndPorts)
{
  Rig rig;
  const std::string folder = FreshFolder("partial");
  WriteText(SettingsFile(folder), "[audio]\nsr=48000\n");
  auto host = rig.MakeHost(folder, RecordingFactory());
  ASSERT_TRUE(host->Initialise());
  // Before the devices are resolved, the missing texts take the file's own defaults...
  EXPECT_STREQ(host->GetSettings().mAudioInputDevice.Get(), "Built-in Input");
  EXPECT_EQ(host->GetSettings().mSampleRate, 48000u);
  // ...while the MIDI ports not present became "off" at once.
  EXPECT_STREQ(host->GetSettings().mMidiInputPort.Get(), "off");
  EXPECT_TRUE(host->SwitchAudioDevices());
  EXPECT_TRUE(rig.errors.empty());

  const std::string text = ReadText(SettingsFile(folder));
  EXPECT_EQ(CountKeys(text), 13);
  std::string expected = kDefaultFile;
  expected.replace(expected.find("sr=44100"), 8, "sr=48000");
  EXPECT_EQ(text, expected);
  EXPECT_EQ(rig.audio->lastRate, 48000u);
}

TEST(AppSettings, LongNamesAreCutTo99Characters)
{
  Rig rig;
  const std::string folder = FreshFolder("long_name");
  const std::string name(120, 'x');
  WriteText(SettingsFile(folder), "[audio]\r\nindev=" + name + "\r\n[midi]\r\noutdev=" + name + "y\r\n");
  AppSettings s;
  ASSERT_TRUE(ReadSettingsFile(SettingsFile(folder).c_str(), s));
  EXPECT_EQ(std::string(s.mAudioInputDevice.Get()), name.substr(0, 99));
  EXPECT_EQ(std::string(s.mMidiOutputPort.Get()), name.substr(0, 99));
}

// Each damaged file keeps every key that is still valid; the unusable ones take the file default.
TEST(AppSettings, DamagedFilesLoseNoValidKey)
{
  struct Case
  {
    const char* what;
    std::string text;
    uint32_t sr, buffer, driver, in2, outchan;
    const char* indev;
    const char* midiIn;
  };
  const std::string garbage("\x01\xff\xfe\x00\x7f[\x80\x00==\x9c\n\x00\x00\xc3", 16);
  const Case cases[] = {
      {"binary garbage around valid keys",
       garbage + "\n[audio]\r\nsr=96000\r\n" + garbage + "\r\nin2=5\r\n" + garbage + "\n[midi]\ninchan=3\noutchan=4\n",
       96000, 64, 0, 5, 4, "Built-in Input", "no input"},
      {"a number that does not parse", "[audio]\nsr=abc\nbuffer=128\ndriver=1\n", 44100, 128, 1, 2, 0, "Built-in Input",
       "no input"},
      {"negative and zero sizes", "[audio]\nbuffer=-5\nsr=0\nin2=7\n", 44100, 64, 0, 7, 0, "Built-in Input",
       "no input"},
      {"trailing junk and a negative unsigned", "[audio]\nsr=48000x\nin2=-3\nbuffer=256\n[midi]\noutchan=2\n", 44100,
       256, 0, 2, 2, "Built-in Input", "no input"},
      {"keys before any section", "sr=22050\nindev=Nowhere\n[midi]\nindev=Keys\n", 44100, 64, 0, 2, 0, "Built-in Input",
       "Keys"},
      {"a section header without its bracket", "[audio\nsr=22050\n[audio]\nbuffer=32\n", 44100, 32, 0, 2, 0,
       "Built-in Input", "no input"},
      {"a value too large for the record", "[audio]\nsr=99999999999\nbuffer=2147483648\nindev= Card \n", 44100, 64, 0,
       2, 0, "Card", "no input"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    AppSettings s;
    s.mSampleRate = 1; // every key is read, none kept from before
    ParseSettingsText(c.text.data(), static_cast<int>(c.text.size()), s);
    EXPECT_EQ(s.mSampleRate, c.sr);
    EXPECT_EQ(s.mBufferSize, c.buffer);
    EXPECT_EQ(s.mDriverType, c.driver);
    EXPECT_EQ(s.mInput2, c.in2);
    EXPECT_EQ(s.mMidiOutChannel, c.outchan);
    EXPECT_STREQ(s.mAudioInputDevice.Get(), c.indev);
    EXPECT_STREQ(s.mMidiInputPort.Get(), c.midiIn);
  }
}

TEST(AppSettings, EveryFieldSurvivesWriteAndRead)
{
  const std::string folder = FreshFolder("round_trip");
  AppSettings s;
  s.mAudioInputDevice.Set("In: Card (2)");
  s.mAudioOutputDevice.Set("Out: Card = Speakers");
  s.mMidiInputPort.Set("Keys 1");
  s.mMidiOutputPort.Set("Synth");
  s.mDriverType = 1;
  s.mSampleRate = 96000;
  s.mBufferSize = 96;
  s.mMidiInChannel = 16;
  s.mMidiOutChannel = 3;
  s.mInput1 = 3;
  s.mInput2 = 4;
  s.mOutput1 = 5;
  s.mOutput2 = 6;
  plugkit::CreateFolder(folder.c_str());
  ASSERT_TRUE(WriteSettingsFile(SettingsFile(folder).c_str(), s));
  AppSettings back;
  ASSERT_TRUE(ReadSettingsFile(SettingsFile(folder).c_str(), back));
  EXPECT_TRUE(back == s);
  back.mOutput2 = 7;
  EXPECT_TRUE(back != s);
}

TEST(AppSettings, UnwritableFileLeavesThePreviousFileWhole)
{
  const std::string folder = FreshFolder("unwritable");
  WriteText(SettingsFile(folder), kDefaultFile);
  AppSettings s;
  s.mSampleRate = 48000;
  bool written = true;
  {
#ifdef _WIN32
    // A file the user marked read-only is refused, not renamed over.
    const std::string path = SettingsFile(folder);
    const std::wstring wide(path.begin(), path.end());
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    written = WriteSettingsFile(SettingsFile(folder).c_str(), s);
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
    // A full disk: the write stops part-way, before anything is replaced.
    const plugkit::test::FileSizeLimit limit(16);
    ASSERT_TRUE(limit.IsSet());
    written = WriteSettingsFile(SettingsFile(folder).c_str(), s);
#endif
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadText(SettingsFile(folder)), kDefaultFile);
}

// Names of any length and form go into the file and come back as they were stored: cut to 99
// bytes without splitting a character, line breaks as blanks, blanks and quotes kept. No name may
// take the next key's line with it.
TEST(AppSettings, LongAndOddNamesReadBackAsStored)
{
  const std::string e = "\xC3\xA9"; // two bytes
  std::string manyE;
  for (int i = 0; i < 125; ++i)
    manyE += e;
  struct Case
  {
    const char* what;
    std::string name, stored;
  };
  const Case cases[] = {
      {"300 bytes", std::string(300, 'a'), std::string(99, 'a')},
      {"a character across byte 99", std::string(98, 'x') + e + "tail", std::string(98, 'x')},
      {"250 bytes of two-byte characters", manyE, manyE.substr(0, 98)},
      {"blanks at both ends", " Card ", " Card "},
      {"a name in quotes", "\"Quoted\"", "\"Quoted\""},
      {"line breaks", "Line\r\nbreak\n[midi]", "Line  break [midi]"},
      {"an equals sign", "a=b", "a=b"},
  };
  const std::string folder = FreshFolder("odd_names");
  plugkit::CreateFolder(folder.c_str());
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    AppSettings s;
    s.mAudioInputDevice.Set(c.name.c_str());
    s.mAudioOutputDevice.Set(c.name.c_str());
    s.mMidiInputPort.Set(c.name.c_str());
    s.mMidiOutputPort.Set(c.name.c_str());
    s.mInput1 = 3;
    s.mSampleRate = 48000;
    s.mMidiInChannel = 7;
    s.mMidiOutChannel = 9;
    ASSERT_TRUE(WriteSettingsFile(SettingsFile(folder).c_str(), s));
    AppSettings back;
    ASSERT_TRUE(ReadSettingsFile(SettingsFile(folder).c_str(), back));
    for (const StringBuf* name :
         {&back.mAudioInputDevice, &back.mAudioOutputDevice, &back.mMidiInputPort, &back.mMidiOutputPort})
      EXPECT_EQ(std::string(name->Get()), c.stored);
    EXPECT_EQ(back.mInput1, 3u);
    EXPECT_EQ(back.mSampleRate, 48000u);
    EXPECT_EQ(back.mMidiInChannel, 7u);
    EXPECT_EQ(back.mMidiOutChannel, 9u);
    // Written again, the file does not change.
    const std::string once = ReadText(SettingsFile(folder));
    ASSERT_TRUE(WriteSettingsFile(SettingsFile(folder).c_str(), back));
    EXPECT_EQ(ReadText(SettingsFile(folder)), once);
  }
}

// Device and port names longer than a stored name are listed, stored and looked up in their
// stored form: the next start finds the same device and port from the file.
TEST(AppSettings, LongDeviceAndPortNamesFindTheirDeviceAgain)
{
  const std::string device = std::string(97, 'd') + "\xE2\x82\xAC" + std::string(200, 'D'); // euro across 99
  const std::string port = std::string(260, 'p');
  Rig rig;
  rig.audio->devices = {FakeAudio::Device(device.c_str(), 2, 2, true, true)};
  rig.midi->outPorts = {"Short", port};
  const std::string folder = FreshFolder("long_devices");
  {
    auto host = rig.MakeHost(folder, RecordingFactory());
    ASSERT_TRUE(host->Initialise());
    ASSERT_TRUE(host->SwitchAudioDevices());
    EXPECT_EQ(std::string(host->GetSettings().mAudioOutputDevice.Get()), std::string(97, 'd'));
    EXPECT_EQ(host->GetDeviceNames().front(), std::string(97, 'd'));
    // As the Preferences dialog does with the port chosen from its list.
    const std::string listed = host->GetMidiOutputNames().at(2);
    EXPECT_EQ(listed, std::string(99, 'p'));
    host->GetSettings().mMidiOutputPort.Set(listed.c_str());
    EXPECT_TRUE(host->SelectMidiPort(AppHost::kMidiOutput, listed.c_str()));
    EXPECT_EQ(rig.midi->openedOut, 1);
    host->SaveSettings();
    AppSettings back;
    ASSERT_TRUE(ReadSettingsFile(SettingsFile(folder).c_str(), back));
    EXPECT_TRUE(back == host->GetSettings());
  }
  rig.midi->openedOut = -1;
  auto again = rig.MakeHost(folder, RecordingFactory());
  ASSERT_TRUE(again->Initialise());
  EXPECT_EQ(rig.midi->openedOut, 1);
  EXPECT_EQ(std::string(again->GetSettings().mMidiOutputPort.Get()), std::string(99, 'p'));
  EXPECT_EQ(again->FindDeviceIndex(again->GetSettings().mAudioOutputDevice.Get()), 0);
}

// Only the buffer sizes and rates Preferences can offer are taken from the file; any other
// value (the audio library computes sizes in 32 bits) takes the default as an unreadable one does.
TEST(AppSettings, SizesAndRatesPreferencesDoesNotOfferTakeTheDefault)
{
  struct Case
  {
    const char* buffer;
    const char* sr;
    uint32_t expectBuffer, expectRate;
  };
  const Case cases[] = {
      {"32", "4000", 32, 4000},       {"8192", "192000", 8192, 192000},
      {"96", "22050", 96, 22050},     {"2147483647", "2147483647", 64, 44100},
      {"16384", "384000", 64, 44100}, {"48", "44101", 64, 44100},
      {"1", "1", 64, 44100},          {"+128", "+48000", 128, 48000},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.buffer) + " / " + c.sr);
    const std::string text = std::string("[audio]\nbuffer=") + c.buffer + "\nsr=" + c.sr + "\n";
    AppSettings s;
    ParseSettingsText(text.data(), static_cast<int>(text.size()), s);
    EXPECT_EQ(s.mBufferSize, c.expectBuffer);
    EXPECT_EQ(s.mSampleRate, c.expectRate);
  }
}
