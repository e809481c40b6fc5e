/*
 * Builds and lays out the row of bit buttons. setBitLayout makes one cell per bit, a position
 * number over a checkable button, stored by position in cells_ and buttons_. arrange then puts the
 * cells into lines of bitsPerLine_ bits inside bitsArea_. lengthFor chooses that length from the
 * row's width through lineWidth, which walks the bits top down with the same startsLine and
 * gapBefore tests as arrange, so the width it measures is the width arrange builds. resizeEvent
 * re-arranges only when the length changes, setBits only shows a pattern while clicks go out
 * through bitClicked, and colour sets the tints again on every palette change.
 */
#include "inspector/bit_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// For each field, the legend word (also used in each button's accessible name) and the hue that
// tint blends over the button colour.
struct FieldLook {
  BitRow::Field field;
  const char* name;
  QColor hue;
};
// LookOf and legend_ both index kLooks by static_cast<int>(Field), so its entries must keep the
// enum's order, one per enumerator.
constexpr int kFields = 8;
const FieldLook kLooks[kFields] = {
    {BitRow::Field::kSign, "sign", QColor(220, 50, 50)},
    {BitRow::Field::kExponent, "exponent", QColor(40, 170, 80)},
    {BitRow::Field::kFraction, "fraction", QColor(50, 110, 230)},
    {BitRow::Field::kIntegerBit, "integer bit", QColor(230, 160, 0)},
    {BitRow::Field::kCombination, "combination field", QColor(230, 160, 0)},
    {BitRow::Field::kExponentContinuation, "exponent continuation", QColor(40, 170, 80)},
    {BitRow::Field::kCoefficient, "coefficient continuation", QColor(50, 110, 230)},
    {BitRow::Field::kOddDeclet, "declets in turn", QColor(150, 80, 220)},
};

const FieldLook& LookOf(BitRow::Field field) { return kLooks[static_cast<int>(field)]; }

// A bit's button: as wide as two digits of its font, whatever it shows, so that 64 of them make a line
// of a sensible width and a line does not change width when its bits go blank.
class BitButton : public QToolButton {
 public:
  using QToolButton::QToolButton;
  // The width is two '0' advances plus half an average character, e.g. 2*7 + 6/2 = 17 pixels for
  // 7-pixel digits and a 6-pixel average; the height is the tool button's own.
  QSize sizeHint() const override {
    return {fontMetrics().horizontalAdvance(QStringLiteral("00")) + fontMetrics().averageCharWidth() / 2,
            QToolButton::sizeHint().height()};
  }
  // The minimum equals the hint, so a squeezed layout never narrows a bit below its two digits.
  QSize minimumSizeHint() const override { return sizeHint(); }
};

// Mixes each channel linearly, `amount` parts of over, and drops alpha so the result is opaque:
// red 220 at 0.45 over a white 255 gives 220*0.45 + 255*0.55 = 239.25 of 255.
QColor Blend(const QColor& over, const QColor& under, double amount) {
  return QColor::fromRgbF(static_cast<float>(over.redF() * amount + under.redF() * (1 - amount)),
                          static_cast<float>(over.greenF() * amount + under.greenF() * (1 - amount)),
                          static_cast<float>(over.blueF() * amount + under.blueF() * (1 - amount)));
}

}  // namespace

// All eight legend labels are made here in kLooks order, so legend_ is indexed by Field;
// setBitLayout hides the ones a format lacks. autoFillBackground lets the Window colour set by
// colour() paint behind each word.
BitRow::BitRow(QWidget* parent) : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  // As wide as its widest line, at the left: the lines inside keep to its right edge.
  bitsArea_ = new QWidget(this);
  lines_ = new QVBoxLayout(bitsArea_);
  lines_->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(bitsArea_, 0, Qt::AlignLeft);

  legendLine_ = new QHBoxLayout;
  for (const FieldLook& look : kLooks) {
    auto* label = new QLabel(tr(look.name), this);
    label->setAutoFillBackground(true);
    label->setMargin(style()->pixelMetric(QStyle::PM_ButtonMargin) / 2);
    legendLine_->addWidget(label);
    legend_.append(label);
  }
  legendLine_->addStretch();
  outer->addLayout(legendLine_);
}

// Sign first; a sign of -1 matches no position. A decimal layout (combination_low >= 0) splits at
// the combination and continuation bounds, and DPD trailing bits alternate by declet: 10..19 and
// 30..39 are kOddDeclet. A binary layout checks the integer bit, then counts everything from
// exponent_low up as exponent.
BitRow::Field BitRow::fieldOf(int position) const {
  if (position == layout_.sign) return Field::kSign;
  if (layout_.combination_low >= 0) {
    if (position >= layout_.combination_low) return Field::kCombination;
    if (position >= layout_.exponent_low) return Field::kExponentContinuation;
    return layout_.declets > 0 && position / kDecletBits % 2 == 1 ? Field::kOddDeclet : Field::kCoefficient;
  }
  if (position == layout_.integer_bit) return Field::kIntegerBit;
  if (position >= layout_.exponent_low) return Field::kExponent;
  return Field::kFraction;
}

// Returns nullptr outside 0..bitCount()-1.
QToolButton* BitRow::button(int position) const {
  return position >= 0 && position < buttons_.size() ? buttons_[position] : nullptr;
}

// The line layouts go first, because deleting a layout item leaves its widgets alive. qDeleteAll
// on the cells then takes their labels and buttons with them as children, so buttons_ only needs
// clearing.
void BitRow::setBitLayout(const quorvel::inspector::BitLayout& layout) {
  layout_ = layout;
  while (QLayoutItem* line = lines_->takeAt(0)) delete line;  // the lines' layouts; the cells go below
  qDeleteAll(cells_);
  cells_.clear();
  buttons_.clear();
  cells_.resize(layout.total);
  buttons_.resize(layout.total);

  QFont small = font();
  // Position numbers are drawn at three quarters of the row's font size.
  small.setPointSizeF(small.pointSizeF() * 0.75);
  // Room for the widest position and a digit's width between two: 3-digit positions do not run together.
  const QFontMetrics smallMetrics(small);
  // For 256 bits this is the width of "255" plus one '0'.
  const int numberWidth = smallMetrics.horizontalAdvance(QString::number(layout.total - 1)) +
                          smallMetrics.horizontalAdvance(QLatin1Char('0'));
  // Cells are built from the top bit down. Every slot of cells_ and buttons_ gets filled, since
  // both were resized to total.
  for (int position = layout.total - 1; position >= 0; --position) {
    auto* cell = new QWidget(bitsArea_);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* number = new QLabel(QString::number(position), cell);
    number->setFont(small);
    number->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    number->setMinimumWidth(numberWidth);
    auto* bit = new BitButton(cell);
    bit->setCheckable(true);
    bit->setText(QStringLiteral("0"));
    bit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // DPD trailing bits are named by declet, position / 10: bit 23 belongs to declet 2.
    const bool declet = layout.declets > 0 && position < layout.fraction_bits;
    const QString name = declet ? tr("Bit %1, declet %2").arg(position).arg(position / kDecletBits)
                                : tr("Bit %1, %2").arg(position).arg(tr(LookOf(fieldOf(position)).name));
    bit->setAccessibleName(name);
    bit->setToolTip(tr("%1: click to flip it").arg(name));
    // A click shows no state of its own: the window sets every button from the new pattern.
    connect(bit, &QToolButton::clicked, this, [this, position, bit] {
      // The checkable button has already toggled itself on the click; toggling it back leaves its
      // state to setBits.
      bit->setChecked(!bit->isChecked());
      emit bitClicked(position);
    });
    column->addWidget(number);
    column->addWidget(bit);
    cells_[position] = cell;
    buttons_[position] = bit;
  }
  // Before the row is shown its width means nothing yet: the longest lines until then.
  arrange(lengthFor(isVisible() ? width() : QWIDGETSIZE_MAX));

  // Legend words for fields this layout lacks are hidden. Fraction shows only when bits remain
  // beside the integer bit, and the odd-declet word only with two declets or more, since with a
  // single declet every trailing bit is kCoefficient.
  const bool decimal = layout.combination_low >= 0;
  legend_[static_cast<int>(Field::kSign)]->setVisible(layout.sign >= 0);
  legend_[static_cast<int>(Field::kExponent)]->setVisible(!decimal);
  legend_[static_cast<int>(Field::kFraction)]->setVisible(!decimal &&
                                                          layout.fraction_bits > (layout.integer_bit >= 0 ? 1 : 0));
  legend_[static_cast<int>(Field::kCombination)]->setVisible(decimal);
  legend_[static_cast<int>(Field::kExponentContinuation)]->setVisible(decimal);
  legend_[static_cast<int>(Field::kCoefficient)]->setVisible(decimal);
  legend_[static_cast<int>(Field::kOddDeclet)]->setVisible(layout.declets > 1);
  legend_[static_cast<int>(Field::kIntegerBit)]->setVisible(layout.integer_bit >= 0);
  // The new buttons have no tint until this call.
  colour();
}

// Compares the bit with its left neighbour, position + 1. The top bit never reaches this test,
// because startsLine catches it first, so fieldOf is never asked about position total. The second
// test splits adjacent declets, putting a gap between bits 10 and 9.
bool BitRow::gapBefore(int position) const {
  return fieldOf(position) != fieldOf(position + 1) ||
         (layout_.declets > 0 && position < layout_.fraction_bits && (position + 1) % kDecletBits == 0);
}

// At 64 bits a line, x87's bit 79 starts the 16-bit top line and bit 63 starts the next.
bool BitRow::startsLine(int position, int length) const {
  return position == layout_.total - 1 || (position + 1) % length == 0;
}

// A negative metric from the style counts as no gap.
int BitRow::fieldGap() const {
  return qMax(0, style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this));
}

// Sums cell hints and field gaps line by line, just as arrange places them, and keeps the widest
// line. Before any layout there are no cells, so it returns 0.
int BitRow::lineWidth(int length) const {
  int widest = 0;
  int line = 0;
  for (int position = layout_.total - 1; position >= 0; --position) {
    if (startsLine(position, length)) {
      widest = qMax(widest, line);
      line = 0;
    } else if (gapBefore(position)) {
      line += fieldGap();
    }
    line += cells_[position]->sizeHint().width();
  }
  return qMax(widest, line);
}

int BitRow::lengthFor(int width) const {
  // Where the bits fit in one shorter line, a longer one would be the same line.
  int longest = kLineLengths[0];
  while (longest > kShortestLine && longest / 2 >= layout_.total) longest /= 2;
  // For tf32's 19 bits, longest halves from 64 to 32 but not to 16, so 64 is never tried; 16 bits
  // stop at 16. When not even 8 bits fit, 8 is returned anyway.
  for (const int length : kLineLengths) {
    if (length <= longest && lineWidth(length) <= width) return length;
  }
  return kShortestLine;
}

// Rebuilds only the line layouts; the cells stay children of bitsArea_ and are added again. line
// is never null at addWidget, because the top bit always starts a line.
void BitRow::arrange(int length) {
  bitsPerLine_ = length;
  while (QLayoutItem* line = lines_->takeAt(0)) delete line;  // the layouts only: the cells stay
  QHBoxLayout* line = nullptr;
  for (int position = layout_.total - 1; position >= 0; --position) {
    if (startsLine(position, length)) {
      line = new QHBoxLayout;
      line->setSpacing(0);
      line->addStretch();  // a short top line keeps to the right, over the same positions below
      lines_->addLayout(line);
    } else if (gapBefore(position)) {
      line->addSpacing(fieldGap());
    }
    line->addWidget(cells_[position]);
  }
  // This makes the parent ask for the size hint again, whose height follows the new number of
  // lines.
  updateGeometry();
}

QSize BitRow::sizeHint() const {
  // The width of the longest lines lengthFor allows at unlimited width, or the legend's if that is
  // wider.
  return {qMax(lineWidth(lengthFor(QWIDGETSIZE_MAX)), legendLine_->sizeHint().width()), QWidget::sizeHint().height()};
}

QSize BitRow::minimumSizeHint() const {
  return {qMax(lineWidth(kShortestLine), legendLine_->minimumSize().width()), QWidget::minimumSizeHint().height()};
}

void BitRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Re-arranges only when the length changes, which spares an arrange and updateGeometry on every
  // pixel of a resize.
  if (const int length = lengthFor(event->size().width()); length != bitsPerLine_) arrange(length);
}

// With `known` false, every button shows a middle dot and stays unchecked.
void BitRow::setBits(const quorvel::inspector::Pattern& pattern, bool known) {
  for (int position = 0; position < buttons_.size(); ++position) {
    QToolButton* bit = buttons_[position];
    const bool set = known && pattern.TestBit(position);
    bit->setChecked(set);
    bit->setText(!known ? QStringLiteral("\u00B7") : set ? QStringLiteral("1") : QStringLiteral("0"));
  }
}

// 45% field hue, 55% the palette's button colour.
QColor BitRow::tint(Field field) const { return Blend(LookOf(field).hue, palette().color(QPalette::Button), 0.45); }

// Buttons take the tint as their Button colour. Legend labels take it as their Window background,
// with the palette's ButtonText as text, so each word reads as a button's digit does over the same
// tint.
void BitRow::colour() {
  for (int position = 0; position < buttons_.size(); ++position) {
    QPalette look = buttons_[position]->palette();
    look.setColor(QPalette::Button, tint(fieldOf(position)));
    buttons_[position]->setPalette(look);
  }
  for (int i = 0; i < kFields; ++i) {
    QPalette look = legend_[i]->palette();
    look.setColor(QPalette::Window, tint(kLooks[i].field));
    look.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
    legend_[i]->setPalette(look);
  }
}

void BitRow::changeEvent(QEvent* event) {
  // A theme change mid-run: the tints follow the new palette.
  if (event->type() == QEvent::PaletteChange) colour();
  QWidget::changeEvent(event);
}
