/*
 * Ties each CWnd to a Qt widget through a widget property that holds the object's address, and
 * each control to its ID through a second property, so that FromHandle and GetControl find them
 * again. Text goes through GetControlText and SetControlText, which pick the widget's own text
 * slot by its Qt class. DDX_Text and DDX_Control use GetControl and these helpers to move values
 * between a dialog's controls and its members. SendMessage looks up the message map and falls back
 * to DefWindowProc, and icons are painted at the style's large icon size.
 */
#include "platform/qt/wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QVariant>
#include <cassert>
#include <string>
#include <variant>

#include "platform/qt/win_app.h"

namespace {

// Widget properties that tie a widget to its object and to its control ID.
constexpr char kObjectProperty[] = "quorvel_cwnd";
constexpr char kControlIdProperty[] = "quorvel_control_id";

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

CString FromQString(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return CString(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace

// Clearing the property means a widget that outlives its object gives null from FromHandle rather
// than an address that is no longer valid.
CWnd::~CWnd() {
  if (m_hWnd) m_hWnd->setProperty(kObjectProperty, QVariant());
}

// A widget that was never attached, or whose object is gone, has an empty property, which converts
// to 0 and so gives null.
CWnd* CWnd::FromHandle(const QWidget* window) {
  if (window == nullptr) return nullptr;
  return reinterpret_cast<CWnd*>(window->property(kObjectProperty).value<quintptr>());
}

void CWnd::Attach(HWND window) {
  m_hWnd = window;
  if (window != nullptr) window->setProperty(kObjectProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

// Only direct children are searched, so a control nested inside another child widget is not found.
// Untagged children are skipped, so ID 0 matches only a child tagged 0, and with duplicate IDs the
// first child in Qt's order wins.
HWND CWnd::GetControl(int nID) const {
  if (!m_hWnd) return nullptr;
  for (QWidget* child : m_hWnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QVariant id = child->property(kControlIdProperty);
    if (id.isValid() && id.toInt() == nID) return child;
  }
  return nullptr;
}

void SetControlId(QWidget* control, int nID) { control->setProperty(kControlIdProperty, nID); }

// An untagged widget and a null pointer both give 0, the same as a control tagged 0.
int GetControlId(const QWidget* control) {
  return control != nullptr ? control->property(kControlIdProperty).toInt() : 0;
}

void CWnd::SetWindowText(std::string_view text) {
  if (m_hWnd) SetControlText(m_hWnd, text);
}

void CWnd::GetWindowText(CString& text) const { text = m_hWnd ? GetControlText(m_hWnd) : CString(); }

// Any other widget, a top-level window among them, reads its window title. SetControlText writes
// to the same slot.
CString GetControlText(const QWidget* control) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return FromQString(edit->text());
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return FromQString(button->text());
  if (const auto* label = qobject_cast<const QLabel*>(control)) return FromQString(label->text());
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) return FromQString(group->title());
  return FromQString(control->windowTitle());
}

void SetControlText(QWidget* control, std::string_view text) {
  const QString value = ToQString(text);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(value);
  } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
    group->setTitle(value);
  } else {
    control->setWindowTitle(value);
  }
}

// Without a widget this is FALSE.
BOOL CWnd::IsIconic() const { return m_hWnd && m_hWnd->isMinimized() ? TRUE : FALSE; }

// The origin is always 0,0 and the size is the widget's. Without a widget the rect is empty.
void CWnd::GetClientRect(CRect* rect) const {
  *rect = m_hWnd ? CRect{0, 0, m_hWnd->width(), m_hWnd->height()} : CRect{};
}

// Returns the previous icon of the same slot only. Example: set small A, then big B, and B is
// shown; set big to null, and A is shown again.
HICON CWnd::SetIcon(HICON icon, BOOL bBigIcon) {
  HICON& slot = bBigIcon ? bigIcon_ : smallIcon_;
  HICON previous = slot;
  slot = icon;
  // Qt keeps one icon set per window and picks the size itself; the large one wins when both are set.
  HICON shown = bigIcon_ != nullptr ? bigIcon_ : smallIcon_;
  if (m_hWnd) m_hWnd->setWindowIcon(shown != nullptr ? *shown : QIcon());
  return previous;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const { return bBigIcon ? bigIcon_ : smallIcon_; }

// The caption is the given one, else the application title, else empty.
int CWnd::MessageBox(const char* lpszText, const char* lpszCaption, UINT nType) {
  std::string_view caption;
  if (lpszCaption != nullptr) {
    caption = lpszCaption;
  } else if (const CWinApp* app = AfxGetApp(); app != nullptr && app->m_pszAppName != nullptr) {
    caption = app->m_pszAppName;
  }
  return quorvel::platform::MessageBox(GetSafeHwnd(), lpszText, caption, nType);
}

// Only the message number is matched (code and ID are 0). Command handlers answer 0, and an
// icon-query handler's icon is returned as the LRESULT.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const MessageMapEntry* entry = FindMessageEntry(message, 0, 0);
  if (entry == nullptr) return DefWindowProc(message, wParam, lParam);
  if (const auto* handler = std::get_if<CommandHandler>(&entry->handler)) {
    (this->*(*handler))();
    return 0;
  }
  return reinterpret_cast<LRESULT>((this->*std::get<IconQueryHandler>(entry->handler))());
}

// Every other message, and this one without a widget or a painter, answers 0 and draws nothing.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_ICONERASEBKGND && m_hWnd) {
    // wParam carries the paint device context.
    if (auto* painter = reinterpret_cast<QPainter*>(wParam)) {
      painter->fillRect(m_hWnd->rect(), m_hWnd->palette().window());
      return 1;
    }
  }
  return 0;
}

