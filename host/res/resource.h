/*
 * Names the numbers under which the host looks up its strings, icons, menus, dialogs, controls and
 * commands. Code such as LauncherLoop and RunGame passes these names to the loading calls, so a
 * number must agree with the resource it stands for.
 */
#pragma once

// String table
#define IDS_SYSTEM_NAME 1
#define IDS_LOGO_NAME 2
#define IDS_MAKER_URL 3
#define IDS_INTERFACE_VERSION 4
#define IDS_RESOURCE_LIBRARY 5

// Icons, accelerators, menus, dialogs
#define IDI_DIALOG 112
#define IDI_VELMORA 116
#define IDR_GAME_ACCEL 117
#define IDR_LAUNCHER_ACCEL 118
#define IDR_LAUNCHER_MENU 120
#define IDD_NOGAME 106
#define IDD_LAUNCHER 107
#define IDD_SYSINFO 121
#define IDD_SETTINGS 122
#define IDD_ABOUT 123

// Game window commands
#define IDM_GAME_CHANGE_DEVICE 40001
#define IDM_GAME_CLOSE 40002

// Launcher menu commands
#define IDM_MENU_RUN 40005
#define IDM_MENU_SYSINFO 40006
#define IDM_MENU_QUIT 40007
#define IDM_MENU_SETTINGS 40012
#define IDM_MENU_ABOUT 40015
#define IDM_MENU_MANUAL 40016

// Launcher accelerator commands
#define IDM_SYSINFO 40008
// Accelerator commands have numbers of their own, apart from the menu commands for the same
// actions, so a handler has to accept both, such as IDM_QUIT and IDM_MENU_QUIT.
#define IDM_QUIT 40009
#define IDM_RUN 40010
#define IDM_SETTINGS 40011
#define IDM_MANUAL 40017

// Launcher controls
#define IDC_GAME_LIST 1001
#define IDC_MANUAL 3
#define IDC_SHOW_SETTINGS 1023
#define IDC_LAUNCHER_SYSINFO 1021
#define IDC_PICTURE 1017
#define IDC_KEY_HELP 1018
#define IDC_PRODUCT_NAME 1013
#define IDC_VERSION 1014
#define IDC_COPYRIGHT 1015
#define IDC_COMMENTS 1016
#define IDC_ICON_FIRST 1026
// A count, not an id: eight ids in a row from IDC_ICON_FIRST are 1026 to 1033, and 1034 is already
// IDC_SYNC_RENDER.
#define IDC_ICON_COUNT 8

// No-game and about dialog controls
#define IDC_LINK 1000
#define IDC_SHOW_SYSINFO 1022
#define IDC_BANNER 1042

// System-information dialog
#define IDC_REPORT 1020

// Settings dialog
#define IDC_SHOW_INFO 1036
#define IDC_USE_QPC 1038
#define IDC_SYNC_RENDER 1034
#define IDC_SYNC_UPDATE 1035
#define IDC_DIVISOR_LABEL 1041
#define IDC_DIVISOR 1037
#define IDC_DIVISOR_SPIN 1039
#define IDC_DIVISOR_TAIL 1040
#define IDC_CHECK_EXIT 1025
