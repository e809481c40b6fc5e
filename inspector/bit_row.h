// The bits of a pattern as toggle buttons, most significant first, each under its position (0 the
// least significant), tinted by field: sign, exponent, fraction, and x87's explicit integer bit; for a
// decimal format sign, combination field, exponent continuation and coefficient continuation, DPD's
// declets apart and tinted in turn. A line holds 64, 32, 16 or 8 bits, the most that fit the row's
// width, and lines break between bytes: each holds one word of that many bits, right-aligned, so that
// the short top line of a format whose width is no multiple of the line's keeps its bits over the same
// places of the lines below.
//   binary256, lineWidth(64) wide:     4 lines, 255..192 down to 63..0
//   binary256, a pixel narrower:       8 lines, 255..224 down to 31..0
//   x87, lineWidth(64) wide:           79..64 over the right end of 63..0
//   tf32, lineWidth(8) wide:           18..16, 15..8, 7..0
// A click flips nothing itself: it reports the bit, and the window answers with the new pattern.
#pragma once

#include <QList>
#include <QWidget>
#include <iterator>

#include "inspector/inspection.h"

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

class BitRow : public QWidget {
  Q_OBJECT

 public:
  // The lengths a line may have, the longest first.
  static constexpr int kLineLengths[] = {64, 32, 16, 8};
  static constexpr int kShortestLine = kLineLengths[std::size(kLineLengths) - 1];
  static constexpr int kDecletBits = 10;
  enum class Field {
    kSign,
    kExponent,
    kFraction,
    kIntegerBit,
    kCombination,
    kExponentContinuation,
    kCoefficient,
    kOddDeclet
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

  // Bits a line holds now, and the width, in pixels, of the widest line at `length` bits a line.
  int bitsPerLine() const { return bitsPerLine_; }
  int lineWidth(int length) const;

  // As wide as the longest lines, as narrow as lines of 8; as high as the lines the width gives.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void bitClicked(int position);

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Whether bit `position` begins a line of `length` bits: the format's top bit, or a word's.
  bool startsLine(int position, int length) const;
  // Whether a gap goes before the bit at `position` on its line: a new field, or a new declet.
  bool gapBefore(int position) const;
  int fieldGap() const;
  // The longest line that fits `width`.
  int lengthFor(int width) const;
  void arrange(int length);
  void colour();

  quorvel::inspector::BitLayout layout_;
  QVBoxLayout* lines_ = nullptr;
  QWidget* bitsArea_ = nullptr;
  QHBoxLayout* legendLine_ = nullptr;
  QList<QWidget*> cells_;        // index = position: the bit's number over its button
  QList<QToolButton*> buttons_;  // index = position
  QList<QLabel*> legend_;
  int bitsPerLine_ = kLineLengths[0];
};
