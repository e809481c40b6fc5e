// The window toolkit's stand-in over Qt Widgets, all of it: what a dialog program includes.
//
// Names a caller writes are the toolkit's (CDialog, AfxMessageBox, m_hWnd, IDOK). Inside, the stand-in
// follows the project: functions in UpperCamelCase, locals, parameters and fields in snake_case,
// private members with a trailing underscore; Qt's overrides keep Qt's names.
#pragma once

#include "platform/qt/cmd_target.h"
#include "platform/qt/cstring.h"
#include "platform/qt/dialog.h"
#include "platform/qt/dialog_units.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/resources.h"
#include "platform/qt/toolkit_types.h"
#include "platform/qt/win_app.h"
#include "platform/qt/wnd.h"
