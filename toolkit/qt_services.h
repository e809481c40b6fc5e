// The real services of the window system: Qt message boxes and file pickers, opening a file with the
// desktop's default application, and a pause that holds the calling thread.
#pragma once

#include <QStringList>
#include <memory>

#include "platform/services.h"

class QFileDialog;
class QMessageBox;

class QtServices final : public quorvel::platform::Services {
 public:
  // A box without an owner is modal to the whole application.
  int ShowMessageBox(const quorvel::platform::MessageBoxRequest& request) override;
  std::optional<std::string> PickFile(const quorvel::platform::FilePickerRequest& request) override;
  // Through the desktop's URL handler on a file URL: the path never becomes part of a command line.
  void OpenWithDefaultApplication(std::string_view path) override;
  // Holds the thread, window included, for the whole pause.
  void Sleep(unsigned milliseconds) override;
};

// A box as ShowMessageBox shows it, built but not yet shown: one OK button, application-modal without
// an owner and modal to its owner otherwise, and wide enough for its whole caption in the title bar.
std::unique_ptr<QMessageBox> PrepareMessageBox(const quorvel::platform::MessageBoxRequest& request);

// The width a window needs for `caption` in the window manager's title bar: the caption in the title
// font, the window icon and the buttons (minimise, maximise, close) beside it, and the bar's margins.
int TitleBarWidth(const QString& caption);

// A picker as PickFile shows it, built but not yet shown: always Qt's own picker, which keeps no history
// on disk. The save picker accepts a new name and asks before an existing file is replaced, except the
// request's input file, which comes back without that question.
std::unique_ptr<QFileDialog> PrepareFilePicker(const quorvel::platform::FilePickerRequest& request);

// The toolkit's filter text ("txt Files (*.txt)|*.txt|All Files (*.*)|*.*||") as Qt name filters
// ("txt Files (*.txt)", "All Files (*.*)").
QStringList NameFiltersFromFilterText(std::string_view filter);
