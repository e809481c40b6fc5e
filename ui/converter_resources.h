// The converter's resources as data: the dialog template IDD_CONVERTER_DIALOG and the icon
// IDR_MAINFRAME: the program's resource module, set as the toolkit's by the dialog's own translation unit.
#pragma once

#include "toolkit/resources.h"

extern const DialogTemplate kConverterDialogTemplate;
extern const IconResource kMainFrameIcon;
extern const ResourceModule kConverterResources;
