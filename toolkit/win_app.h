// The application object: one global CWinApp, found by the entry point AfxWinMain, which derives the
// program's names from its own path, runs InitInstance and ends the process when it returns.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/cmd_target.h"
#include "toolkit/toolkit_types.h"

class CWnd;

// The names derived from the full path of the running program. The extension is cut inside the file
// name only, so a folder with a dot in its name changes nothing. Separators are "/", "\" and ":".
//   "/opt/tools.d/Quorvel"     -> exe "Quorvel", help "/opt/tools.d/Quorvel.HLP"
//   "C:\Tools\Quorvel.EXE"     -> exe "Quorvel", help "C:\Tools\Quorvel.HLP"
struct AppNames {
  std::string exe_name;        // file name without its extension
  std::string app_name;        // the title: the program has no title string, so the exe name
  std::string help_file_path;  // the path with its extension replaced by ".HLP"
};
AppNames DeriveAppNames(std::string_view module_path);

class CWinApp : public CCmdTarget {
 public:
  // Registers the object as the process's application; its names are derived at start-up.
  CWinApp();
  ~CWinApp() override;

  const char* m_pszAppName = nullptr;
  const char* m_pszExeName = nullptr;
  const char* m_pszHelpFilePath = nullptr;
  // The window message boxes and help relate to; cleared when that window is destroyed.
  CWnd* m_pMainWnd = nullptr;

  virtual BOOL InitApplication();
  // Runs the program. The toolkit runs no message loop of its own afterwards: the program ends.
  virtual BOOL InitInstance() = 0;
  virtual int ExitInstance();
  // Asks the help engine for a topic; reports "启动帮助失败。" when there is none or it fails.
  virtual void WinHelp(DWORD data, UINT command = HELP_CONTEXT);

  // ID_HELP: help for the context of the window holding the focus (or its nearest parent that has one).
  void OnHelp();

  // The icon resource, shared and never released; null when there is none.
  HICON LoadIcon(UINT resource_id) const;

  // Start-up's naming step, for the given path of the program.
  void SetNamesFromModulePath(std::string_view module_path);

  const MessageMap* GetMessageMap() const override;

 protected:
  static const MessageMap messageMap;

 private:
  AppNames names_;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The toolkit's own message box: captioned with the application title, owned by the main window, and
// with a warning icon when it asks for none.
int AfxMessageBox(const char* text, UINT type = MB_OK);

// The help engine F1 reaches. None exists on this platform; tests install one that records requests.
// It returns whether the engine started. Returns the previous engine.
using HelpEngine = std::function<bool(std::string_view help_file, UINT command, DWORD data)>;
HelpEngine SetHelpEngine(HelpEngine engine);

// The entry point: start-up, InitInstance, shutdown. Returns the process's exit status.
int AfxWinMain(int argc, char* argv[]);
