#include "toolkit/qt_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QUrl>
#include <chrono>
#include <thread>

#include "platform/text_file.h"
#include "toolkit/utf8_text.h"

namespace platform = quorvel::platform;

namespace {

class FilePicker final : public QFileDialog {
 public:
  FilePicker(QWidget* owner, std::string input_file) : QFileDialog(owner), input_file_(std::move(input_file)) {}

  void accept() override {
    // The batch run refuses the input file as its output with its own message; a question whether to
    // replace that file must not come first. Any other existing file is still asked about.
    const QStringList files = selectedFiles();
    setOption(DontConfirmOverwrite,
              !files.isEmpty() && !input_file_.empty() &&
                  platform::IsSameFile(QFile::encodeName(files.constFirst()).constData(), input_file_.c_str()));
    QFileDialog::accept();
  }

 private:
  std::string input_file_;
};

// Qt's picker keeps its history, last folder and view in Qt's user settings file. This program keeps
// no settings and writes no file but the outputs the user names, so Qt's user settings go to a folder
// that can be neither read nor created.
void KeepNoQtSettings() {
  static const bool redirected = [] {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
    }
    return true;
  }();
  (void)redirected;
}

}  // namespace

int TitleBarWidth(const QString& caption) {
  // Title bars commonly show their caption in a bold face of the title font; measured so, it fits
  // either way. The icon and the three buttons are each about as wide as the bar is high, and the
  // margins take about as much again as two of them.
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return QFontMetrics(font).horizontalAdvance(caption) + 6 * bar;
}

std::unique_ptr<QMessageBox> PrepareMessageBox(const platform::MessageBoxRequest& request) {
  auto* owner = static_cast<QWidget*>(request.owner);
  QString text = ToQString(request.text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const bool warning = (request.type & platform::kMbIconMask) == platform::kMbIconWarning;
  auto box = std::make_unique<QMessageBox>(warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                                           ToQString(request.caption), text, QMessageBox::NoButton, owner);
  box->setTextFormat(Qt::PlainText);
  // Without an owner nothing else of the program takes input meanwhile: the batch routine's box must
  // not let a second run start inside the first.
  box->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  // The program's language is Chinese.
  QAbstractButton* ok = box->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  box->setEscapeButton(ok);
  // The box sizes itself to its text; a row as wide as the title bar needs keeps it from being narrower.
  // Added last: the box lays itself out anew when its icon or texts change.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    const QMargins margins = grid->contentsMargins();
    const int width = TitleBarWidth(box->windowTitle()) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  return box;
}

int QtServices::ShowMessageBox(const platform::MessageBoxRequest& request) {
  PrepareMessageBox(request)->exec();
  return platform::kIdOk;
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
  KeepNoQtSettings();
  auto picker = std::make_unique<FilePicker>(static_cast<QWidget*>(request.owner), request.input_file);
  // Qt's own picker: a desktop's native one keeps a history of its own, and would not ask this one
  // whether a chosen name is acceptable.
  picker->setOption(QFileDialog::DontUseNativeDialog);
  picker->setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // An open picker takes existing files only; a save picker also a new name.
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
  return FromQString(picker->selectedFiles().constFirst());
}

void QtServices::OpenWithDefaultApplication(std::string_view path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(ToQString(path)).absoluteFilePath()));
}

void QtServices::Sleep(unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
