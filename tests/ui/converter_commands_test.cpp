// The dialog's commands, driven as the user drives them: texts typed into the controls, a button
// clicked, the controls read back. The conversions themselves are the core's and are tested there and
// through quorvel-cli; here it is the wiring: which fields a command reads, which it writes, what it
// leaves as typed, its refusal, and for the batch buttons the pickers, the routine's argument vector,
// the pause and the opened output.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/converter_fields.h"
#include "tests/ui/ui_test_support.h"
#include "ui/converter_dlg.h"
#include "ui/resource.h"

namespace {

using quorvel::test::EditOf;
using quorvel::test::FakeServices;
using quorvel::test::kTextFields;
using quorvel::test::RunModal;
using quorvel::test::TextField;

// Control ID -> text.
using Texts = std::map<int, std::string>;

// `base` with every entry of `over` put in.
Texts Overlay(Texts base, const Texts& over) {
  for (const auto& [control, text] : over) base[control] = text;
  return base;
}

Texts Initial() {
  Texts texts;
  for (const TextField& f : kTextFields) texts[f.control] = f.initial;
  return texts;
}

void Type(const CWnd& dialog, const Texts& typed) {
  for (const auto& [control, text] : typed) EditOf(dialog, control)->setText(QString::fromStdString(text));
}

void Click(const CWnd& dialog, int button) { qobject_cast<QAbstractButton*>(dialog.GetControl(button))->click(); }

Texts Shown(const CWnd& dialog) {
  Texts texts;
  for (const TextField& f : kTextFields) texts[f.control] = EditOf(dialog, f.control)->text().toStdString();
  return texts;
}

Texts Held(const CConverterDlg& dialog) {
  Texts texts;
  for (const TextField& f : kTextFields) texts[f.control] = dialog.*f.member;
  return texts;
}

// What the controls show and the fields hold after one command.
struct Outcome {
  Texts shown;
  Texts held;
};

// Opens the dialog, types into its controls, runs `act` (clicks), and reads the dialog back.
Outcome RunCommand(const Texts& typed, const std::function<void(CConverterDlg&)>& act) {
  CConverterDlg dialog;
  Outcome outcome;
  RunModal(dialog, [&] {
    Type(dialog, typed);
    act(dialog);
    outcome.shown = Shown(dialog);
    outcome.held = Held(dialog);
  });
  return outcome;
}

std::string Name(int control) {
  switch (control) {
    case IDC_EDIT_FLOAT: return "float";
    case IDC_EDIT_SINGLE_HEX: return "single hex";
    case IDC_EDIT_DOUBLE_HEX: return "double hex";
    case IDC_EDIT_DECIMALS: return "decimals";
    case IDC_EDIT_SCIENTIFIC: return "scientific";
    case IDC_EDIT_FILE_PATH: return "file path";
    case IDC_EDIT_MACHINE_CODE: return "machine code";
    case IDC_EDIT_SIGNED_INT: return "signed";
    case IDC_EDIT_UNSIGNED_INT: return "unsigned";
    default: return std::to_string(control);
  }
}

void ExpectTexts(const Texts& actual, const Texts& expected) {
  for (const auto& [control, text] : expected) EXPECT_EQ(actual.at(control), text) << Name(control);
}

// --- Single-value commands -----------------------------------------------------------------------------

// One click: what was typed first, and the controls that must show something else afterwards. Every
// other control must still show what it showed before the click.
struct CommandCase {
  const char* what;
  int button;
  Texts typed;
  Texts changed;
};

void ExpectCommand(const CommandCase& c) {
  SCOPED_TRACE(c.what);
  FakeServices services;
  const quorvel::platform::ScopedServices installed(services);
  const Outcome outcome = RunCommand(c.typed, [&](CConverterDlg& dialog) { Click(dialog, c.button); });
  ExpectTexts(outcome.shown, Overlay(Overlay(Initial(), c.typed), c.changed));
  ExpectTexts(outcome.held, outcome.shown);
  EXPECT_TRUE(services.boxes.empty());
}

TEST(ConverterSingleValueCommands, WorkedExamplesFromTheDefaults) {
  const CommandCase cases[] = {
      // The defaults are one consistent example: these give them back unchanged.
      {"to hex", IDC_BTN_TO_HEX, {}, {}},
      {"signed", IDC_BTN_SIGNED_CONVERT, {}, {}},
      {"machine code", IDC_BTN_CODE_CONVERT, {}, {}},
      {"single to float",
       IDC_BTN_SINGLE_TO_FLOAT,
       {},
       {{IDC_EDIT_DOUBLE_HEX, "C073A28C60000000"}, {IDC_EDIT_FLOAT, "-314.159271240"}}},
      {"double to float", IDC_BTN_DOUBLE_TO_FLOAT, {}, {{IDC_EDIT_FLOAT, "-314.159260000"}}},
      // The single pattern is that of the rounded text as shown.
      {"double to float, 2 decimals",
       IDC_BTN_DOUBLE_TO_FLOAT,
       {{IDC_EDIT_DECIMALS, "2"}},
       {{IDC_EDIT_FLOAT, "-314.16"}, {IDC_EDIT_SINGLE_HEX, "C39D147B"}}},
      {"double to float, 0 decimals",
       IDC_BTN_DOUBLE_TO_FLOAT,
       {{IDC_EDIT_DECIMALS, "0"}},
       {{IDC_EDIT_FLOAT, "-314"}, {IDC_EDIT_SINGLE_HEX, "C39D0000"}}},
  };
  for (const CommandCase& c : cases) ExpectCommand(c);
}

TEST(ConverterSingleValueCommands, ValueEdgeCases) {
  // A 3006-byte text: a copy cut at 2047 bytes would read 10^2046 (infinity) instead of 1.
  const std::string longOne = "1" + std::string(3000, '0') + "e-3000";
  const CommandCase cases[] = {
      {"to hex, no number",
       IDC_BTN_TO_HEX,
       {{IDC_EDIT_FLOAT, "abc"}},
       {{IDC_EDIT_DOUBLE_HEX, "0000000000000000"},
        {IDC_EDIT_SINGLE_HEX, "00000000"},
        {IDC_EDIT_SCIENTIFIC, "0.000000E+000"}}},
      {"to hex, empty",
       IDC_BTN_TO_HEX,
       {{IDC_EDIT_FLOAT, ""}},
       {{IDC_EDIT_DOUBLE_HEX, "0000000000000000"},
        {IDC_EDIT_SINGLE_HEX, "00000000"},
        {IDC_EDIT_SCIENTIFIC, "0.000000E+000"}}},
      // The scientific text is the double's, not that of the single (infinity).
      {"to hex, 1e39",
       IDC_BTN_TO_HEX,
       {{IDC_EDIT_FLOAT, "1e39"}},
       {{IDC_EDIT_DOUBLE_HEX, "48078287F49C4A1D"},
        {IDC_EDIT_SINGLE_HEX, "7F800000"},
        {IDC_EDIT_SCIENTIFIC, "1.000000E+039"}}},
      {"to hex, minus zero",
       IDC_BTN_TO_HEX,
       {{IDC_EDIT_FLOAT, "-0"}},
       {{IDC_EDIT_DOUBLE_HEX, "8000000000000000"},
        {IDC_EDIT_SINGLE_HEX, "80000000"},
        {IDC_EDIT_SCIENTIFIC, "0.000000E+000"}}},
      {"to hex, 0.1",
       IDC_BTN_TO_HEX,
       {{IDC_EDIT_FLOAT, "0.1"}},
       {{IDC_EDIT_DOUBLE_HEX, "3FB999999999999A"},
        {IDC_EDIT_SINGLE_HEX, "3DCCCCCD"},
        {IDC_EDIT_SCIENTIFIC, "1.000000E-001"}}},
      {"to hex, a text of 3006 bytes",
       IDC_BTN_TO_HEX,
       {{IDC_EDIT_FLOAT, longOne}},
       {{IDC_EDIT_DOUBLE_HEX, "3FF0000000000000"},
        {IDC_EDIT_SINGLE_HEX, "3F800000"},
        {IDC_EDIT_SCIENTIFIC, "1.000000E+000"}}},

      {"single to float, smallest subnormal",
       IDC_BTN_SINGLE_TO_FLOAT,
       {{IDC_EDIT_SINGLE_HEX, "1"}},
       {{IDC_EDIT_DOUBLE_HEX, "36A0000000000000"},
        {IDC_EDIT_FLOAT, "0.000000000"},
        {IDC_EDIT_SCIENTIFIC, "1.401298E-045"}}},
      {"single to float, signalling NaN",
       IDC_BTN_SINGLE_TO_FLOAT,
       {{IDC_EDIT_SINGLE_HEX, "7F800001"}},
       {{IDC_EDIT_DOUBLE_HEX, "7FF8000020000000"},
        {IDC_EDIT_FLOAT, "1.#QNAN0000"},
        {IDC_EDIT_SCIENTIFIC, "1.#QNAN0E+000"}}},
      // The pattern field keeps its lower case.
      {"single to float, lower case",
       IDC_BTN_SINGLE_TO_FLOAT,
       {{IDC_EDIT_SINGLE_HEX, "c39d1463"}},
       {{IDC_EDIT_DOUBLE_HEX, "C073A28C60000000"}, {IDC_EDIT_FLOAT, "-314.159271240"}}},
      // A negative count reaches the fixed-point form unchanged, which prints "-3f".
      {"single to float, decimals -3",
       IDC_BTN_SINGLE_TO_FLOAT,
       {{IDC_EDIT_DECIMALS, "-3"}},
       {{IDC_EDIT_DOUBLE_HEX, "C073A28C60000000"}, {IDC_EDIT_FLOAT, "-3f"}}},

      // 8 bytes: the low word of a pattern whose high word is 0.
      {"double to float, 8 bytes",
       IDC_BTN_DOUBLE_TO_FLOAT,
       {{IDC_EDIT_DOUBLE_HEX, "C39D1463"}},
       {{IDC_EDIT_FLOAT, "0.000000000"}, {IDC_EDIT_SCIENTIFIC, "1.621450E-314"}, {IDC_EDIT_SINGLE_HEX, "00000000"}}},
      {"double to float, empty",
       IDC_BTN_DOUBLE_TO_FLOAT,
       {{IDC_EDIT_DOUBLE_HEX, ""}},
       {{IDC_EDIT_FLOAT, "0.000000000"}, {IDC_EDIT_SCIENTIFIC, "0.000000E+000"}, {IDC_EDIT_SINGLE_HEX, "00000000"}}},
      {"double to float, lower case",
       IDC_BTN_DOUBLE_TO_FLOAT,
       {{IDC_EDIT_DOUBLE_HEX, "c073a28c5436b8fa"}},
       {{IDC_EDIT_FLOAT, "-314.159260000"}}},
      // Special values: the single pattern comes from the printed text, whose leading 1 is all a
      // decimal parse reads.
      {"double to float, infinity",
       IDC_BTN_DOUBLE_TO_FLOAT,
       {{IDC_EDIT_DOUBLE_HEX, "7FF0000000000000"}},
       {{IDC_EDIT_FLOAT, "1.#INF00000"}, {IDC_EDIT_SCIENTIFIC, "1.#INF00E+000"}, {IDC_EDIT_SINGLE_HEX, "3F800000"}}},
      {"double to float, minus infinity",
       IDC_BTN_DOUBLE_TO_FLOAT,
       {{IDC_EDIT_DOUBLE_HEX, "FFF0000000000000"}},
       {{IDC_EDIT_FLOAT, "-1.#INF00000"}, {IDC_EDIT_SCIENTIFIC, "-1.#INF00E+000"}, {IDC_EDIT_SINGLE_HEX, "BF800000"}}},
      {"double to float, indefinite NaN",
       IDC_BTN_DOUBLE_TO_FLOAT,
       {{IDC_EDIT_DOUBLE_HEX, "FFF8000000000000"}},
       {{IDC_EDIT_FLOAT, "-1.#IND00000"}, {IDC_EDIT_SCIENTIFIC, "-1.#IND00E+000"}, {IDC_EDIT_SINGLE_HEX, "BF800000"}}},
      // "-3f" is shown, and its single pattern is that of -3.
      {"double to float, decimals -3",
       IDC_BTN_DOUBLE_TO_FLOAT,
       {{IDC_EDIT_DECIMALS, "-3"}},
       {{IDC_EDIT_FLOAT, "-3f"}, {IDC_EDIT_SINGLE_HEX, "C0400000"}}},
  };
  for (const CommandCase& c : cases) ExpectCommand(c);
}

TEST(ConverterSingleValueCommands, IntegerEdgeCases) {
  // Signed: machine code, unsigned and the signed text in its normal form.
  auto signedCase = [](const char* what, const char* typed, const char* code, const char* unsignedText,
                       const char* signedText) {
    return CommandCase{
        what,
        IDC_BTN_SIGNED_CONVERT,
        {{IDC_EDIT_SIGNED_INT, typed}},
        {{IDC_EDIT_MACHINE_CODE, code}, {IDC_EDIT_UNSIGNED_INT, unsignedText}, {IDC_EDIT_SIGNED_INT, signedText}}};
  };
  // Machine code: the signed and unsigned readings; the code keeps its text.
  auto codeCase = [](const char* what, const char* typed, const char* signedText, const char* unsignedText) {
    return CommandCase{what,
                       IDC_BTN_CODE_CONVERT,
                       {{IDC_EDIT_MACHINE_CODE, typed}},
                       {{IDC_EDIT_SIGNED_INT, signedText}, {IDC_EDIT_UNSIGNED_INT, unsignedText}}};
  };
  const CommandCase cases[] = {
      signedCase("signed, empty", "", "0", "0", "0"),
      signedCase("signed, minus zero", "-0", "0", "0", "0"),
      signedCase("signed, no leading zeros", "255", "FF", "255", "255"),
      signedCase("signed, 2^32 - 1", "4294967295", "FFFFFFFF", "4294967295", "-1"),
      signedCase("signed, saturates", "99999999999", "FFFFFFFF", "4294967295", "-1"),
      signedCase("signed, saturated then negated", "-4294967296", "1", "1", "1"),
      signedCase("signed, 2^31", "2147483648", "80000000", "2147483648", "-2147483648"),
      signedCase("signed, -2^31", "-2147483648", "80000000", "2147483648", "-2147483648"),
      signedCase("signed, below -2^31", "-2147483649", "7FFFFFFF", "2147483647", "2147483647"),
      signedCase("signed, trailing letters", "12abc", "C", "12", "12"),
      signedCase("signed, hex prefix stops base 10", "0x1A", "0", "0", "0"),
      codeCase("code, prefix kept", "0x1A", "26", "26"),
      codeCase("code, lower case kept", "ffffffff", "-1", "4294967295"),
      codeCase("code, minus one", "-1", "-1", "4294967295"),
      codeCase("code, saturates", "123456789", "-1", "4294967295"),
      codeCase("code, nine digits with a leading zero", "000000001", "1", "1"),
  };
  for (const CommandCase& c : cases) ExpectCommand(c);
}

TEST(ConverterSingleValueCommands, DoubleTextOverSixteenBytesIsRefusedAndChangesNothing) {
  const std::string refused[] = {
      "0x123456789ABCDEF",     // a prefix and 15 digits
      "C073A28C5436B8FA ",     // 16 digits and a blank
      "十六进制数值",          // six characters, 18 bytes
      std::string(3000, 'F'),  // longer than any copy the handler could make
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text.substr(0, 20));
    FakeServices services;
    const quorvel::platform::ScopedServices installed(services);
    // Other controls edited before the click, so that a stale write-back would show.
    const Texts typed = {
        {IDC_EDIT_DOUBLE_HEX, text}, {IDC_EDIT_FLOAT, "2.5"}, {IDC_EDIT_DECIMALS, "3"}, {IDC_EDIT_SIGNED_INT, "77"}};
    QWidget* owner = nullptr;
    const Outcome outcome = RunCommand(typed, [&](CConverterDlg& dialog) {
      owner = dialog.GetSafeHwnd();
      // A change made while the box is open stays: the command writes nothing back after it.
      services.while_box_is_open = [&] { EditOf(dialog, IDC_EDIT_SCIENTIFIC)->setText("while the box was open"); };
      Click(dialog, IDC_BTN_DOUBLE_TO_FLOAT);
    });
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].owner, owner);
    EXPECT_EQ(services.boxes[0].text, "\r\n错误的格式输入!!!");
    EXPECT_EQ(services.boxes[0].caption, AfxGetApp()->m_pszAppName);
    EXPECT_EQ(services.boxes[0].type, MB_OK) << "one OK button, no icon";
    ExpectTexts(outcome.shown, Overlay(Overlay(Initial(), typed), {{IDC_EDIT_SCIENTIFIC, "while the box was open"}}));
    // The fields hold what the controls showed at the click: read, then nothing assigned.
    ExpectTexts(outcome.held, Overlay(Initial(), typed));
  }
}

