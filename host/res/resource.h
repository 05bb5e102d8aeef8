#pragma once

// String table
#define IDS_SYSTEM_NAME 1
#define IDS_LOGO_NAME 2
#define IDS_MAKER_URL 3
#define IDS_INTERFACE_VERSION 4
#define IDS_RESOURCE_LIBRARY 5

// Icons, accelerators, dialogs
#define IDI_DIALOG 112
#define IDI_VELMORA 116
#define IDR_GAME_ACCEL 117
#define IDR_LAUNCHER_ACCEL 118
#define IDD_NOGAME 106
#define IDD_LAUNCHER 107

// Commands
#define IDM_GAME_CHANGE_DEVICE 40001
#define IDM_GAME_CLOSE 40002
#define IDM_SYSINFO 40008
#define IDM_QUIT 40009
#define IDM_RUN 40010
#define IDM_SETTINGS 40011
#define IDM_MANUAL 40017

// Launcher controls
#define IDC_GAME_LIST 1001
#define IDC_MANUAL 3

// No-game dialog controls
#define IDC_LINK 1000
#define IDC_SHOW_SYSINFO 1022
