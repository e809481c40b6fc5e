// The bits of a pattern as toggle buttons, most significant first, each under its position (0 the
// least significant), tinted by field: sign, exponent, fraction, and x87's explicit integer bit; for a
// decimal format sign, combination field, exponent continuation and coefficient continuation, DPD's
// declets apart and tinted in turn. Lines
// hold 64 bits; wider formats wrap. A click flips nothing itself: it reports the bit, and the window
// answers with the new pattern.
#pragma once

#include <QList>
#include <QWidget>

#include "inspector/inspection.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

class BitRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBitsPerLine = 64;
  static constexpr int kDecletBits = 10;
  enum class Field {
    kSign, kExponent, kFraction, kIntegerBit, kCombination, kExponentContinuation, kCoefficient, kOddDeclet
  };

  explicit BitRow(QWidget* parent = nullptr);

  // Makes one button per bit of `layout`; the old ones go.
  void setBitLayout(const quorvel::inspector::BitLayout& layout);
  // Shows each bit of `pattern`; `known` false: no value (a refused text), every button blank.
  void setBits(const quorvel::inspector::Pattern& pattern, bool known);

  int bitCount() const { return static_cast<int>(buttons_.size()); }
  // The button of bit `position`, 0 the least significant.
  QToolButton* button(int position) const;
  Field fieldOf(int position) const;
  // The tint of a field under the current palette: the field's hue over the palette's button colour,
  // so that light and dark themes both keep their contrast with the button text.
  QColor tint(Field field) const;

 signals:
  void bitClicked(int position);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void colour();

  quorvel::inspector::BitLayout layout_;
  QVBoxLayout* lines_ = nullptr;
  QWidget* bitsArea_ = nullptr;
  QList<QToolButton*> buttons_;  // index = position
  QList<QLabel*> legend_;
};
