#include "toolkit/dialog_font.h"

#include <QFontMetrics>
#include <QStringList>
#include <string_view>

#include "toolkit/utf8_text.h"

namespace {

struct FaceSubstitutes {
  std::string_view face;
  const char* substitutes[5];
};

// "AR PL UMing" has SimSun's 9-point metrics (6 x 12 pixels at 96 dpi), so it comes first; the Noto
// Song faces are taller and stretch the template vertically.
constexpr FaceSubstitutes kSubstitutes[] = {
    {"宋体", {"SimSun", "NSimSun", "AR PL UMing CN", "AR PL UMing TW", "Noto Serif CJK SC"}},
    {"SimSun", {"宋体", "NSimSun", "AR PL UMing CN", "AR PL UMing TW", "Noto Serif CJK SC"}},
};

}  // namespace

QFont DialogFont(const char* face_name, int point_size) {
  QStringList families{ToQString(face_name)};
  for (const FaceSubstitutes& entry : kSubstitutes) {
    if (entry.face != face_name) continue;
    for (const char* substitute : entry.substitutes) families << ToQString(substitute);
  }
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(QFont::Serif);
  font.setPointSize(point_size);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return font;
}

BaseUnits MeasureBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters + 26) / 52, metrics.height()};
}
