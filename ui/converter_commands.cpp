// The dialog's commands: the precision radio buttons, the single-value conversions and the batch
// conversions with their file pickers.
#include "ui/converter_dlg.h"

void CConverterDlg::OnRadioSingle() { m_nPrecision = 0; }

void CConverterDlg::OnRadioDouble() { m_nPrecision = 1; }

// Not written yet: the single-value conversions.
void CConverterDlg::OnToHex() {}
void CConverterDlg::OnSingleToFloat() {}
void CConverterDlg::OnDoubleToFloat() {}
void CConverterDlg::OnSignedConvert() {}
void CConverterDlg::OnCodeConvert() {}

// Not written yet: the batch conversions and the file picker.
void CConverterDlg::OnBrowse() {}
void CConverterDlg::OnFloatFileToCode() {}
void CConverterDlg::OnCodeFileToFloat() {}
