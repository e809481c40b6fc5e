#include "app/converter_app.h"

#include "ui/converter_dlg.h"

CConverterApp::CConverterApp() = default;

CConverterApp::~CConverterApp() = default;

const MessageMapEntry CConverterApp::messageEntries[] = {
    OnBnClicked(ID_HELP, &CWinApp::OnHelp),
};
constinit const MessageMap CConverterApp::messageMap{&CWinApp::messageMap, messageEntries};

const MessageMap* CConverterApp::GetMessageMap() const { return &messageMap; }

BOOL CConverterApp::InitInstance() {
  CConverterDlg dlg;
  m_pMainWnd = &dlg;
  // However the dialog ended (IDOK, IDCANCEL, or -1 when it could not be created), the program ends.
  dlg.DoModal();
  return FALSE;
}
