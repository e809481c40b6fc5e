// Windows as the toolkit's callers see them: CWnd wraps one Qt widget (its m_hWnd) and routes window
// messages through its message map. Also the button object, data exchange and the paint device context.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "toolkit/cmd_target.h"
#include "toolkit/cstring.h"
#include "toolkit/toolkit_types.h"

class QPainter;

using HWND = QWidget*;
using HDC = QPainter*;

class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  ~CWnd() override;

  // The window, or null when none is attached; it becomes null by itself when the window is destroyed.
  QPointer<QWidget> m_hWnd;
  // The help ID this window answers with when help is asked for (0: none).
  UINT m_nIDHelp = 0;

  HWND GetSafeHwnd() const { return m_hWnd.data(); }
  // The object a window is attached to, or null.
  static CWnd* FromHandle(const QWidget* window);
  void Attach(HWND window);

  // The child control with the ID, or null.
  HWND GetControl(int id) const;

  BOOL IsIconic() const;
  void GetClientRect(CRect* rect) const;
  // Sets the large or small icon of the window and returns the previous one.
  HICON SetIcon(HICON icon, BOOL big);

  // A box owned by this window; without a caption it shows the application title.
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

  // Delivers a window message: the message map's handler, or the default handling.
  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // Default painting: Qt has drawn the background and the controls draw themselves.
  void OnPaint();

 private:
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
};

// Gives a control the ID it is found by (dialog creation does this), and reads it back (0: none).
void SetControlId(QWidget* control, int id);
int GetControlId(const QWidget* control);

class CButton : public CWnd {
 public:
  void SetCheck(int check);
};

// Direction and dialog of one data exchange.
struct CDataExchange {
  BOOL m_bSaveAndValidate;  // TRUE: controls to fields; FALSE: fields to controls
  CWnd* m_pDlgWnd;
};

// Copies the edit control's whole text into the field, or the field into the edit control.
void DDX_Text(CDataExchange* exchange, int id, CString& value);
// Attaches the object to the control, the first time only.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

// A device context for painting a window; exists only while the window handles WM_PAINT.
class CPaintDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  HDC GetSafeHdc() const { return painter_.get(); }
  BOOL DrawIcon(int x, int y, HICON icon);

 private:
  std::unique_ptr<QPainter> painter_;
};

// SM_CXICON and SM_CYICON: the standard icon size.
int GetSystemMetrics(int index);
