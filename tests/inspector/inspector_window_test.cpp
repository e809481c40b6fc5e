// The Inspector's window on Qt's offscreen platform, driven by key presses and clicks: typing, a bit
// flip, stepping, the copy against quorvel-cli, a refusal, format changes, and the time each update
// takes with the longest values.
#include "inspector/inspector_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <ctime>
#include <set>
#include <vector>

#include "inspector/bit_row.h"
#include "inspector/inspection.h"
#include "inspector/value_text.h"

namespace {

namespace inspector = quorvel::inspector;

class InspectorWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  template <class T = QWidget>
  T* Named(const QString& name) {
    const QList<T*> all = window_.findChildren<T*>();
    const auto it = std::find_if(all.begin(), all.end(), [&](T* w) { return w->accessibleName() == name; });
    EXPECT_NE(it, all.end()) << "no control named " << name.toStdString();
    return it == all.end() ? nullptr : *it;
  }
  QLineEdit* Input() { return Named<QLineEdit>("Decimal or pattern"); }
  QString Value(const char* row) { return Named<ValueText>(row)->value(); }
  BitRow* Bits() { return window_.findChild<BitRow*>(); }

  // As a user does it: the name typed into the format box and Enter.
  void ChooseFormat(const QString& name) {
    QComboBox* format = Named<QComboBox>("Format");
    format->lineEdit()->selectAll();
    QTest::keyClicks(format->lineEdit(), name);
    QTest::keyClick(format->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();  // the new bits are shown and laid out from the event loop
  }
  void Type(const QString& text) {
    Input()->selectAll();
    QTest::keyClick(Input(), Qt::Key_Delete);
    QTest::keyClicks(Input(), text);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
  // After a resize: the bits wrap for the new width, then the window's least size follows them.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  InspectorWindow window_;
};

TEST_F(InspectorWindowTest, UpdatesAsYouType) {
  ChooseFormat("binary32");
  Type("0.");
  EXPECT_EQ(Value("Pattern"), "00000000");
  QTest::keyClicks(Input(), "1");
  EXPECT_EQ(Value("Pattern"), "3DCCCCCD");
  EXPECT_EQ(Value("Exact value"), "1.00000001490116119384765625e-1");
  EXPECT_EQ(Value("Exponent field"), "123, unbiased -4");
  EXPECT_EQ(Value("Rounding"), "rounded");
  EXPECT_EQ(Named<QPushButton>("Next up")->text(), "3DCCCCCE");
  // 3DCCCCCD: 0 01111011 1001100...
  ASSERT_EQ(Bits()->bitCount(), 32);
  EXPECT_FALSE(Bits()->button(31)->isChecked());
  EXPECT_FALSE(Bits()->button(30)->isChecked());
  EXPECT_TRUE(Bits()->button(29)->isChecked());
  EXPECT_EQ(Bits()->button(0)->text(), "1");
  // A decimal is rounded: rounding and saturation apply, the byte order of a pattern does not.
  EXPECT_TRUE(Named("Rounding of a decimal")->isEnabled());
  EXPECT_TRUE(Named("Saturate")->isEnabled());
  EXPECT_FALSE(Named("Byte order of a pattern")->isEnabled());
}

TEST_F(InspectorWindowTest, ClickOnABitFlipsItAndTheInputShowsThePattern) {
  ChooseFormat("binary32");
  Type("0x3DCCCCCD");
  EXPECT_FALSE(Named("Rounding of a decimal")->isEnabled());
  QTest::mouseClick(Bits()->button(31), Qt::LeftButton);
  EXPECT_EQ(Input()->text(), "0xBDCCCCCD");
  EXPECT_EQ(Value("Sign"), "1");
  EXPECT_TRUE(Bits()->button(31)->isChecked());
  QTest::mouseClick(Bits()->button(0), Qt::LeftButton);
  EXPECT_EQ(Input()->text(), "0xBDCCCCCC");
  EXPECT_FALSE(Bits()->button(0)->isChecked());

  // Written back in the byte order the pattern is read in.
  auto* order = Named<QComboBox>("Byte order of a pattern");
  order->setCurrentIndex(order->findText("DCBA"));
  EXPECT_EQ(Value("Pattern"), "CCCCCCBD");  // the same text, read the other way round
  QTest::mouseClick(Bits()->button(31), Qt::LeftButton);
  EXPECT_EQ(Input()->text(), "0xBDCCCC4C");

  // From an empty line the bits start at zero.
  Type("");
  QTest::mouseClick(Bits()->button(30), Qt::LeftButton);
  EXPECT_EQ(Input()->text(), "0x00000040");
  EXPECT_EQ(Value("Exact value"), "2e0");
}

TEST_F(InspectorWindowTest, SteppingByKeysAndButtons) {
  ChooseFormat("binary32");
  Type("0.1");
  Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(Input()->text(), "0x3DCCCCCE");
  Key(Qt::Key_Down, Qt::AltModifier);
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(Input()->text(), "0x3DCCCCCC");
  QTest::mouseClick(Named<QPushButton>("Next up"), Qt::LeftButton);
  EXPECT_EQ(Input()->text(), "0x3DCCCCCD");
  QTest::mouseClick(Named<QPushButton>("Next down"), Qt::LeftButton);
  EXPECT_EQ(Input()->text(), "0x3DCCCCCC");

  // Past the largest finite value of a format without infinity there is nothing.
  ChooseFormat("e4m3fn");
  Type("0x7E");
  EXPECT_FALSE(Named<QPushButton>("Next up")->isEnabled());
  Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(Input()->text(), "0x7E");
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(Input()->text(), "0x7D");
}

// quorvel-cli explain's lines for the same text and options.
QString ExplainByCli(const QStringList& arguments) {
  QProcess cli;
  cli.start(QStringLiteral(QUORVEL_CLI), QStringList{"explain"} + arguments);
  EXPECT_TRUE(cli.waitForFinished(20000));
  EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  return QString::fromUtf8(cli.readAllStandardOutput());
}

TEST_F(InspectorWindowTest, CopyIsWhatQuorvelCliExplainPrints) {
  const struct {
    const char* format;
    const char* order;
    const char* rounding;
    bool saturate;
    const char* text;
  } cases[] = {
      {"binary32", "ABCD", "nearest-even", false, "0.1"},
      {"e4m3fn", "ABCD", "toward-zero", false, "500"},
      {"binary16", "ABCD", "up", true, "-1e9"},
      {"binary64", "CDAB", "nearest-even", false, "0x9999999A3FB99999"},
      {"binary128", "ABCD", "nearest-even", false, "0x00000000000000000000000000000001"},
      {"x87", "ABCD", "nearest-even", false, "0x7FFF0000000000000000"},  // no value: '-' rows
      {"e8m0fnu", "ABCD", "down", false, "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.text);
    ChooseFormat(c.format);
    Type("");  // with no value every option can be set
    auto* order = Named<QComboBox>("Byte order of a pattern");
    order->setCurrentIndex(order->findText(c.order));
    auto* rounding = Named<QComboBox>("Rounding of a decimal");
    rounding->setCurrentIndex(rounding->findText(c.rounding));
    Named<QCheckBox>("Saturate")->setChecked(c.saturate);
    Type(c.text);
    QGuiApplication::clipboard()->clear();
    Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QStringList arguments{"--format", c.format, "--byte-order", c.order, "--rounding", c.rounding};
    if (c.saturate) arguments << "--saturate";
    arguments << "--" << c.text;
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), ExplainByCli(arguments).toStdString());
  }
}

TEST_F(InspectorWindowTest, RefusedTextIsMarkedAndSaysWhy) {
  ChooseFormat("binary32");
  Type("1.5");
  QGuiApplication::clipboard()->setText("kept");
  Type("0x3F80");
  auto* why = Named<QLabel>("Why the text is refused");
  EXPECT_EQ(why->text(), "a binary32 pattern has 8 hex digits, not 4");
  EXPECT_EQ(Input()->accessibleDescription(), why->text());
  EXPECT_EQ(Value("Pattern"), "");
  EXPECT_FALSE(Named<QPushButton>("Next up")->isEnabled());
  EXPECT_EQ(Bits()->button(31)->text(), QStringLiteral("\u00B7"));
  // Nothing to copy, nothing to step from: the clipboard and the line stay.
  Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
  Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(Input()->text(), "0x3F80");

  QTest::keyClicks(Input(), "0000");
  EXPECT_EQ(why->text(), "");
  EXPECT_EQ(Value("Exact value"), "1e0");

  // A typed format name that names none is refused beside the line too, until it is mended.
  ChooseFormat("e99m1");
  EXPECT_EQ(why->text(), "unknown format 'e99m1': choose one, or type eXmY");
  ChooseFormat("E8M23");
  EXPECT_EQ(why->text(), "");
  EXPECT_EQ(Value("Format"), "binary32");
}

TEST_F(InspectorWindowTest, FormatChangeKeepsTheValueWhereItCan) {
  ChooseFormat("binary32");
  Type("0x3F800000");
  ChooseFormat("binary16");
  EXPECT_EQ(Input()->text(), "0x3C00");
  ASSERT_EQ(Bits()->bitCount(), 16);
  ChooseFormat("e2m1fn");
  EXPECT_EQ(Input()->text(), "0x2");
  EXPECT_EQ(Bits()->bitCount(), 4);
  EXPECT_FALSE(Named("Byte order of a pattern")->isEnabled());  // half a byte has no byte order
  // Inexact in the new format: the old value as a decimal, and how it rounds.
  ChooseFormat("binary32");
  Type("0x3DCCCCCD");
  ChooseFormat("binary16");
  EXPECT_EQ(Input()->text(), "1.00000001490116119384765625e-1");
  EXPECT_EQ(Value("Pattern"), "2E66");
  EXPECT_EQ(Value("Rounding"), "rounded");
  // A decimal stays as typed.
  Type("0.1");
  ChooseFormat("tf32");
  EXPECT_EQ(Input()->text(), "0.1");
  EXPECT_EQ(Value("Pattern"), "1EE66");
  EXPECT_EQ(Bits()->bitCount(), 19);
  // Saturation only where an overflow can give infinity or NaN.
  ChooseFormat("e2m1fn");
  EXPECT_FALSE(Named("Saturate")->isEnabled());
  ChooseFormat("e4m3fn");
  EXPECT_TRUE(Named("Saturate")->isEnabled());
}

TEST_F(InspectorWindowTest, X87MarksItsIntegerBit) {
  ChooseFormat("x87");
  EXPECT_EQ(Bits()->fieldOf(63), BitRow::Field::kIntegerBit);
  EXPECT_NE(Bits()->button(63)->palette().color(QPalette::Button),
            Bits()->button(62)->palette().color(QPalette::Button));
  EXPECT_EQ(Bits()->button(63)->accessibleName(), "Bit 63, integer bit");
}

// A bit row `width` pixels wide, its lines laid out.
void ShowBitRow(BitRow& row, int width) {
  row.resize(width, row.sizeHint().height());
  QApplication::processEvents();  // the new lines are laid out from the event loop
  row.resize(width, row.sizeHint().height());
  QApplication::processEvents();
}

// Checks that lines of `length` bits break between words of `length` bits, keep to the right edge and
// keep every button inside the row.
void ExpectLinesOf(const BitRow& row, int length) {
  const auto top = [&](int position) { return row.button(position)->mapTo(&row, QPoint(0, 0)).y(); };
  const auto right = [&](int position) {
    return row.button(position)->mapTo(&row, QPoint(row.button(position)->width(), 0)).x();
  };
  for (int position = 0; position < row.bitCount(); ++position) {
    const QToolButton* bit = row.button(position);
    EXPECT_TRUE(row.rect().contains(QRect(bit->mapTo(&row, QPoint(0, 0)), bit->size())))
        << "bit " << position << " cut off";
    if (position + 1 < row.bitCount()) {
      EXPECT_EQ(top(position) == top(position + 1), (position + 1) % length != 0)
          << "bits " << position << " and " << position + 1;
    }
    if (position % length == 0) {
      EXPECT_EQ(right(position), right(0)) << "the line of bit " << position;
    }
  }
}

TEST(BitRowTest, LinesHoldTheMostBitsThatFitAndBreakBetweenBytes) {
  for (const char* name : {"binary256", "x87", "binary64", "tf32", "binary16", "e2m1fn"}) {
    const inspector::BitLayout layout = inspector::LayoutOf(*inspector::FormatNamed(name));
    QWidget window;  // without a layout: the row takes any width it is given
    auto& row = *new BitRow(&window);
    row.setBitLayout(layout);
    window.resize(2000, 1000);
    window.show();
    for (const int length : BitRow::kLineLengths) {
      SCOPED_TRACE(std::string(name) + ", " + std::to_string(length) + " bits a line");
      ShowBitRow(row, row.lineWidth(length));
      ExpectLinesOf(row, length);
      // A pixel narrower, lines of half as many bits, where that makes the lines narrower.
      if (length > BitRow::kShortestLine && layout.total > length / 2) {
        ShowBitRow(row, row.lineWidth(length) - 1);
        EXPECT_EQ(row.bitsPerLine(), length / 2);
        ExpectLinesOf(row, length / 2);
      }
    }
    // As narrow as it goes: lines of 8, the legend whole.
    SCOPED_TRACE(std::string(name) + " at its minimum width");
    ShowBitRow(row, row.minimumSizeHint().width());
    ExpectLinesOf(row, BitRow::kShortestLine);
    for (const QLabel* label : row.findChildren<QLabel*>()) {
      EXPECT_TRUE(row.rect().contains(QRect(label->mapTo(&row, QPoint(0, 0)), label->size())))
          << label->text().toStdString();
    }
  }
}

// The window at the size it opens at on a small screen, and at its smallest: the bits wrap, the values
// scroll, and every control stays inside it, the rows of values across the width of their area.
TEST_F(InspectorWindowTest, FitsSmallScreensWithEveryControlInside) {
  QWidget* values = window_.findChild<QScrollArea*>()->widget();
  const auto expectEveryControlInside = [&] {
    Settle();
    for (QWidget* w : window_.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&window_) || w == values) continue;
      const std::string name =
          (w->accessibleName().isEmpty() ? w->metaObject()->className() : w->accessibleName()).toStdString();
      // A control's own parts (a combo box's line, a line's buttons) are its to size.
      const bool part = qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QLineEdit*>(w->parentWidget());
      const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
      EXPECT_TRUE(part || (w->width() >= least.width() && w->height() >= least.height())) << name << " is squeezed";
      if (values->isAncestorOf(w)) {
        const QWidget* viewport = values->parentWidget();
        const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
        EXPECT_TRUE(r.left() >= 0 && r.right() < viewport->width()) << name << " sticks out sideways";
      } else {
        EXPECT_TRUE(window_.rect().contains(QRect(w->mapTo(&window_, QPoint(0, 0)), w->size())))
            << name << " is cut off";
      }
    }
  };
  std::vector<std::pair<QString, QString>> cases;
  for (const std::string& name : inspector::FormatChoices()) cases.emplace_back(QString::fromStdString(name), "-1.5");
  cases.emplace_back("binary32", "0x00000001");
  cases.emplace_back("binary128", "0x00000000000000000000000000000001");
  cases.emplace_back("binary256", "0x" + QString(63, '0') + "1");
  for (const auto& [format, text] : cases) {
    ChooseFormat(format);
    Type(text);
    for (const QSize screen : {QSize(800, 600), QSize(960, 1080)}) {
      SCOPED_TRACE(
          QStringLiteral("%1 %2 on %3x%4").arg(format, text).arg(screen.width()).arg(screen.height()).toStdString());
      const QSize size = window_.sizeWithin(screen);
      // From the smallest size, wider and lower at once: the lines of bits, and so the least height,
      // follow the width a moment later.
      window_.resize(size);
      Settle();
      window_.resize(size);
      expectEveryControlInside();
      EXPECT_LE(window_.width(), size.width());
      EXPECT_LE(window_.height(), size.height());
    }
    SCOPED_TRACE(QStringLiteral("%1 %2 at the smallest size").arg(format, text).toStdString());
    window_.resize(1, 1);
    expectEveryControlInside();
  }
}

