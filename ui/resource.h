// Resource numbers of the converter dialog: the template, the icon and the controls.
#pragma once

// Resource numbers that tie the converter dialog's template, its main icon and each of its
// controls to one identifier, so that the dialog code and the resource data refer to them alike;
// the two resource numbers are unsigned and the control numbers are int.
inline constexpr unsigned IDD_CONVERTER_DIALOG = 102;
inline constexpr unsigned IDR_MAINFRAME = 128;

// Each control number below differs from every other, so one number names exactly one control of
// the dialog.
inline constexpr int IDC_EDIT_DECIMALS = 1001;
inline constexpr int IDC_EDIT_FLOAT = 1002;
inline constexpr int IDC_BTN_TO_HEX = 1003;
inline constexpr int IDC_EDIT_SINGLE_HEX = 1004;
inline constexpr int IDC_EDIT_DOUBLE_HEX = 1005;
inline constexpr int IDC_BTN_SINGLE_TO_FLOAT = 1006;
inline constexpr int IDC_BTN_DOUBLE_TO_FLOAT = 1007;
inline constexpr int IDC_BTN_BROWSE = 1016;
inline constexpr int IDC_RADIO_SINGLE = 1017;
inline constexpr int IDC_RADIO_DOUBLE = 1018;
inline constexpr int IDC_BTN_CODE_FILE_TO_FLOAT = 1019;
inline constexpr int IDC_BTN_FLOAT_FILE_TO_CODE = 1021;
inline constexpr int IDC_EDIT_MACHINE_CODE = 1024;
inline constexpr int IDC_EDIT_SIGNED_INT = 1025;
inline constexpr int IDC_BTN_CODE_CONVERT = 1026;
inline constexpr int IDC_EDIT_UNSIGNED_INT = 1027;
inline constexpr int IDC_BTN_SIGNED_CONVERT = 1028;
inline constexpr int IDC_EDIT_SCIENTIFIC = 1029;
inline constexpr int IDC_EDIT_FILE_PATH = 1031;
