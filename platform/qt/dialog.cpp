/*
 * Builds a dialog's Qt window from a registered template, runs it in a nested event loop, and
 * turns keys, closing and clicks into commands. DoModal finds the template, and CreateFromTemplate
 * makes the Window and one widget per template control, recorded in controls_ in template order.
 * OnInitDialog then fills the controls, and a QEventLoop runs until EndDialog stores modalResult_
 * and exits it. Window hands key presses (also through its filter on every control), close
 * requests and painting back to the dialog. Commands try the dialog's message maps first and then
 * the application object, and DestroyWindow removes the window once the loop ends.
 */
#include "platform/qt/dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <limits>

#include "platform/qt/dialog_font.h"
#include "platform/qt/win_app.h"

// The dialog's top-level widget: hands keys, closing and painting to its CDialog.
class CDialog::Window : public QWidget {
 public:
  explicit Window(CDialog& dialog, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), dialog_(dialog) {}

  // Installed on the window and on every control, so that the dialog sees keys before the control
  // with the focus does, as the dialog manager did.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only key presses are intercepted; any key the dialog does not use, and every other event,
    // continues to the watched control as usual.
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (dialog_.HandleDialogKey(key->key(), key->modifiers())) return true;
    }
    return QWidget::eventFilter(watched, event);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Keys pressed while the window itself, and no control, has the focus.
    if (!dialog_.HandleDialogKey(event->key(), event->modifiers())) QWidget::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // The window stays until the dialog ends; closing it only asks for IDCANCEL.
    event->ignore();
    // Going through OnCmdMsg lets the dialog's IDCANCEL mapping (OnCancel or a derived handler)
    // decide whether the dialog ends.
    dialog_.OnCmdMsg(IDCANCEL, BN_CLICKED);
  }
  void paintEvent(QPaintEvent*) override { dialog_.SendMessage(WM_PAINT); }

 private:
  CDialog& dialog_;
};

// IDOK and IDCANCEL reach the virtual OnOK and OnCancel, so derived dialogs change those by
// overriding them.
const MessageMapEntry CDialog::messageEntries[] = {
    OnCommand(IDOK, &CDialog::OnOK),
    OnCommand(IDCANCEL, &CDialog::OnCancel),
};
constinit const MessageMap CDialog::messageMap{&CCmdTarget::messageMap, messageEntries};

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {
  // The help id defaults to the template id; CWinApp::OnHelp adds HID_BASE_RESOURCE to it to make
  // the help context.
  m_nIDHelp = nIDTemplate;
}

CDialog::~CDialog() { DestroyWindow(); }

const MessageMap* CDialog::GetMessageMap() const { return &messageMap; }

