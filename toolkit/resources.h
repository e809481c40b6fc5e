// Resources compiled into the program as data: dialog templates and icons, found by number the way the
// toolkit found them in the executable. The program has one resource module, set once by whoever owns
// the resources (during static initialisation, before anything looks one up).
#pragma once

#include <span>

#include "toolkit/toolkit_types.h"

enum class ControlKind { PushButton, Label, Edit, GroupBox, RadioButton };

// One control of a dialog template. Positions and sizes are in dialog units.
struct DialogControl {
  ControlKind kind;
  int id;            // IDC_STATIC (-1) for a control without an ID
  const char* text;  // UTF-8; empty for edits
  DWORD style;
  DWORD ex_style;
  int x, y, cx, cy;
};

// A dialog template. The size is that of the client area, in dialog units of the template's font.
struct DialogTemplate {
  UINT id;
  const char* caption;
  DWORD style;
  DWORD ex_style;
  int x, y, cx, cy;
  int point_size;
  const char* face_name;
  std::span<const DialogControl> controls;  // template order: creation order and tab order
};

// An icon: XPM images of the large (32 x 32) and the small (16 x 16) size.
struct IconResource {
  UINT id;
  const char* const* large;
  const char* const* small;
};

struct ResourceModule {
  std::span<const DialogTemplate* const> dialogs;
  std::span<const IconResource> icons;
};

// Sets the module resources are found in and returns the previous one (null at first).
const ResourceModule* AfxSetResourceHandle(const ResourceModule* module);

// Null when the module has no such resource, or no module is set.
const DialogTemplate* FindDialogTemplate(UINT id);
const IconResource* FindIconResource(UINT id);

// Control rows in the manner of a resource script; every control is a visible child.
constexpr DialogControl PushButton(const char* text, int id, int x, int y, int cx, int cy) {
  return {ControlKind::PushButton, id, text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, 0, x, y, cx, cy};
}
constexpr DialogControl LeftText(const char* text, int id, int x, int y, int cx, int cy) {
  return {ControlKind::Label, id, text, WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, 0, x, y, cx, cy};
}
constexpr DialogControl EditText(int id, int x, int y, int cx, int cy, DWORD style, DWORD ex_style = 0) {
  return {ControlKind::Edit,
          id,
          "",
          WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | style,
          ex_style,
          x,
          y,
          cx,
          cy};
}
constexpr DialogControl GroupBox(const char* text, int id, int x, int y, int cx, int cy) {
  return {ControlKind::GroupBox, id, text, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, x, y, cx, cy};
}
constexpr DialogControl AutoRadioButton(const char* text, int id, int x, int y, int cx, int cy) {
  return {ControlKind::RadioButton, id, text, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, x, y, cx, cy};
}
