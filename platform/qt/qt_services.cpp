#include "platform/qt/qt_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <chrono>
#include <thread>
#include <vector>

namespace platform = quorvel::platform;

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon IconOf(unsigned type) {
  switch (type & platform::kMbIconMask) {
    case platform::kMbIconError: return QMessageBox::Critical;
    case platform::kMbIconQuestion: return QMessageBox::Question;
    case platform::kMbIconWarning: return QMessageBox::Warning;
    case platform::kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

PreparedMessageBox PrepareMessageBox(const platform::MessageBoxRequest& request) {
  auto* owner = static_cast<QWidget*>(request.owner);
  QString text = ToQString(request.text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  PreparedMessageBox prepared;
  prepared.box = std::make_unique<QMessageBox>(IconOf(request.type), ToQString(request.caption), text,
                                               QMessageBox::NoButton, owner);
  QMessageBox& box = *prepared.box;
  box.setTextFormat(Qt::PlainText);
  // Without an owner nothing else of the program takes input meanwhile: the batch routine's box must
  // not let a second run start inside the first.
  box.setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);

  // The buttons of the box type, with the result each gives; the dialog's language is Chinese.
  struct Choice {
    const char* label;
    QMessageBox::ButtonRole role;
    int result;
  };
  std::vector<Choice> choices;
  switch (request.type & platform::kMbTypeMask) {
    case platform::kMbOkCancel:
      choices = {{"确定", QMessageBox::AcceptRole, platform::kIdOk}, {"取消", QMessageBox::RejectRole, platform::kIdCancel}};
      break;
    case platform::kMbYesNo:
      choices = {{"是", QMessageBox::YesRole, platform::kIdYes}, {"否", QMessageBox::NoRole, platform::kIdNo}};
      break;
    case platform::kMbYesNoCancel:
      choices = {{"是", QMessageBox::YesRole, platform::kIdYes},
                 {"否", QMessageBox::NoRole, platform::kIdNo},
                 {"取消", QMessageBox::RejectRole, platform::kIdCancel}};
      break;
    default:
      choices = {{"确定", QMessageBox::AcceptRole, platform::kIdOk}};
      break;
  }
  for (const Choice& choice : choices) {
    prepared.results.emplace_back(box.addButton(QString::fromUtf8(choice.label), choice.role), choice.result);
  }
  box.setEscapeButton(prepared.results.back().first);
  return prepared;
}

int QtServices::ShowMessageBox(const platform::MessageBoxRequest& request) {
  const PreparedMessageBox prepared = PrepareMessageBox(request);
  prepared.box->exec();
  for (const auto& [button, result] : prepared.results) {
    if (prepared.box->clickedButton() == button) return result;
  }
  return prepared.results.back().second;
}

QStringList NameFiltersFromFilterText(std::string_view filter) {
  QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
    const QString& description = parts[i];
    const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt reads the patterns from the parentheses of the description.
    filters << (description.contains(QLatin1Char('(') + pattern + QLatin1Char(')'))
                    ? description
                    : description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return filters;
}

std::unique_ptr<QFileDialog> PrepareFilePicker(const platform::FilePickerRequest& request) {
  auto picker = std::make_unique<QFileDialog>(static_cast<QWidget*>(request.owner));
  picker->setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // An open picker takes existing files only; a save picker also a new name, and asks before it
  // replaces an existing file (Qt's default for a save picker).
  picker->setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  picker->setDefaultSuffix(ToQString(request.default_extension));
  const QStringList filters = NameFiltersFromFilterText(request.filter);
  if (!filters.isEmpty()) picker->setNameFilters(filters);

  // The initial name is a folder and a file name or a pattern; a pattern only selects what is listed.
  const QFileInfo initial(ToQString(request.initial_file_name));
  if (!request.initial_file_name.empty()) {
    picker->setDirectory(initial.absolutePath());
    const QString name = initial.fileName();
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'))) picker->selectFile(name);
  }
  return picker;
}

std::optional<std::string> QtServices::PickFile(const platform::FilePickerRequest& request) {
  const std::unique_ptr<QFileDialog> picker = PrepareFilePicker(request);
  if (picker->exec() != QDialog::Accepted || picker->selectedFiles().isEmpty()) return std::nullopt;
  const QByteArray path = picker->selectedFiles().constFirst().toUtf8();
  return std::string(path.constData(), static_cast<std::size_t>(path.size()));
}

void QtServices::OpenWithDefaultApplication(std::string_view path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(ToQString(path)).absoluteFilePath()));
}

void QtServices::Sleep(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
