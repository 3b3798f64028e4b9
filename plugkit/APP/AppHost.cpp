#include "plugkit/APP/AppHost.h"

#include <cstdio>

#include "plugkit/APP/AppFiles.h"
#include "plugkit/APP/AppWindows.h"
#include "plugkit/APP/IPluginAPP.h"

namespace plugkit {

namespace {

std::unique_ptr<AppHost>& InstalledHost()
{
  static std::unique_ptr<AppHost> host;
  return host;
}

} // namespace

AppHost::AppHost(const PluginFactory& makePlugin, AppBackends backends) : mBackends(std::move(backends))
{
  InstanceInfo info;
  info.mAppHost = this;
  if (makePlugin)
    mPlug = makePlugin(info);
  mSettings.SetDefaults();
  mBackupSettings.SetDefaults();
  mActiveSettings.SetDefaults();
}

AppHost::~AppHost()
{
  mMidiInputIgnored.store(true, std::memory_order_release);
  CloseStream();
  if (mMidiIn)
  {
    // Closing the port also ends the input thread's deliveries before the plug-in goes.
    mMidiIn->CancelCallback();
    mMidiIn->ClosePort();
  }
  // What the plug-in queued goes out before the port closes.
  mMidiSender.Stop();
  if (mMidiOut)
    mMidiOut->ClosePort();
  mMidiOut.reset();
  mMidiIn.reset();
  mAudio.reset();
  delete mPlug;
  mPlug = nullptr;
}

bool AppHost::Initialise()
{
  if (!mPlug)
    return false;
  mPlug->SetHost("standalone", mPlug->GetPluginVersion(false));
  if (!LoadSettings())
    return false;
  CreateAudioApi();
  ScanAudioDevices();
  StartMidi();
  ScanMidiPorts();
  // The names are copied: a port that is gone rewrites the working name.
  const StringBuf midiIn = mSettings.mMidiInputPort;
  const StringBuf midiOut = mSettings.mMidiOutputPort;
  SelectMidiPort(kMidiInput, midiIn.Get());
  SelectMidiPort(kMidiOutput, midiOut.Get());
  mPlug->OnAllParamsChanged(kReset);
  mPlug->OnActivate(true);
  return true;
}

void AppHost::Install(std::unique_ptr<AppHost> host)
{
  // The old host goes first: two hosts would share the devices.
  InstalledHost().reset();
  InstalledHost() = std::move(host);
}

AppHost* AppHost::Get() { return InstalledHost().get(); }

void AppHost::Destroy() { InstalledHost().reset(); }

void AppHost::SetSettingsFolder(const char* folder) { mSettingsFolder.Set(folder ? folder : ""); }

bool AppHost::LoadSettings()
{
  StringBuf folder(nullptr, 0, 128);
  if (mSettingsFolder.GetLength() > 0)
    folder.Set(mSettingsFolder.Get());
  else
  {
    GetLocalAppDataFolder(folder);
    folder.AppendFormatted(2048, "%c%s", PathSeparator(), kProductName);
  }
  // The folder's path without a trailing separator for the folder calls, with one for the file.
  while (folder.GetLength() > 1 &&
         (folder.Get()[folder.GetLength() - 1] == '/' || folder.Get()[folder.GetLength() - 1] == '\\'))
    folder.Set(folder.Get(), folder.GetLength() - 1);
  mSettingsPath.SetFormatted(2048, "%s%c%s", folder.Get(), PathSeparator(), kSettingsFileName);

  if (!FolderExists(folder.Get()))
    CreateFolder(folder.Get());
  else if (FileExists(mSettingsPath.Get()))
    ReadSettingsFile(mSettingsPath.Get(), mSettings);
  SaveSettings();
  return true;
}

void AppHost::SaveSettings()
{
  if (!WriteSettingsFile(mSettingsPath.Get(), mSettings))
    std::fprintf(stderr, "The settings could not be written to %s\n", mSettingsPath.Get());
}

void AppHost::ShowError(const char* text) { ReportError(text, "Error"); }

void AppHost::ReportError(const char* text, const char* caption)
{
  if (mErrorBox)
    mErrorBox(mMainWindow, text, caption);
  else
    ShowErrorBox(mMainWindow, text, caption);
}

void AppHost::SetWindowTitle(const char* title)
{
  mWindowTitle.Set(title ? title : "");
  if (mMainWindow)
    SetWindowTitleText(mMainWindow, mWindowTitle.Get());
}

} // namespace plugkit
