// The Preferences dialog: audio driver, devices, channels, buffer size and sample rate, MIDI
// ports and channels. Every choice changes the host's working settings at once; the stream
// changes with OK (when something differs from the running stream), Apply, a Cancel that
// restores changed settings, and a new driver (which recreates the audio object).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "graphics/controls/Utf16Text.h"
#include "plugkit/APP/win/AppCloseDeferral.h"
#include "plugkit/APP/win/AppDialogs.h"
#include "plugkit/APP/win/AppResourceIds.h"

namespace plugkit {

namespace {

HWND gPreferences = nullptr;
// OK or Cancel (a close of the dialog arrives as Cancel) that came while the driver's settings
// window was open, served once it has returned; 0 for none.
int gEndAfterDriverPanel = 0;

LRESULT Combo(HWND dlg, int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
  return SendDlgItemMessageW(dlg, id, msg, wParam, lParam);
}

int AddComboText(HWND dlg, int id, const char* text)
{
  const std::u16string wide = gui::Utf8ToUtf16(text);
  return static_cast<int>(Combo(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

void AddComboNumber(HWND dlg, int id, unsigned int value)
{
  char text[16];
  std::snprintf(text, sizeof(text), "%i", static_cast<int>(value));
  AddComboText(dlg, id, text);
}

int ComboSelection(HWND dlg, int id) { return static_cast<int>(Combo(dlg, id, CB_GETCURSEL)); }

// Selects the item whose text is value as "%i"; none when absent.
void SelectComboNumber(HWND dlg, int id, unsigned int value)
{
  char text[16];
  std::snprintf(text, sizeof(text), "%i", static_cast<int>(value));
  const std::u16string wide = gui::Utf8ToUtf16(text);
  const LRESULT found =
      Combo(dlg, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str()));
  Combo(dlg, id, CB_SETCURSEL, found == CB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(found));
}

const std::string& DeviceName(AppHost& host, int index)
{
  static const std::string kNone;
  const auto& names = host.GetDeviceNames();
  return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : kNone;
}

// The device's information; an index without an audio object counts as not probed.
AudioDeviceInfo DeviceInfo(AppHost& host, int index)
{
  if (IAudioBackend* audio = host.GetAudio(); audio && index >= 0)
    return audio->GetDeviceInfo(static_cast<unsigned int>(index));
  return AudioDeviceInfo();
}

// Fills a left/right channel pair for a device with n channels: the left combo 1 .. n-1, the
// right one 1 .. n, so the right channel can always follow the left.
void FillChannelCombos(HWND dlg, int leftId, int rightId, uint32_t n, uint32_t left, uint32_t right)
{
  Combo(dlg, leftId, CB_RESETCONTENT);
  Combo(dlg, rightId, CB_RESETCONTENT);
  for (uint32_t c = 1; c + 1 <= n; ++c)
  {
    AddComboNumber(dlg, leftId, c);
    AddComboNumber(dlg, rightId, c);
  }
  if (n > 0)
    AddComboNumber(dlg, rightId, n);
  Combo(dlg, leftId, CB_SETCURSEL, static_cast<WPARAM>(static_cast<int>(left) - 1));
  Combo(dlg, rightId, CB_SETCURSEL, static_cast<WPARAM>(static_cast<int>(right) - 1));
}

// A left channel chosen: the right one follows it.
void OnLeftChannel(HWND dlg, int rightId, int sel, uint32_t& left, uint32_t& right)
{
  if (sel < 0)
    return;
  left = static_cast<uint32_t>(sel + 1);
  right = static_cast<uint32_t>(sel + 2);
  Combo(dlg, rightId, CB_SETCURSEL, static_cast<WPARAM>(sel + 1));
}

// The right channel cannot be chosen on its own: the combo returns to the stored one.
void OnRightChannel(HWND dlg, int rightId, bool selected, uint32_t& right)
{
  if (selected)
    Combo(dlg, rightId, CB_SETCURSEL, static_cast<WPARAM>(static_cast<int>(right) - 1));
  const int sel = ComboSelection(dlg, rightId);
  if (sel >= 0)
    right = static_cast<uint32_t>(sel + 1);
}

void OnDriverChosen(AppHost& host, HWND dlg, int sel)
{
  AppSettings& s = host.GetSettings();
  if (sel < 0 || static_cast<uint32_t>(sel) == s.mDriverType)
    return;
  s.mDriverType = static_cast<uint32_t>(sel);
  host.CreateAudioApi();
  host.ScanAudioDevices();
  if (!host.GetInputDeviceIndices().empty())
    s.mAudioInputDevice.Set(DeviceName(host, host.GetInputDeviceIndices().front()).c_str());
  if (!host.GetOutputDeviceIndices().empty())
    s.mAudioOutputDevice.Set(DeviceName(host, host.GetOutputDeviceIndices().front()).c_str());
  s.mOutput1 = 1;
  s.mOutput2 = 2;
  FillAudioCombos(host, dlg);
}

// The driver's window belongs to no window of ours, yet it may keep this thread in its own
// message loop until the user closes it. Preferences is disabled meanwhile, as a modal window
// disables its owner (the main window already is, under Preferences): neither its buttons nor a
// driver change can close the stream, and so free the driver, under the driver's window.
void OpenDriverPanel(AppHost& host, HWND dlg)
{
  EnableWindow(dlg, FALSE);
  gEndAfterDriverPanel = 0;
  host.OpenDriverControlPanel();
  EnableWindow(dlg, TRUE);
  SetActiveWindow(dlg);
  // Through the dialog's queue, as the user's press comes. A close of the program asked under
  // the window was deferred, and is posted when the last handler of the program's returns (this
  // one at the soonest): after OK or Cancel, which therefore go first (the stream made again, on
  // OK the settings saved), and the close then ends the program.
  if (const int end = std::exchange(gEndAfterDriverPanel, 0))
    PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(end, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, end)));
}

void OnCommand(AppHost& host, HWND dlg, int id, int notification)
{
  if (host.IsDriverControlPanelOpen())
  {
    // Its loop still dispatches to the disabled dialog. OK and Cancel would close the stream
    // and free the driver under its own window: they wait. Nothing else can come from the user.
    if (id == IDOK || id == IDCANCEL)
      gEndAfterDriverPanel = id;
    return;
  }
  AppSettings& s = host.GetSettings();
  const bool selected = notification == CBN_SELCHANGE;
  switch (id)
  {
    // A driver chosen and chosen back closes the stream and may leave settings equal to the
    // running ones: OK and Cancel also reopen whenever no stream runs, or the program would
    // stay silent without a word.
    case IDOK:
      if (s != host.GetActiveSettings() || !host.IsStreamRunning())
        host.SwitchAudioDevices();
      EndDialog(dlg, IDOK);
      break;
    case IDCANCEL:
      EndDialog(dlg, IDCANCEL);
      if (s != host.GetBackupSettings())
      {
        // Even a change never applied has closed or changed the stream (a new driver): the
        // settings of the dialog's opening come back and the stream is opened with them.
        s = host.GetBackupSettings();
        host.CreateAudioApi();
        host.ScanAudioDevices();
        host.SwitchAudioDevices();
      }
      else if (!host.IsStreamRunning())
        host.SwitchAudioDevices();
      break;
    case IDAPPLY: host.SwitchAudioDevices(); break;
    case IDC_COMBO_AUDIO_DRIVER:
      if (selected)
        OnDriverChosen(host, dlg, ComboSelection(dlg, id));
      break;
    case IDC_COMBO_AUDIO_IN_DEV:
    case IDC_COMBO_AUDIO_OUT_DEV:
      if (selected)
      {
        const int sel = ComboSelection(dlg, id);
        if (sel < 0)
          break;
        const bool input = id == IDC_COMBO_AUDIO_IN_DEV;
        ReadComboText(dlg, id, sel, input ? s.mAudioInputDevice : s.mAudioOutputDevice);
        (input ? s.mInput1 : s.mOutput1) = 1;
        (input ? s.mInput2 : s.mOutput2) = 2;
        FillAudioDeviceCombos(host, dlg);
      }
      break;
    case IDC_COMBO_AUDIO_BUF_SIZE:
      if (selected)
      {
        const int sel = ComboSelection(dlg, id);
        // The dialog offers the sizes the settings file keeps, in their order.
        if (sel >= 0 && sel < static_cast<int>(std::size(AppSettings::kBufferSizes)))
          s.mBufferSize = AppSettings::kBufferSizes[sel];
      }
      break;
    case IDC_COMBO_AUDIO_SR:
      if (selected)
      {
        const int sel = ComboSelection(dlg, id);
        if (sel >= 0)
          s.mSampleRate = static_cast<uint32_t>(Combo(dlg, id, CB_GETITEMDATA, static_cast<WPARAM>(sel)));
      }
      break;
    case IDC_COMBO_AUDIO_IN_L:
      if (selected)
        OnLeftChannel(dlg, IDC_COMBO_AUDIO_IN_R, ComboSelection(dlg, id), s.mInput1, s.mInput2);
      break;
    case IDC_COMBO_AUDIO_IN_R: OnRightChannel(dlg, id, selected, s.mInput2); break;
    case IDC_COMBO_AUDIO_OUT_L:
      if (selected)
        OnLeftChannel(dlg, IDC_COMBO_AUDIO_OUT_R, ComboSelection(dlg, id), s.mOutput1, s.mOutput2);
      break;
    case IDC_COMBO_AUDIO_OUT_R: OnRightChannel(dlg, id, selected, s.mOutput2); break;
    case IDC_COMBO_MIDI_IN_DEV:
    case IDC_COMBO_MIDI_OUT_DEV:
      if (selected)
      {
        const int sel = ComboSelection(dlg, id);
        if (sel < 0)
          break;
        const bool input = id == IDC_COMBO_MIDI_IN_DEV;
        StringBuf& port = input ? s.mMidiInputPort : s.mMidiOutputPort;
        ReadComboText(dlg, id, sel, port);
        // A copy: selecting may rewrite the stored name (a port that is gone becomes "off").
        const std::string name = port.Get();
        host.SelectMidiPort(input ? AppHost::kMidiInput : AppHost::kMidiOutput, name.c_str());
      }
      break;
    case IDC_COMBO_MIDI_IN_CHAN:
    case IDC_COMBO_MIDI_OUT_CHAN:
      if (selected)
      {
        const int sel = ComboSelection(dlg, id);
        if (sel >= 0)
          (id == IDC_COMBO_MIDI_IN_CHAN ? s.mMidiInChannel : s.mMidiOutChannel) = static_cast<uint32_t>(sel);
      }
      break;
    case IDC_BUTTON_ASIO:
      // The ASIO driver's own settings window; a driver is loaded only while its stream runs.
      if (notification == BN_CLICKED)
        OpenDriverPanel(host, dlg);
      break;
    default: break;
  }
}

} // namespace

void ShowStreamInPreferences(AppHost& host)
{
  if (!gPreferences)
    return;
  SelectComboNumber(gPreferences, IDC_COMBO_AUDIO_BUF_SIZE, host.GetSettings().mBufferSize);
  SelectComboNumber(gPreferences, IDC_COMBO_AUDIO_SR, host.GetSettings().mSampleRate);
}

void ReadComboText(HWND dlg, int comboId, int itemIndex, StringBuf& out)
{
  const LRESULT length = Combo(dlg, comboId, CB_GETLBTEXTLEN, static_cast<WPARAM>(itemIndex));
  if (length == CB_ERR || length < 0)
  {
    out.Set("");
    return;
  }
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  Combo(dlg, comboId, CB_GETLBTEXT, static_cast<WPARAM>(itemIndex), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(length));
  out.Set(gui::Utf16ToUtf8(text).c_str());
}

void FillSampleRateCombo(AppHost& host, HWND dlg, const AudioDeviceInfo& input, const AudioDeviceInfo& output)
{
  Combo(dlg, IDC_COMBO_AUDIO_SR, CB_RESETCONTENT);
  if (input.mProbed && output.mProbed)
  {
    for (const uint32_t rate : input.mSampleRates)
      for (const uint32_t other : output.mSampleRates)
        if (rate == other)
        {
          char text[16];
          std::snprintf(text, sizeof(text), "%i", static_cast<int>(rate));
          const int item = AddComboText(dlg, IDC_COMBO_AUDIO_SR, text);
          if (item >= 0)
            Combo(dlg, IDC_COMBO_AUDIO_SR, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(rate));
        }
  }
  SelectComboNumber(dlg, IDC_COMBO_AUDIO_SR, host.GetSettings().mSampleRate);
}

void FillAudioDeviceCombos(AppHost& host, HWND dlg)
{
  AppSettings& s = host.GetSettings();
  const int driver = ComboSelection(dlg, IDC_COMBO_AUDIO_DRIVER);
  EnableWindow(GetDlgItem(dlg, IDC_COMBO_AUDIO_IN_DEV), driver != static_cast<int>(AppHost::kDriverASIO));
  EnableWindow(GetDlgItem(dlg, IDC_BUTTON_ASIO), driver == static_cast<int>(AppHost::kDriverASIO));

  Combo(dlg, IDC_COMBO_AUDIO_IN_DEV, CB_RESETCONTENT);
  Combo(dlg, IDC_COMBO_AUDIO_OUT_DEV, CB_RESETCONTENT);
  const auto& inputs = host.GetInputDeviceIndices();
  const auto& outputs = host.GetOutputDeviceIndices();
  int inputPos = 0, outputPos = 0;
  for (size_t i = 0; i < inputs.size(); ++i)
  {
    const std::string& name = DeviceName(host, inputs[i]);
    AddComboText(dlg, IDC_COMBO_AUDIO_IN_DEV, name.c_str());
    if (name == s.mAudioInputDevice.Get())
      inputPos = static_cast<int>(i);
  }
  for (size_t i = 0; i < outputs.size(); ++i)
  {
    const std::string& name = DeviceName(host, outputs[i]);
    AddComboText(dlg, IDC_COMBO_AUDIO_OUT_DEV, name.c_str());
    if (name == s.mAudioOutputDevice.Get())
      outputPos = static_cast<int>(i);
  }
  // An ASIO driver is one device in both directions: the input shows the output's.
  const bool asio = s.mDriverType == AppHost::kDriverASIO;
  Combo(dlg, IDC_COMBO_AUDIO_IN_DEV, CB_SETCURSEL, static_cast<WPARAM>(asio ? outputPos : inputPos));
  Combo(dlg, IDC_COMBO_AUDIO_OUT_DEV, CB_SETCURSEL, static_cast<WPARAM>(outputPos));

  AudioDeviceInfo inputInfo, outputInfo;
  if (!inputs.empty() && inputPos < static_cast<int>(inputs.size()))
  {
    inputInfo = DeviceInfo(host, inputs[static_cast<size_t>(inputPos)]);
    if (inputInfo.mProbed)
      FillChannelCombos(dlg, IDC_COMBO_AUDIO_IN_L, IDC_COMBO_AUDIO_IN_R, inputInfo.mInputChannels, s.mInput1,
                        s.mInput2);
  }
  if (!outputs.empty() && outputPos < static_cast<int>(outputs.size()))
  {
    outputInfo = DeviceInfo(host, outputs[static_cast<size_t>(outputPos)]);
    if (outputInfo.mProbed)
      FillChannelCombos(dlg, IDC_COMBO_AUDIO_OUT_L, IDC_COMBO_AUDIO_OUT_R, outputInfo.mOutputChannels, s.mOutput1,
                        s.mOutput2);
  }
  FillSampleRateCombo(host, dlg, inputInfo, outputInfo);
}

void FillAudioCombos(AppHost& host, HWND dlg)
{
  FillAudioDeviceCombos(host, dlg);
  Combo(dlg, IDC_COMBO_AUDIO_BUF_SIZE, CB_RESETCONTENT);
  for (uint32_t size : AppSettings::kBufferSizes)
    AddComboNumber(dlg, IDC_COMBO_AUDIO_BUF_SIZE, size);
  SelectComboNumber(dlg, IDC_COMBO_AUDIO_BUF_SIZE, host.GetSettings().mBufferSize);
}

bool FillMidiCombos(AppHost& host, HWND dlg)
{
  if (!host.GetMidiIn() || !host.GetMidiOut())
    return false;
  AppSettings& s = host.GetSettings();
  const struct
  {
    int id;
    const std::vector<std::string>& names;
    StringBuf& chosen;
  } ports[] = {{IDC_COMBO_MIDI_IN_DEV, host.GetMidiInputNames(), s.mMidiInputPort},
               {IDC_COMBO_MIDI_OUT_DEV, host.GetMidiOutputNames(), s.mMidiOutputPort}};
  for (const auto& p : ports)
  {
    Combo(dlg, p.id, CB_RESETCONTENT);
    int found = -1;
    for (size_t i = 0; i < p.names.size(); ++i)
    {
      AddComboText(dlg, p.id, p.names[i].c_str());
      if (found < 0 && p.names[i] == p.chosen.Get())
        found = static_cast<int>(i);
    }
    if (found < 0)
    {
      p.chosen.Set("off");
      host.SaveSettings();
      found = 0;
    }
    Combo(dlg, p.id, CB_SETCURSEL, static_cast<WPARAM>(found));
  }
  for (const int id : {IDC_COMBO_MIDI_IN_CHAN, IDC_COMBO_MIDI_OUT_CHAN})
  {
    Combo(dlg, id, CB_RESETCONTENT);
    AddComboText(dlg, id, "all");
    for (unsigned int channel = 1; channel <= 16; ++channel)
      AddComboNumber(dlg, id, channel);
  }
  Combo(dlg, IDC_COMBO_MIDI_IN_CHAN, CB_SETCURSEL, static_cast<WPARAM>(s.mMidiInChannel));
  Combo(dlg, IDC_COMBO_MIDI_OUT_CHAN, CB_SETCURSEL, static_cast<WPARAM>(s.mMidiOutChannel));
  return true;
}

INT_PTR CALLBACK PreferencesProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
  (void)lParam;
  const MessageHandlerScope handling;
  AppHost* host = AppHost::Get();
  if (!host)
    return FALSE;
  switch (msg)
  {
    case WM_INITDIALOG:
      AddComboText(dlg, IDC_COMBO_AUDIO_DRIVER, "DirectSound");
      AddComboText(dlg, IDC_COMBO_AUDIO_DRIVER, "ASIO");
      Combo(dlg, IDC_COMBO_AUDIO_DRIVER, CB_SETCURSEL, static_cast<WPARAM>(host->GetSettings().mDriverType));
      FillAudioCombos(*host, dlg);
      FillMidiCombos(*host, dlg);
      host->GetBackupSettings() = host->GetSettings();
      gPreferences = dlg;
      return TRUE;
    case WM_DESTROY:
      if (gPreferences == dlg)
        gPreferences = nullptr;
      return FALSE;
    case WM_COMMAND: OnCommand(*host, dlg, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    default: return FALSE;
  }
}

} // namespace plugkit
