// What the UI tests share: a driver that runs a modal dialog under a script (with a watchdog, so that
// no test can hang on a window), key presses, and the fake services of every test.
#pragma once

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>

#include "tests/support/fake_services.h"
#include "toolkit/toolkit.h"

namespace quorvel::test {

// The program path the tests' application object takes its names from: a folder with a dot in it.
inline constexpr char kModulePath[] = "/opt/quorvel.d/Quorvel";

// DoModal's result when the script left the dialog open.
inline constexpr INT_PTR kLeftOpen = 4711;

// Runs `start` (DoModal, InitInstance ...) and, once the dialog's modal loop runs, `script`. A dialog
// that `dialog()` still finds open after the script is ended with kLeftOpen, so no test can hang on a
// window. The timers live in this call only: nothing fires into a later test.
template <class Start>
auto RunWithScript(Start start, const std::function<CDialog*()>& dialog, const std::function<void()>& script) {
  QTimer scriptTimer;
  QTimer closer;
  scriptTimer.setSingleShot(true);
  closer.setSingleShot(true);
  QObject::connect(&scriptTimer, &QTimer::timeout, [&] {
    script();
    closer.start(0);
  });
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (CDialog* open = dialog(); open != nullptr && open->GetSafeHwnd() != nullptr) {
      open->EndDialog(static_cast<int>(kLeftOpen));
    }
  });
  scriptTimer.start(0);
  return start();
}

inline INT_PTR RunModal(CDialog& dialog, const std::function<void()>& script) {
  return RunWithScript([&dialog] { return dialog.DoModal(); }, [&dialog] { return &dialog; }, script);
}

// The edit control with the ID `id` in the dialog.
inline QLineEdit* EditOf(const CWnd& dialog, int id) { return qobject_cast<QLineEdit*>(dialog.GetControl(id)); }

// The widget with the keyboard focus inside the dialog's window.
inline QWidget* FocusOf(const CWnd& dialog) { return dialog.GetSafeHwnd()->focusWidget(); }

// The control ID of the widget with the focus (0: none).
inline int FocusId(const CWnd& dialog) { return GetControlId(FocusOf(dialog)); }

// A key pressed and released where the focus is, as the keyboard delivers it.
inline void PressKey(const CWnd& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = FocusOf(dialog);
  QTest::keyClick(focus != nullptr ? focus : dialog.GetSafeHwnd(), key, modifiers);
}

}  // namespace quorvel::test

// Readable failures for the toolkit's geometry types.
inline void PrintTo(const BaseUnits& units, std::ostream* out) { *out << units.cx << " x " << units.cy; }
inline void PrintTo(const CPoint& point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }
inline void PrintTo(const CRect& rect, std::ostream* out) {
  *out << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom << ")";
}
