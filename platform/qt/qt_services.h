// The real services of the window system: Qt message boxes and file pickers, opening a file with the
// desktop's default application, and a pause that holds the calling thread.
#pragma once

#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "platform/services.h"

class QAbstractButton;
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

// A box as ShowMessageBox shows it, built but not yet shown, with the result each of its buttons gives.
// A box without an owner is application-modal; one with an owner is modal to that window.
struct PreparedMessageBox {
  std::unique_ptr<QMessageBox> box;
  std::vector<std::pair<QAbstractButton*, int>> results;
};
PreparedMessageBox PrepareMessageBox(const quorvel::platform::MessageBoxRequest& request);

// A picker as PickFile shows it, built but not yet shown. The save picker is the standard one: it
// accepts a new name and asks before an existing file is replaced.
std::unique_ptr<QFileDialog> PrepareFilePicker(const quorvel::platform::FilePickerRequest& request);

// The toolkit's filter text ("txt Files (*.txt)|*.txt|All Files (*.*)|*.*||") as Qt name filters
// ("txt Files (*.txt)", "All Files (*.*)").
QStringList NameFiltersFromFilterText(std::string_view filter);
