#pragma once
// A ProgressSink that writes down what the run did to the progress window.

#include <QList>
#include <QString>
#include <QStringList>

#include "engines/progress.h"

namespace plakato::testing {

class RecordingProgress : public ProgressSink {
 public:
  // Every operation in order: "show", "hide", "maximum 100", "value 50",
  // "label 1 / 2", "repaint" (values written with formatNumber).
  QStringList events;
  // The window's state as it stands now.
  bool visible = false;
  int maximum = 100;
  double value = 0;
  QString label;
  QList<double> values;  // every value written, in order
  QStringList labels;    // every label written, in order
  // The label at each repaint, in order.
  QStringList repaintedLabels;

  void showProgress() override;
  void hideProgress() override;
  void setMaximum(int maximum) override;
  void setValue(double value) override;
  void setLabel(const QString& text) override;
  void repaintNow() override;
};

}  // namespace plakato::testing
