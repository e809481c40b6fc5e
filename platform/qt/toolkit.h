// The window toolkit's stand-in over Qt Widgets, all of it: what a dialog program includes.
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
