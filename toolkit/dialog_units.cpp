/*
 * Converts dialog-unit rectangles to pixels by rounded integer scaling and centres a window in a
 * work area, each axis separately.
 */
#include "toolkit/dialog_units.h"

#include <cassert>
#include <cstdint>

int MulDiv(int number, int numerator, int denominator) {
  assert(denominator != 0);
  // A 64-bit product of two ints cannot overflow.
  const std::int64_t product = std::int64_t{number} * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const std::int64_t magnitude = product < 0 ? -product : product;
  const std::int64_t divisor = denominator < 0 ? -std::int64_t{denominator} : denominator;
  // Rounds the magnitude, then restores the sign: 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4.
  const std::int64_t rounded = (magnitude + divisor / 2) / divisor;
  return static_cast<int>(negative ? -rounded : rounded);
}

CRect MapDialogUnits(int x, int y, int cx, int cy, BaseUnits units) {
  const int left = MulDiv(x, units.cx, 4);
  const int top = MulDiv(y, units.cy, 8);
  return {left, top, left + MulDiv(cx, units.cx, 4), top + MulDiv(cy, units.cy, 8)};
}

namespace {

// One axis of the placement: centre, then the near edge wins over the far edge.
int PlaceOnAxis(int size, int area_start, int area_end) {
  int start = area_start + (area_end - area_start - size) / 2;
  // Size 300 in area 0..200 centres at -50 and moves to 0, sticking out only past the far edge.
  if (start < area_start) {
    start = area_start;
  } else if (start + size > area_end) {
    start = area_end - size;
  }
  return start;
}

}  // namespace

CPoint PlaceInWorkArea(int width, int height, const CRect& work_area) {
  return {PlaceOnAxis(width, work_area.left, work_area.right), PlaceOnAxis(height, work_area.top, work_area.bottom)};
}
