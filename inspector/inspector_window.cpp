/*
 * Builds the Inspector's window and keeps it in step with the options and the input line. Every
 * change (a format typed or picked, a byte order, a rounding, saturation, a flipped bit, a step to
 * a neighbour) ends in refresh, which runs Inspect on the input text and options_, shows any
 * refusal, sets the bits, fills each value row and enables the options that apply. options_ and
 * inspection_ are the shared state: the slots write options_, refresh rewrites inspection_, and
 * flipBit, step and copyExplanation act on the last inspection_. A format change goes through
 * useFormat first, which fixes the byte order, bit layout, rows and width, and only then is the
 * text rewritten for the new format.
 */
#include "inspector/inspector_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "inspector/bit_row.h"
#include "inspector/inspector_icon.h"
#include "inspector/value_text.h"

namespace inspector = quorvel::inspector;
using inspector::ByteOrder;
using inspector::ExplanationField;
using inspector::Shown;
using inspector::TextKind;

namespace {

// Passes the size explicitly, so the whole std::string is converted and not only the part before
// its first zero byte.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// The byte-order box's items are added in this order, so an item's index maps to its ByteOrder
// through this table; index 0 must stay kABCD, the order useFormat selects when the chosen one no
// longer applies.
constexpr ByteOrder kOrders[] = {ByteOrder::kABCD, ByteOrder::kDCBA, ByteOrder::kBADC, ByteOrder::kCDAB};

// A value's label, from explain's table of values: a decimal format's own where it has one.
QString Label(const ExplanationField& field, bool decimal = false) {
  // For a decimal format and a field with a decimal_label, that label; otherwise the field's plain
  // label, translated in the InspectorWindow context.
  const std::string_view label = decimal && !field.decimal_label.empty() ? field.decimal_label : field.label;
  return InspectorWindow::tr(std::string(label).c_str());
}

// The values scroll up and down as a whole when the window is shorter than they are, never sideways: a
// long value wraps inside its own row, and the window is never narrower than the values' narrowest
// form (the neighbours' buttons hold whole patterns), which it follows as the format changes.
class ValuesArea : public QScrollArea {
 public:
  ValuesArea() {
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
  }
  // The scroll area's own minimum ignores its widget's width; adding the values' minimum width,
  // the vertical scroll bar and both frames keeps the window from shrinking below what fits
  // without sideways scrolling, which is switched off.
  QSize minimumSizeHint() const override {
    QSize size = QScrollArea::minimumSizeHint();
    if (widget() != nullptr) {
      const int values =
          widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
      size.setWidth(qMax(size.width(), values));
    }
    return size;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // QScrollArea watches its widget; when the values' layout changes (rows shown or hidden for a
    // decimal format, longer button texts), updateGeometry makes the window ask for this area's
    // minimum again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }
};

}  // namespace

// The widgets must exist before useFormat and refresh: useFormat touches byteOrder_, bits_ and
// values_, refresh the input line and every row. The window is not visible yet, so useFormat does
// not resize it.
InspectorWindow::InspectorWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(tr("Quorvel Inspector"));
  setWindowIcon(InspectorIcon());

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(createOptions());

  auto* bitsBox = new QGroupBox(tr("Bits"));
  auto* bitsLayout = new QVBoxLayout(bitsBox);
  bits_ = new BitRow;
  bitsLayout->addWidget(bits_);
  layout->addWidget(bitsBox);
  connect(bits_, &BitRow::bitClicked, this, &InspectorWindow::flipBit);

  auto* scroll = new ValuesArea;
  scroll->setAccessibleName(tr("Values"));
  valuesBox_ = createValues();
  scroll_ = scroll;
  scroll->setWidget(valuesBox_);
  layout->addWidget(scroll, 1);
  setCentralWidget(central);

  createActions();
  // Creates the status bar now, so that it is part of the layout and the size hint before the
  // first resize rather than appearing with the first message.
  statusBar();

  useFormat(options_);
  refresh();
  input_->setFocus();
}

