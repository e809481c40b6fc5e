// The application shell: InitInstance runs the dialog as the main window and ends the program; F1 asks
// the help engine for the dialog's context and, with no engine, says so under the application title.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/converter_app.h"
#include "app/version.h"
#include "tests/ui/ui_test_support.h"
#include "ui/converter_dlg.h"

namespace {

using quorvel::test::FakeServices;
using quorvel::test::PressKey;
using quorvel::test::RunWithScript;

CDialog* MainDialog() { return dynamic_cast<CDialog*>(AfxGetMainWnd()); }

// Runs the application's InitInstance with `script` acting on the dialog it opens.
BOOL RunInitInstance(const std::function<void()>& script) {
  return RunWithScript([] { return AfxGetApp()->InitInstance(); }, MainDialog, script);
}

TEST(ConverterApp, InitInstanceRunsTheDialogAsMainWindowAndReturnsFalseHoweverItEnds) {
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {  // IDCANCEL, then IDOK from an edit
    SCOPED_TRACE(key);
    bool converterIsMain = false;
    bool visible = false;
    const BOOL result = RunInitInstance([&] {
      CDialog* dialog = MainDialog();
      converterIsMain = dynamic_cast<CConverterDlg*>(dialog) != nullptr;
      if (dialog == nullptr) return;
      visible = dialog->GetSafeHwnd()->isVisible();
      dialog->GetControl(IDC_EDIT_FLOAT)->setFocus();
      PressKey(*dialog, key);
    });
    EXPECT_EQ(result, FALSE);
    EXPECT_TRUE(converterIsMain);
    EXPECT_TRUE(visible);
    EXPECT_EQ(AfxGetMainWnd(), nullptr) << "the main window is cleared when its window goes";
  }
}

struct HelpRequest {
  std::string file;
  UINT command;
  DWORD data;
};

// Installs fake services and a recording help engine for one test.
class HelpTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetHelpEngine([this](std::string_view file, UINT command, DWORD data) {
      requests.push_back({std::string(file), command, data});
      return engineStarts;
    });
  }
  void TearDown() override { SetHelpEngine(std::move(previous_)); }

  // Presses F1 with the modifiers, the focus on the control (0: where it starts).
  void PressF1(int focus, Qt::KeyboardModifiers modifiers) {
    RunInitInstance([&] {
      CDialog* dialog = MainDialog();
      ASSERT_NE(dialog, nullptr);
      ownerOfDialog = dialog->GetSafeHwnd();
      if (focus != 0) dialog->GetControl(focus)->setFocus(Qt::OtherFocusReason);
      PressKey(*dialog, Qt::Key_F1, modifiers);
    });
  }

  FakeServices services;
  quorvel::platform::ScopedServices installed{services};
  std::vector<HelpRequest> requests;
  bool engineStarts = false;
  void* ownerOfDialog = nullptr;

 private:
  HelpEngine previous_;
};

TEST_F(HelpTest, F1AsksForTheDialogContextAndReportsTheMissingEngineUnderTheTitle) {
  for (const int focus : {0, IDC_EDIT_FLOAT, IDC_RADIO_SINGLE, IDC_BTN_CODE_CONVERT}) {
    SCOPED_TRACE(focus);
    requests.clear();
    services.boxes.clear();
    PressF1(focus, Qt::NoModifier);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data, 131174u);  // 0x20000 + 102
    EXPECT_EQ(requests[0].command, HELP_CONTEXT);
    EXPECT_EQ(requests[0].file, "/opt/quorvel.d/Quorvel.HLP");
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].text, "启动帮助失败。");
    EXPECT_EQ(services.boxes[0].caption, "Quorvel");
    EXPECT_EQ(services.boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(services.boxes[0].owner, ownerOfDialog);
  }
}

TEST_F(HelpTest, F1WithAModifierDoesNothing) {
  for (const Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
        Qt::KeyboardModifiers(Qt::AltModifier), Qt::ShiftModifier | Qt::ControlModifier}) {
    SCOPED_TRACE(modifiers.toInt());
    PressF1(IDC_EDIT_FLOAT, modifiers);
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(services.boxes.empty());
  }
}

TEST_F(HelpTest, AStartedEngineNeedsNoMessage) {
  engineStarts = true;
  PressF1(0, Qt::NoModifier);
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_TRUE(services.boxes.empty());
}

TEST_F(HelpTest, WithoutAnyEngineF1OnlyReportsTheFailure) {
  SetHelpEngine(nullptr);
  PressF1(0, Qt::NoModifier);
  ASSERT_EQ(services.boxes.size(), 1u);
  EXPECT_EQ(services.boxes[0].text, "启动帮助失败。");
}

// The record's numbers come from the project version; its string entries keep their own form
// ("1, 0, 0, 1", not the dotted text) and the translation is Chinese (PRC) with Unicode.
TEST(VersionRecord, NumbersFollowTheProjectVersionAndEntriesKeepTheirForm) {
  namespace version = quorvel::version;
  for (const auto& numbers : {version::kFileVersion, version::kProductVersion}) {
    std::string dotted;
    for (const auto number : numbers) dotted += (dotted.empty() ? "" : ".") + std::to_string(number);
    EXPECT_EQ(dotted, QUORVEL_PROJECT_VERSION);
  }
  EXPECT_EQ(version::kVersionText, QUORVEL_PROJECT_VERSION);
  EXPECT_EQ(version::kLanguage, 0x0804);
  EXPECT_EQ(version::kCodePage, 0x04B0);

  const std::pair<std::string_view, std::string_view> entries[] = {
      {"CompanyName", ""},
      {"FileDescription", "Quorvel Microsoft 基础类应用程序"},
      {"FileVersion", "1, 0, 0, 1"},
      {"InternalName", "Quorvel"},
      {"LegalTrademarks", ""},
      {"OriginalFilename", "Quorvel.EXE"},
      {"ProductName", "Quorvel 应用程序"},
      {"ProductVersion", "1, 0, 0, 1"},
  };
  ASSERT_EQ(std::size(version::kStringEntries), std::size(entries));
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    EXPECT_EQ(version::kStringEntries[i].key, entries[i].first);
    EXPECT_EQ(version::kStringEntries[i].value, entries[i].second) << entries[i].first;
  }
}

}  // namespace
