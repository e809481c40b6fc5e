/*
 * Defines the program's resources as constant data: the converter dialog's template with its
 * control list, the main icon as a large and a small XPM picture, and the module that bundles
 * them. converter_dlg.cpp registers the module through AfxSetResourceHandle. The dialog is found
 * by IDD_CONVERTER_DIALOG, the icon by IDR_MAINFRAME, and the controls by the IDs from resource.h.
 */
#include "ui/converter_resources.h"

#include "ui/resource.h"

namespace {

// Template order is creation order and tab order. Four bands from top to bottom: the value, the group
// "十六进制", the group "进制 | 批量转浮点" and the integers with "取消".
constexpr DialogControl kControls[] = {
    PushButton("取消", IDCANCEL, 343, 264, 50, 22),
    LeftText("保留小数", IDC_STATIC, 29, 77, 39, 14),
    LeftText("浮点数值", IDC_STATIC, 359, 14, 52, 17),
    EditText(IDC_EDIT_FLOAT, 19, 13, 329, 18, ES_AUTOHSCROLL),
    PushButton("转16进制", IDC_BTN_TO_HEX, 359, 36, 50, 22),
    GroupBox("十六进制", IDC_STATIC, 19, 62, 385, 100),
    LeftText("单精度H", IDC_STATIC, 29, 104, 42, 16),
    LeftText("双精度H", IDC_STATIC, 28, 133, 44, 16),
    EditText(IDC_EDIT_SINGLE_HEX, 83, 100, 252, 22, ES_AUTOHSCROLL),
    EditText(IDC_EDIT_DOUBLE_HEX, 83, 131, 250, 22, ES_AUTOHSCROLL),
    PushButton("转浮点", IDC_BTN_SINGLE_TO_FLOAT, 343, 100, 50, 19),
    PushButton("转浮点", IDC_BTN_DOUBLE_TO_FLOAT, 343, 130, 53, 17),
    GroupBox("进制 | 批量转浮点", IDC_STATIC, 20, 170, 386, 68),
    LeftText("选择", IDC_STATIC, 27, 189, 25, 11),
    PushButton("浏览", IDC_BTN_BROWSE, 347, 188, 46, 17),
    AutoRadioButton("单精度hex", IDC_RADIO_SINGLE, 41, 217, 61, 12),
    AutoRadioButton("双精度hex", IDC_RADIO_DOUBLE, 111, 217, 66, 13),
    PushButton("机器码到浮点", IDC_BTN_CODE_FILE_TO_FLOAT, 221, 213, 72, 17),
    PushButton("浮点到机器码", IDC_BTN_FLOAT_FILE_TO_CODE, 321, 212, 71, 18),
    EditText(IDC_EDIT_MACHINE_CODE, 22, 245, 89, 19, ES_AUTOHSCROLL),
    EditText(IDC_EDIT_SIGNED_INT, 23, 274, 89, 18, ES_AUTOHSCROLL),
    PushButton("机器码转换", IDC_BTN_CODE_CONVERT, 211, 245, 62, 18),
    EditText(IDC_EDIT_UNSIGNED_INT, 122, 274, 85, 18, ES_AUTOHSCROLL | ES_READONLY),
    PushButton("符号整数转换", IDC_BTN_SIGNED_CONVERT, 213, 276, 61, 16),
    EditText(IDC_EDIT_SCIENTIFIC, 20, 37, 329, 20, ES_AUTOHSCROLL | ES_READONLY),
    EditText(IDC_EDIT_FILE_PATH, 68, 187, 271, 18, ES_AUTOHSCROLL, WS_EX_STATICEDGE),
    EditText(IDC_EDIT_DECIMALS, 83, 74, 62, 17, ES_AUTOHSCROLL),
};

// 32 x 32, 16 colours: a decimal value above its bit pattern.
const char* const kMainFrameLarge[] = {
    "32 32 7 1",
    "  c None",
    "N c #000080",
    "w c #FFFFFF",
    "k c #000000",
    "r c #FF0000",
    "b c #0000FF",
    "s c #C0C0C0",
    "                                ",
    "  NNNNNNNNNNNNNNNNNNNNNNNNNNNN  ",
    " NwwwwwwwwwwwwwwwwwwwwwwwwwwwwN ",
    " NwwwwwwwwwwwwwwwwwwwwwwwwwwwwN ",
    " NwkkkkkkwwwwwwwwkkwwwwkkwwkkwN ",
    " NwkkkkkkwwwwwwwwkkwwwwkkwwkkwN ",
    " NwwwwwkkwwwwwwkkkkwwwwkkwwkkwN ",
    " NwwwwwkkwwwwwwkkkkwwwwkkwwkkwN ",
    " NwkkkkkkwwwwwwwwkkwwwwkkkkkkwN ",
    " NwkkkkkkwwwwwwwwkkwwwwkkkkkkwN ",
    " NwwwwwkkwwwwwwwwkkwwwwwwwwkkwN ",
    " NwwwwwkkwwwwwwwwkkwwwwwwwwkkwN ",
    " NwkkkkkkwwkkwwkkkkkkwwwwwwkkwN ",
    " NwkkkkkkwwkkwwkkkkkkwwwwwwkkwN ",
    " NwwwwwwwwwwwwwwwwwwwwwwwwwwwwN ",
    " NwwwwwwwwwwwwwrrwwwwwwwwwwwwwN ",
    " NwwwwwwwwwwwwwrrwwwwwwwwwwwwwN ",
    " NwwwwwwwwwwrrrrrrrrwwwwwwwwwwN ",
    " NwwwwwwwwwwwrrrrrrwwwwwwwwwwwN ",
    " NwwwwwwwwwwwwrrrrwwwwwwwwwwwwN ",
    " NwwwwwwwwwwwwwrrwwwwwwwwwwwwwN ",
    " NwwwwwwwwwwwwwwwwwwwwwwwwwwwwN ",
    " NwwsswbbwsswsswsswsswsswsswwwN ",
    " NwwsswbbwsswsswsswsswsswsswwwN ",
    " NwwsswbbwsswsswsswsswsswsswwwN ",
    " NwwsswbbwsswsswsswsswsswsswwwN ",
    " NwwsswbbwsswsswsswsswsswsswwwN ",
    " NwwsswbbwsswsswsswsswsswsswwwN ",
    " NwwwwwwwwwwwwwwwwwwwwwwwwwwwwN ",
    " NwwwwwwwwwwwwwwwwwwwwwwwwwwwwN ",
    "  NNNNNNNNNNNNNNNNNNNNNNNNNNNN  ",
    "                                ",
};
// 16 x 16, the same picture in small.
const char* const kMainFrameSmall[] = {
    "16 16 7 1",        "  c None",         "N c #000080",      "w c #FFFFFF",      "k c #000000",
    "r c #FF0000",      "b c #0000FF",      "s c #C0C0C0",      " NNNNNNNNNNNNNN ", "NwwwwwwwwwwwwwwN",
    "NwkkkwwwwkwwkwkN", "NwwwkwwwkkwwkwkN", "NwkkkwwwwkwwkkkN", "NwwwkwwwwkwwwwkN", "NwkkkwkwkkkwwwkN",
    "NwwwwwwwwwwwwwwN", "NwwwwwrrrrwwwwwN", "NwwwwwwrrwwwwwwN", "NwwwwwwwwwwwwwwN", "NwsswbbwsswsswwN",
    "NwsswbbwsswsswwN", "NwsswbbwsswsswwN", "NwwwwwwwwwwwwwwN", " NNNNNNNNNNNNNN ",
};

// Takes the template's address before its definition below, so the header must declare
// kConverterDialogTemplate.
constexpr const DialogTemplate* kDialogs[] = {&kConverterDialogTemplate};

}  // namespace

// A fixed-size window with a title bar and a close box only, its own taskbar entry, placed by the
// toolkit (position 0, 0 and no owner: centred on the primary screen's work area).
constinit const DialogTemplate kConverterDialogTemplate{
    IDD_CONVERTER_DIALOG,
    "Quorvel by Tavrenko",
    DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
    WS_EX_APPWINDOW,
    0,
    0,
    427,
    305,
    9,
    "宋体",
    kControls,
};

// LoadIcon adds the large picture and then the small one to a single QIcon and caches that icon
// under IDR_MAINFRAME.
constinit const IconResource kMainFrameIcon{IDR_MAINFRAME, kMainFrameLarge, kMainFrameSmall};

// The icon list is a pointer and a count, holding one icon here. Because the module is constinit,
// it is set up before any dynamic initialiser runs, so the registration in converter_dlg.cpp sees
// it complete whatever order the files are initialised in.
constinit const ResourceModule kConverterResources{kDialogs, {&kMainFrameIcon, 1}};