// Opened for a narrow format at the screen's right edge, then a wide one: the window widens within the
// screen, moving left, rather than growing taller, maybe past the screen's bottom, with more lines of
// bits.
TEST_F(InspectorWindowTest, WiderFormatWidensTheWindowWithinTheScreen) {
  const QRect screen = window_.screen()->availableGeometry();
  ChooseFormat("binary32");
  const QSize opened = window_.sizeWithin(screen.size());
  window_.resize(opened);
  window_.move(screen.right() + 1 - opened.width(), screen.top());
  Settle();
  int widest = opened.width();  // the window never narrows by itself
  for (const char* format : {"binary128", "binary256", "x87", "e2m1fn"}) {
    SCOPED_TRACE(format);
    ChooseFormat(format);
    Settle();
    widest = std::max(widest, window_.sizeWithin(screen.size()).width());
    EXPECT_GT(window_.width(), opened.width());
    EXPECT_LE(window_.width(), widest);
    EXPECT_LE(window_.height(), opened.height());
    EXPECT_TRUE(screen.contains(window_.frameGeometry()));
  }
}

TEST_F(InspectorWindowTest, BitsTake64ALineWhereThereIsRoom) {
  ChooseFormat("binary256");
  window_.resize(window_.sizeWithin({1920, 1080}));
  Settle();
  EXPECT_EQ(Bits()->bitsPerLine(), 64);
}

