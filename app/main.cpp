// The program's one application object and its entry point.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "app/converter_app.h"
#include "app/version.h"
#include "platform/standard_descriptors.h"

// Constructed at namespace scope, so it exists before main runs.
CConverterApp theApp;

namespace {

bool HasDisplay() {
  // An explicit platform (offscreen, vnc ...) needs no display server.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    // An empty value counts as unset: with DISPLAY set to "" and the other two unset, the check
    // fails.
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  quorvel::platform::GuardStandardDescriptors();
  if (!HasDisplay()) {
    std::fprintf(stderr, "%s: no display (DISPLAY and WAYLAND_DISPLAY are unset); run it as: xvfb-run -a %s\n",
                 argc > 0 ? argv[0] : "Quorvel", argc > 0 ? argv[0] : "Quorvel");
    return 1;
  }
  // The version text is passed with its size, so it is not read as a NUL-terminated string.
  QCoreApplication::setApplicationVersion(QString::fromUtf8(
      quorvel::version::kVersionText.data(), static_cast<qsizetype>(quorvel::version::kVersionText.size())));
  return AfxWinMain(argc, argv);
}
