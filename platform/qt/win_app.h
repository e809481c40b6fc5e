// The application object: one global CWinApp, found by the entry point AfxWinMain, which derives the
// program's names from its own path, runs InitInstance and ends the process when it returns FALSE.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/qt/cmd_target.h"
#include "platform/qt/toolkit_types.h"

class CWnd;

// The names derived from the full path of the running program. The extension is cut inside the file
// name only, so a folder with a dot in its name changes nothing. Separators are "/", "\" and ":".
//   "/opt/tools.d/Quorvel"     -> exe "Quorvel", help "/opt/tools.d/Quorvel.HLP"
//   "C:\Tools\Quorvel.EXE"     -> exe "Quorvel", help "C:\Tools\Quorvel.HLP"
struct AppNames {
  std::string exeName;       // file name without its extension
  std::string appName;       // the title: the program has no title string, so the exe name
  std::string helpFilePath;  // the path with its extension replaced by ".HLP"
  std::string profileName;   // exe name and ".INI"; nothing reads or writes it
};
AppNames DeriveAppNames(std::string_view modulePath);

class CWinApp : public CCmdTarget {
 public:
  // Registers the object as the process's application; a null name is derived at start-up.
  explicit CWinApp(const char* lpszAppName = nullptr);
  ~CWinApp() override;

  const char* m_pszAppName = nullptr;
  const char* m_pszExeName = nullptr;
  const char* m_pszHelpFilePath = nullptr;
  const char* m_pszProfileName = nullptr;
  // The window message boxes and help relate to; cleared when that window is destroyed.
  CWnd* m_pMainWnd = nullptr;

  virtual BOOL InitApplication();
  // FALSE ends the program without running a message loop.
  virtual BOOL InitInstance();
  virtual int Run();
  virtual int ExitInstance();
  // Asks the help engine for a topic; reports "启动帮助失败。" when there is none or it fails.
  virtual void WinHelp(DWORD dwData, UINT nCmd = HELP_CONTEXT);

  // ID_HELP: help for the context of the window holding the focus (or its nearest parent that has one).
  void OnHelp();

  // The icon resource, shared and never released; null when there is none.
  HICON LoadIcon(UINT nIDResource) const;

  // Start-up's naming step, for the given path of the program.
  void SetNamesFromModulePath(std::string_view modulePath);

  const MessageMap* GetMessageMap() const override;

 protected:
  static const MessageMap messageMap;

 private:
  AppNames names_;
  std::string givenAppName_;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The toolkit's own message box: captioned with the application title, owned by the main window, and
// with a warning icon when it asks for none.
int AfxMessageBox(const char* lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);

// The help engine F1 reaches. None exists on this platform; tests install one that records requests.
// It returns whether the engine started. Returns the previous engine.
using HelpEngine = std::function<bool(std::string_view helpFile, UINT command, DWORD data)>;
HelpEngine SetHelpEngine(HelpEngine engine);

// The entry point: start-up, InitInstance, shutdown. Returns the process's exit status.
int AfxWinMain(int argc, char* argv[]);
