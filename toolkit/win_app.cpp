/*
 * Keeps the process's one application object in a file-level pointer, which the constructor sets
 * and the destructor clears, and runs that object from AfxWinMain. AfxWinMain builds the Qt
 * application, installs Qt's Chinese translation when one is found, and installs the Qt services.
 * It then derives the names from the module path and calls InitApplication, InitInstance and
 * ExitInstance in that order. Help goes from OnHelp, which finds a context ID along the focus
 * chain, to WinHelp, which hands it to the engine set through SetHelpEngine. AfxMessageBox takes
 * its caption from the application's name and its owner from the main window.
 */
#include "toolkit/win_app.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTranslator>
#include <cassert>
#include <map>

#include "platform/services.h"
#include "toolkit/qt_services.h"
#include "toolkit/resources.h"
#include "toolkit/wnd.h"

namespace {

CWinApp* the_application = nullptr;
HelpEngine help_engine;

// The toolkit's message when the help engine cannot be started.
constexpr char kFailedToLaunchHelp[] = "启动帮助失败。";

}  // namespace

AppNames DeriveAppNames(std::string_view module_path) {
  const std::size_t separator = module_path.find_last_of("/\\:");
  const std::size_t name_start = separator == std::string_view::npos ? 0 : separator + 1;
  const std::string_view file_name = module_path.substr(name_start);
  // A name with no dot keeps all of it, because rfind gives npos and substr(0, npos) takes the
  // whole name. "/usr/bin/quorvel" gives exe "quorvel" and help "/usr/bin/quorvel.HLP"; "a.b.exe"
  // gives "a.b".
  const std::string_view exe_name = file_name.substr(0, file_name.rfind('.'));

  AppNames names;
  names.exe_name = exe_name;
  names.app_name = exe_name;
  names.help_file_path = std::string(module_path.substr(0, name_start)).append(exe_name).append(".HLP");
  return names;
}

// The application handles no command of its own; derived applications add theirs (ID_HELP).
constinit const MessageMap CWinApp::messageMap{&CCmdTarget::messageMap, {}};

const MessageMap* CWinApp::GetMessageMap() const { return &messageMap; }

CWinApp::CWinApp() {
  assert(the_application == nullptr && "one application object per process");
  the_application = this;
}

CWinApp::~CWinApp() {
  if (the_application == this) the_application = nullptr;
}

void CWinApp::SetNamesFromModulePath(std::string_view module_path) {
  names_ = DeriveAppNames(module_path);
  // The three pointers point into names_, so they stay valid only until the next call or until the
  // object is destroyed.
  m_pszExeName = names_.exe_name.c_str();
  m_pszAppName = names_.app_name.c_str();
  m_pszHelpFilePath = names_.help_file_path.c_str();
}

BOOL CWinApp::InitApplication() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

void CWinApp::WinHelp(DWORD data, UINT command) {
  // A null help path reaches the engine as an empty string. With no engine installed, the call
  // counts as not started.
  const bool started = help_engine && help_engine(m_pszHelpFilePath != nullptr ? m_pszHelpFilePath : "", command, data);
  if (!started) AfxMessageBox(kFailedToLaunchHelp);
}

void CWinApp::OnHelp() {
  DWORD context = 0;
  // Walks from the focused widget up through its parents and stops at the first attached object
  // whose help ID is nonzero.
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

HICON CWinApp::LoadIcon(UINT resource_id) const {
  // Failed lookups are not cached. Each returned HICON points into a map node, and std::map nodes
  // never move on insertion, so earlier results stay valid.
  static std::map<UINT, QIcon> loaded;
  if (auto found = loaded.find(resource_id); found != loaded.end()) return &found->second;
  const IconResource* resource = FindIconResource(resource_id);
  if (resource == nullptr) return nullptr;
  QIcon icon;
  icon.addPixmap(QPixmap(resource->large));
  icon.addPixmap(QPixmap(resource->small));
  return &loaded.emplace(resource_id, icon).first->second;
}

CWinApp* AfxGetApp() { return the_application; }

CWnd* AfxGetMainWnd() { return the_application != nullptr ? the_application->m_pMainWnd : nullptr; }

int AfxMessageBox(const char* text, UINT type) {
  // MB_OK carries no icon bits, so it gains the exclamation icon; a caller that passes its own
  // icon keeps it.
  if ((type & MB_ICONMASK) == 0) type |= MB_ICONEXCLAMATION;
  const CWinApp* app = AfxGetApp();
  const char* caption = app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : "";
  CWnd* owner = AfxGetMainWnd();
  return quorvel::platform::MessageBox(owner != nullptr ? owner->GetSafeHwnd() : nullptr, text, caption, type);
}

HelpEngine SetHelpEngine(HelpEngine engine) {
  HelpEngine previous = std::move(help_engine);
  help_engine = std::move(engine);
  return previous;
}

int AfxWinMain(int argc, char* argv[]) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  // Qt must exist before any widget, so it is created here and lives until InitInstance and
  // ExitInstance have returned.
  QApplication qt_application(argc, argv);
  // The program ends when InitInstance returns, not when its last window closes.
  QApplication::setQuitOnLastWindowClosed(false);
  // The program's texts are Chinese (PRC); Qt's own pickers and questions speak it too, where the
  // system has Qt's translations.
  QTranslator qt_texts;
  // installTranslator keeps only a pointer, so qt_texts must stay alive while Qt uses it. It is
  // declared after qt_application and is therefore destroyed before it.
  if (qt_texts.load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qt_texts);
  }
  QtServices services;
  // services is declared first, so it outlives installed, which refers to it.
  const quorvel::platform::ScopedServices installed(services);

  std::string module_path = quorvel::platform::GetModuleFileName();
  if (module_path.empty() && argc > 0) module_path = argv[0];
  app->SetNamesFromModulePath(module_path);

  // InitInstance runs the whole program; there is no message loop after it.
  if (app->InitApplication()) app->InitInstance();
  // ExitInstance's result is the exit status even when InitApplication returned FALSE and
  // InitInstance never ran.
  return app->ExitInstance();
}