// A decimal format: its bits by field with DPD's declets apart, a click gives the new pattern's row,
// and its own rows show for it alone.
TEST_F(InspectorWindowTest, DecimalFormatsShowTheirFieldsAndDeclets) {
  ChooseFormat("decimal64dpd");
  Type("-7.50");
  EXPECT_EQ(Value("Pattern"), "A2300000000003D0");
  EXPECT_EQ(Value("Shortest"), "-7.50");
  EXPECT_EQ(Value("Quantum"), "-2");
  EXPECT_TRUE(Named("Quantum")->isVisible());
  ASSERT_EQ(Bits()->bitCount(), 64);
  EXPECT_EQ(Bits()->fieldOf(63), BitRow::Field::kSign);
  EXPECT_EQ(Bits()->fieldOf(58), BitRow::Field::kCombination);
  EXPECT_EQ(Bits()->fieldOf(57), BitRow::Field::kExponentContinuation);
  EXPECT_EQ(Bits()->fieldOf(50), BitRow::Field::kExponentContinuation);
  EXPECT_EQ(Bits()->fieldOf(49), BitRow::Field::kCoefficient);
  EXPECT_EQ(Bits()->fieldOf(9), BitRow::Field::kCoefficient);
  EXPECT_EQ(Bits()->fieldOf(10), BitRow::Field::kOddDeclet);
  EXPECT_EQ(Bits()->button(10)->accessibleName(), "Bit 10, declet 1");
  EXPECT_NE(Bits()->button(10)->palette().color(QPalette::Button),
            Bits()->button(9)->palette().color(QPalette::Button));
  // Declets apart: a wider step from bit 10 to bit 9 than from bit 11 to bit 10, on the one line that
  // holds bits 8 to 15 however the bits wrap.
  Settle();
  const auto left = [&](int position) { return Bits()->button(position)->mapTo(Bits(), QPoint(0, 0)).x(); };
  EXPECT_GT(left(9) - left(10), left(10) - left(11));
  // 3D0 is the declet of 750: its bit 0 is the last digit's, so the click gives 751.
  QTest::mouseClick(Bits()->button(0), Qt::LeftButton);
  EXPECT_EQ(Input()->text(), "0xA2300000000003D1");
  EXPECT_EQ(Value("Pattern"), "A2300000000003D1");
  EXPECT_EQ(Value("Coefficient"), "751");  // the decimal's own words: no field of bits holds it whole
  // A redundant declet: shown as read, its canonical pattern beside it.
  Type("0xA23000000000036E");
  EXPECT_EQ(Value("Canonical pattern"), "A23000000000006E; the pattern is not canonical");
  EXPECT_EQ(Value("Biased exponent"), "396, quantum -2");
  ChooseFormat("binary64");
  EXPECT_EQ(Value("Format"), "binary64");
  EXPECT_FALSE(Named("Quantum")->isVisible());
  Type("1");
  EXPECT_EQ(Value("Exponent field"), "1023, unbiased 0");
}

