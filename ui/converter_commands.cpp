// The dialog's commands: the precision radio buttons, the single-value conversions and the batch
// conversions with their file pickers.
//
// Every converting command has one frame: UpdateData(TRUE) first, so each field holds what its control
// shows; then the conversion, assigning its output fields in memory only; UpdateData(FALSE) last, so all
// controls change together and none shows a half-done command. The conversions are the core's chains,
// the same code quorvel-cli runs, and they take the field's whole text, whatever its length.
#include <optional>
#include <string>

#include "batch/batch_report.h"
#include "core/conversions.h"
#include "core/number_text.h"
#include "platform/services.h"
#include "ui/converter_dlg.h"

namespace {

namespace platform = quorvel::platform;

// The one refused input: a double-precision text over 16 bytes.
constexpr char kWrongFormatText[] = "\r\n错误的格式输入!!!";

// The three pickers share their settings. The save picker gets the must-exist flags too; the platform's
// save picker still accepts a new name.
constexpr char kTextExtension[] = "txt";
constexpr char kTextFilter[] = "txt Files (*.txt)|*.txt|All Files (*.*)|*.*||";
constexpr DWORD kPickerFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;

// Gives the output file time to settle before the desktop opens it.
constexpr unsigned kPauseBeforeOpeningMs = 400;

// The running program's folder with its trailing separator, then "*.txt": every picker opens in the
// program's own folder listing the text files ("/opt/quorvel/Quorvel" -> "/opt/quorvel/*.txt").
CString InitialFileName() {
  std::string path = platform::GetModuleFileName();
  path.erase(path.find_last_of('/') + 1);  // no separator at all: npos + 1 is 0, nothing kept
  return path + "*.txt";
}

}  // namespace

void CConverterDlg::OnRadioSingle() { m_nPrecision = 0; }

void CConverterDlg::OnRadioDouble() { m_nPrecision = 1; }

// --- Single-value conversions ------------------------------------------------------------------------

void CConverterDlg::OnToHex() {
  UpdateData(TRUE);
  quorvel::ToHexTexts texts = quorvel::ConvertDecimalToHex(m_strFloat);
  m_strDoubleHex = std::move(texts.double_hex);
  m_strSingleHex = std::move(texts.single_hex);
  // The scientific text is the double's, not the narrowed single's.
  m_strScientific = std::move(texts.scientific);
  UpdateData(FALSE);
}

void CConverterDlg::OnSingleToFloat() {
  UpdateData(TRUE);
  // The count as it comes; the fixed-point form decides what a negative or huge one gives.
  const quorvel::Count decimals = quorvel::ParseCount(m_strDecimals);
  quorvel::SingleToFloatTexts texts = quorvel::ConvertSingleHexToFloat(m_strSingleHex, decimals);
  m_strDoubleHex = std::move(texts.double_hex);
  m_strFloat = std::move(texts.fixed);
  m_strScientific = std::move(texts.scientific);
  // m_strSingleHex stays as typed: lower case, short patterns and prefixes are kept.
  UpdateData(FALSE);
}

void CConverterDlg::OnDoubleToFloat() {
  UpdateData(TRUE);
  const quorvel::Count decimals = quorvel::ParseCount(m_strDecimals);
  std::optional<quorvel::DoubleToFloatTexts> texts = quorvel::ConvertDoubleHexToFloat(m_strDoubleHex, decimals);
  if (!texts) {
    // Nothing assigned and no write-back: whatever the user typed anywhere stays in the controls.
    MessageBox(kWrongFormatText);
    return;
  }
  m_strFloat = std::move(texts->fixed);
  m_strScientific = std::move(texts->scientific);
  // The pattern of the fixed text as shown, after its rounding, not of the value itself.
  m_strSingleHex = std::move(texts->single_hex);
  UpdateData(FALSE);
}

void CConverterDlg::OnSignedConvert() {
  UpdateData(TRUE);
  quorvel::WordTexts texts = quorvel::ConvertSignedInteger(m_strSignedInt);
  m_strMachineCode = std::move(texts.machine_code);
  m_strUnsignedInt = std::move(texts.unsigned_text);
  // The signed text is rewritten in its normal form ("+7" -> "7", "4294967295" -> "-1").
  m_strSignedInt = std::move(texts.signed_text);
  UpdateData(FALSE);
}

void CConverterDlg::OnCodeConvert() {
  UpdateData(TRUE);
  quorvel::WordTexts texts = quorvel::ConvertMachineCode(m_strMachineCode);
  m_strSignedInt = std::move(texts.signed_text);
  m_strUnsignedInt = std::move(texts.unsigned_text);
  // m_strMachineCode stays as typed ("0x1A", "ffffffff").
  UpdateData(FALSE);
}

// --- Batch conversions and the file picker -------------------------------------------------------------

void CConverterDlg::OnBrowse() {
  UpdateData(TRUE);
  CFileDialog picker(TRUE, kTextExtension, InitialFileName().c_str(), kPickerFlags, kTextFilter, this);
  if (picker.DoModal() == IDOK) m_strFilePath = picker.GetPathName();
  // Also after a cancel: the control keeps what was typed into it.
  UpdateData(FALSE);
}

void CConverterDlg::OnFloatFileToCode() { ConvertFile(false); }

void CConverterDlg::OnCodeFileToFloat() { ConvertFile(true); }

void CConverterDlg::ConvertFile(bool fromHex) {
  UpdateData(TRUE);
  const std::string inputPath = m_strFilePath;
  // No input, no command: no picker, no message, no write-back.
  if (inputPath.empty()) return;
  const quorvel::Count decimals = quorvel::ParseCount(m_strDecimals);

  CFileDialog picker(FALSE, kTextExtension, InitialFileName().c_str(), kPickerFlags, kTextFilter, this);
  // The routine refuses the input as its output; the picker must not first ask whether to replace it.
  picker.SetInputFile(inputPath);
  if (picker.DoModal() == IDOK) {
    const std::string outputPath = picker.GetPathName();
    using quorvel::BatchDirection;
    const quorvel::BatchJob job{
        .direction = !fromHex            ? BatchDirection::kFloatToHex
                     : m_nPrecision == 1 ? BatchDirection::kDoubleHexToFloat
                                         : BatchDirection::kSingleHexToFloat,
        .input_path = inputPath.c_str(),
        .output_path = outputPath.c_str(),
        .decimals = decimals,
    };
    // On this thread: a run's storage is its own, and the only window it can open, its message box,
    // is modal to the whole application, so no second run can start inside this one. Every refusal
    // shows its own box; the output is opened only when the run wrote to it, so that an old file is
    // never shown as this run's result.
    const quorvel::BatchReport report = quorvel::RunAndReport(job, quorvel::BatchSettings{});
    if (!report.refusal.empty()) {
      platform::MessageBox(nullptr, report.refusal, quorvel::kBatchRefusalCaption, platform::kMbOk);
    }
    if (report.outcome.WroteOutput()) {
      platform::Sleep(kPauseBeforeOpeningMs);
      platform::OpenWithDefaultApplication(outputPath);
    }
  }
  UpdateData(FALSE);
}
