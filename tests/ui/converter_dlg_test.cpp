// The converter dialog: its fields and their first values, the 27 controls of its template as created,
// the window, the keyboard, the radio buttons and the minimised-icon arithmetic.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <string>
#include <vector>

#include "tests/ui/converter_fields.h"
#include "tests/ui/ui_test_support.h"
#include "ui/converter_dlg.h"
#include "ui/resource.h"

namespace {

using quorvel::test::EditOf;
using quorvel::test::FocusId;
using quorvel::test::kLeftOpen;
using quorvel::test::kTextFields;
using quorvel::test::PressKey;
using quorvel::test::RunModal;
using quorvel::test::TextField;

// Converts a control to a button. qobject_cast gives nullptr when the control is not a
// QAbstractButton, and callers use the result directly, so it is only passed the two radio IDs.
QAbstractButton* ButtonOf(const CWnd& dialog, int id) { return qobject_cast<QAbstractButton*>(dialog.GetControl(id)); }

// --- Form --------------------------------------------------------------------------------------------

TEST(ConverterDlgForm, ConstructionGivesTheFirstValuesAndNoWindow) {
  // No window is created here. Every check reads what the constructor alone leaves.
  CConverterDlg dialog;
  for (const TextField& f : kTextFields) EXPECT_EQ(dialog.*f.member, f.initial) << "control " << f.control;
  // GetSafeHwnd stays null until the dialog runs. The radio wrappers below are only attached to
  // controls once it runs.
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  EXPECT_EQ(dialog.m_btnSingle.GetSafeHwnd(), nullptr);
  EXPECT_EQ(dialog.m_btnDouble.GetSafeHwnd(), nullptr);
}

// Checks what opening the dialog does on top of construction: which radio is selected, the
// precision, where focus starts, the radio wrappers and the window icon.
TEST(ConverterDlgForm, OpensWithFieldsShownSingleSelectedPrecisionZeroAndFocusOnCancel) {
  CConverterDlg dialog;
  dialog.m_nPrecision = 7;  // OnInitDialog must set it
  // Each value starts opposite to what is expected. If the lambda never ran, or never reached a
  // line, the matching check fails instead of passing by accident.
  std::vector<std::string> shown;
  bool singleChecked = false;
  bool doubleChecked = true;
  int precision = -1;
  int focus = 0;
  bool attached = false;
  bool hasIcon = false;
  // The controls exist only while the modal loop runs, so everything is read inside the lambda and
  // checked after it returns.
  RunModal(dialog, [&] {
    for (const TextField& f : kTextFields) shown.push_back(EditOf(dialog, f.control)->text().toStdString());
    singleChecked = ButtonOf(dialog, IDC_RADIO_SINGLE)->isChecked();
    doubleChecked = ButtonOf(dialog, IDC_RADIO_DOUBLE)->isChecked();
    precision = dialog.m_nPrecision;
    focus = FocusId(dialog);
    // The wrappers count as attached only if their handles are the same widgets that GetControl
    // returns for the two template IDs.
    attached = dialog.m_btnSingle.GetSafeHwnd() == dialog.GetControl(IDC_RADIO_SINGLE) &&
               dialog.m_btnDouble.GetSafeHwnd() == dialog.GetControl(IDC_RADIO_DOUBLE);
    hasIcon = !dialog.GetSafeHwnd()->windowIcon().isNull();
  });
  // Guards the index loop below: a short `shown` would otherwise be read out of range.
  ASSERT_EQ(shown.size(), std::size(kTextFields));
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], kTextFields[i].initial);
  EXPECT_TRUE(singleChecked);
  EXPECT_FALSE(doubleChecked);
  EXPECT_EQ(precision, 0);
  EXPECT_EQ(focus, IDCANCEL);
  EXPECT_TRUE(attached);
  EXPECT_TRUE(hasIcon);
}

// The icon handle is used as an object whose available sizes are listed. Both the 32-pixel and the
// 16-pixel image must be present.
TEST(ConverterDlgForm, IconHasTheLargeAndTheSmallImage) {
  HICON icon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
  ASSERT_NE(icon, nullptr);
  const QList<QSize> sizes = icon->availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(32, 32)));
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  // A second load returns the same pointer, so the icon is loaded once and shared rather than
  // built again on each call.
  EXPECT_EQ(AfxGetApp()->LoadIcon(IDR_MAINFRAME), icon) << "one shared icon";
}

