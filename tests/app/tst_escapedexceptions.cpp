// An exception that escapes the work an event starts (a slot, a timer, a
// queued call) never ends the program by an abort: the guard at the top of
// the event loop (GuardedApplication, the program's application object)
// stops it, and the program ends in order: the reason told first, the lists
// and preferences written, the stand-in's work that exists nowhere else
// kept, status 1. Qt's event loop would have passed it on to
// std::terminate.

#include <QFile>
#include <QtTest>
#include <new>
#include <stdexcept>

#include "app/guardedapplication.h"
#include "app/standinprogram.h"
#include "app/terminationwatcher.h"
#include "common/termination.h"
#include "templates/papersizelist.h"

using namespace plakato;
using namespace plakato::testing;

class EscapedExceptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void anExceptionThatEscapesASlotEndsTheProgramInOrder_data() {
    QTest::addColumn<int>("thrown");
    QTest::addColumn<QString>("reason");
    QTest::newRow("memory that ran out") << 0 << QStringLiteral("メモリが足りないため、プログラムを終了します。");
    QTest::newRow("a library's error")
        << 1 << QStringLiteral("予期しないエラーが起きたため、プログラムを終了します。\nunable to find trailer dictionary");
    QTest::newRow("something that is no std::exception")
        << 2 << QStringLiteral("予期しないエラーが起きたため、プログラムを終了します。");
  }
  void anExceptionThatEscapesASlotEndsTheProgramInOrder() {
    QFETCH(int, thrown);
    QFETCH(QString, reason);
    IsolatedSettings settings;
    Program program;
    program.makeDocument(true);
    program.dialogs->messages.clear();
    QFile::remove(paperSizeListPath());
    TerminationWatcher termination;
    // Work the event loop starts, and an exception it lets go.
    QTimer::singleShot(0, [thrown] {
      if (thrown == 0) throw std::bad_alloc();
      if (thrown == 1) throw std::runtime_error("unable to find trailer dictionary");
      throw 42;
    });
    const int status = runUntilQuit(*program.app, termination);
    clearTerminationRequest();

    QCOMPARE(status, 1);
    QVERIFY(program.app->endedAfterFailure());
    QVERIFY(!program.app->mainWindow()->isVisible());
    QVERIFY(!program.dialogs->messages.isEmpty());
    QCOMPARE(program.dialogs->messages.first(), reason);
    QVERIFY(QFile::exists(paperSizeListPath()));
    QCOMPARE(program.kept(), QStringList{QStringLiteral("名称未設定-1.indd")});
  }

  // Work given up because the program is ending (a stop that escaped) is no
  // failure: the close that asked for it goes on, nothing more is done.
  void aStopForTheProgramsEndIsNoFailure() {
    IsolatedSettings settings;
    Program program;
    program.dialogs->messages.clear();
    const TerminationStop stop;
    program.app->endAfterFailure(&stop);
    QVERIFY(!program.app->endedAfterFailure());
    QVERIFY(program.app->mainWindow()->isVisible());
    QVERIFY(program.dialogs->messages.isEmpty());
    QVERIFY(!terminationRequested());
  }
};

// The program's own application object, which the guard is part of.
int main(int argc, char** argv) {
  GuardedApplication application(argc, argv);
  QTEST_DISABLE_KEYPAD_NAVIGATION
  EscapedExceptionsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}

#include "tst_escapedexceptions.moc"
