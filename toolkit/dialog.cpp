#include "toolkit/dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <limits>

#include "toolkit/dialog_font.h"
#include "toolkit/utf8_text.h"
#include "toolkit/win_app.h"

// The dialog's top-level widget: hands keys, closing and painting to its CDialog.
class CDialog::Window : public QWidget {
 public:
  Window(CDialog& dialog, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), dialog_(dialog) {}

  // Installed on the window and on every control, so that the dialog sees keys before the control
  // with the focus does, as the dialog manager did.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (dialog_.HandleDialogKey(key->key(), key->modifiers())) return true;
    }
    return QWidget::eventFilter(watched, event);
  }

 protected:
  bool event(QEvent* event) override {
    // A click on the dialog or Alt+Tab activates it even while a box or picker blocks it, and the keys
    // would then go nowhere. The blocking window takes the activation back, as on the original platform.
    if (event->type() == QEvent::WindowActivate) {
      if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != this) {
        QMetaObject::invokeMethod(
            modal,
            [modal] {
              modal->raise();
              modal->activateWindow();
            },
            Qt::QueuedConnection);
      }
    }
    return QWidget::event(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!dialog_.HandleDialogKey(event->key(), event->modifiers())) QWidget::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // The window stays until the dialog ends; closing it only asks for IDCANCEL.
    event->ignore();
    dialog_.OnCmdMsg(IDCANCEL, BN_CLICKED);
  }
  void paintEvent(QPaintEvent*) override { dialog_.SendMessage(WM_PAINT); }

 private:
  CDialog& dialog_;
};

namespace {

// A fixed-size top-level window of its own (the taskbar shows it), with a title bar and a close box as
// the style asks; no minimise or maximise box.
Qt::WindowFlags WindowFlagsOf(DWORD style) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if ((style & WS_CAPTION) != 0) flags |= Qt::WindowTitleHint;
  if ((style & WS_SYSMENU) != 0) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  return flags;
}

// A click reaches the dialog's message map as the command of the control's ID.
void SendClicksTo(CDialog& dialog, QAbstractButton* button, int id) {
  QObject::connect(button, &QAbstractButton::clicked, button,
                   [&dialog, id] { dialog.OnCmdMsg(static_cast<UINT>(id), BN_CLICKED); });
}

QWidget* CreatePushButton(const DialogControl& control, QWidget* window, CDialog& dialog) {
  auto* button = new QPushButton(ToQString(control.text), window);
  // No default push button: Enter is the dialog manager's.
  button->setAutoDefault(false);
  SendClicksTo(dialog, button, control.id);
  return button;
}

// Radio buttons that share a parent exclude each other, as one group of automatic radio buttons does;
// clicking the selected one still reports the click.
QWidget* CreateRadioButton(const DialogControl& control, QWidget* window, CDialog& dialog) {
  auto* radio = new QRadioButton(ToQString(control.text), window);
  SendClicksTo(dialog, radio, control.id);
  return radio;
}

QWidget* CreateLabel(const DialogControl& control, QWidget* window) {
  auto* label = new QLabel(ToQString(control.text), window);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  return label;
}

QWidget* CreateEdit(const DialogControl& control, QWidget* window) {
  auto* edit = new QLineEdit(window);
  // An edit takes text of any length and any characters; the handlers judge it.
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setFrame((control.style & WS_BORDER) != 0);
  if ((control.style & ES_READONLY) != 0) {
    // Selectable and copyable, not editable, on the window's own background.
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
  }
  if ((control.ex_style & WS_EX_STATICEDGE) != 0) {
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid; border-color: palette(dark) palette(light) palette(light) "
                       "palette(dark); padding: 1px; }"));
  }
  return edit;
}

QWidget* CreateGroupBox(const DialogControl& control, QWidget* window) {
  auto* group = new QGroupBox(ToQString(control.text), window);
  // Only a frame with its title on the top line: it paints no background over the controls created
  // before it and lets their clicks through.
  group->setAttribute(Qt::WA_TransparentForMouseEvents);
  group->setStyleSheet(
      QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
                     "QGroupBox::title { subcontrol-origin: margin; left: 0.5em; padding: 0 2px; }"));
  return group;
}

QWidget* CreateControl(const DialogControl& control, QWidget* window, CDialog& dialog) {
  switch (control.kind) {
    case ControlKind::PushButton: return CreatePushButton(control, window, dialog);
    case ControlKind::RadioButton: return CreateRadioButton(control, window, dialog);
    case ControlKind::Label: return CreateLabel(control, window);
    case ControlKind::Edit: return CreateEdit(control, window);
    case ControlKind::GroupBox: return CreateGroupBox(control, window);
  }
  return nullptr;
}

