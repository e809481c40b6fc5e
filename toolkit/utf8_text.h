// Window texts cross between the toolkit's UTF-8 bytes and Qt's QString here, and nowhere else.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

inline QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
