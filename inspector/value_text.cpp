#include "inspector/value_text.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextOption>
#include <QtMath>

namespace {
// Past this many lines a value scrolls inside its row; the rest of the form stays in view.
constexpr int kMaxLines = 6;
}  // namespace

ValueText::ValueText(const QString& accessibleName, QWidget* parent) : QTextEdit(parent) {
  setAccessibleName(accessibleName);
  setReadOnly(true);
  setAcceptRichText(false);
  setUndoRedoEnabled(false);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setTabChangesFocus(true);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Drawn like a label: on the window's own background, without a frame.
  setFrameShape(QFrame::NoFrame);
  viewport()->setAutoFillBackground(false);
  document()->setDocumentMargin(1);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, &ValueText::fitHeight);
  fitHeight();
}

void ValueText::setValue(const QString& value) {
  if (value == toPlainText()) return;
  // The scroll bar decided before the text is laid out: one that shows up afterwards narrows the text
  // and lays an 11,500-digit value out a second time, which doubles the time of an update.
  const qsizetype perLine = qMax(1, viewport()->width() / fontMetrics().horizontalAdvance(QLatin1Char('0')));
  showScrollBar(value.size() > kMaxLines * perLine);
  // A number is one word: looking for a word boundary first would scan the rest of an 11,500-digit
  // value on every line. Texts of words ("123, unbiased -4") break between them.
  setWordWrapMode(value.contains(QLatin1Char(' ')) ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                   : QTextOption::WrapAnywhere);
  setPlainText(value);
}

void ValueText::showScrollBar(bool show) {
  setVerticalScrollBarPolicy(show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

QSize ValueText::sizeHint() const { return {fontMetrics().averageCharWidth() * 24, height()}; }

QSize ValueText::minimumSizeHint() const { return {fontMetrics().averageCharWidth() * 8, height()}; }

void ValueText::fitHeight() {
  const int line = fontMetrics().lineSpacing();
  const int content = qMax(line, qCeil(document()->size().height()));
  const int most = kMaxLines * line + 2 * qCeil(document()->documentMargin());
  // Where the guess before the layout was wrong, the layout decides.
  if ((content > most) != (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)) showScrollBar(content > most);
  const int shown = qMin(content, most);
  const int height = shown + 2 * frameWidth();
  if (height != this->height() || minimumHeight() != height) {
    setFixedHeight(height);
    updateGeometry();
  }
}