TEST_F(InspectorWindowTest, LongValuesWrapAndNeverWidenTheWindow) {
  ChooseFormat("binary128");
  Type("1");
  QApplication::processEvents();
  const int width = window_.width();
  const int hint = window_.sizeHint().width();
  Type("0x00000000000000000000000000000001");
  QApplication::processEvents();
  EXPECT_GT(Value("Exact value").size(), 11000);
  EXPECT_EQ(window_.width(), width);
  EXPECT_EQ(window_.sizeHint().width(), hint);
  auto* exact = Named<ValueText>("Exact value");
  EXPECT_LE(exact->width(), window_.width());
  EXPECT_GT(exact->height(), 2 * exact->fontMetrics().lineSpacing());  // wrapped onto several lines
}

TEST_F(InspectorWindowTest, EveryControlHasANameAndTabReachesIt) {
  ChooseFormat("binary32");
  Type("0.1");
  std::set<QWidget*> wanted;
  for (QWidget* w : window_.findChildren<QWidget*>()) {
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
      wanted.insert(w);
    }
  }
  EXPECT_GT(wanted.size(), 32u + 19u);  // the bits and the values at least
  Input()->setFocus();
  std::set<QWidget*> reached;
  for (std::size_t i = 0; i < 2 * wanted.size(); ++i) {
    reached.insert(QApplication::focusWidget());
    Key(Qt::Key_Tab, Qt::NoModifier);
  }
  for (QWidget* w : wanted) {
    EXPECT_TRUE(reached.count(w)) << "Tab never reaches " << w->accessibleName().toStdString();
  }
}

