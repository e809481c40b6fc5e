#include "inspector/bit_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct FieldLook {
  BitRow::Field field;
  const char* name;
  QColor hue;
};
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
  QSize sizeHint() const override {
    return {fontMetrics().horizontalAdvance(QStringLiteral("00")) + fontMetrics().averageCharWidth() / 2,
            QToolButton::sizeHint().height()};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }
};

QColor Blend(const QColor& over, const QColor& under, double amount) {
  return QColor::fromRgbF(static_cast<float>(over.redF() * amount + under.redF() * (1 - amount)),
                          static_cast<float>(over.greenF() * amount + under.greenF() * (1 - amount)),
                          static_cast<float>(over.blueF() * amount + under.blueF() * (1 - amount)));
}

}  // namespace

BitRow::BitRow(QWidget* parent) : QWidget(parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  bitsArea_ = new QWidget(this);
  lines_ = new QVBoxLayout(bitsArea_);
  lines_->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(bitsArea_);

  auto* legend = new QHBoxLayout;
  for (const FieldLook& look : kLooks) {
    auto* label = new QLabel(tr(look.name), this);
    label->setAutoFillBackground(true);
    label->setMargin(style()->pixelMetric(QStyle::PM_ButtonMargin) / 2);
    legend->addWidget(label);
    legend_.append(label);
  }
  legend->addStretch();
  outer->addLayout(legend);
}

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

QToolButton* BitRow::button(int position) const {
  return position >= 0 && position < buttons_.size() ? buttons_[position] : nullptr;
}

void BitRow::setBitLayout(const quorvel::inspector::BitLayout& layout) {
  layout_ = layout;
  // A new area for the new buttons: deleting the old one takes its buttons, labels and layouts along.
  delete bitsArea_;
  buttons_.clear();
  bitsArea_ = new QWidget(this);
  static_cast<QVBoxLayout*>(this->layout())->insertWidget(0, bitsArea_);
  lines_ = new QVBoxLayout(bitsArea_);
  lines_->setContentsMargins(0, 0, 0, 0);
  buttons_.resize(layout.total);

  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.75);
  const int fieldGap = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this);
  QHBoxLayout* line = nullptr;
  for (int position = layout.total - 1; position >= 0; --position) {
    const int index = layout.total - 1 - position;
    if (index % kBitsPerLine == 0) {
      line = new QHBoxLayout;
      line->setSpacing(0);
      lines_->addLayout(line);
    } else if (fieldOf(position) != fieldOf(position + 1) ||
               (layout.declets > 0 && position < layout.fraction_bits && (position + 1) % kDecletBits == 0)) {
      line->addSpacing(fieldGap);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* number = new QLabel(QString::number(position), bitsArea_);
    number->setFont(small);
    number->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    auto* bit = new BitButton(bitsArea_);
    bit->setCheckable(true);
    bit->setText(QStringLiteral("0"));
    bit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const bool declet = layout.declets > 0 && position < layout.fraction_bits;
    const QString name = declet ? tr("Bit %1, declet %2").arg(position).arg(position / kDecletBits)
                                : tr("Bit %1, %2").arg(position).arg(tr(LookOf(fieldOf(position)).name));
    bit->setAccessibleName(name);
    bit->setToolTip(tr("%1: click to flip it").arg(name));
    // A click shows no state of its own: the window sets every button from the new pattern.
    connect(bit, &QToolButton::clicked, this, [this, position, bit] {
      bit->setChecked(!bit->isChecked());
      emit bitClicked(position);
    });
    column->addWidget(number);
    column->addWidget(bit);
    line->addLayout(column);
    buttons_[position] = bit;
  }
  if (line != nullptr) line->addStretch();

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
  colour();
}

void BitRow::setBits(const quorvel::inspector::Pattern& pattern, bool known) {
  for (int position = 0; position < buttons_.size(); ++position) {
    QToolButton* bit = buttons_[position];
    const bool set = known && pattern.TestBit(position);
    bit->setChecked(set);
    bit->setText(!known ? QStringLiteral("\u00B7") : set ? QStringLiteral("1") : QStringLiteral("0"));
  }
}

QColor BitRow::tint(Field field) const {
  return Blend(LookOf(field).hue, palette().color(QPalette::Button), 0.45);
}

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
