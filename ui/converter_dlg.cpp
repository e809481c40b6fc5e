/*
 * Builds the converter dialog. The constructor seeds every field with a sample conversion that
 * shows at first opening, and it loads the main icon. The message map routes painting, the
 * drag-icon query and each button click to a handler. DoDataExchange pairs each field with its
 * control in both directions. OnInitDialog then sets the window icons and selects single
 * precision. The resources are registered during static initialisation, before any dialog exists.
 */
#include "ui/converter_dlg.h"

#include "ui/converter_resources.h"

namespace {

// The dialog's resources are the program's and travel with the dialog: whoever links it can create it.
[[maybe_unused]] const ResourceModule* const noResourcesBefore = AfxSetResourceHandle(&kConverterResources);

}  // namespace

CPoint MinimizedIconOrigin(const CRect& client, int cxIcon, int cyIcon) {
  // The +1 rounds half an odd slack up: client 35 and icon 32 leave a slack of 3, which gives 4 /
  // 2 = 2.
  return {(client.Width() - cxIcon + 1) / 2, (client.Height() - cyIcon + 1) / 2};
}

CConverterDlg::CConverterDlg(CWnd* pParent)
    : CDialog(CConverterDlg::IDD, pParent),
      m_strFloat("-314.15926"),
      m_strSingleHex("C39D1463"),
      m_strDoubleHex("C073A28C5436B8FA"),
      m_strDecimals("9"),
      m_strScientific("-3.141593E+002"),
      m_strFilePath("./aaa.txt"),
      m_strMachineCode("F2341234"),
      m_strSignedInt("-231468492"),
      m_strUnsignedInt("4063498804"),
      m_hIcon(AfxGetApp()->LoadIcon(IDR_MAINFRAME)) {}

CConverterDlg::~CConverterDlg() = default;

const MessageMapEntry CConverterDlg::messageEntries[] = {
    OnWmPaint(&CConverterDlg::OnPaint),
    OnWmQueryDragIcon(&CConverterDlg::OnQueryDragIcon),
    OnBnClicked(IDC_BTN_TO_HEX, &CConverterDlg::OnToHex),
    OnBnClicked(IDC_BTN_SINGLE_TO_FLOAT, &CConverterDlg::OnSingleToFloat),
    OnBnClicked(IDC_BTN_DOUBLE_TO_FLOAT, &CConverterDlg::OnDoubleToFloat),
    OnBnClicked(IDC_BTN_BROWSE, &CConverterDlg::OnBrowse),
    OnBnClicked(IDC_BTN_FLOAT_FILE_TO_CODE, &CConverterDlg::OnFloatFileToCode),
    OnBnClicked(IDC_BTN_CODE_FILE_TO_FLOAT, &CConverterDlg::OnCodeFileToFloat),
    OnBnClicked(IDC_RADIO_DOUBLE, &CConverterDlg::OnRadioDouble),
    OnBnClicked(IDC_RADIO_SINGLE, &CConverterDlg::OnRadioSingle),
    OnBnClicked(IDC_BTN_SIGNED_CONVERT, &CConverterDlg::OnSignedConvert),
    OnBnClicked(IDC_BTN_CODE_CONVERT, &CConverterDlg::OnCodeConvert),
};
// Names CDialog's map as the base of these entries.
constinit const MessageMap CConverterDlg::messageMap{&CDialog::messageMap, messageEntries};

const MessageMap* CConverterDlg::GetMessageMap() const { return &messageMap; }

void CConverterDlg::DoDataExchange(CDataExchange* pDX) {
  // The base class exchanges its own data first, then the dialog's fields in the order below.
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_EDIT_FLOAT, m_strFloat);
  DDX_Text(pDX, IDC_EDIT_SINGLE_HEX, m_strSingleHex);
  DDX_Text(pDX, IDC_EDIT_DOUBLE_HEX, m_strDoubleHex);
  DDX_Text(pDX, IDC_EDIT_DECIMALS, m_strDecimals);
  DDX_Text(pDX, IDC_EDIT_SCIENTIFIC, m_strScientific);
  DDX_Text(pDX, IDC_EDIT_FILE_PATH, m_strFilePath);
  // The radio buttons are attached during the first exchange only, which OnInitDialog's base call
  // triggers.
  DDX_Control(pDX, IDC_RADIO_SINGLE, m_btnSingle);
  DDX_Control(pDX, IDC_RADIO_DOUBLE, m_btnDouble);
  DDX_Text(pDX, IDC_EDIT_MACHINE_CODE, m_strMachineCode);
  DDX_Text(pDX, IDC_EDIT_SIGNED_INT, m_strSignedInt);
  DDX_Text(pDX, IDC_EDIT_UNSIGNED_INT, m_strUnsignedInt);
}

BOOL CConverterDlg::OnInitDialog() {
  // Step 1: the base fills the controls and attaches the radio buttons.
  CDialog::OnInitDialog();
  // Step 2: the same icon for the title bar and the taskbar.
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  // Step 3 and 4: single precision until a radio button says otherwise.
  m_nPrecision = 0;
  // m_nPrecision and the checked button now agree; after this, only the radio handlers change
  // m_nPrecision, on a click.
  m_btnSingle.SetCheck(BST_CHECKED);
  // Step 5: the focus goes to the first tab stop, "取消".
  return TRUE;
}

void CConverterDlg::OnPaint() {
  if (IsIconic()) {
    CPaintDC dc(this);
    // The painter goes out as wparam, and DefWindowProc fills the background with it before the
    // icon is drawn.
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    CRect client;
    GetClientRect(&client);
    const CPoint origin = MinimizedIconOrigin(client, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    dc.DrawIcon(origin.x, origin.y, m_hIcon);
  } else {
    CDialog::OnPaint();
  }
}

// The icon pointer is returned as the cursor shown while the minimised window is dragged.
HCURSOR CConverterDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }
