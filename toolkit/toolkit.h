// The window toolkit's stand-in over Qt Widgets, all of it: what a dialog program includes.
//
// Names a caller writes are the toolkit's (CDialog, AfxMessageBox, m_hWnd, IDOK). Inside, the stand-in
// follows the project: functions in UpperCamelCase, locals, parameters and fields in snake_case,
// private members with a trailing underscore; Qt's overrides keep Qt's names.
#pragma once

#include "toolkit/cmd_target.h"
#include "toolkit/cstring.h"
#include "toolkit/dialog.h"
#include "toolkit/dialog_units.h"
#include "toolkit/file_dialog.h"
#include "toolkit/resources.h"
#include "toolkit/toolkit_types.h"
#include "toolkit/win_app.h"
#include "toolkit/wnd.h"