// Every template here is at (0, 0) with no centring style and no owner, so the toolkit centres the
// window on the primary screen's work area and keeps it inside.
void PlaceOnPrimaryScreen(QWidget* window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const CPoint origin = PlaceInWorkArea(window->width(), window->height(),
                                        {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
  window->move(origin.x, origin.y);
}

}  // namespace

const MessageMapEntry CDialog::messageEntries[] = {
    OnBnClicked(IDOK, &CDialog::OnOK),
    OnBnClicked(IDCANCEL, &CDialog::OnCancel),
};
constinit const MessageMap CDialog::messageMap{&CCmdTarget::messageMap, messageEntries};

CDialog::CDialog(UINT template_id, CWnd* parent) : m_nIDTemplate(template_id), m_pParentWnd(parent) {
  m_nIDHelp = template_id;
}

CDialog::~CDialog() { DestroyWindow(); }

const MessageMap* CDialog::GetMessageMap() const { return &messageMap; }

BOOL CDialog::OnCmdMsg(UINT id, UINT code) {
  if (CWnd::OnCmdMsg(id, code)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(id, code);
}

INT_PTR CDialog::DoModal() {
  const DialogTemplate* dialog_template = FindDialogTemplate(m_nIDTemplate);
  if (dialog_template == nullptr || QApplication::instance() == nullptr || m_hWnd) return -1;

  modal_result_ = -1;
  ended_ = false;
  CreateFromTemplate(*dialog_template);
  if (OnInitDialog()) MoveFocus(true);
  if (!ended_) {
    m_hWnd->show();
    m_hWnd->activateWindow();
    QEventLoop loop;
    modal_loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    modal_loop_ = nullptr;
  }
  DestroyWindow();
  return modal_result_;
}

void CDialog::EndDialog(int result) {
  modal_result_ = result;
  ended_ = true;
  if (m_hWnd) m_hWnd->hide();
  if (modal_loop_ != nullptr) modal_loop_->exit();
}

BOOL CDialog::UpdateData(BOOL save_and_validate) {
  CDataExchange exchange{save_and_validate, this};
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

void CDialog::CreateFromTemplate(const DialogTemplate& dialog_template) {
  QWidget* owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : nullptr;
  auto* window = new Window(*this, owner, WindowFlagsOf(dialog_template.style));
  window->setWindowTitle(ToQString(dialog_template.caption));
  window->setWindowModality(Qt::ApplicationModal);
  window->setFont(DialogFont(dialog_template.face_name, dialog_template.point_size));
  base_units_ = MeasureBaseUnits(window->font());
  const CRect client = MapDialogUnits(0, 0, dialog_template.cx, dialog_template.cy, base_units_);
  window->setFixedSize(client.Width(), client.Height());
  Attach(window);
  CreateControls(dialog_template.controls);
  PlaceOnPrimaryScreen(window);
}

void CDialog::CreateControls(std::span<const DialogControl> controls) {
  controls_.clear();
  QWidget* previous_tab_stop = nullptr;
  for (const DialogControl& control : controls) {
    QWidget* widget = CreateControl(control, m_hWnd, *this);
    SetControlId(widget, control.id);
    const CRect rect = MapDialogUnits(control.x, control.y, control.cx, control.cy, base_units_);
    widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    const bool tab_stop = (control.style & WS_TABSTOP) != 0;
    if (widget->focusPolicy() != Qt::NoFocus) widget->setFocusPolicy(tab_stop ? Qt::StrongFocus : Qt::ClickFocus);
    if (tab_stop) {
      // Qt's own focus chain follows the template too, for whatever moves focus besides Tab.
      if (previous_tab_stop != nullptr) QWidget::setTabOrder(previous_tab_stop, widget);
      previous_tab_stop = widget;
    }
    widget->installEventFilter(m_hWnd);
    controls_.push_back({widget, control.style});
  }
}

void CDialog::DestroyWindow() {
  if (!m_hWnd) return;
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  controls_.clear();
  delete m_hWnd.data();
  base_units_ = {};
}

bool CDialog::HandleDialogKey(int key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_Tab:
      if ((modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0) return false;
      MoveFocus((modifiers & Qt::ShiftModifier) == 0);
      return true;
    case Qt::Key_Backtab: MoveFocus(false); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (auto* button = qobject_cast<QPushButton*>(m_hWnd ? m_hWnd->focusWidget() : nullptr)) {
        button->click();
      } else {
        OnCmdMsg(IDOK, BN_CLICKED);
      }
      return true;
    case Qt::Key_Escape: OnCmdMsg(IDCANCEL, BN_CLICKED); return true;
    case Qt::Key_F1:
      if ((modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
        CWnd* main_window = AfxGetMainWnd();
        (main_window != nullptr ? main_window : this)->OnCmdMsg(ID_HELP, BN_CLICKED);
      }
      return true;
    default: return false;
  }
}

void CDialog::MoveFocus(bool forward) {
  const int count = static_cast<int>(controls_.size());
  if (count == 0) return;
  QWidget* focus = m_hWnd->focusWidget();
  int current = forward ? -1 : count;
  for (int i = 0; i < count; ++i) {
    if (controls_[static_cast<std::size_t>(i)].widget == focus) current = i;
  }
  for (int step = 1; step <= count; ++step) {
    const int index = ((forward ? current + step : current - step) % count + count) % count;
    const Control& candidate = controls_[static_cast<std::size_t>(index)];
    if ((candidate.style & WS_TABSTOP) != 0 && candidate.widget->isEnabled() && !candidate.widget->isHidden()) {
      candidate.widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}
