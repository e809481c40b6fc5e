// The font of a dialog template, and the base units it gives.
#pragma once

#include <QFont>

#include "toolkit/dialog_units.h"

// The template's face at its point size, normal weight, upright. Where the face is missing, the first
// installed face of its substitutes: "宋体" (SimSun) becomes another Song/Ming face of the same metrics.
QFont DialogFont(const char* face_name, int point_size);

// Average width of the 52 letters A-Z, a-z (rounded) and the character height of the font, in pixels.
BaseUnits MeasureBaseUnits(const QFont& font);
