// The toolkit's dialog: built from a template resource, run modally, with the dialog manager's
// keyboard behaviour:
//   - Tab and Shift+Tab move through the WS_TABSTOP controls in template order, wrapping around;
//   - Enter on a push button clicks it; Enter anywhere else is the command IDOK;
//   - Esc, and closing the window (close box, Alt+F4), are the command IDCANCEL;
//   - F1 without Shift, Ctrl or Alt is the command ID_HELP to the main window; with them, nothing.
// Commands the dialog's message maps do not handle go on to the application object. While a modal box
// or picker is open, activating the dialog hands the activation back to that window.
#pragma once

#include <vector>

#include "toolkit/dialog_units.h"
#include "toolkit/resources.h"
#include "toolkit/wnd.h"

class QEventLoop;

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT template_id, CWnd* parent = nullptr);
  ~CDialog() override;

  // Creates the window from the template, runs it modally and returns how it ended: the value given
  // to EndDialog (IDOK, IDCANCEL ...), or -1 when the window could not be created.
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  // TRUE: copies every bound control into its field; FALSE: every field into its control.
  BOOL UpdateData(BOOL save_and_validate = TRUE);

  BOOL OnCmdMsg(UINT id, UINT code) override;
  const MessageMap* GetMessageMap() const override;

  // The base units of the dialog's font, which place its controls; zero while no window exists.
  BaseUnits GetDialogBaseUnits() const { return base_units_; }

 protected:
  // Fills the controls from the fields; TRUE lets the dialog put the focus on the first tab stop.
  virtual BOOL OnInitDialog();
  // IDOK: fields refreshed from the controls, then the dialog ends with IDOK.
  virtual void OnOK();
  // IDCANCEL: the dialog ends with IDCANCEL, copying nothing.
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* exchange);

  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

  static const MessageMap messageMap;

 private:
  class Window;

  // The window of the template: flags, font and size, then the controls, then the placement.
  void CreateFromTemplate(const DialogTemplate& dialog_template);
  void CreateControls(std::span<const DialogControl> controls);
  void DestroyWindow();
  // The dialog manager's handling of a key pressed in the dialog; true when it used the key.
  bool HandleDialogKey(int key, Qt::KeyboardModifiers modifiers);
  void MoveFocus(bool forward);

  struct Control {
    QWidget* widget;
    DWORD style;
  };
  std::vector<Control> controls_;  // template order
  BaseUnits base_units_;
  QEventLoop* modal_loop_ = nullptr;
  int modal_result_ = -1;
  bool ended_ = false;

  static const MessageMapEntry messageEntries[];
};
