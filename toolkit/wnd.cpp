/*
 * Ties CWnd objects to Qt widgets through dynamic properties. Attach stores the object's address
 * on the widget, FromHandle reads it back, and the destructor erases it. Control IDs are stored as
 * another property, and GetControl searches the direct children for one. SendMessage looks the
 * message up in the message map and calls the handler; otherwise DefWindowProc runs, and only its
 * icon-background case does anything. CPaintDC owns a QPainter on the window for its own lifetime,
 * and the DDX functions move values between fields and controls in the exchange's direction.
 */
#include "toolkit/wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QVariant>
#include <cassert>
#include <string_view>
#include <variant>

#include "toolkit/utf8_text.h"
#include "toolkit/win_app.h"

namespace {

// Widget properties that tie a widget to its object and to its control ID.
constexpr char kObjectProperty[] = "quorvel_cwnd";
constexpr char kControlIdProperty[] = "quorvel_control_id";

}  // namespace

CWnd::~CWnd() {
  // Erasing the property makes FromHandle return null for a widget that outlives its object.
  if (m_hWnd) m_hWnd->setProperty(kObjectProperty, QVariant());
}

CWnd* CWnd::FromHandle(const QWidget* window) {
  if (window == nullptr) return nullptr;
  // A widget without the property gives an invalid QVariant, which converts to 0 and so to a null
  // pointer.
  return reinterpret_cast<CWnd*>(window->property(kObjectProperty).value<quintptr>());
}

void CWnd::Attach(HWND window) {
  m_hWnd = window;
  if (window != nullptr) window->setProperty(kObjectProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

HWND CWnd::GetControl(int id) const {
  if (!m_hWnd) return nullptr;
  // Only direct children are searched, so a control nested inside another widget is not found.
  // With duplicate IDs, the first child in Qt's order wins.
  for (QWidget* child : m_hWnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QVariant child_id = child->property(kControlIdProperty);
    if (child_id.isValid() && child_id.toInt() == id) return child;
  }
  return nullptr;
}

void SetControlId(QWidget* control, int id) { control->setProperty(kControlIdProperty, id); }

int GetControlId(const QWidget* control) {
  return control != nullptr ? control->property(kControlIdProperty).toInt() : 0;
}

BOOL CWnd::IsIconic() const { return m_hWnd && m_hWnd->isMinimized() ? TRUE : FALSE; }

void CWnd::GetClientRect(CRect* rect) const {
  *rect = m_hWnd ? CRect{0, 0, m_hWnd->width(), m_hWnd->height()} : CRect{};
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
  // A reference to the chosen slot, so the assignment below updates the member itself.
  HICON& slot = big ? big_icon_ : small_icon_;
  HICON previous = slot;
  slot = icon;
  // Qt keeps one icon set per window and picks the size itself; the large one wins when both are set.
  HICON shown = big_icon_ != nullptr ? big_icon_ : small_icon_;
  if (m_hWnd) m_hWnd->setWindowIcon(shown != nullptr ? *shown : QIcon());
  return previous;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  std::string_view shown_caption;
  if (caption != nullptr) {
    shown_caption = caption;
  } else if (const CWinApp* app = AfxGetApp(); app != nullptr && app->m_pszAppName != nullptr) {
    shown_caption = app->m_pszAppName;
  }
  return quorvel::platform::MessageBox(GetSafeHwnd(), text, shown_caption, type);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // The lookup uses the message alone, with the control ID and notification code both 0.
  const MessageMapEntry* entry = FindMessageEntry(message, 0, 0);
  if (entry == nullptr) return DefWindowProc(message, wparam, lparam);
  // Command handlers return nothing and report 0. Icon-query handlers return an icon pointer,
  // which is passed back as the LRESULT.
  if (const auto* handler = std::get_if<CommandHandler>(&entry->handler)) {
    (this->*(*handler))();
    return 0;
  }
  return reinterpret_cast<LRESULT>((this->*std::get<IconQueryHandler>(entry->handler))());
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_ICONERASEBKGND && m_hWnd) {
    // wparam carries the paint device context.
    if (auto* painter = reinterpret_cast<QPainter*>(wparam)) {
      // The background is filled with the widget's palette window brush, and 1 reports it erased.
      // Every other message, or a null painter, gives 0.
      painter->fillRect(m_hWnd->rect(), m_hWnd->palette().window());
      return 1;
    }
  }
  return 0;
}

void CWnd::OnPaint() { DefWindowProc(WM_PAINT, 0, 0); }

void CButton::SetCheck(int check) {
  // Any value other than BST_CHECKED unchecks the button. A control that is not a button is left
  // untouched.
  if (auto* button = qobject_cast<QAbstractButton*>(m_hWnd.data())) button->setChecked(check == BST_CHECKED);
}

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
  auto* edit = qobject_cast<QLineEdit*>(exchange->m_pDlgWnd->GetControl(id));
  assert(edit != nullptr && "DDX_Text: the dialog has no edit control with this ID");
  // With asserts compiled out, a missing edit control leaves the field and the control unchanged.
  if (edit == nullptr) return;
  if (exchange->m_bSaveAndValidate) {
    value = FromQString(edit->text());
  } else {
    edit->setText(ToQString(value));
  }
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  // Later exchanges keep the first attachment and do not look the control up again.
  if (control.m_hWnd) return;
  QWidget* widget = exchange->m_pDlgWnd->GetControl(id);
  assert(widget != nullptr && "DDX_Control: the dialog has no control with this ID");
  control.Attach(widget);
}

// Qt allows painting on a widget only during its paint event, so this object must live only inside
// a WM_PAINT handler.
CPaintDC::CPaintDC(CWnd* window) : painter_(std::make_unique<QPainter>(window->GetSafeHwnd())) {}

CPaintDC::~CPaintDC() = default;

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon) {
  if (icon == nullptr) return FALSE;
  // The icon is drawn at the standard large size, the same in both directions.
  icon->paint(painter_.get(), x, y, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  return TRUE;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXICON:
    // Both indexes give the style's large icon size, and every other index gives 0.
    case SM_CYICON: return QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    default: return 0;
  }
}
