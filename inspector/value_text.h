// One value of the explanation: read-only text that can be selected and copied, wrapped anywhere (an
// exact value is one word of up to 11,500 digits), so that a long value grows the row downwards, up to
// a few lines and then a scroll bar, and never widens the window.
#pragma once

#include <QTextEdit>

class ValueText : public QTextEdit {
  Q_OBJECT

 public:
  explicit ValueText(const QString& accessibleName, QWidget* parent = nullptr);

  void setValue(const QString& value);
  QString value() const { return toPlainText(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  void fitHeight();
  void showScrollBar(bool show);
};