// Each control gets its own ID as text, for example "1002" in control 1002. A field wired to the
// wrong control then reads another control's number.
TEST(ConverterDlgForm, UpdateDataCoversAllNineFieldsBothWays) {
  CConverterDlg dialog;
  std::vector<std::string> copiedIn;
  std::vector<std::string> writtenOut;
  RunModal(dialog, [&] {
    for (const TextField& f : kTextFields) EditOf(dialog, f.control)->setText(QString::number(f.control));
    dialog.UpdateData(TRUE);
    for (const TextField& f : kTextFields) copiedIn.push_back(dialog.*f.member);
    // The field texts differ from what was typed, so UpdateData(FALSE) is seen to overwrite the
    // controls rather than leave them.
    for (const TextField& f : kTextFields) dialog.*f.member = "out " + std::to_string(f.control);
    dialog.UpdateData(FALSE);
    for (const TextField& f : kTextFields) writtenOut.push_back(EditOf(dialog, f.control)->text().toStdString());
  });
  for (std::size_t i = 0; i < std::size(kTextFields); ++i) {
    EXPECT_EQ(copiedIn.at(i), std::to_string(kTextFields[i].control));
    EXPECT_EQ(writtenOut.at(i), "out " + std::to_string(kTextFields[i].control));
  }
}

// --- Template as created -----------------------------------------------------------------------------

enum class Kind { Button, Label, Edit, Group, Radio };

// One template entry. The ID is -1 for labels and group boxes. The x, y, cx and cy values are
// dialog units, which MapDialogUnits turns into pixels using the dialog's base units.
struct ControlCase {
  Kind kind;
  int id;
  const char* text;
  int x, y, cx, cy;
};

// The template, in its order.
const ControlCase kControls[] = {
    {Kind::Button, IDCANCEL, "取消", 343, 264, 50, 22},
    {Kind::Label, -1, "保留小数", 29, 77, 39, 14},
    {Kind::Label, -1, "浮点数值", 359, 14, 52, 17},
    {Kind::Edit, 1002, "", 19, 13, 329, 18},
    {Kind::Button, 1003, "转16进制", 359, 36, 50, 22},
    {Kind::Group, -1, "十六进制", 19, 62, 385, 100},
    {Kind::Label, -1, "单精度H", 29, 104, 42, 16},
    {Kind::Label, -1, "双精度H", 28, 133, 44, 16},
    {Kind::Edit, 1004, "", 83, 100, 252, 22},
    {Kind::Edit, 1005, "", 83, 131, 250, 22},
    {Kind::Button, 1006, "转浮点", 343, 100, 50, 19},
    {Kind::Button, 1007, "转浮点", 343, 130, 53, 17},
    {Kind::Group, -1, "进制 | 批量转浮点", 20, 170, 386, 68},
    {Kind::Label, -1, "选择", 27, 189, 25, 11},
    {Kind::Button, 1016, "浏览", 347, 188, 46, 17},
    {Kind::Radio, 1017, "单精度hex", 41, 217, 61, 12},
    {Kind::Radio, 1018, "双精度hex", 111, 217, 66, 13},
    {Kind::Button, 1019, "机器码到浮点", 221, 213, 72, 17},
    {Kind::Button, 1021, "浮点到机器码", 321, 212, 71, 18},
    {Kind::Edit, 1024, "", 22, 245, 89, 19},
    {Kind::Edit, 1025, "", 23, 274, 89, 18},
    {Kind::Button, 1026, "机器码转换", 211, 245, 62, 18},
    {Kind::Edit, 1027, "", 122, 274, 85, 18},
    {Kind::Button, 1028, "符号整数转换", 213, 276, 61, 16},
    {Kind::Edit, 1029, "", 20, 37, 329, 20},
    {Kind::Edit, 1031, "", 68, 187, 271, 18},
    {Kind::Edit, 1001, "", 83, 74, 62, 17},
};

