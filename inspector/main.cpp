// quorvel-inspector [TEXT]: the Inspector's window, showing TEXT when one is given.
#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "inspector/inspector_window.h"
#include "quorvel/version.h"

namespace {

// Any one of the three variables set to a non-empty value counts; it is checked before
// QApplication is built.
bool HasDisplay() {
  // An explicit platform (offscreen, vnc ...) needs no display server.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!HasDisplay()) {
    const char* self = argc > 0 ? argv[0] : "quorvel-inspector";
    // Exits with status 1 and its own hint, before Qt tries to reach a display server.
    std::fprintf(stderr, "%s: no display (DISPLAY and WAYLAND_DISPLAY are unset); run it as: xvfb-run -a %s\n", self,
                 self);
    return 1;
  }
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorvel-inspector"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvel Inspector"));
  QGuiApplication::setDesktopFileName(QStringLiteral("quorvel-inspector"));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(
      quorvel::version::kVersionText.data(), static_cast<qsizetype>(quorvel::version::kVersionText.size())));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Shows every bit of a number in any binary or decimal floating-point format."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("a decimal, or a pattern: 0x and hex digits"),
                               QStringLiteral("[TEXT]"));
  // Handles --help and --version itself and leaves the program there.
  parser.process(app);
  // A text with blanks arrives as several arguments unless quoted; that ends with status 2 rather
  // than showing only the first piece.
  if (parser.positionalArguments().size() > 1) {
    std::fprintf(stderr, "quorvel-inspector: more than one TEXT given; quote a text with blanks\n");
    return 2;
  }

  InspectorWindow window;
  if (!parser.positionalArguments().isEmpty()) window.openText(parser.positionalArguments().first());
  // As large as its contents ask, within the screen; Qt alone would stop at two thirds of it.
  window.resize(window.sizeWithin(window.screen()->availableSize()));
  window.show();
  return QApplication::exec();
}
