#pragma once
// Runs a test's action on a modal dialog once the code under test has opened
// it (the dialog's exec() keeps the test waiting until the action closes it).

#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "support/deadlines.h"

namespace plakato::testing {

template <typename Dialog>
void whenShown(std::function<void(Dialog*)> action) {
  QTimer::singleShot(0, [action] {
    Dialog* dialog = nullptr;
    waitUntil([&dialog] {
      dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      return dialog != nullptr;
    });
    QVERIFY(dialog);
    action(dialog);
  });
}

}  // namespace plakato::testing