QWidget* InspectorWindow::createOptions() {
  auto* box = new QWidget;
  auto* form = new QFormLayout(box);
  form->setContentsMargins(0, 0, 0, 0);

  format_ = new QComboBox;
  format_->setEditable(true);
  format_->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& name : inspector::FormatChoices()) format_->addItem(FromUtf8(name));
  format_->setCurrentText(FromUtf8(inspector::FormatName(options_)));
  format_->setAccessibleName(tr("Format"));
  format_->setToolTip(tr("Choose a format, or type any eXmY: X exponent bits (2-19), Y fraction bits"));
  // A typed name counts when it is finished (Enter or leaving the box): on the way to e5m2, e5 is no
  // format, and a half-typed name must not turn the value into another format's.
  format_->setCompleter(nullptr);
  // Both a pick from the list and a finished edit call formatEdited, and both may fire for one
  // change; formatEdited returns early when the options come out unchanged.
  connect(format_, &QComboBox::activated, this, [this] { formatEdited(format_->currentText()); });
  connect(format_->lineEdit(), &QLineEdit::editingFinished, this, [this] { formatEdited(format_->currentText()); });

  byteOrder_ = new QComboBox;
  for (const ByteOrder order : kOrders) byteOrder_->addItem(FromUtf8(inspector::ByteOrderName(order)));
  byteOrder_->setAccessibleName(tr("Byte order of a pattern"));
  byteOrder_->setToolTip(tr("The order of the bytes of a typed pattern, A the most significant"));
  connect(byteOrder_, &QComboBox::currentIndexChanged, this, &InspectorWindow::byteOrderChosen);

  rounding_ = new QComboBox;
  for (const inspector::RoundingMode mode : inspector::RoundingModes()) {
    rounding_->addItem(FromUtf8(inspector::RoundingModeName(mode)));
  }
  rounding_->setAccessibleName(tr("Rounding of a decimal"));
  connect(rounding_, &QComboBox::currentIndexChanged, this, &InspectorWindow::roundingChosen);

  saturate_ = new QCheckBox(tr("&Saturate"));
  saturate_->setAccessibleName(tr("Saturate"));
  saturate_->setToolTip(tr("Past the range, and for inf, the largest finite value of the sign"));
  connect(saturate_, &QCheckBox::toggled, this, &InspectorWindow::saturationToggled);

  auto* options = new QHBoxLayout;
  options->addWidget(format_, 1);
  auto* byteOrderLabel = new QLabel(tr("&Byte order:"));
  byteOrderLabel->setBuddy(byteOrder_);
  options->addWidget(byteOrderLabel);
  options->addWidget(byteOrder_);
  auto* roundingLabel = new QLabel(tr("&Rounding:"));
  roundingLabel->setBuddy(rounding_);
  options->addWidget(roundingLabel);
  options->addWidget(rounding_);
  options->addWidget(saturate_);
  auto* formatLabel = new QLabel(tr("F&ormat:"));
  formatLabel->setBuddy(format_);
  form->addRow(formatLabel, options);

  input_ = new QLineEdit;
  input_->setAccessibleName(tr("Decimal or pattern"));
  input_->setPlaceholderText(tr("A decimal such as -1.5e-3, inf or nan, or a pattern such as 0x3F800000"));
  input_->setClearButtonEnabled(true);
  // A warning icon at the line's trailing edge, shown only while showRefusal's reason stands and
  // hidden again by refresh.
  refusedMark_ = input_->addAction(style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
  refusedMark_->setVisible(false);
  // Every keystroke refreshes, so the bits and values follow the text as it is typed.
  connect(input_, &QLineEdit::textChanged, this, &InspectorWindow::inputEdited);
  why_ = new QLabel;
  why_->setWordWrap(true);
  why_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  why_->setAccessibleName(tr("Why the text is refused"));
  auto* inputLine = new QHBoxLayout;
  inputLine->addWidget(input_, 3);
  inputLine->addWidget(why_, 2);
  auto* inputLabel = new QLabel(tr("&Input:"));
  inputLabel->setBuddy(input_);
  form->addRow(inputLabel, inputLine);
  return box;
}