// wParam is 0 here, so no painter is found and nothing is drawn.
void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }

// Any value other than BST_CHECKED unchecks. A widget that is not a button is left unchanged.
void CButton::SetCheck(int nCheck) {
  if (auto* button = qobject_cast<QAbstractButton*>(m_hWnd.data())) button->setChecked(nCheck == BST_CHECKED);
}

int CButton::GetCheck() const {
  const auto* button = qobject_cast<const QAbstractButton*>(m_hWnd.data());
  return button != nullptr && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Saving copies the control's text into `value`; loading writes `value` into the control. With
// asserts off, a missing ID leaves both unchanged.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  QWidget* control = pDX->m_pDlgWnd->GetControl(nIDC);
  assert(control != nullptr && "DDX_Text: the dialog has no control with this ID");
  if (control == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    value = GetControlText(control);
  } else {
    SetControlText(control, value);
  }
}

// An object that is already attached keeps its first widget across repeated exchanges. With
// asserts off, a missing ID attaches null.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd) return;
  QWidget* control = pDX->m_pDlgWnd->GetControl(nIDC);
  assert(control != nullptr && "DDX_Control: the dialog has no control with this ID");
  rControl.Attach(control);
}

// The painter stays open on the window's widget for this object's lifetime. `pWnd` must not be
// null.
CPaintDC::CPaintDC(CWnd* pWnd) : painter_(std::make_unique<QPainter>(pWnd->GetSafeHwnd())) {}

CPaintDC::~CPaintDC() = default;

// The icon is scaled to the style's large icon size. A null icon draws nothing and gives FALSE.
BOOL CPaintDC::DrawIcon(int x, int y, HICON hIcon) {
  if (hIcon == nullptr) return FALSE;
  const int cx = GetSystemMetrics(SM_CXICON);
  const int cy = GetSystemMetrics(SM_CYICON);
  hIcon->paint(painter_.get(), x, y, cx, cy);
  return TRUE;
}

// Only the icon sizes are answered; every other index gives 0.
int GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_CXICON:
    case SM_CYICON:
      return QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    default:
      return 0;
  }
}
