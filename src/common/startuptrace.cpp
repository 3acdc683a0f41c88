/*
 * Keeps one process-wide list pointer, not owned; traceStartupStep appends only while
 * setStartupTrace has installed a list.
 */
#include "common/startuptrace.h"

namespace plakato {

namespace {
QStringList* trace = nullptr;
}

void traceStartupStep(const QString& step) {
  if (trace) trace->append(step);
}

QStringList* setStartupTrace(QStringList* list) {
  QStringList* before = trace;
  trace = list;
  return before;
}

}  // namespace plakato
