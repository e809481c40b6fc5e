// The converter dialog's text fields as its tests see them: each control, the member it exchanges its
// text with, and the text it starts with.
#pragma once

#include "ui/converter_dlg.h"
#include "ui/resource.h"

namespace quorvel::test {

struct TextField {
  int control;
  CString CConverterDlg::*member;
  const char* initial;
};
inline const TextField kTextFields[] = {
    {IDC_EDIT_FLOAT, &CConverterDlg::m_strFloat, "-314.15926"},
    {IDC_EDIT_SINGLE_HEX, &CConverterDlg::m_strSingleHex, "C39D1463"},
    {IDC_EDIT_DOUBLE_HEX, &CConverterDlg::m_strDoubleHex, "C073A28C5436B8FA"},
    {IDC_EDIT_DECIMALS, &CConverterDlg::m_strDecimals, "9"},
    {IDC_EDIT_SCIENTIFIC, &CConverterDlg::m_strScientific, "-3.141593E+002"},
    {IDC_EDIT_FILE_PATH, &CConverterDlg::m_strFilePath, "./aaa.txt"},
    {IDC_EDIT_MACHINE_CODE, &CConverterDlg::m_strMachineCode, "F2341234"},
    {IDC_EDIT_SIGNED_INT, &CConverterDlg::m_strSignedInt, "-231468492"},
    {IDC_EDIT_UNSIGNED_INT, &CConverterDlg::m_strUnsignedInt, "4063498804"},
};

}  // namespace quorvel::test
