/*
 * Holds the one application object and starts the program. AfxWinMain creates the QApplication,
 * installs Qt's Chinese translations when found and the Qt services, and derives the program's
 * names from its module path. It then calls InitApplication, InitInstance and Run. Other code
 * reaches the object through AfxGetApp and its main window through AfxGetMainWnd. OnHelp builds a
 * help context from the focused window's help id and WinHelp passes it to the engine set by
 * SetHelpEngine.
 */
#include "platform/qt/win_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QIcon>
#include <QPixmap>
#include <cassert>
#include <map>

#include "platform/qt/qt_services.h"
#include "platform/qt/resources.h"
#include "platform/qt/wnd.h"
#include "platform/services.h"

namespace {

// Set by the constructor and cleared by the destructor of the same object.
CWinApp* theApplication = nullptr;
// Empty until SetHelpEngine is called; WinHelp then reports failure.
HelpEngine helpEngine;

// The toolkit's message when the help engine cannot be started.
constexpr char kFailedToLaunchHelp[] = "启动帮助失败。";

}  // namespace

AppNames DeriveAppNames(std::string_view modulePath) {
  // The last slash, backslash or colon ends the folder part.
  const std::size_t separator = modulePath.find_last_of("/\\:");
  const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  const std::string_view fileName = modulePath.substr(nameStart);
  // For example, "C:\tools\calc.exe" gives exeName "calc", helpFilePath "C:\tools\calc.HLP" and
  // profileName "calc.INI". A name without a dot is kept whole, and "a.tar.gz" gives "a.tar".
  const std::string_view exeName = fileName.substr(0, fileName.rfind('.'));

  AppNames names;
  names.exeName = exeName;
  names.appName = exeName;
  names.helpFilePath = std::string(modulePath.substr(0, nameStart)).append(exeName).append(".HLP");
  names.profileName = std::string(exeName).append(".INI");
  return names;
}

// The application handles no command of its own; derived applications add theirs (ID_HELP).
constinit const MessageMap CWinApp::messageMap{&CCmdTarget::messageMap, {}};

const MessageMap* CWinApp::GetMessageMap() const { return &messageMap; }

CWinApp::CWinApp(const char* lpszAppName) {
  assert(theApplication == nullptr && "one application object per process");
  theApplication = this;
  if (lpszAppName != nullptr) {
    givenAppName_ = lpszAppName;
    // m_pszAppName points into givenAppName_, so it stays valid as long as the object lives.
    m_pszAppName = givenAppName_.c_str();
  }
}

CWinApp::~CWinApp() {
  if (theApplication == this) theApplication = nullptr;
}

void CWinApp::SetNamesFromModulePath(std::string_view modulePath) {
  names_ = DeriveAppNames(modulePath);
  m_pszExeName = names_.exeName.c_str();
  // A name given to the constructor wins over the one derived from the module path.
  m_pszAppName = givenAppName_.empty() ? names_.appName.c_str() : givenAppName_.c_str();
  m_pszHelpFilePath = names_.helpFilePath.c_str();
  m_pszProfileName = names_.profileName.c_str();
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  // ExitInstance's return value is ignored here; the status comes from Qt's event loop.
  const int status = QApplication::exec();
  ExitInstance();
  return status;
}

int CWinApp::ExitInstance() { return 0; }

void CWinApp::WinHelp(DWORD dwData, UINT nCmd) {
  // Failure is reported both when no engine is set and when the engine returns false; a missing
  // help path is passed as an empty string.
  const bool started = helpEngine && helpEngine(m_pszHelpFilePath != nullptr ? m_pszHelpFilePath : "", nCmd, dwData);
  if (!started) AfxMessageBox(kFailedToLaunchHelp);
}

void CWinApp::OnHelp() {
  DWORD context = 0;
  // Walks from the focused widget up through its parents; the first window with a non-zero help id
  // gives the context.
  for (const QWidget* window = QApplication::focusWidget(); window != nullptr && context == 0;
       window = window->parentWidget()) {
    if (const CWnd* wnd = CWnd::FromHandle(window); wnd != nullptr && wnd->m_nIDHelp != 0) {
      context = HID_BASE_RESOURCE + wnd->m_nIDHelp;
    }
  }
  // Without a focused window of the application (it is not the active one), the main window answers.
  if (context == 0 && m_pMainWnd != nullptr && m_pMainWnd->m_nIDHelp != 0) {
    context = HID_BASE_RESOURCE + m_pMainWnd->m_nIDHelp;
  }
  WinHelp(context, HELP_CONTEXT);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
  // std::map nodes never move, so a returned icon pointer stays valid for the rest of the program
  // and the same id always gives the same pointer; ids without a resource are not cached.
  static std::map<UINT, QIcon> loaded;
  if (auto found = loaded.find(nIDResource); found != loaded.end()) return &found->second;
  const IconResource* resource = FindIconResource(nIDResource);
  if (resource == nullptr) return nullptr;
  QIcon icon;
  icon.addPixmap(QPixmap(resource->large));
  icon.addPixmap(QPixmap(resource->small));
  return &loaded.emplace(nIDResource, icon).first->second;
}

CWinApp* AfxGetApp() { return theApplication; }

CWnd* AfxGetMainWnd() { return theApplication != nullptr ? theApplication->m_pMainWnd : nullptr; }

int AfxMessageBox(const char* lpszText, UINT nType, UINT) {
  const UINT buttons = nType & MB_TYPEMASK;
  // Boxes with one of these standard button sets and no icon bits get the exclamation icon.
  if ((nType & MB_ICONMASK) == 0 &&
      (buttons == MB_OK || buttons == MB_OKCANCEL || buttons == MB_YESNO || buttons == MB_YESNOCANCEL)) {
    nType |= MB_ICONEXCLAMATION;
  }
  const CWinApp* app = AfxGetApp();
  const char* caption = app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
  CWnd* owner = AfxGetMainWnd();
  // The box is owned by the main window when there is one and captioned with the application's
  // name.
  return quorvel::platform::MessageBox(owner != nullptr ? owner->GetSafeHwnd() : nullptr, lpszText, caption, nType);
}

HelpEngine SetHelpEngine(HelpEngine engine) {
  // The previous engine is returned so a caller can put it back.
  HelpEngine previous = std::move(helpEngine);
  helpEngine = std::move(engine);
  return previous;
}

int AfxWinMain(int argc, char* argv[]) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  QApplication qtApplication(argc, argv);
  // The program ends when InitInstance returns, not when its last window closes.
  QApplication::setQuitOnLastWindowClosed(false);
  // The program's texts are Chinese (PRC); Qt's own pickers and questions speak it too, where the
  // system has Qt's translations.
  QTranslator qtTexts;
  // When no translation is found, Qt's own texts stay untranslated.
  if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTexts);
  }
  QtServices services;
  // The Qt services serve every service call for the rest of AfxWinMain.
  const quorvel::platform::ScopedServices installed(services);

  std::string modulePath = quorvel::platform::GetModuleFileName();
  // Falls back to argv[0] when the platform gives no module path.
  if (modulePath.empty() && argc > 0) modulePath = argv[0];
  app->SetNamesFromModulePath(modulePath);

  // When InitApplication fails, InitInstance is not called, and ExitInstance's value becomes the
  // exit status.
  if (!app->InitApplication() || !app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
