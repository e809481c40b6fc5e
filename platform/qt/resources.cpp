#include "platform/qt/resources.h"

#include <vector>

namespace {

// Filled during static initialisation, read afterwards; a function-local static so that the order in
// which translation units initialise does not matter.
std::vector<const ResourceModule*>& Modules() {
  static std::vector<const ResourceModule*> modules;
  return modules;
}

}  // namespace

RegisterResourceModule::RegisterResourceModule(const ResourceModule& module) { Modules().push_back(&module); }

const DialogTemplate* FindDialogTemplate(UINT id) {
  for (const ResourceModule* module : Modules()) {
    for (const DialogTemplate* dialog : module->dialogs) {
      if (dialog->id == id) return dialog;
    }
  }
  return nullptr;
}

const IconResource* FindIconResource(UINT id) {
  for (const ResourceModule* module : Modules()) {
    for (const IconResource& icon : module->icons) {
      if (icon.id == id) return &icon;
    }
  }
  return nullptr;
}
