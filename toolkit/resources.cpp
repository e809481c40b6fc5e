/*
 * Keeps the single current resource module and looks up dialog templates and icons in it by
 * number, returning the first match.
 */
#include "toolkit/resources.h"

namespace {

// Constant-initialised, so that setting it during another file's static initialisation is safe.
constinit const ResourceModule* resource_module = nullptr;

}  // namespace

const ResourceModule* AfxSetResourceHandle(const ResourceModule* module) {
  const ResourceModule* previous = resource_module;
  resource_module = module;
  return previous;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
  if (resource_module == nullptr) return nullptr;
  // Linear scan in module order; with duplicate numbers the earliest entry wins and later ones are
  // never found.
  for (const DialogTemplate* dialog : resource_module->dialogs) {
    if (dialog->id == id) return dialog;
  }
  return nullptr;
}

const IconResource* FindIconResource(UINT id) {
  if (resource_module == nullptr) return nullptr;
  for (const IconResource& icon : resource_module->icons) {
    if (icon.id == id) return &icon;
  }
  return nullptr;
}
