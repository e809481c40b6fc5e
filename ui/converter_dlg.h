// The converter's one window: a dialog whose text fields mirror its edit controls, with a handler per
// button. The fields are public, as the toolkit's dialog classes keep them, so the program's shell and
// tests can read what the user last saw.
#pragma once

#include "toolkit/toolkit.h"
#include "ui/resource.h"

// Where the icon of a minimised window is drawn: centred in the client area, each coordinate
// (client - icon + 1) / 2 truncated toward zero. Client width 36, icon 32 -> 2; client 0, icon 32 -> -15.
CPoint MinimizedIconOrigin(const CRect& client, int cxIcon, int cyIcon);

class CConverterDlg : public CDialog {
 public:
  explicit CConverterDlg(CWnd* pParent = nullptr);
  ~CConverterDlg() override;

  enum { IDD = IDD_CONVERTER_DIALOG };

  // Declaration order is construction order.
  CString m_strFloat;        // edit IDC_EDIT_FLOAT
  CString m_strSingleHex;    // edit IDC_EDIT_SINGLE_HEX
  CString m_strDoubleHex;    // edit IDC_EDIT_DOUBLE_HEX
  CString m_strDecimals;     // edit IDC_EDIT_DECIMALS
  CString m_strScientific;   // read-only edit IDC_EDIT_SCIENTIFIC
  CString m_strFilePath;     // edit IDC_EDIT_FILE_PATH
  CButton m_btnSingle;       // radio IDC_RADIO_SINGLE, attached at the first data exchange
  CButton m_btnDouble;       // radio IDC_RADIO_DOUBLE, attached at the first data exchange
  CString m_strMachineCode;  // edit IDC_EDIT_MACHINE_CODE
  CString m_strSignedInt;    // edit IDC_EDIT_SIGNED_INT
  CString m_strUnsignedInt;  // read-only edit IDC_EDIT_UNSIGNED_INT
  // Hex width of the batch conversion from hex: 0 single, 1 double. Meaningful once OnInitDialog ran.
  int m_nPrecision = 0;

  const MessageMap* GetMessageMap() const override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  HICON m_hIcon;

  // Message map handlers.
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnToHex();
  void OnSingleToFloat();
  void OnDoubleToFloat();
  void OnBrowse();
  void OnFloatFileToCode();
  void OnCodeFileToFloat();
  void OnRadioDouble();
  void OnRadioSingle();
  void OnSignedConvert();
  void OnCodeConvert();

 private:
  // The two batch buttons differ only in their direction; from hex, m_nPrecision picks the width.
  void ConvertFile(bool fromHex);

  static const MessageMapEntry messageEntries[];
  static const MessageMap messageMap;
};
