// The application object: starts the converter dialog as the main window and ends the program when the
// dialog ends.
#pragma once

#include "toolkit/toolkit.h"

class CConverterApp : public CWinApp {
 public:
  CConverterApp();
  ~CConverterApp() override;

  // Runs the dialog modally; always FALSE, so the program ends with the dialog.
  BOOL InitInstance() override;

  const MessageMap* GetMessageMap() const override;

 private:
  static const MessageMapEntry messageEntries[];
  static const MessageMap messageMap;
};
