// The window toolkit's stand-in on its own: names, dialog units, placement, the dialog manager's keys
// on a small dialog of its own, message boxes and pickers through the service seam.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/ui/ui_test_support.h"
#include "toolkit/dialog_font.h"
#include "toolkit/qt_services.h"
#include "toolkit/toolkit.h"

namespace {

using quorvel::test::EditOf;
using quorvel::test::FakeServices;
using quorvel::test::FocusId;
using quorvel::test::kLeftOpen;
using quorvel::test::PressKey;
using quorvel::test::RunModal;

// --- Names derived from the program's path -------------------------------------------------------

struct NamesCase {
  // The program path handed to DeriveAppNames, and the name expected from it; app_name is checked
  // against exeName as well, so each case expects the two names to match.
  const char* path;
  const char* exeName;
  const char* helpFilePath;
};

// The cases show the rule: the extension is the text after the last dot that follows the last
// slash, backslash or drive colon, and the help path puts ".HLP" in its place in the same folder.
// So "/opt/Quorvel.tar.gz" gives "Quorvel.tar" and "/opt/Quorvel.tar.HLP", while a path with no
// dot in its file name keeps the name whole.
TEST(DeriveAppNames, CutsTheExtensionInsideTheFileNameOnly) {
  const NamesCase cases[] = {
      {"/opt/quorvel/Quorvel", "Quorvel", "/opt/quorvel/Quorvel.HLP"},
      {"/opt/quorvel/Quorvel.EXE", "Quorvel", "/opt/quorvel/Quorvel.HLP"},
      {"C:\\Tools\\Conv.exe", "Conv", "C:\\Tools\\Conv.HLP"},
      // A dot in a folder's name is no extension.
      {"/home/ann/build.v2/Quorvel", "Quorvel", "/home/ann/build.v2/Quorvel.HLP"},
      {"/home/ann/build.v2/Conv.exe", "Conv", "/home/ann/build.v2/Conv.HLP"},
      {"C:\\My.Tools\\Quorvel", "Quorvel", "C:\\My.Tools\\Quorvel.HLP"},
      // Only the last extension goes.
      {"/opt/Quorvel.tar.gz", "Quorvel.tar", "/opt/Quorvel.tar.HLP"},
      {"Quorvel", "Quorvel", "Quorvel.HLP"},
      {"D:Quorvel.exe", "Quorvel", "D:Quorvel.HLP"},
      // Multi-byte file and folder names.
      {"/opt/数值.工具/转换器.exe", "转换器", "/opt/数值.工具/转换器.HLP"},
  };
  for (const NamesCase& c : cases) {
    // One test covers every path, so the trace names the case that failed.
    SCOPED_TRACE(c.path);
    const AppNames names = DeriveAppNames(c.path);
    EXPECT_EQ(names.exe_name, c.exeName);
    EXPECT_EQ(names.app_name, c.exeName);
    EXPECT_EQ(names.help_file_path, c.helpFilePath);
  }
}

// The application object already has its names when this test runs; the expected help path shows
// that the folder of that path is kept, dot and all.
TEST(CWinApp, TitleComesFromTheProgramPath) {
  CWinApp* app = AfxGetApp();
  ASSERT_NE(app, nullptr);
  EXPECT_STREQ(app->m_pszAppName, "Quorvel");
  EXPECT_STREQ(app->m_pszExeName, "Quorvel");
  EXPECT_STREQ(app->m_pszHelpFilePath, "/opt/quorvel.d/Quorvel.HLP");

  // This renames the global application object, which later tests also read, so the last step puts
  // back the names from kModulePath.
  app->SetNamesFromModulePath("/usr/local/bin/Conv.exe");
  EXPECT_STREQ(app->m_pszAppName, "Conv");
  app->SetNamesFromModulePath(quorvel::test::kModulePath);
}

// --- Dialog units and placement ------------------------------------------------------------------

TEST(MulDiv, RoundsHalfAwayFromZero) {
  // One MulDiv call, number * numerator / denominator, and the integer it must round to.
  struct Case {
    int number, numerator, denominator, expected;
  };
  // The operands are chosen so that the exact quotient ends in .5, .75 or .25, and 264 * 12 / 8 =
  // 396 is exact. 3 * 1 / -2 shows that a negative denominator flips the sign just as a negative
  // number does, giving -2 like the -3 case.
  const Case cases[] = {
      {343, 6, 4, 515},                   // 514.5
      {264, 12, 8, 396}, {29, 7, 4, 51},  // 50.75
      {39, 7, 4, 68},                     // 68.25
      {-3, 1, 2, -2},                     // -1.5
      {3, 1, -2, -2},    {-5, 1, 4, -1},  // -1.25
      {0, 7, 4, 0},
  };
  for (const Case& c : cases) {
    // The streamed operands name the case that failed.
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

// x and cx are scaled by units.cx / 4, and y and cy by units.cy / 8, each through MulDiv on its
// own; the rectangle is the position plus the size. In the first case 343 * 6 / 4 = 514.5 gives
// 515, 264 * 12 / 8 = 396, the width 50 * 6 / 4 = 75 gives a right of 590, and the height 22 * 12
// / 8 = 33 gives a bottom of 429.
TEST(MapDialogUnits, ConvertsPositionAndSizeEachOnItsOwn) {
  struct Case {
    int x, y, cx, cy;
    // The base units as width and height in pixels, read as units.cx and units.cy.
    BaseUnits units;
    CRect expected;
  };
  const Case cases[] = {
      // SimSun 9 point at 96 dpi: 6 x 12 pixels.
      {343, 264, 50, 22, {6, 12}, {515, 396, 590, 429}},
      {19, 13, 329, 18, {6, 12}, {29, 20, 523, 47}},
      {0, 0, 427, 305, {6, 12}, {0, 0, 641, 458}},
      // A taller face: 7 x 17.
      {29, 77, 39, 14, {7, 17}, {51, 164, 119, 194}},
      // Mapping the corners would give a width of 102 here; the size is converted on its own.
      {29, 77, 39, 14, {6, 12}, {44, 116, 103, 137}},
  };
  // In the last case 29 * 6 / 4 = 43.5 gives 44 and 39 * 6 / 4 = 58.5 gives 59, so right = 44 + 59
  // = 103.
  for (const Case& c : cases) {
    EXPECT_EQ(MapDialogUnits(c.x, c.y, c.cx, c.cy, c.units), c.expected)
        << c.x << "," << c.y << " " << c.cx << "x" << c.cy << " at " << c.units.cx << "x" << c.units.cy;
  }
}

// Expected widths worked out apart from the code under test: AR PL UMing draws every Latin letter half
// an em wide, so the average is half the pixel size, and an odd size shows the rounding (9 px: 4.5 ->
// 5, where truncation gives 4); DejaVu Sans is proportional, its letters summed one by one (at 12 px
// they average 7.41, its capitals alone 8.07). The height is ascent plus descent: at 9 px UMing's line
// spacing is 9, its character height 11.
TEST(MeasureBaseUnits, AveragesTheFiftyTwoLettersRoundedAndTakesTheCharacterHeight) {
  // Font family to ask for, pixel size, and the average width expected when it is known in
  // advance.
  struct Case {
    const char* family;
    int pixels;
    int average;  // 0: sum the letters' own advances
  };
  const Case cases[] = {
      {"AR PL UMing CN", 9, 5}, {"AR PL UMing CN", 12, 6}, {"AR PL UMing CN", 13, 7},
      {"DejaVu Sans", 9, 0},    {"DejaVu Sans", 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.family << " " << c.pixels << " px");
    QFont font(QString::fromUtf8(c.family));
    font.setPixelSize(c.pixels);
    // ASSERT_EQ returns from the whole test, not only this case, when the font system gives
    // another face, since the expected numbers hold for the named face alone.
    ASSERT_EQ(QFontInfo(font).family().toStdString(), c.family) << "scripts/deps.sh installs this face";
    int average = c.average;
    // A proportional face has its average recomputed here from fractional advances: the 26
    // capitals and 26 small letters are summed, divided by 52 and rounded half up, so 7.41 becomes
    // 7.
    if (average == 0) {
      const QFontMetricsF metrics(font);
      double sum = 0;
      for (char letter = 'A'; letter <= 'Z'; ++letter) {
        sum += metrics.horizontalAdvance(QChar(letter)) + metrics.horizontalAdvance(QChar(letter - 'A' + 'a'));
      }
      average = static_cast<int>(std::floor(sum / 52 + 0.5));
    }
    // Integer metrics for the height, since the expected height is whole pixels.
    const QFontMetrics metrics(font);
    EXPECT_EQ(MeasureBaseUnits(font), (BaseUnits{average, metrics.ascent() + metrics.descent()}));
  }
}

// Centring is within the area: (1024 - 641) / 2 = 191.5 gives 191, and (768 - 458) / 2 = 155. A
// 30-pixel panel on top gives 30 + (738 - 458) / 2 = 170. When the window is larger than the area,
// the centred position falls before the area's start and is moved to the area's left or top edge,
// so only the near edges are kept inside.
TEST(PlaceInWorkArea, CentresThenKeepsTheNearEdgesInside) {
  struct Case {
    const char* what;
    int width, height;
    CRect area;
    CPoint expected;
  };
  const Case cases[] = {
      {"fits", 641, 458, {0, 0, 1024, 768}, {191, 155}},
      {"panel on top", 641, 458, {0, 30, 1024, 768}, {191, 170}},
      {"panel on the left", 641, 458, {64, 0, 1024, 768}, {223, 155}},
      {"exactly the area", 1024, 738, {0, 30, 1024, 768}, {0, 30}},
      {"too wide: left edge at the area's", 1200, 458, {0, 0, 1024, 768}, {0, 155}},
      {"too tall: top edge at the area's", 641, 900, {0, 30, 1024, 768}, {191, 30}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceInWorkArea(c.width, c.height, c.area), c.expected) << c.what;
  }
}

// --- The dialog manager, on a small dialog ---------------------------------------------------------

constexpr UINT kTestDialog = 9001;
// Control ids used only in the test template; the tests find controls by them through GetControl
// and FocusId.
constexpr int kEdit = 100;
constexpr int kButton = 101;
constexpr int kRadioA = 102;
constexpr int kRadioB = 103;
constexpr int kSecondEdit = 104;

// The expected Tab sequences follow this order with the two radio buttons left out. The radio
// buttons sit between the push button and the second edit, so the focus tests can show Tab
// stepping over them.
constexpr DialogControl kTestControls[] = {
    EditText(kEdit, 5, 5, 60, 12, ES_AUTOHSCROLL),        PushButton("Count", kButton, 70, 5, 40, 14),
    AutoRadioButton("A", kRadioA, 5, 25, 30, 10),         AutoRadioButton("B", kRadioB, 40, 25, 30, 10),
    EditText(kSecondEdit, 5, 40, 60, 12, ES_AUTOHSCROLL), PushButton("Cancel", IDCANCEL, 70, 40, 40, 14),
};
// Its id is the one CountingDlg passes to CDialog, so DoModal finds this template while
// CDialogTest has kTestResources installed.
constexpr DialogTemplate kTestTemplate{
    kTestDialog, "Test", DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 120, 60, 9, "宋体", kTestControls};
constexpr const DialogTemplate* kTestDialogs[] = {&kTestTemplate};
// Holds only this dialog template; the empty braces leave the module's other member empty.
const ResourceModule kTestResources{kTestDialogs, {}};

// The small dialog's template is found while a test of this suite runs, the program's resources again
// afterwards.
class CDialogTest : public testing::Test {
 protected:
  // AfxSetResourceHandle returns the module it replaces; it is kept so that TearDown can put the
  // program's resources back for the suites that follow.
  void SetUp() override { program_resources_ = AfxSetResourceHandle(&kTestResources); }
  void TearDown() override { AfxSetResourceHandle(program_resources_); }

 private:
  const ResourceModule* program_resources_ = nullptr;
};

// Exchanges m_strText with the first edit and counts clicks on Count through its own message map,
// which is chained to CDialog's map.
class CountingDlg : public CDialog {
 public:
  CountingDlg() : CDialog(kTestDialog) {}
  // Tests read this after DoModal: it stays "initial" when the dialog ends without copying its
  // controls, and becomes "typed" when it ends with IDOK.
  CString m_strText{"initial"};
  int m_nClicks = 0;

  const MessageMap* GetMessageMap() const override { return &messageMap; }

 protected:
  // UpdateData calls this: with TRUE the edit's text goes into m_strText, with FALSE the other
  // way.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, kEdit, m_strText); }
  void OnCount() { ++m_nClicks; }

 private:
  static const MessageMapEntry messageEntries[];
  static const MessageMap messageMap;
};
// Ties a click on kButton, by mouse, Enter or Space, to OnCount.
const MessageMapEntry CountingDlg::messageEntries[] = {OnBnClicked(kButton, &CountingDlg::OnCount)};
const MessageMap CountingDlg::messageMap{&CDialog::messageMap, messageEntries};

// No template has id 4242 in kTestResources, so DoModal gives -1 and no window is made.
TEST_F(CDialogTest, DoModalWithoutTemplateFailsWithMinusOne) {
  CDialog dialog(4242);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

// The focus starts on the first edit and moves in template order, and the order wraps round: the
// fourth Tab comes back to the edit, and the first Shift+Tab from it goes to Cancel.
TEST_F(CDialogTest, InitialFocusIsTheFirstTabStopAndTabSkipsRadioButtons) {
  CountingDlg dialog;
  std::vector<int> forward;
  std::vector<int> backward;
  // Focus ids are recorded inside the steps because the window is gone once DoModal returns.
  RunModal(dialog, [&] {
    forward.push_back(FocusId(dialog));
    for (int i = 0; i < 4; ++i) {
      PressKey(dialog, Qt::Key_Tab);
      forward.push_back(FocusId(dialog));
    }
    for (int i = 0; i < 4; ++i) {
      // Shift+Tab arrives as Key_Backtab with Shift held, so both are sent.
      PressKey(dialog, Qt::Key_Backtab, Qt::ShiftModifier);
      backward.push_back(FocusId(dialog));
    }
  });
  EXPECT_EQ(forward, (std::vector<int>{kEdit, kButton, kSecondEdit, IDCANCEL, kEdit}));
  EXPECT_EQ(backward, (std::vector<int>{IDCANCEL, kSecondEdit, kButton, kEdit}));
}

// A radio button can take the focus by mouse even though Tab skips it. From B, Tab goes to the
// next tab stop after it in template order, and from A, Shift+Tab goes back to the stop before it.
TEST_F(CDialogTest, TabFromAControlOutsideTheTabOrderGoesToTheNextTabStop) {
  CountingDlg dialog;
  int afterTab = 0;
  int afterBacktab = 0;
  RunModal(dialog, [&] {
    dialog.GetControl(kRadioB)->setFocus(Qt::MouseFocusReason);
    PressKey(dialog, Qt::Key_Tab);
    afterTab = FocusId(dialog);
    dialog.GetControl(kRadioA)->setFocus(Qt::MouseFocusReason);
    PressKey(dialog, Qt::Key_Backtab, Qt::ShiftModifier);
    afterBacktab = FocusId(dialog);
  });
  EXPECT_EQ(afterTab, kSecondEdit);
  EXPECT_EQ(afterBacktab, kButton);
}

// How the dialog ends from a key, by where the focus is.
TEST_F(CDialogTest, EnterClicksAFocusedPushButtonAndIsIdOkElsewhereEscIsIdCancel) {
  // One key pressed with the focus on one control, and how the dialog must end.
  struct Case {
    const char* what;
    int focus;
    Qt::Key key;
    // kLeftOpen: the key did not end the dialog.
    INT_PTR result;
    int clicks;
    const char* field;  // m_strText afterwards: "typed" when the controls were copied
  };
  // Enter ends the dialog with IDOK and copies the controls into the members, unless the focus is
  // on a push button: then Count is clicked and the dialog stays open, while Cancel gives
  // IDCANCEL. Here Esc gives IDCANCEL with no copy wherever the focus is.
  const Case cases[] = {
      {"Enter in an edit", kEdit, Qt::Key_Return, IDOK, 0, "typed"},
      {"keypad Enter in an edit", kEdit, Qt::Key_Enter, IDOK, 0, "typed"},
      {"Enter in another edit", kSecondEdit, Qt::Key_Return, IDOK, 0, "typed"},
      {"Enter on a radio button", kRadioA, Qt::Key_Return, IDOK, 0, "typed"},
      {"Enter on a push button", kButton, Qt::Key_Return, kLeftOpen, 1, "initial"},
      {"Space on a push button", kButton, Qt::Key_Space, kLeftOpen, 1, "initial"},
      {"Enter on the cancel button", IDCANCEL, Qt::Key_Return, IDCANCEL, 0, "initial"},
      {"Esc in an edit", kEdit, Qt::Key_Escape, IDCANCEL, 0, "initial"},
      {"Esc on a push button", kButton, Qt::Key_Escape, IDCANCEL, 0, "initial"},
      {"Esc on a radio button", kRadioB, Qt::Key_Escape, IDCANCEL, 0, "initial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh dialog for each case, so the clicks start at zero and the text at "initial".
    CountingDlg dialog;
    const INT_PTR result = RunModal(dialog, [&] {
      // Typing first lets m_strText show whether the dialog copied its controls on the way out.
      EditOf(dialog, kEdit)->setText(QStringLiteral("typed"));
      dialog.GetControl(c.focus)->setFocus(Qt::OtherFocusReason);
      PressKey(dialog, c.key);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dialog.m_nClicks, c.clicks);
    EXPECT_EQ(dialog.m_strText, c.field);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr) << "the window is destroyed when DoModal returns";
  }
}

// A click on the dialog or Alt+Tab while a box is open: the dialog is activated first, as the window
// manager does it, and the box takes the activation back, so that Enter reaches the box.
TEST_F(CDialogTest, ActivatingTheDialogWhileABoxIsOpenGivesTheActivationBackToTheBox) {
  // Counts the activations that reach the dialog's window.
  struct ActivationCounter : QObject {
    // Activations seen since the filter was installed.
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::WindowActivate) ++count;
      // Returning false lets the event go on to the dialog; the filter only counts.
      return false;
    }
  } dialog_activations;
  CountingDlg dialog;
  QWidget* box_window = nullptr;
  bool box_was_active = false;
  bool box_is_active_again = false;
  RunModal(dialog, [&] {
    // The box is built owned by the dialog and shown with show() rather than run modally, so that
    // the steps keep control.
    const std::unique_ptr<QMessageBox> box = PrepareMessageBox({dialog.GetSafeHwnd(), "text", "Test", MB_OK});
    box_window = box.get();
    box->show();
    box_was_active = QTest::qWaitForWindowActive(box.get());
    // Installed only once the box is active, so that activations from opening the dialog are not
    // counted.
    dialog.GetSafeHwnd()->installEventFilter(&dialog_activations);
    dialog.GetSafeHwnd()->activateWindow();
    // Gives the dialog's activation and the box's taking it back time to happen before the box is
    // polled, for up to a second.
    QTest::qWait(100);
    box_is_active_again = QTest::qWaitFor([&] { return QApplication::activeWindow() == box_window; }, 1000);
    // Removed inside the steps, while the dialog's window still exists.
    dialog.GetSafeHwnd()->removeEventFilter(&dialog_activations);
  });
  EXPECT_TRUE(box_was_active);
  EXPECT_GE(dialog_activations.count, 1) << "the dialog was activated, as a click on it does";
  EXPECT_TRUE(box_is_active_again);
}

// Closing the window, as the title bar's close button does, ends the dialog with IDCANCEL and
// copies nothing, so the typed text never reaches m_strText.
TEST_F(CDialogTest, ClosingTheWindowIsIdCancel) {
  CountingDlg dialog;
  const INT_PTR result = RunModal(dialog, [&] {
    EditOf(dialog, kEdit)->setText(QStringLiteral("typed"));
    dialog.GetSafeHwnd()->close();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(dialog.m_strText, "initial");
}

// A 40000-byte run followed by mixed text must come back byte for byte; text().toStdString()
// yields UTF-8, like the source string.
TEST_F(CDialogTest, UpdateDataCopiesBothWaysAndKeepsEveryByte) {
  CountingDlg dialog;
  // Long, multi-byte, with blanks and punctuation: an edit takes anything.
  std::string unusual(40000, 'x');
  unusual += " 宋体 -0x1A;\\/ \"quoted\" ";
  CString fromControl;
  CString backInControl;
  RunModal(dialog, [&] {
    EditOf(dialog, kEdit)->setText(QString::fromUtf8(unusual.c_str()));
    dialog.UpdateData(TRUE);
    fromControl = dialog.m_strText;
    dialog.m_strText = "written back";
    dialog.UpdateData(FALSE);
    backInControl = EditOf(dialog, kEdit)->text().toStdString();
  });
  EXPECT_EQ(fromControl, unusual);
  EXPECT_EQ(backInControl, "written back");
}

// m_btnA has no window before DoModal, gets one during the exchange made while the dialog opens,
// keeps the same one on the second exchange rather than being attached again, and has none once
// the window is destroyed.
TEST_F(CDialogTest, ButtonObjectIsAttachedAtTheFirstExchangeAndLetGoWithTheWindow) {
  // A dialog of the test template that attaches a button object to the radio button A.
  class AttachingDlg : public CDialog {
   public:
    AttachingDlg() : CDialog(kTestDialog) {}
    CButton m_btnA;
    int exchanges = 0;

   protected:
    void DoDataExchange(CDataExchange* pDX) override {
      ++exchanges;
      DDX_Control(pDX, kRadioA, m_btnA);
    }
  };
  AttachingDlg dialog;
  EXPECT_EQ(dialog.m_btnA.GetSafeHwnd(), nullptr);
  QWidget* attached = nullptr;
  QWidget* afterSecondExchange = nullptr;
  int check = -1;
  RunModal(dialog, [&] {
    attached = dialog.m_btnA.GetSafeHwnd();
    // SetCheck through the button object must reach the real radio button, which is read back
    // directly.
    dialog.m_btnA.SetCheck(BST_CHECKED);
    check = qobject_cast<QRadioButton*>(dialog.GetControl(kRadioA))->isChecked() ? 1 : 0;
    dialog.UpdateData(TRUE);
    afterSecondExchange = dialog.m_btnA.GetSafeHwnd();
  });
  EXPECT_NE(attached, nullptr);
  EXPECT_EQ(afterSecondExchange, attached);
  EXPECT_EQ(check, 1);
  EXPECT_EQ(dialog.m_btnA.GetSafeHwnd(), nullptr);
}

// --- Message boxes and pickers through the service seam ---------------------------------------------

TEST(MessageBoxes, WindowBoxCaptionDefaultsToTheTitleAndToolkitBoxesAddAWarningIcon) {
  // FakeServices records each box and picker request; ScopedServices installs it for the scope of
  // this test.
  FakeServices services;
  const quorvel::platform::ScopedServices installed(services);
  CWnd window;
  // With no caption given, the box takes the program's title; the fake answers IDOK.
  EXPECT_EQ(window.MessageBox("\r\n错误的格式输入!!!"), IDOK);
  window.MessageBox("text", "Own caption");
  EXPECT_EQ(AfxMessageBox("問"), IDOK);
  ASSERT_EQ(services.boxes.size(), 3u);
  // The boxes are recorded in call order: the window's box without a caption, the one with its own
  // caption, then AfxMessageBox.
  EXPECT_EQ(services.boxes[0].caption, "Quorvel");
  EXPECT_EQ(services.boxes[0].text, "\r\n错误的格式输入!!!");
  EXPECT_EQ(services.boxes[0].type, MB_OK) << "a window's box adds no icon";
  EXPECT_EQ(services.boxes[1].caption, "Own caption");
  EXPECT_EQ(services.boxes[2].caption, "Quorvel");
  EXPECT_EQ(services.boxes[2].type, MB_OK | MB_ICONEXCLAMATION);
}

// CFileDialog hands its settings to the picker unchanged and takes its answer: a path gives IDOK
// and that path, no answer gives IDCANCEL and an empty path.
TEST(CFileDialog, AsksThePickerWithItsSettingsAndReportsThePath) {
  FakeServices services;
  const quorvel::platform::ScopedServices installed(services);
  const char* filter = "txt Files (*.txt)|*.txt|All Files (*.*)|*.*||";

  CFileDialog save(FALSE, "txt", "/opt/quorvel.d/*.txt", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, filter);
  save.SetInputFile("/tmp/in.txt");
  services.pick_answer = "/tmp/out.txt";
  EXPECT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), "/tmp/out.txt");
  ASSERT_EQ(services.pickers.size(), 1u);
  EXPECT_FALSE(services.pickers[0].open);
  EXPECT_EQ(services.pickers[0].default_extension, "txt");
  EXPECT_EQ(services.pickers[0].initial_file_name, "/opt/quorvel.d/*.txt");
  // 0x1800 is the two flags OR-ed together, so the flags reach the picker as given.
  EXPECT_EQ(services.pickers[0].flags, 0x1800u);
  EXPECT_EQ(services.pickers[0].filter, filter);
  EXPECT_EQ(services.pickers[0].input_file, "/tmp/in.txt");

  CFileDialog open(TRUE, "txt", "/opt/quorvel.d/*.txt", OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, filter);
  // No answer stands for a cancelled picker.
  services.pick_answer.reset();
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  EXPECT_TRUE(open.GetPathName().empty());
  EXPECT_TRUE(services.pickers[1].open);
}

// The filter text is description and pattern pairs split by '|' and ended by "||". A description
// that already shows its patterns is kept as written; "Data" gets its patterns added in
// parentheses, with ';' turned into a space.
TEST(QtServices, FilterTextBecomesQtNameFilters) {
  EXPECT_EQ(NameFiltersFromFilterText("txt Files (*.txt)|*.txt|All Files (*.*)|*.*||"),
            (QStringList{"txt Files (*.txt)", "All Files (*.*)"}));
  EXPECT_EQ(NameFiltersFromFilterText("Data|*.dat;*.bin||"), (QStringList{"Data (*.dat *.bin)"}));
  EXPECT_TRUE(NameFiltersFromFilterText("").isEmpty());
}

// The real services' windows, built as they would be shown but never run modally.
TEST(QtServices, BoxWithoutOwnerIsModalToTheWholeApplicationAndOneWithAnOwnerToItsWindow) {
  // An owner window, never shown, for the WindowModal case.
  QWidget window;
  struct Case {
    QWidget* owner;
    Qt::WindowModality modality;
  };
  for (const Case& c : {Case{nullptr, Qt::ApplicationModal}, Case{&window, Qt::WindowModal}}) {
    const std::unique_ptr<QMessageBox> box =
        PrepareMessageBox({c.owner, "\r\n错误的格式或转换的输出格式!!!", "错误", MB_OK});
    EXPECT_EQ(box->windowModality(), c.modality);
    EXPECT_EQ(box->parentWidget(), c.owner);
    EXPECT_EQ(box->windowTitle().toStdString(), "错误");
    // "\r\n" reaches the box as "\n".
    EXPECT_EQ(box->text().toStdString(), "\n错误的格式或转换的输出格式!!!");
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons()[0]->text().toStdString(), "确定");
    // The single button is also the escape button, so Esc closes the box.
    EXPECT_EQ(box->escapeButton(), box->buttons()[0]);
  }
}

// The title bar shows the caption beside the window's icon and its minimise, maximise and close
// buttons, each about as wide as the bar is high. A box sized to its text alone (the refusal's is
// 142 pixels) cuts "Quorvel" to "Q... el".
TEST(QtServices, BoxIsWideEnoughForItsWholeCaptionAndCentredOnItsOwner) {
  QWidget owner;
  owner.setGeometry(150, 100, 641, 458);
  owner.show();
  // Bold, as the title font is measured here; 4 * bar leaves room for the icon and the three
  // buttons, each about as wide as the bar is high.
  QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  title_font.setBold(true);
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const struct {
    const char* caption;
    const char* text;
  } cases[] = {
      {"Quorvel", "\r\n错误的格式输入!!!"},
      {"错误", "\r\n输入文件和输出文件是同一个文件!!!"},
      {"Quorvel, a caption far longer than the text of its box", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const std::unique_ptr<QMessageBox> box = PrepareMessageBox({&owner, c.text, c.caption, MB_OK});
    // Taken before show(), while the box is still sized to its text alone.
    const QSize text_only = box->sizeHint();
    box->show();
    const QString caption = QString::fromUtf8(c.caption);
    EXPECT_GE(box->width(), QFontMetrics(title_font).horizontalAdvance(caption) + 4 * bar);
    EXPECT_GE(box->width(), text_only.width()) << "never narrower than its text needs";
    // A difference of one pixel is allowed, since halving an odd size cannot centre exactly.
    EXPECT_LE(std::abs(box->geometry().center().x() - owner.geometry().center().x()), 1);
    EXPECT_LE(std::abs(box->geometry().center().y() - owner.geometry().center().y()), 1);
  }
}

TEST(QtServices, PickersAreQtsOwnSavePickerTakesANewNameOpenPickerOnlyExistingFiles) {
  QWidget owner;
  // Built only, never run; first the save picker, then the open picker.
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "save");
    const std::unique_ptr<QFileDialog> picker =
        PrepareFilePicker({&owner, open, "txt", "/tmp/*.txt", "txt Files (*.txt)|*.txt|All Files (*.*)|*.*||",
                           OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, ""});
    EXPECT_EQ(picker->acceptMode(), open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    EXPECT_EQ(picker->fileMode(), open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt's own dialog rather than the platform's, so that its children, such as the name field,
    // can be found.
    EXPECT_TRUE(picker->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(picker->defaultSuffix().toStdString(), "txt");
    EXPECT_EQ(picker->nameFilters(), (QStringList{"txt Files (*.txt)", "All Files (*.*)"}));
    EXPECT_EQ(picker->directory().absolutePath().toStdString(), "/tmp");
    EXPECT_EQ(picker->parentWidget(), &owner);
  }
}

// The save picker's question whether to replace a file: never for the input file, however it is
// named, since the batch run refuses that with its own message; for any other existing file, yes.
TEST(QtServices, SavePickerAsksBeforeReplacingAnyFileButTheInput) {
  QTemporaryDir folder;
  const QString input = folder.filePath("in.txt");
  const QString other = folder.filePath("other.txt");
  for (const QString& path : {input, other}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("1.5\n"), 4);
  }
  // A link to the input, so that the input can be chosen under another name.
  ASSERT_TRUE(QFile::link(input, folder.filePath("link.txt")));
  struct Case {
    const char* what;
    QString chosen;
    QMessageBox::StandardButton answer;  // NoButton: no question expected
    bool accepted;
  };
  const Case cases[] = {
      {"the input", input, QMessageBox::NoButton, true},
      {"the input through a link", folder.filePath("link.txt"), QMessageBox::NoButton, true},
      {"the input spelt with a dot", folder.path() + "/./in.txt", QMessageBox::NoButton, true},
      {"another file, replaced", other, QMessageBox::Yes, true},
      {"another file, kept", other, QMessageBox::No, false},
      {"a new name", folder.filePath("new.txt"), QMessageBox::NoButton, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<QFileDialog> picker =
        PrepareFilePicker({nullptr, false, "txt", folder.filePath("*.txt").toStdString(), "txt Files (*.txt)|*.txt||",
                           OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, input.toStdString()});
    // Answers the question, if one comes, from inside its modal loop.
    bool asked = false;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      // The timer fires inside the modal loop that the question runs; when no question comes, it
      // never finds a box.
      if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = true;
        // When no question was expected but one comes, No is clicked so that the loop ends, and
        // the check on asked fails.
        question->button(c.answer != QMessageBox::NoButton ? c.answer : QMessageBox::No)->click();
      }
    });
    answerer.start(10);
    // accept() runs the check for an existing file, and with it any question, before the picker
    // closes.
    picker->selectFile(c.chosen);
    static_cast<QDialog*>(picker.get())->accept();
    answerer.stop();
    EXPECT_EQ(asked, c.answer != QMessageBox::NoButton);
    // The picker is accepted when no question comes or Yes is clicked, and left open after No.
    EXPECT_EQ(picker->result() == QDialog::Accepted, c.accepted);
  }
}

}  // namespace
