// Writes the application icon as PNG files for the desktop's icon theme, from the same pixel art the
// window uses: 16 and 32 pixels as drawn, 48 as the 16-pixel picture at three times its size, so the
// pixels stay crisp. Usage: quorvel_export_icons OUTPUT_FOLDER
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdio>

#include "ui/converter_resources.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QImage large(kMainFrameIcon.large);
  const QImage small(kMainFrameIcon.small);
  const struct {
    QImage image;
    const char* name;
  } sizes[] = {
      {small, "16.png"},
      {large, "32.png"},
      {small.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::FastTransformation), "48.png"},
  };
  for (const auto& size : sizes) {
    if (size.image.isNull() || !size.image.save(folder + "/" + size.name, "PNG")) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], size.name);
      return 1;
    }
  }
  return 0;
}