// --- Batch commands and the file picker ----------------------------------------------------------------

constexpr char kFilter[] = "txt Files (*.txt)|*.txt|All Files (*.*)|*.*||";

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The program's own folder and "*.txt", computed here from the running test program.
std::string ExpectedInitialFileName() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/*.txt";
}

// `input_file`: the save picker's, which it returns without asking whether to replace it.
void ExpectPickerSettings(const quorvel::platform::FilePickerRequest& picker, bool open, QWidget* owner,
                          const std::string& input_file) {
  EXPECT_EQ(picker.open, open);
  EXPECT_EQ(picker.default_extension, "txt");
  EXPECT_EQ(picker.initial_file_name, ExpectedInitialFileName());
  EXPECT_EQ(picker.filter, kFilter);
  EXPECT_EQ(picker.flags, static_cast<unsigned>(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST));
  EXPECT_EQ(picker.owner, owner);
  EXPECT_EQ(picker.input_file, input_file);
}

class ConverterBatchCommands : public testing::Test {
 protected:
  std::string PathOf(const char* name) const { return QDir(folder_.path()).filePath(name).toStdString(); }
  std::vector<std::string> FilesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path().toStdString())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  FakeServices services_;
  quorvel::platform::ScopedServices installed_{services_};
  QTemporaryDir folder_;
};

TEST_F(ConverterBatchCommands, EmptyPathDoesNothingAtAll) {
  for (const int button : {IDC_BTN_FLOAT_FILE_TO_CODE, IDC_BTN_CODE_FILE_TO_FLOAT}) {
    SCOPED_TRACE(button);
    const Texts typed = {{IDC_EDIT_FILE_PATH, ""}};
    const Outcome outcome = RunCommand(typed, [&](CConverterDlg& dialog) { Click(dialog, button); });
    EXPECT_TRUE(services_.calls.empty()) << "no picker, no box, no pause, nothing opened";
    ExpectTexts(outcome.shown, Overlay(Initial(), typed));
    ExpectTexts(outcome.held, outcome.shown);
  }
}

TEST_F(ConverterBatchCommands, CancelledSavePickerConvertsAndOpensNothingAndWritesTheFieldsBack) {
  const std::string input = PathOf("in.txt");
  WriteBytes(input, "1.5\n");
  for (const int button : {IDC_BTN_FLOAT_FILE_TO_CODE, IDC_BTN_CODE_FILE_TO_FLOAT}) {
    SCOPED_TRACE(button);
    services_.calls.clear();
    services_.pickers.clear();
    const Texts typed = {{IDC_EDIT_FILE_PATH, input}, {IDC_EDIT_FLOAT, "2.5"}};
    QWidget* owner = nullptr;
    const Outcome outcome = RunCommand(typed, [&](CConverterDlg& dialog) {
      owner = dialog.GetSafeHwnd();
      // Undone by the write-back at the end of the command.
      services_.while_picker_is_open = [&] { EditOf(dialog, IDC_EDIT_FILE_PATH)->setText("changed meanwhile"); };
      Click(dialog, button);
    });
    EXPECT_EQ(services_.calls, std::vector<std::string>{"save picker"});
    ASSERT_EQ(services_.pickers.size(), 1u);
    ExpectPickerSettings(services_.pickers[0], false, owner, input);
    ExpectTexts(outcome.shown, Overlay(Initial(), typed));
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"in.txt"});
    EXPECT_EQ(ReadBytes(input), "1.5\n");
  }
}

// The six texts of the routine's argument vector, seen through what it does with them: the direction
// (slot 1) picks the layout, slot 4 the decimals, slot 5 the hex width of the hex-to-float direction.
TEST_F(ConverterBatchCommands, ArgumentVectorFollowsTheButtonTheRadioAndTheDecimals) {
  const std::string input = PathOf("in.txt");
  // Read as a decimal this is 40490; as a single pattern pi; as a double pattern a tiny subnormal.
  WriteBytes(input, "40490FDB\n");
  struct Case {
    int button;
    int radio;
    const char* decimals;
    const char* output;
  };
  constexpr char kPatterns[] = ";\t\t40490.000000000;\t\t40e3c54000000000;\t\t471e2a00;\r\n";
  const Case cases[] = {
      // The precision goes along in this direction too, and changes nothing.
      {IDC_BTN_FLOAT_FILE_TO_CODE, IDC_RADIO_SINGLE, "9.5", kPatterns},
      {IDC_BTN_FLOAT_FILE_TO_CODE, IDC_RADIO_DOUBLE, "9.5", kPatterns},
      {IDC_BTN_CODE_FILE_TO_FLOAT, IDC_RADIO_SINGLE, "9.5", "40490FDB;\t\t3.141592741\r\n"},
      {IDC_BTN_CODE_FILE_TO_FLOAT, IDC_RADIO_DOUBLE, "9.5",
       "40490FDB;\t\t0.000000000;\t\t00000000;\t\t0.000000000\r\n"},
      // Not the default count: the field is what decides.
      {IDC_BTN_CODE_FILE_TO_FLOAT, IDC_RADIO_SINGLE, "2", "40490FDB;\t\t3.14\r\n"},
      {IDC_BTN_FLOAT_FILE_TO_CODE, IDC_RADIO_DOUBLE, "no digits", ";\t\t40490;\t\t40e3c54000000000;\t\t471e2a00;\r\n"},
  };
  int run = 0;
  for (const Case& c : cases) {
    const std::string output = PathOf(("out" + std::to_string(run++) + ".txt").c_str());
    SCOPED_TRACE(output);
    services_.pick_answer = output;
    RunCommand({{IDC_EDIT_FILE_PATH, input}, {IDC_EDIT_DECIMALS, c.decimals}}, [&](CConverterDlg& dialog) {
      Click(dialog, c.radio);
      Click(dialog, c.button);
    });
    EXPECT_EQ(ReadBytes(output), c.output);
  }
}

TEST_F(ConverterBatchCommands, ConvertsAFileThenPausesAndOpensTheOutput) {
  const std::string input = PathOf("values.txt");
  const std::string output = PathOf("patterns.txt");
  WriteBytes(input, "-314.15926\r\n0.1\n");
  services_.pick_answer = output;
  const Texts typed = {{IDC_EDIT_FILE_PATH, input}};
  QWidget* owner = nullptr;
  const Outcome outcome = RunCommand(typed, [&](CConverterDlg& dialog) {
    owner = dialog.GetSafeHwnd();
    Click(dialog, IDC_BTN_FLOAT_FILE_TO_CODE);
  });
  EXPECT_EQ(ReadBytes(output),
            ";\t\t-314.159260000;\t\tc073a28c5436b8fa;\t\tc39d1463;\r\n"
            ";\t\t0.100000000;\t\t3fb999999999999a;\t\t3dcccccd;\r\n");
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"save picker", "sleep 400", "open " + output}));
  ASSERT_EQ(services_.pickers.size(), 1u);
  ExpectPickerSettings(services_.pickers[0], false, owner, input);
  EXPECT_EQ(ReadBytes(input), "-314.15926\r\n0.1\n");
  // The conversion changes no field.
  ExpectTexts(outcome.shown, Overlay(Initial(), typed));
  ExpectTexts(outcome.held, outcome.shown);

  // And back, as double-precision patterns.
  const std::string hexInput = PathOf("hex.txt");
  const std::string decimals = PathOf("decimals.txt");
  WriteBytes(hexInput, "C073A28C5436B8FA\n");
  services_.calls.clear();
  services_.pick_answer = decimals;
  RunCommand({{IDC_EDIT_FILE_PATH, hexInput}}, [&](CConverterDlg& dialog) {
    Click(dialog, IDC_RADIO_DOUBLE);
    Click(dialog, IDC_BTN_CODE_FILE_TO_FLOAT);
  });
  EXPECT_EQ(ReadBytes(decimals), "C073A28C5436B8FA;\t\t-314.159260000;\t\tc39d1463;\t\t-314.159260000\r\n");
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"save picker", "sleep 400", "open " + decimals}));
}

// The default "./aaa.txt" names a file in the current folder when the button is clicked, not in the
// program's folder.
TEST_F(ConverterBatchCommands, RelativeInputPathIsTheCurrentFolders) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder_.path().toStdString());
  WriteBytes("aaa.txt", "2\n");
  const std::string output = PathOf("out.txt");
  services_.pick_answer = output;
  RunCommand({}, [&](CConverterDlg& dialog) { Click(dialog, IDC_BTN_FLOAT_FILE_TO_CODE); });
  std::filesystem::current_path(previous);
  EXPECT_EQ(ReadBytes(output), ";\t\t2.000000000;\t\t4000000000000000;\t\t40000000;\r\n");
}

// Every way a run can stop shows its box, captioned "错误" and without an owner; the output is opened
// only when the run wrote to it, so a file left as it was is never shown as a result.
TEST_F(ConverterBatchCommands, EveryRefusalShowsItsBoxAndOpensOnlyWhatTheRunWrote) {
  const std::string kept = "old contents\r\n";
  struct Case {
    const char* what;
    int button;
    std::string input;  // written to in.txt unless `input_path` is given
    std::string input_path;
    std::string output;  // the path the save picker answers
    const char* box;     // "" for none
    bool opened;
    std::string output_after;  // the output file's bytes afterwards ("-": not a regular file)
  };
  const std::string in = PathOf("in.txt");
  const std::string out = PathOf("out.txt");
  const Case cases[] = {
      {"converted", IDC_BTN_FLOAT_FILE_TO_CODE, "2\n", "", out, "", true,
       ";\t\t2.000000000;\t\t4000000000000000;\t\t40000000;\r\n"},
      {"an empty input is converted too", IDC_BTN_FLOAT_FILE_TO_CODE, "", "", out, "", true, ""},
      {"';' on the first line", IDC_BTN_FLOAT_FILE_TO_CODE, ";\t\t1.0\n", "", out, "\r\n错误的格式或转换的输出格式!!!",
       false, kept},
      {"';' after a line", IDC_BTN_FLOAT_FILE_TO_CODE, "2\n;\n", "", out, "\r\n错误的格式或转换的输出格式!!!", true,
       ";\t\t2.000000000;\t\t4000000000000000;\t\t40000000;\r\n"},
      {"a too-long double pattern first", IDC_BTN_CODE_FILE_TO_FLOAT, "3FF00000000000000\n", "", out,
       "\r\n双精度hex超过16字节!!!", false, ""},
      {"a too-long double pattern after a line", IDC_BTN_CODE_FILE_TO_FLOAT, "3FF0000000000000\n3FF00000000000000\n",
       "", out, "\r\n双精度hex超过16字节!!!", true,
       "3FF0000000000000;\t\t1.000000000;\t\t3f800000;\t\t1.000000000\r\n"},
      {"the input missing", IDC_BTN_FLOAT_FILE_TO_CODE, "", PathOf("missing.txt"), out, "\r\n打开输入文件失败!!!",
       false, kept},
      {"the input unreadable", IDC_BTN_FLOAT_FILE_TO_CODE, "", "/proc/self/mem", out, "\r\n读取输入文件失败!!!", false,
       kept},
      {"the output in a missing folder", IDC_BTN_FLOAT_FILE_TO_CODE, "2\n", "", PathOf("no/out.txt"),
       "\r\n创建输出文件失败!!!", false, "-"},
      {"the output on a full disk", IDC_BTN_FLOAT_FILE_TO_CODE, "2\n", "", "/dev/full", "\r\n写入输出文件失败!!!",
       false, "-"},
      {"the input chosen as the output", IDC_BTN_CODE_FILE_TO_FLOAT, "1.5\n2.5\n", "", in,
       "\r\n输入文件和输出文件是同一个文件!!!", false, "1.5\n2.5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(in, c.input);
    WriteBytes(out, kept);
    services_.calls.clear();
    services_.boxes.clear();
    services_.pick_answer = c.output;
    const std::string input = c.input_path.empty() ? in : c.input_path;
    RunCommand({{IDC_EDIT_FILE_PATH, input}}, [&](CConverterDlg& dialog) {
      Click(dialog, IDC_RADIO_DOUBLE);
      Click(dialog, c.button);
    });
    std::vector<std::string> calls{"save picker"};
    if (*c.box != '\0') {
      calls.push_back("box 错误");
      ASSERT_EQ(services_.boxes.size(), 1u);
      EXPECT_EQ(services_.boxes[0].text, c.box);
      EXPECT_EQ(services_.boxes[0].owner, nullptr);
    }
    if (c.opened) {
      calls.push_back("sleep 400");
      calls.push_back("open " + c.output);
    }
    EXPECT_EQ(services_.calls, calls);
    if (c.output_after == "-") {
      EXPECT_FALSE(std::filesystem::is_regular_file(c.output));
    } else {
      EXPECT_EQ(ReadBytes(c.output), c.output_after);
    }
  }
}

TEST_F(ConverterBatchCommands, BrowseSetsThePathWhenConfirmedAndKeepsTheTypedOneWhenCancelled) {
  struct Case {
    const char* what;
    std::optional<std::string> answer;
    const char* shown;
  };
  const Case cases[] = {
      {"confirmed", "/data/测量 1.txt", "/data/测量 1.txt"},
      {"cancelled", std::nullopt, "typed by hand.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services_.calls.clear();
    services_.pickers.clear();
    services_.pick_answer = c.answer;
    const Texts typed = {{IDC_EDIT_FILE_PATH, "typed by hand.txt"}, {IDC_EDIT_FLOAT, "2.5"}};
    QWidget* owner = nullptr;
    const Outcome outcome = RunCommand(typed, [&](CConverterDlg& dialog) {
      owner = dialog.GetSafeHwnd();
      services_.while_picker_is_open = [&] { EditOf(dialog, IDC_EDIT_FILE_PATH)->setText("changed meanwhile"); };
      Click(dialog, IDC_BTN_BROWSE);
    });
    EXPECT_EQ(services_.calls, std::vector<std::string>{"open picker"});
    ASSERT_EQ(services_.pickers.size(), 1u);
    ExpectPickerSettings(services_.pickers[0], true, owner, "");
    ExpectTexts(outcome.shown, Overlay(Overlay(Initial(), typed), {{IDC_EDIT_FILE_PATH, c.shown}}));
    ExpectTexts(outcome.held, outcome.shown);
  }
}

}  // namespace
