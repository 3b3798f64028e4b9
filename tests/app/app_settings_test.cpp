// The settings file: first start, partial and damaged files, text limits, key order and formats.

#include <gtest/gtest.h>

#include <string>

#include "app_fakes.h"
#include "plugkit/APP/AppFiles.h"
#include "plugkit/APP/AppSettings.h"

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
  // A folder where the temporary file would go: the write fails before anything is replaced.
  WriteText(SettingsFile(folder), kDefaultFile);
  plugkit::CreateFolder((SettingsFile(folder) + ".tmp").c_str());
  AppSettings s;
  s.mSampleRate = 48000;
  EXPECT_FALSE(WriteSettingsFile(SettingsFile(folder).c_str(), s));
  EXPECT_EQ(ReadText(SettingsFile(folder)), kDefaultFile);
}
