#pragma once
// A record of the start-up and shut-down steps in the order they ran, kept
// only while a test has installed a list to receive it.

#include <QString>
#include <QStringList>

namespace plakato {

// Appends step to the installed list, if any.
void traceStartupStep(const QString& step);
// Installs list (not owned; nullptr stops recording); returns the previous one.
QStringList* setStartupTrace(QStringList* list);

}  // namespace plakato
