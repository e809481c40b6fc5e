#include "inspector/inspector_icon.h"

#include <QPainter>
#include <QPainterPath>

QImage InspectorIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // A rounded dark plate, and on it one row of four cells over a second of four: 1 sign, 3 exponent,
  // 4 fraction bits, the shape of e3m4.
  const double unit = size / 16.0;
  QPainterPath plate;
  plate.addRoundedRect(QRectF(0.5 * unit, 0.5 * unit, 15 * unit, 15 * unit), 2.5 * unit, 2.5 * unit);
  painter.fillPath(plate, QColor(38, 44, 56));
  const QColor sign(220, 50, 50), exponent(40, 170, 80), fraction(50, 110, 230);
  const QColor cells[8] = {sign, exponent, exponent, exponent, fraction, fraction, fraction, fraction};
  const bool set[8] = {false, true, false, true, true, false, false, true};
  for (int i = 0; i < 8; ++i) {
    const QRectF cell((2 + 3 * (i % 4)) * unit, (i < 4 ? 2.5 : 9) * unit, 2.6 * unit, 4.5 * unit);
    painter.fillRect(cell, set[i] ? cells[i] : cells[i].darker(250));
  }
  return image;
}

QIcon InspectorIcon() {
  QIcon icon;
  for (const int size : kInspectorIconSizes) icon.addPixmap(QPixmap::fromImage(InspectorIconImage(size)));
  return icon;
}