QWidget* InspectorWindow::createValues() {
  auto* box = new QWidget;
  auto* form = new QFormLayout(box);
  valuesForm_ = form;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // The rows of explain's table in its order; the neighbours are buttons that step to them.
  for (const ExplanationField& field : quorvel::formats::kExplanationFields) {
    const Shown shown = inspector::ShownAs(field);
    if (shown == Shown::kText) {
      auto* value = new ValueText(Label(field));
      form->addRow(Label(field) + QLatin1Char(':'), value);
      // Each ValueRow holds exactly one widget: a text here, a step button below; refresh tells
      // them apart by a null text.
      values_.append({&field, value, nullptr});
      continue;
    }
    const bool up = shown == Shown::kStepUp;
    auto* button = new QPushButton;
    button->setAccessibleName(Label(field));
    button->setToolTip(up ? tr("Step to the next value up (Alt+Up)") : tr("Step to the next value down (Alt+Down)"));
    connect(button, &QPushButton::clicked, this, up ? &InspectorWindow::stepUp : &InspectorWindow::stepDown);
    auto* line = new QHBoxLayout;
    line->addWidget(button);
    line->addStretch();
    form->addRow(Label(field) + QLatin1Char(':'), line);
    values_.append({&field, nullptr, button});
  }
  return box;
}

// Worked example: if the values want 600 px of height and the scroll area hints 200, the window
// asks for 400 more; qMax keeps the addition from going negative when the values are short.
QSize InspectorWindow::sizeHint() const {
  // Room for every row of short values; the scroll area alone asks for a few.
  QSize size = QMainWindow::sizeHint();
  size.rheight() += qMax(0, valuesBox_->sizeHint().height() - scroll_->sizeHint().height());
  return size;
}

QSize InspectorWindow::sizeWithin(const QSize& available) const { return sizeHint().boundedTo(roomOn(available)); }

// Worked example: an available 1920x1040 with a frame of 4 and a title bar of 22 leaves 1912x1010.
QSize InspectorWindow::roomOn(const QSize& available) const {
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  return available - QSize(2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
}

void InspectorWindow::createActions() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  QAction* quit = file->addAction(tr("&Quit"), qApp, &QApplication::closeAllWindows);
  quit->setShortcuts(QKeySequence::Quit);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  copyAction_ = edit->addAction(tr("&Copy Explanation"), this, &InspectorWindow::copyExplanation);
  copyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  copyAction_->setStatusTip(tr("Copy the nineteen values as quorvel-cli explain prints them"));

  QMenu* value = menuBar()->addMenu(tr("&Value"));
  nextUpAction_ = value->addAction(tr("Next &Up"), this, &InspectorWindow::stepUp);
  nextUpAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
  nextDownAction_ = value->addAction(tr("Next &Down"), this, &InspectorWindow::stepDown);
  nextDownAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
}

// Only a pattern whose digit count names a format of another width switches it: "0x3F800000" while
// binary64 is chosen names binary32. A name missing from the list gets index -1 from findText, and
// setCurrentText still writes it into the box. Neither call emits activated, so formatEdited does
// not run; the decimal format is dropped because the pattern names a binary one. The text is then
// kept as typed rather than passed through TextForFormat.
void InspectorWindow::openText(const QString& text) {
  const std::string utf8 = ToUtf8(text);
  if (const std::optional<inspector::Format> named = inspector::FormatOfPatternText(utf8);
      named && named->hex_digits() != options_.format.hex_digits()) {
    const QString name = FromUtf8(inspector::FormatName(*named));
    format_->setCurrentIndex(format_->findText(name));
    format_->setCurrentText(name);
    inspector::Options chosen = options_;
    chosen.format = *named;
    chosen.decimal.reset();
    useFormat(chosen);
  }
  setInputText(text);
}