// The caption of a button, label or group box.
std::string TextOf(const QWidget* widget) {
  // QAbstractButton covers both push buttons and radio buttons, so one branch reads either
  // caption.
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text().toStdString();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text().toStdString();
  // A group box's caption is its title, not a text property.
  if (const auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title().toStdString();
  // Edits fall through to an empty string. The template test skips their text anyway.
  return {};
}

bool IsKind(const QWidget* widget, Kind kind) {
  switch (kind) {
    // Only a real QPushButton counts as a Button. A radio button, although also a QAbstractButton,
    // does not pass this check.
    case Kind::Button: return qobject_cast<const QPushButton*>(widget) != nullptr;
    case Kind::Label: return qobject_cast<const QLabel*>(widget) != nullptr;
    case Kind::Edit: return qobject_cast<const QLineEdit*>(widget) != nullptr;
    case Kind::Group: return qobject_cast<const QGroupBox*>(widget) != nullptr;
    case Kind::Radio: return qobject_cast<const QRadioButton*>(widget) != nullptr;
  }
  // Reached only for an enum value outside the five cases. It also gives the function a return on
  // every path.
  return false;
}

// Direct children come back in creation order, so index i of the list is compared with entry i of
// kControls.
TEST(ConverterDlgTemplate, CreatesTheTwentySevenControlsInOrderWithTheirKindsTextsAndPixelRectangles) {
  CConverterDlg dialog;
  QList<QWidget*> children;
  BaseUnits units;
  RunModal(dialog, [&] {
    children = dialog.GetSafeHwnd()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The base units are taken from the live dialog, so the pixel rectangles follow whatever font
    // it actually got.
    units = dialog.GetDialogBaseUnits();
    // Read everything while the window exists.
    for (std::size_t i = 0; i < std::size(kControls) && static_cast<qsizetype>(i) < children.size(); ++i) {
      const ControlCase& c = kControls[i];
      QWidget* widget = children[static_cast<qsizetype>(i)];
      SCOPED_TRACE(testing::Message() << "control " << i << " (" << c.id << ")");
      // GetControlId is -1 for the labels and group boxes, matching their entries.
      EXPECT_EQ(GetControlId(widget), c.id);
      EXPECT_TRUE(IsKind(widget, c.kind));
      // Edits are skipped because their contents come from the fields, not from the template.
      if (c.kind != Kind::Edit) {
        EXPECT_EQ(TextOf(widget), c.text);
      }
      const CRect expected = MapDialogUnits(c.x, c.y, c.cx, c.cy, units);
      // CRect holds right and bottom, while QRect takes a width and height, hence Width() and
      // Height().
      EXPECT_EQ(widget->geometry(), QRect(expected.left, expected.top, expected.Width(), expected.Height()));
      EXPECT_TRUE(widget->isVisible());
    }
  });
  // Asserted after the lambda, so a missing or extra control is reported even though the loop
  // above stops at the shorter list.
  ASSERT_EQ(children.size(), 27);
  // SimSun's 9-point metrics at 96 dpi, which AR PL UMing (installed by scripts/deps.sh) shares: the
  // window is 641 x 458 pixels, as on the original platform.
  EXPECT_EQ(units, (BaseUnits{6, 12})) << "the dialog font places the controls";
}

// The IDs are collected in template order, so the expected vector also fixes that the unsigned
// edit comes before the scientific edit in kControls.
TEST(ConverterDlgTemplate, OnlyTheUnsignedAndScientificEditsAreReadOnly) {
  CConverterDlg dialog;
  std::vector<int> readOnly;
  RunModal(dialog, [&] {
    for (const ControlCase& c : kControls) {
      if (c.kind == Kind::Edit && EditOf(dialog, c.id)->isReadOnly()) readOnly.push_back(c.id);
    }
  });
  EXPECT_EQ(readOnly, (std::vector<int>{IDC_EDIT_UNSIGNED_INT, IDC_EDIT_SCIENTIFIC}));
}

// Typing and a backspace in a read-only edit must leave its initial text unchanged, while
// selecting and copying must still work.
TEST(ConverterDlgTemplate, ReadOnlyEditsRefuseTypingButCopy) {
  CConverterDlg dialog;
  std::string afterTyping;
  std::string copied;
  RunModal(dialog, [&] {
    QLineEdit* edit = EditOf(dialog, IDC_EDIT_UNSIGNED_INT);
    edit->setFocus();
    QTest::keyClicks(edit, "123");
    QTest::keyClick(edit, Qt::Key_Backspace);
    afterTyping = edit->text().toStdString();
    edit->selectAll();
    // The clipboard is cleared first, so a copy that did nothing cannot pass on text left there
    // earlier.
    QApplication::clipboard()->clear();
    edit->copy();
    copied = QApplication::clipboard()->text().toStdString();
  });
  EXPECT_EQ(afterTyping, "4063498804");
  EXPECT_EQ(copied, "4063498804");
}

// The window must be fixed in size, with a title and only a close box. It must be centred in the
// screen's work area.
TEST(ConverterDlgWindow, FixedSizeFromTheTemplateCaptionCloseBoxOnlyAndCentred) {
  CConverterDlg dialog;
  QWidget* window = nullptr;
  QSize size;
  QSize minimum;
  QSize maximum;
  QPoint position;
  QString title;
  Qt::WindowFlags flags;
  BaseUnits units;
  RunModal(dialog, [&] {
    window = dialog.GetSafeHwnd();
    size = window->size();
    minimum = window->minimumSize();
    maximum = window->maximumSize();
    position = window->pos();
    title = window->windowTitle();
    flags = window->windowFlags();
    units = dialog.GetDialogBaseUnits();
  });
  // The window's size is the template's 427 by 305 dialog units, converted with the live base
  // units.
  const CRect client = MapDialogUnits(0, 0, 427, 305, units);
  EXPECT_EQ(size, QSize(client.Width(), client.Height()));
  // Minimum and maximum equal to the size make the window impossible to resize.
  EXPECT_EQ(minimum, size);
  EXPECT_EQ(maximum, size);
  EXPECT_EQ(title.toStdString(), "Quorvel by Tavrenko");
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window) << "a window of its own, with a taskbar entry";

  // QRect::right() and bottom() are inclusive, so one is added to each to pass right and bottom as
  // exclusive edges.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const CPoint expected =
      PlaceInWorkArea(size.width(), size.height(), {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
  EXPECT_EQ(position, QPoint(expected.x, expected.y));
}

// The requested family name must be "宋体". The face actually used must still draw every character
// of the title and the control captions.
TEST(ConverterDlgWindow, FontIsNinePointAndRendersEveryChineseText) {
  CConverterDlg dialog;
  QFont font;
  RunModal(dialog, [&] { font = dialog.GetSafeHwnd()->font(); });
  EXPECT_EQ(font.pointSize(), 9);
  EXPECT_FALSE(font.italic());
  EXPECT_EQ(font.weight(), QFont::Normal);
  EXPECT_EQ(font.families().value(0).toStdString(), "宋体");
  // Whichever face stands in for it must have every character of the window's texts.
  const QFontMetrics metrics(font);
  QString texts = QStringLiteral("Quorvel by Tavrenko");
  for (const ControlCase& c : kControls) texts += QString::fromUtf8(c.text);
  // Walking code points rather than UTF-16 units keeps any character outside the Basic
  // Multilingual Plane whole when it is checked.
  for (const char32_t ch : texts.toUcs4()) {
    EXPECT_TRUE(metrics.inFontUcs4(ch)) << "U+" << std::hex << static_cast<unsigned>(ch) << " in "
                                        << QFontInfo(font).family().toStdString();
  }
}

// --- Keyboard --------------------------------------------------------------------------------------------

TEST(ConverterDlgKeyboard, TabAndShiftTabFollowTheTemplateOrderOfTabStops) {
  // The radio buttons 1017 and 1018 are not in this cycle: Tab never lands on them.
  const std::vector<int> order = {IDCANCEL, 1002, 1003, 1004, 1005, 1006, 1007, 1016, 1019,
                                  1021,     1024, 1025, 1026, 1027, 1028, 1029, 1031, 1001};
  CConverterDlg dialog;
  std::vector<int> forward;
  std::vector<int> backward;
  RunModal(dialog, [&] {
    // The loop runs one more time than there are stops, and records focus before each press. The
    // last entry therefore shows the wrap back to IDCANCEL, and focus ends on 1002.
    for (std::size_t i = 0; i <= order.size(); ++i) {
      forward.push_back(FocusId(dialog));
      PressKey(dialog, Qt::Key_Tab);
    }
    for (std::size_t i = 0; i <= order.size(); ++i) {
      backward.push_back(FocusId(dialog));
      PressKey(dialog, Qt::Key_Backtab, Qt::ShiftModifier);
    }
  });
  std::vector<int> expectedForward = order;
  expectedForward.push_back(IDCANCEL);  // wraps around
  EXPECT_EQ(forward, expectedForward);
  // Tab ended once more past "取消", on 1002; back from there.
  std::vector<int> expectedBackward = {1002, IDCANCEL};
  // `rend() - 1` leaves out IDCANCEL, which already stands second in the expected list.
  expectedBackward.insert(expectedBackward.end(), order.rbegin(), order.rend() - 1);
  EXPECT_EQ(backward, expectedBackward);
}

// Focus starts on the cancel button, so Enter or Space there presses it. Esc is tried from every
// control that can take focus.
TEST(ConverterDlgKeyboard, EnterOrSpaceAtStartAndEscAnywhereEndWithIdCancel) {
  struct Case {
    const char* what;
    int focus;  // 0: leave the focus where it starts
    Qt::Key key;
  };
  std::vector<Case> cases = {{"Enter at start", 0, Qt::Key_Return}, {"Space at start", 0, Qt::Key_Space}};
  for (const ControlCase& c : kControls) {
    // Labels and group boxes take no focus, so they are left out.
    if (c.kind != Kind::Label && c.kind != Kind::Group) cases.push_back({"Esc", c.id, Qt::Key_Escape});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " on " << c.focus);
    CConverterDlg dialog;
    const INT_PTR result = RunModal(dialog, [&] {
      EditOf(dialog, IDC_EDIT_FLOAT)->setText(QStringLiteral("2.5"));
      // A focus of 0 keeps the starting focus, which the opening test puts on IDCANCEL.
      if (c.focus != 0) dialog.GetControl(c.focus)->setFocus(Qt::OtherFocusReason);
      PressKey(dialog, c.key);
    });
    EXPECT_EQ(result, IDCANCEL);
    // "2.5" was typed, but the field keeps its initial text because cancelling does not run
    // UpdateData(TRUE).
    EXPECT_EQ(dialog.m_strFloat, "-314.15926") << "IDCANCEL copies nothing";
  }
}

// The read-only scientific edit and a radio button also end the dialog with IDOK when Enter is
// pressed.
TEST(ConverterDlgKeyboard, EnterInAnEditOrOnARadioEndsWithIdOkAfterCopyingTheControls) {
  for (const int focus : {IDC_EDIT_FLOAT, IDC_EDIT_DECIMALS, IDC_EDIT_SCIENTIFIC, IDC_RADIO_DOUBLE}) {
    SCOPED_TRACE(focus);
    CConverterDlg dialog;
    const INT_PTR result = RunModal(dialog, [&] {
      QLineEdit* edit = EditOf(dialog, IDC_EDIT_FLOAT);
      edit->setFocus(Qt::TabFocusReason);
      // Selecting everything first makes the typed "2.5" replace the initial text instead of being
      // added to it.
      edit->selectAll();
      QTest::keyClicks(edit, "2.5");
      dialog.GetControl(focus)->setFocus(Qt::OtherFocusReason);
      PressKey(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_strFloat, "2.5");
    // Nothing was converted: the outputs keep their first values.
    EXPECT_EQ(dialog.m_strSingleHex, "C39D1463");
    EXPECT_EQ(dialog.m_strDoubleHex, "C073A28C5436B8FA");
    EXPECT_EQ(dialog.m_strScientific, "-3.141593E+002");
  }
}

// Enter on a push button runs that button's command, and the dialog stays open.
TEST(ConverterDlgKeyboard, EnterOnACommandButtonClicksItWithoutEndingTheDialog) {
  // One button, what is typed before pressing it, and a member pointer to the field that the
  // command must fill.
  struct Case {
    int button;
    int typed_into;
    const char* typed;
    CString CConverterDlg::*field;  // the field the command writes
    const char* written;
  };
  const Case cases[] = {
      {IDC_BTN_TO_HEX, IDC_EDIT_FLOAT, "0.1", &CConverterDlg::m_strDoubleHex, "3FB999999999999A"},
      {IDC_BTN_BROWSE, IDC_EDIT_FILE_PATH, "typed.txt", &CConverterDlg::m_strFilePath, "/data/picked.txt"},
      {IDC_BTN_CODE_CONVERT, IDC_EDIT_MACHINE_CODE, "1A", &CConverterDlg::m_strSignedInt, "26"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    quorvel::test::FakeServices services;
    // Only the browse case opens a picker. Its answer becomes the file path.
    services.pick_answer = "/data/picked.txt";
    const quorvel::platform::ScopedServices installed(services);
    CConverterDlg dialog;
    std::string shown;
    const INT_PTR result = RunModal(dialog, [&] {
      EditOf(dialog, c.typed_into)->setText(QString::fromUtf8(c.typed));
      // Enter is pressed with the button itself focused, so its own command runs instead of the
      // dialog closing.
      dialog.GetControl(c.button)->setFocus(Qt::TabFocusReason);
      PressKey(dialog, Qt::Key_Return);
      // For the machine-code case, "1A" read as hex is 26, which the command writes into the
      // signed field.
      shown = (dialog.*c.field);
    });
    // kLeftOpen means the dialog was still open when the lambda finished, so Enter did not end it.
    EXPECT_EQ(result, kLeftOpen);
    EXPECT_EQ(shown, c.written);
  }
}

// Closing from the title bar ends the dialog the same way as the cancel button.
TEST(ConverterDlgKeyboard, CloseBoxEndsWithIdCancel) {
  CConverterDlg dialog;
  EXPECT_EQ(RunModal(dialog, [&] { dialog.GetSafeHwnd()->close(); }), IDCANCEL);
}

// --- Radio buttons -------------------------------------------------------------------------------------

TEST(ConverterDlgRadio, ClickSelectsOneClearsTheOtherAndCallsItsHandlerEveryTime) {
  // The precision is planted before each click. Double selected gives 1, single gives 0. A click
  // on the radio that is already selected must still run its handler.
  CConverterDlg dialog;
  struct Step {
    int clicked;
    int precisionBefore;  // planted, so that a handler that did not run shows
    int precision;
    bool single;
    bool dbl;
  };
  const Step steps[] = {
      {IDC_RADIO_DOUBLE, 7, 1, false, true}, {IDC_RADIO_DOUBLE, 7, 1, false, true},  // the selected one again
      {IDC_RADIO_SINGLE, 7, 0, true, false}, {IDC_RADIO_SINGLE, 7, 0, true, false},
      {IDC_RADIO_DOUBLE, 0, 1, false, true},
  };
  std::vector<Step> seen;
  RunModal(dialog, [&] {
    for (const Step& step : steps) {
      dialog.m_nPrecision = step.precisionBefore;
      QWidget* radio = dialog.GetControl(step.clicked);
      // The click lands 6 pixels in from the left edge at half height, so it hits the radio itself
      // and not just its label area.
      QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
      seen.push_back({step.clicked, step.precisionBefore, dialog.m_nPrecision,
                      ButtonOf(dialog, IDC_RADIO_SINGLE)->isChecked(),
                      ButtonOf(dialog, IDC_RADIO_DOUBLE)->isChecked()});
    }
  });
  ASSERT_EQ(seen.size(), std::size(steps));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].precision, steps[i].precision);
    EXPECT_EQ(seen[i].single, steps[i].single);
    EXPECT_EQ(seen[i].dbl, steps[i].dbl);
  }
}

// --- Painting ----------------------------------------------------------------------------------------------

TEST(MinimizedIconOrigin, CentresWithTruncationTowardZero) {
  // Each expected value fits (client − icon + 1) / 2 with C++ division truncating toward zero. For
  // a width of 33 that is (33 − 32 + 1) / 2 = 1; for a height of 35 it is 4 / 2 = 2.
  struct Case {
    int clientWidth, clientHeight, icon;
    CPoint expected;
  };
  const Case cases[] = {
      {36, 36, 32, {2, 2}},   {0, 0, 32, {-15, -15}},  // -31 / 2: toward zero, not -16
      {0, 0, 34, {-16, -16}},                          // -33 / 2
      {2, 0, 32, {-14, -15}},                          // -29 / 2
      {33, 35, 32, {1, 2}},   {32, 32, 32, {0, 0}},
  };
  for (const Case& c : cases) {
    // The client rectangle starts at the origin, and the icon is square, so one size serves for
    // both width and height.
    EXPECT_EQ(MinimizedIconOrigin({0, 0, c.clientWidth, c.clientHeight}, c.icon, c.icon), c.expected)
        << c.clientWidth << "x" << c.clientHeight << " icon " << c.icon;
  }
}

// The message is sent without running the dialog, so the answer comes from its message map, not
// from a window.
TEST(ConverterDlgMessages, DragIconQueryAnswersTheApplicationIcon) {
  CConverterDlg dialog;
  // The handle is compared as the LRESULT the message returns, which is the same shared icon
  // loaded by LoadIcon.
  EXPECT_EQ(dialog.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(AfxGetApp()->LoadIcon(IDR_MAINFRAME)));
  // A dialog without the entry answers nothing.
  CDialog plain(IDD_CONVERTER_DIALOG);
  // A plain CDialog built from the same template has no handler for this message and returns 0.
  EXPECT_EQ(plain.SendMessage(WM_QUERYDRAGICON), 0);
}

}  // namespace
