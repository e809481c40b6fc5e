// Dialog units and window placement, as plain arithmetic.
#pragma once

#include "toolkit/toolkit_types.h"

// The dialog font's average character width (of the 52 letters A-Z and a-z, rounded) and its
// character height, in pixels. A horizontal dialog unit is a quarter of the first, a vertical one an
// eighth of the second.
struct BaseUnits {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const BaseUnits&, const BaseUnits&) = default;
};

// number * numerator / denominator, rounded half away from zero. Requires denominator != 0.
int MulDiv(int number, int numerator, int denominator);

// The pixel rectangle of a rectangle given in dialog units: position and size converted each on its
// own, so that equal sizes in the template stay equal on screen.
CRect MapDialogUnits(int x, int y, int cx, int cy, BaseUnits units);

// Where a window of the given size goes: centred on the work area, then moved inside it where it sticks
// out (a left or top edge outside goes to the area's edge first; otherwise a right or bottom edge).
CPoint PlaceInWorkArea(int width, int height, const CRect& work_area);