BOOL CDialog::OnCmdMsg(UINT nID, UINT nCode) {
  // Only commands no message map of the window handles reach the application object, which is how
  // ID_HELP gets to CWinApp.
  if (CWnd::OnCmdMsg(nID, nCode)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(nID, nCode);
}

INT_PTR CDialog::DoModal() {
  const DialogTemplate* dialogTemplate = FindDialogTemplate(m_nIDTemplate);
  // Returns -1 when the template is not registered, no QApplication exists, or this dialog already
  // has a live window.
  if (dialogTemplate == nullptr || QApplication::instance() == nullptr || m_hWnd) return -1;

  // Reset on every run so that a second DoModal on the same object does not see the previous
  // result.
  modalResult_ = -1;
  ended_ = false;
  CreateFromTemplate(*dialogTemplate);
  // OnInitDialog may already call EndDialog; ended_ then keeps the window from being shown and the
  // loop from being entered, and DoModal returns that result.
  if (OnInitDialog()) MoveFocus(true);
  if (!ended_) {
    m_hWnd->show();
    m_hWnd->activateWindow();
    QEventLoop loop;
    modalLoop_ = &loop;
    // Returns only when EndDialog calls exit on this loop.
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
  }
  // The window goes only after the loop, so OnOK's UpdateData can still read the controls.
  DestroyWindow();
  return modalResult_;
}

void CDialog::EndDialog(int nResult) {
  // Called before the loop exists (from OnInitDialog), only the result and ended_ are set; DoModal
  // then skips the loop.
  modalResult_ = nResult;
  ended_ = true;
  if (m_hWnd) m_hWnd->hide();
  if (modalLoop_ != nullptr) modalLoop_->exit();
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  // Returns TRUE whatever DoDataExchange does.
  CDataExchange exchange{bSaveAndValidate, this};
  DoDataExchange(&exchange);
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::CreateFromTemplate(const DialogTemplate& dialogTemplate) {
  QWidget* parent = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
  const DWORD style = dialogTemplate.style;
  // A window with its own taskbar entry is a normal top-level window; an owned one is a dialog.
  Qt::WindowFlags flags = (dialogTemplate.exStyle & WS_EX_APPWINDOW) != 0 || parent == nullptr ? Qt::Window : Qt::Dialog;
  // CustomizeWindowHint removes Qt's default title-bar buttons, so only the hints the style bits
  // add below appear.
  flags |= Qt::CustomizeWindowHint;
  if ((style & WS_CAPTION) != 0) flags |= Qt::WindowTitleHint;
  if ((style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
  if ((style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;

  auto* window = new Window(*this, parent, flags);
  window->setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
  window->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  const QFont font = (style & DS_SETFONT) != 0 ? DialogFont(dialogTemplate.faceName, dialogTemplate.pointSize)
                                               : QApplication::font();
  window->setFont(font);
  // Measured before any dialog units are mapped; the window size and every control rectangle
  // depend on it.
  baseUnits_ = MeasureBaseUnits(font);
  const CRect client = MapDialogUnits(0, 0, dialogTemplate.cx, dialogTemplate.cy, baseUnits_);
  // Only a WS_THICKFRAME dialog can be resized by the user; any other is fixed at the template
  // size.
  if ((style & WS_THICKFRAME) != 0) {
    window->resize(client.Width(), client.Height());
  } else {
    window->setFixedSize(client.Width(), client.Height());
  }
  Attach(window);

  controls_.clear();
  QWidget* previousTabStop = nullptr;
  for (const DialogControl& control : dialogTemplate.controls) {
    const QString text = QString::fromUtf8(control.text);
    const bool tabStop = (control.style & WS_TABSTOP) != 0;
    QWidget* widget = nullptr;
    switch (control.kind) {
      case ControlKind::PushButton: {
        auto* button = new QPushButton(text, window);
        // Without auto-default Qt would press a button on Enter by itself; Enter goes through
        // HandleDialogKey instead.
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, window,
                         [this, id = control.id] { OnCmdMsg(static_cast<UINT>(id), BN_CLICKED); });
        widget = button;
        break;
      }
      case ControlKind::RadioButton: {
        // Radio buttons that share a parent exclude each other, as one group of automatic radio
        // buttons does; clicking the selected one still reports the click.
        auto* radio = new QRadioButton(text, window);
        QObject::connect(radio, &QRadioButton::clicked, window,
                         [this, id = control.id] { OnCmdMsg(static_cast<UINT>(id), BN_CLICKED); });
        widget = radio;
        break;
      }
      case ControlKind::Label: {
        auto* label = new QLabel(text, window);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        widget = label;
        break;
      }
      case ControlKind::Edit: {
        auto* edit = new QLineEdit(window);
        // An edit takes text of any length and any characters; the handlers judge it.
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setFrame((control.style & WS_BORDER) != 0);
        if ((control.style & ES_READONLY) != 0) {
          // Selectable and copyable, not editable, on the window's own background.
          edit->setReadOnly(true);
          QPalette palette = edit->palette();
          // The Base role, which paints the text area, takes the Window colour.
          palette.setColor(QPalette::Base, palette.color(QPalette::Window));
          edit->setPalette(palette);
        }
        if ((control.exStyle & WS_EX_STATICEDGE) != 0) {
          // Dark top and left edges with light bottom and right edges give the sunken static edge.
          edit->setStyleSheet(QStringLiteral(
              "QLineEdit { border: 1px solid; border-color: palette(dark) palette(light) palette(light) "
              "palette(dark); padding: 1px; }"));
        }
        widget = edit;
        break;
      }
      case ControlKind::GroupBox: {
        auto* group = new QGroupBox(text, window);
        // Only a frame with its title on the top line: it paints no background over the controls
        // created before it and lets their clicks through.
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        group->setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
            "QGroupBox::title { subcontrol-origin: margin; left: 0.5em; padding: 0 2px; }"));
        widget = group;
        break;
      }
    }
    SetControlId(widget, control.id);
    const CRect rect = MapDialogUnits(control.x, control.y, control.cx, control.cy, baseUnits_);
    widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    // Controls that can take focus become StrongFocus when they are tab stops and ClickFocus
    // otherwise. Labels and group boxes keep NoFocus.
    if (widget->focusPolicy() != Qt::NoFocus) widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    if (tabStop) {
      // Qt's own focus chain follows the template too, for whatever moves focus besides Tab.
      if (previousTabStop != nullptr) QWidget::setTabOrder(previousTabStop, widget);
      previousTabStop = widget;
    }
    // Filtered by the window, so the dialog sees keys before this control.
    widget->installEventFilter(window);
    // The style is kept for MoveFocus, which checks WS_TABSTOP.
    controls_.push_back({widget, control.style});
  }

  QScreen* screen = QGuiApplication::primaryScreen();
  // An origin of 0,0 in the template lets PlaceInWorkArea position the window in the primary
  // screen's available area.
  if (dialogTemplate.x == 0 && dialogTemplate.y == 0 && screen != nullptr) {
    const QRect area = screen->availableGeometry();
    const CPoint origin = PlaceInWorkArea(client.Width(), client.Height(),
                                          {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    window->move(origin.x, origin.y);
  } else {
    // Any other origin is mapped from dialog units with a zero size, giving pixels.
    const CRect position = MapDialogUnits(dialogTemplate.x, dialogTemplate.y, 0, 0, baseUnits_);
    window->move(position.left, position.top);
  }
}

void CDialog::DestroyWindow() {
  if (!m_hWnd) return;
  // Keeps AfxGetMainWnd from returning a dialog whose window no longer exists.
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  // Cleared before the delete, which also deletes the child controls, so controls_ holds no
  // pointers to deleted widgets.
  controls_.clear();
  delete m_hWnd.data();
  baseUnits_ = {};
}

bool CDialog::HandleDialogKey(int key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_Tab:
      // Ctrl+Tab and Alt+Tab are left to the control or the system.
      if ((modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0) return false;
      MoveFocus((modifiers & Qt::ShiftModifier) == 0);
      return true;
    case Qt::Key_Backtab:
      // Shift+Tab may arrive as Key_Backtab, so both forms move focus backwards.
      MoveFocus(false);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A focused push button gives its own command; anything else, or no window, gives IDOK.
      if (auto* button = qobject_cast<QPushButton*>(m_hWnd ? m_hWnd->focusWidget() : nullptr)) {
        button->click();
      } else {
        OnCmdMsg(IDOK, BN_CLICKED);
      }
      return true;
    case Qt::Key_Escape:
      OnCmdMsg(IDCANCEL, BN_CLICKED);
      return true;
    case Qt::Key_F1:
      // F1 with a modifier is still consumed but does nothing; without one, ID_HELP goes to the
      // main window or, when there is none, to this dialog.
      if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
        CWnd* mainWnd = AfxGetMainWnd();
        (mainWnd != nullptr ? mainWnd : this)->OnCmdMsg(ID_HELP, BN_CLICKED);
      }
      return true;
    default:
      return false;
  }
}

void CDialog::MoveFocus(bool forward) {
  const int count = static_cast<int>(controls_.size());
  if (count == 0) return;
  QWidget* focus = m_hWnd->focusWidget();
  // When the focus is on no recorded control, the first step lands on index 0 going forward or on
  // count - 1 going backward.
  int current = forward ? -1 : count;
  for (int i = 0; i < count; ++i) {
    if (controls_[static_cast<std::size_t>(i)].widget == focus) current = i;
  }
  for (int step = 1; step <= count; ++step) {
    // The second modulo keeps negative values in range: with count 4, current 0 and a backward
    // step of 1, (-1 % 4 + 4) % 4 is 3.
    const int index = ((forward ? current + step : current - step) % count + count) % count;
    const Control& candidate = controls_[static_cast<std::size_t>(index)];
    // Controls that are not tab stops, disabled or hidden are skipped; when none qualifies, the
    // focus stays where it is.
    if ((candidate.style & WS_TABSTOP) != 0 && candidate.widget->isEnabled() && !candidate.widget->isHidden()) {
      candidate.widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}
