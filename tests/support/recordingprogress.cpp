/*
 * Records each ProgressSink call: the public fields hold the latest state, while events, values,
 * labels and repaintedLabels append every call in order.
 */
#include "support/recordingprogress.h"

#include "common/numbers.h"

namespace plakato::testing {

void RecordingProgress::showProgress() {
  visible = true;
  events << QStringLiteral("show");
}

void RecordingProgress::hideProgress() {
  visible = false;
  events << QStringLiteral("hide");
}

void RecordingProgress::setMaximum(int m) {
  maximum = m;
  events << QStringLiteral("maximum ") + QString::number(m);
}

void RecordingProgress::setValue(double v) {
  value = v;
  values << v;
  events << QStringLiteral("value ") + formatNumber(v);
}

void RecordingProgress::setLabel(const QString& text) {
  label = text;
  labels << text;
  events << QStringLiteral("label ") + text;
}

void RecordingProgress::repaintNow() {
  // Keeps the label standing at each repaint, so a test sees what was on screen when painted.
  repaintedLabels << label;
  events << QStringLiteral("repaint");
}

}  // namespace plakato::testing
