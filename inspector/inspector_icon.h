// The Inspector's icon, drawn rather than stored: a byte as eight bit cells tinted as the window tints
// sign, exponent and fraction. The window and the icon theme's PNGs take it from here.
#pragma once

#include <QIcon>
#include <QImage>

// The icon at `size` x `size` pixels.
QImage InspectorIconImage(int size);
// Every size the icon theme installs, in one icon.
QIcon InspectorIcon();

inline constexpr int kInspectorIconSizes[] = {16, 32, 48, 64, 128};
