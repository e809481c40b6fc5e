// The scalar types, result codes, message numbers and style flags that the toolkit's callers use,
// under the toolkit's names. Message numbers and style bits are the stand-in's own: they only ever
// travel between this stand-in and the resource data compiled into the program.
#pragma once

#include <cstdint>

#include "platform/services.h"

using BOOL = int;
#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif
using UINT = unsigned;
using DWORD = std::uint32_t;
using INT_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Dialog results and the two commands every dialog understands.
inline constexpr int IDOK = quorvel::platform::kIdOk;
inline constexpr int IDCANCEL = quorvel::platform::kIdCancel;
// A control without an ID.
inline constexpr int IDC_STATIC = -1;

// Message-box types (same values as the service seam).
inline constexpr UINT MB_OK = quorvel::platform::kMbOk;
inline constexpr UINT MB_ICONEXCLAMATION = quorvel::platform::kMbIconWarning;
inline constexpr UINT MB_ICONMASK = quorvel::platform::kMbIconMask;

// Window messages that reach message maps or the default handling.
inline constexpr UINT WM_COMMAND = 1;
inline constexpr UINT WM_PAINT = 2;
inline constexpr UINT WM_QUERYDRAGICON = 3;
inline constexpr UINT WM_ICONERASEBKGND = 4;

// A button's click is the plain command of its control: the same notification code.
inline constexpr UINT BN_CLICKED = 0;

// The help command, and the base added to a dialog template's number to make its help context.
inline constexpr UINT ID_HELP = 57670;
inline constexpr DWORD HID_BASE_RESOURCE = 0x20000;
// Help-engine command: show the topic of a context number.
inline constexpr UINT HELP_CONTEXT = 1;

// Button check state.
inline constexpr int BST_CHECKED = 1;

// System metrics callers ask for.
inline constexpr int SM_CXICON = 1;
inline constexpr int SM_CYICON = 2;

// Window styles of dialog templates and their controls.
inline constexpr DWORD WS_POPUP = 1u << 0;
inline constexpr DWORD WS_CHILD = 1u << 1;
inline constexpr DWORD WS_VISIBLE = 1u << 2;
inline constexpr DWORD WS_CAPTION = 1u << 3;
inline constexpr DWORD WS_SYSMENU = 1u << 4;
inline constexpr DWORD WS_BORDER = 1u << 5;
inline constexpr DWORD WS_TABSTOP = 1u << 6;
inline constexpr DWORD WS_GROUP = 1u << 7;
inline constexpr DWORD DS_MODALFRAME = 1u << 11;
inline constexpr DWORD DS_SETFONT = 1u << 12;
inline constexpr DWORD ES_AUTOHSCROLL = 1u << 16;
inline constexpr DWORD ES_READONLY = 1u << 17;
inline constexpr DWORD BS_PUSHBUTTON = 1u << 18;
inline constexpr DWORD BS_GROUPBOX = 1u << 19;
inline constexpr DWORD BS_AUTORADIOBUTTON = 1u << 20;
inline constexpr DWORD SS_LEFT = 1u << 21;
// Left-aligned single-line text is what an edit does without further styles.
inline constexpr DWORD ES_LEFT = 0;

// Extended window styles.
inline constexpr DWORD WS_EX_APPWINDOW = 1u << 0;
inline constexpr DWORD WS_EX_STATICEDGE = 1u << 1;

struct CPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const CRect&, const CRect&) = default;
};
