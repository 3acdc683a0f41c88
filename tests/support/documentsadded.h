#pragma once
// Waiting for the documents given to a workspace to be listed: they are read
// on the workspace's adding thread and listed from the event loop
// (workspace/documentadder.h), so a test turns the event loop until then.

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include "support/deadlines.h"
#include "workspace/workspace.h"

namespace plakato::testing {

// Turns the event loop until every document given to workspace is listed or
// refused. False when that has not happened within the deadline
// (deadlineMs(ms)).
inline bool waitForDocumentsAdded(Workspace& workspace, int ms = 2 * kWaitMs) {
  if (!workspace.addingDocuments()) return true;
  QEventLoop loop;
  QObject::connect(&workspace, &Workspace::documentsAdded, &loop, &QEventLoop::quit);
  QTimer::singleShot(deadlineMs(ms), &loop, &QEventLoop::quit);
  loop.exec();
  return !workspace.addingDocuments();
}

// Gives workspace the documents at paths and waits for them to be listed.
inline bool addDocumentsAndWait(Workspace& workspace, const QStringList& paths) {
  workspace.addDocuments(paths);
  return waitForDocumentsAdded(workspace);
}

}  // namespace plakato::testing
