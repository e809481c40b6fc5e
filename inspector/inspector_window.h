// The Inspector's window: the format and its options, one input line, the bits as toggle buttons and
// the nineteen values of the explanation as a form. Every change of the text, a bit or an option
// updates everything at once; nothing is kept between runs.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>

#include "inspector/inspection.h"

class BitRow;
class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class ValueText;

class InspectorWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit InspectorWindow(QWidget* parent = nullptr);

  // Shows `text`; a pattern whose digit count names a format (8 for binary32 ...) is read in that
  // format when the one chosen has another width.
  void openText(const QString& text);

  QSize sizeHint() const override;
  // The size to open at on a screen whose free area is `available`: the size hint, within that area
  // less room for the window manager's frame, taken to be as large as the style's own title bar and
  // frame. Past the frame nothing is left out: at any size down to the minimum the bits wrap and the
  // values scroll.
  QSize sizeWithin(const QSize& available) const;

 public slots:
  void stepUp();
  void stepDown();
  void copyExplanation();

 private slots:
  void formatEdited(const QString& name);
  void byteOrderChosen();
  void roundingChosen();
  void saturationToggled();
  void inputEdited();
  void flipBit(int position);

 private:
  void createActions();
  QWidget* createOptions();
  QWidget* createValues();
  void useFormat(const quorvel::inspector::Options& chosen);  // its format, the other options kept
  // The room a window has on a screen whose free area is `available`, less the frame (sizeWithin).
  QSize roomOn(const QSize& available) const;
  void setInputText(const QString& text);
  void step(bool up);
  void refresh();
  void showRefusal(const QString& why);
  void enableOptions();

  quorvel::inspector::Options options_;
  quorvel::inspector::Inspection inspection_;

  QComboBox* format_ = nullptr;
  QComboBox* byteOrder_ = nullptr;
  QComboBox* rounding_ = nullptr;
  QCheckBox* saturate_ = nullptr;
  QLineEdit* input_ = nullptr;
  QAction* refusedMark_ = nullptr;
  QLabel* why_ = nullptr;
  BitRow* bits_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* valuesBox_ = nullptr;
  // The explanation's values in its order, each with its row of explain's table: a text, or for the
  // neighbours a button that steps to them.
  struct ValueRow {
    const quorvel::inspector::ExplanationField* field;
    ValueText* text;
    QPushButton* step;
  };
  QList<ValueRow> values_;
  QFormLayout* valuesForm_ = nullptr;  // the decimal formats' own rows show for them alone
  QAction* copyAction_ = nullptr;
  QAction* nextUpAction_ = nullptr;
  QAction* nextDownAction_ = nullptr;
  QString formatProblem_;  // a typed format name that names none, until it is mended
};
