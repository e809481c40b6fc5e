// Writes the Inspector's icon as PNG files for the desktop's icon theme, one per size the theme
// installs, named SIZE.png. Usage: quorvel_inspector_export_icons OUTPUT_FOLDER
#include <QGuiApplication>
#include <QString>
#include <cstdio>

#include "inspector/inspector_icon.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  for (const int size : kInspectorIconSizes) {
    const QString name = QString::number(size) + QStringLiteral(".png");
    if (!InspectorIconImage(size).save(folder + QLatin1Char('/') + name, "PNG")) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(name));
      return 1;
    }
  }
  return 0;
}
