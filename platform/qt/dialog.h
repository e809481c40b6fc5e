// The toolkit's dialog: built from a template resource, run modally, with the dialog manager's
// keyboard behaviour:
//   - Tab and Shift+Tab move through the WS_TABSTOP controls in template order, wrapping around;
//   - Enter on a push button clicks it; Enter anywhere else is the command IDOK;
//   - Esc, and closing the window (close box, Alt+F4), are the command IDCANCEL;
//   - F1 without Shift, Ctrl or Alt is the command ID_HELP to the main window; with them, nothing.
// Commands the dialog's message maps do not handle go on to the application object.
#pragma once

#include <vector>

#include "platform/qt/dialog_units.h"
#include "platform/qt/resources.h"
#include "platform/qt/wnd.h"

class QEventLoop;

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Creates the window from the template, runs it modally and returns how it ended: the value given
  // to EndDialog (IDOK, IDCANCEL ...), or -1 when the window could not be created.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  // TRUE: copies every bound control into its field; FALSE: every field into its control.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  BOOL OnCmdMsg(UINT nID, UINT nCode) override;
  const MessageMap* GetMessageMap() const override;

  // The base units of the dialog's font, which place its controls; zero while no window exists.
  BaseUnits GetDialogBaseUnits() const { return baseUnits_; }

 protected:
  // Fills the controls from the fields; TRUE lets the dialog put the focus on the first tab stop.
  virtual BOOL OnInitDialog();
  // IDOK: fields refreshed from the controls, then the dialog ends with IDOK.
  virtual void OnOK();
  // IDCANCEL: the dialog ends with IDCANCEL, copying nothing.
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* pDX);

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

  static const MessageMap messageMap;

 private:
  class Window;

  void CreateFromTemplate(const DialogTemplate& dialogTemplate);
  void DestroyWindow();
  // The dialog manager's handling of a key pressed in the dialog; true when it used the key.
  bool HandleDialogKey(int key, Qt::KeyboardModifiers modifiers);
  void MoveFocus(bool forward);

  struct Control {
    QWidget* widget;
    DWORD style;
  };
  std::vector<Control> controls_;  // template order
  BaseUnits baseUnits_;
  QEventLoop* modalLoop_ = nullptr;
  int modalResult_ = -1;
  bool ended_ = false;

  static const MessageMapEntry messageEntries[];
};
