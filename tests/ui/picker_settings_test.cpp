// Both real pickers, confirmed and cancelled, as the dialog shows them. Run by CTest with HOME and
// XDG_CONFIG_HOME pointed at an empty folder, which must still be empty afterwards: the program keeps
// no settings, and Qt's picker would otherwise write its history and last folder there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <string>

#include "toolkit/qt_services.h"
#include "toolkit/toolkit.h"

namespace {

// Shows the picker of `request` through the real services and, once it is open, chooses `chosen` in it
// (nullopt: cancels it). Returns what the services report; a picker that stays open after that is
// cancelled, and the test fails.
std::optional<std::string> UsePicker(const quorvel::platform::FilePickerRequest& request,
                                     const std::optional<QString>& chosen) {
  QFileDialog* used = nullptr;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (picker == nullptr) return;
    if (picker == used) {
      ADD_FAILURE() << "the picker did not close";
      picker->reject();
    } else if (chosen) {
      used = picker;
      // Typed into the name field, as a user may: selectFile() leaves that field alone while it has
      // the focus.
      auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(*chosen);
      static_cast<QDialog*>(picker)->accept();
    } else {
      used = picker;
      picker->reject();
    }
  });
  user.start(10);
  return QtServices().PickFile(request);
}

TEST(PickersOnDisk, BothPickersConfirmedAndCancelled) {
  QTemporaryDir folder;
  const QString input = folder.filePath("values.txt");
  QFile file(input);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write("1.5\n"), 4);
  file.close();
  ASSERT_TRUE(QDir(folder.path()).mkdir("elsewhere"));
  const QString output = folder.filePath("elsewhere/patterns.txt");
  const std::string pattern = folder.filePath("*.txt").toStdString();
  const std::string filter = "txt Files (*.txt)|*.txt|All Files (*.*)|*.*||";
  const unsigned flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;

  const quorvel::platform::FilePickerRequest open{nullptr, true, "txt", pattern, filter, flags, ""};
  EXPECT_EQ(UsePicker(open, input), input.toStdString());
  EXPECT_EQ(UsePicker(open, std::nullopt), std::nullopt);

  // A name in another folder, so that the picker has a history to keep.
  const quorvel::platform::FilePickerRequest save{nullptr, false, "txt", pattern, filter, flags, input.toStdString()};
  EXPECT_EQ(UsePicker(save, output), output.toStdString());
  EXPECT_EQ(UsePicker(save, std::nullopt), std::nullopt);
}

}  // namespace