TEST_F(InspectorWindowTest, DarkPaletteKeepsTheBitsDark) {
  const QPalette light = QApplication::palette();
  QPalette dark = light;
  dark.setColor(QPalette::Window, QColor(30, 30, 30));
  dark.setColor(QPalette::Button, QColor(45, 45, 45));
  dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  QApplication::setPalette(dark);
  QApplication::processEvents();  // as the event loop hands the change on
  ChooseFormat("binary32");
  for (const int bit : {31, 30, 0}) {
    const QColor fill = Bits()->button(bit)->palette().color(QPalette::Button);
    EXPECT_LT(fill.lightness(), 128) << bit;  // light text stays readable on it
  }
  QApplication::setPalette(light);
  QApplication::processEvents();
  EXPECT_GT(Bits()->button(0)->palette().color(QPalette::Button).lightness(), 128);
}

TEST_F(InspectorWindowTest, TextOnTheCommandLinePicksItsFormat) {
  window_.openText("0x3F800000");
  EXPECT_EQ(Value("Format"), "binary32");
  EXPECT_EQ(Named<QComboBox>("Format")->currentText(), "binary32");
  EXPECT_EQ(Value("Exact value"), "1e0");
}

double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One update, from the text set to the window drawn, in milliseconds of the window's thread and of the
// clock on the wall: the best of a few runs, each from another text so that nothing is cached. The
// thread's time is the update's own work, whatever else the machine runs at the time.
struct UpdateTime {
  double thread = 1e9;
  double wall = 1e9;
};
UpdateTime MeasureUpdate(QLineEdit* input, const QString& text, const QString& before) {
  UpdateTime best;
  for (int run = 0; run < 5; ++run) {
    input->setText(before);
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    const double start = ThreadMilliseconds();
    input->setText(text);
    QApplication::processEvents();
    best.thread = std::min(best.thread, ThreadMilliseconds() - start);
    best.wall = std::min(best.wall, static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return best;
}

TEST_F(InspectorWindowTest, EveryUpdateUnder50Milliseconds) {
  const QString mantissa = "0." + QString(10000, '7') + "e-3";
  const struct {
    const char* format;
    QString text;
  } cases[] = {
      {"binary64", mantissa},
      {"binary128", mantissa},
      {"binary128", "0x00000000000000000000000000000001"},  // smallest subnormal: 11,496 digits
      {"binary128", "0x0000FFFFFFFFFFFFFFFFFFFFFFFFFFFF"},  // largest subnormal
      {"binary128", "1e-4940"},
      {"x87", "0x00000000000000000001"},
  };
  for (const auto& c : cases) {
    ChooseFormat(c.format);
    const UpdateTime time = MeasureUpdate(Input(), c.text, "1");
    std::printf("[ timing   ] %-9s %-36s %6.1f ms of the thread, %6.1f ms on the wall\n", c.format,
                c.text.left(34).toUtf8().constData(), time.thread, time.wall);
#if !defined(QUORVEL_SANITIZED) && defined(NDEBUG)
    EXPECT_LT(time.thread, 50.0) << c.format << " " << c.text.left(40).toStdString();
#endif
  }
}

}  // namespace