// An unknown name leaves options_ untouched and is kept in formatProblem_, which refresh shows
// instead of the text's own refusal until a known name arrives. A known name equal to the current
// format only clears that mark, and does so only if one was shown.
void InspectorWindow::formatEdited(const QString& name) {
  const std::optional<inspector::Options> format = inspector::WithFormat(options_, ToUtf8(name.trimmed()));
  if (!format) {
    formatProblem_ = tr("unknown format '%1': choose one, or type eXmY").arg(name);
    showRefusal(formatProblem_);
    return;
  }
  const bool wasRefused = !formatProblem_.isEmpty();
  formatProblem_.clear();
  if (format->format == options_.format && format->decimal == options_.decimal) {
    if (wasRefused) refresh();  // the same format as before the slip
    return;
  }
  // Kept because useFormat overwrites options_, and TextForFormat needs the format the text was
  // written in.
  const inspector::Options before = options_;
  useFormat(*format);
  setInputText(FromUtf8(inspector::TextForFormat(ToUtf8(input_->text()), before, options_)));
}

// Takes only the format and decimal format from `chosen`; rounding and saturation stay, and so
// does the byte order unless it no longer applies. The signal blocker stops byteOrderChosen from
// refreshing halfway through the change. Byte orders that do not apply stay listed but are
// disabled, and enableOptions counts them afterwards.
void InspectorWindow::useFormat(const inspector::Options& chosen) {
  options_.format = chosen.format;
  options_.decimal = chosen.decimal;
  const inspector::Format& format = chosen.format;
  if (!inspector::ByteOrderApplies(options_.order, format)) {
    options_.order = ByteOrder::kABCD;
    const QSignalBlocker blocker(byteOrder_);
    byteOrder_->setCurrentIndex(0);
  }
  auto* model = static_cast<QStandardItemModel*>(byteOrder_->model());
  for (int i = 0; i < byteOrder_->count(); ++i)
    model->item(i)->setEnabled(inspector::ByteOrderApplies(kOrders[i], format));
  bits_->setBitLayout(inspector::LayoutOf(options_));
  for (const ValueRow& row : values_) {
    const bool decimal = options_.decimal.has_value();
    if (row.field->decimal_only) valuesForm_->setRowVisible(row.text, decimal);
    if (!row.field->decimal_label.empty()) {
      const QString label = Label(*row.field, decimal);
      row.text->setAccessibleName(label);
      // addRow with a string creates a QLabel, so labelForField returns one here.
      static_cast<QLabel*>(valuesForm_->labelForField(row.text))->setText(label + QLatin1Char(':'));
    }
  }
  // A wider format widens the window, within the screen, before its bits wrap to more lines than the
  // screen's height has room for. The bits' new size hint holds at once, the window's only once the
  // event loop has laid it out again: the window asks for what the bits ask for more.
  if (isVisible()) {
    // Worked example: at a width of 700 with bits that have 640 and ask for 900, wanted is 960;
    // within a room of 1912 the window grows to 960. This never shrinks the window: it returns
    // whenever the width already reaches the target.
    const int wanted = width() + bits_->sizeHint().width() - bits_->width();
    const QRect area = screen()->availableGeometry();
    if (width() >= qMin(wanted, roomOn(area.size()).width())) return;
    resize(qMin(wanted, roomOn(area.size()).width()), height());
    // Where the window grows past the screen's right edge, it moves left.
    if (const QRect frame = frameGeometry(); frame.right() > area.right()) {
      // Puts the right edge on the screen's right edge, but never moves the left edge past the
      // screen's left.
      move(qMax(area.left(), area.right() + 1 - frame.width()), frame.top());
    }
  }
}

void InspectorWindow::byteOrderChosen() {
  options_.order = kOrders[byteOrder_->currentIndex()];
  refresh();
}

void InspectorWindow::roundingChosen() {
  // Valid as an index because the rounding box's items were added in the order RoundingModes
  // returns them.
  options_.rounding = inspector::RoundingModes()[static_cast<std::size_t>(rounding_->currentIndex())];
  refresh();
}

void InspectorWindow::saturationToggled() {
  options_.saturate = saturate_->isChecked();
  refresh();
}

void InspectorWindow::inputEdited() { refresh(); }

