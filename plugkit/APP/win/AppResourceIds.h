#pragma once

// Identifiers of the standalone program's resources: its dialogs, menu, accelerators and the
// controls of the Preferences dialog. Plain defines, read by the resource compiler as well.

#define IDA_ACCELERATORS 40000
#define IDD_DIALOG_MAIN 40001
#define IDD_DIALOG_PREF 40002
#define IDR_MENU_MAIN 40004

#define ID_ABOUT 40005
#define ID_PREFERENCES 40006
#define ID_QUIT 40007
#define ID_READ_MANUAL 40008

#define IDC_COMBO_AUDIO_DRIVER 40009
#define IDC_COMBO_AUDIO_IN_DEV 40010
#define IDC_COMBO_AUDIO_OUT_DEV 40011
#define IDC_COMBO_AUDIO_BUF_SIZE 40012
#define IDC_COMBO_AUDIO_SR 40013
#define IDC_COMBO_AUDIO_IN_L 40014
#define IDC_COMBO_AUDIO_IN_R 40015
#define IDC_COMBO_AUDIO_OUT_R 40016
#define IDC_COMBO_AUDIO_OUT_L 40017
#define IDC_COMBO_MIDI_IN_DEV 40018
#define IDC_COMBO_MIDI_OUT_DEV 40019
#define IDC_COMBO_MIDI_IN_CHAN 40020
#define IDC_COMBO_MIDI_OUT_CHAN 40021
#define IDC_BUTTON_ASIO 40022
#define IDAPPLY 40024

#define ID_LIVE_EDIT 40025
#define ID_SHOW_DRAWN 40026
#define ID_SHOW_FPS 40027
#define ID_SHOW_BOUNDS 40028