// Setting an equal text emits no textChanged, so refresh is called directly; the options may have
// changed even though the text did not.
void InspectorWindow::setInputText(const QString& text) {
  if (text == input_->text()) {
    refresh();
  } else {
    input_->setText(text);  // refreshes through textChanged
  }
}

// Worked example: with an empty input in binary32 and ABCD, flipping bit 31 starts from 0 and
// writes "0x80000000".
void InspectorWindow::flipBit(int position) {
  // With no value yet, the bits start from zero.
  const bool known = inspection_.kind != TextKind::kEmpty && !inspection_.refused;
  const inspector::Pattern from = known ? inspection_.pattern : inspector::Pattern{0};
  setInputText(FromUtf8(inspector::PatternInput(inspector::FlipBit(from, position), options_)));
}

void InspectorWindow::stepUp() { step(true); }
void InspectorWindow::stepDown() { step(false); }

void InspectorWindow::step(bool up) {
  // Neighbour gives no pattern when there is none in that direction; the status bar says so for
  // three seconds instead.
  if (const std::optional<inspector::Pattern> next = inspector::Neighbour(inspection_, options_, up)) {
    setInputText(FromUtf8(inspector::PatternInput(*next, options_)));
  } else {
    statusBar()->showMessage(up ? tr("No next value up") : tr("No next value down"), 3000);
  }
}

void InspectorWindow::copyExplanation() {
  if (inspection_.kind == TextKind::kEmpty || inspection_.refused) {
    statusBar()->showMessage(tr("Nothing to copy: no value"), 3000);
    return;
  }
  QGuiApplication::clipboard()->setText(FromUtf8(inspector::ExplanationLines(inspection_)));
  statusBar()->showMessage(tr("Copied the explanation"), 3000);
}

void InspectorWindow::showRefusal(const QString& why) {
  refusedMark_->setVisible(true);
  refusedMark_->setToolTip(why);
  why_->setText(why);
  input_->setAccessibleDescription(why);
}

// A bad format name outranks the text's own refusal. The bits are marked as holding a value for a
// known value and for an empty text, but not for a refused one.
void InspectorWindow::refresh() {
  inspection_ = inspector::Inspect(ToUtf8(input_->text()), options_);
  const bool known = inspection_.kind != TextKind::kEmpty && !inspection_.refused;
  if (!formatProblem_.isEmpty()) {
    showRefusal(formatProblem_);
  } else if (inspection_.refused) {
    showRefusal(FromUtf8(inspection_.why));
  } else {
    refusedMark_->setVisible(false);
    why_->clear();
    input_->setAccessibleDescription(QString());
  }
  bits_->setBits(inspection_.pattern, known || inspection_.kind == TextKind::kEmpty);

  const inspector::Explanation& x = inspection_.explanation;
  for (const ValueRow& row : values_) {
    const QString text = FromUtf8(inspector::ShownText(inspection_, *row.field));
    if (row.text != nullptr) {
      row.text->setValue(text);
      continue;
    }
    row.step->setText(text);
    const bool up = inspector::ShownAs(*row.field) == Shown::kStepUp;
    // A step button works only with a known value whose explanation has that neighbour.
    row.step->setEnabled(known && (up ? x.next_up : x.next_down).has_value());
  }
  enableOptions();
}

// Runs after every refresh, so it sees the byte-order items useFormat has just enabled or
// disabled. The byte-order box is enabled only when more than one order applies and the text is
// not a decimal.
void InspectorWindow::enableOptions() {
  const TextKind kind = inspection_.kind;
  const auto* model = static_cast<QStandardItemModel*>(byteOrder_->model());
  int orders = 0;
  for (int i = 0; i < byteOrder_->count(); ++i) orders += model->item(i)->isEnabled() ? 1 : 0;
  // A byte order says how a pattern is written, a rounding and saturation how a decimal is read.
  byteOrder_->setEnabled(orders > 1 && kind != TextKind::kDecimal);
  rounding_->setEnabled(kind != TextKind::kPattern);
  saturate_->setEnabled(kind != TextKind::kPattern && inspector::SaturationApplies(options_.format));
}
