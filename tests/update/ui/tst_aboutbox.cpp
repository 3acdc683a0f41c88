// The about box: its design, the version line, the link and how it closes.

#include <QtTest>

#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "app/application.h"
#include "app/mainmenubar.h"
#include "common/pictures.h"
#include "app/startup.h"
#include "indesign/layoutsession.h"
#include "common/ui/uifont.h"
#include "mainwindow/mainwindow.h"
#include "linkchecks.h"
#include "support/deadlines.h"
#include "support/fixtures.h"
#include "support/openedaddresses.h"
#include "support/scripteddialogs.h"
#include "update/ui/aboutbox.h"
#include "update/ui/linklabel.h"
#include "pdfread/openedsources.h"

using namespace plakato;
using plakato::testing::coloursWhenPointedAt;
using plakato::testing::IsolatedSettings;
using plakato::testing::OpenedAddresses;
using plakato::testing::pressAndRelease;
using plakato::testing::ScopedDialogs;

// Each test slot runs between init, which points PLAKATO_UPDATE_URL at the example site, and
// cleanup, which closes any box left on screen and removes the variable again, so every test
// starts with no box and the same address.
class AboutBoxTest : public QObject {
  Q_OBJECT

  OpenedSources sources;

  // Only theMenuCommandBuildsItAnewEachTime uses it, handing it to startApplication together with
  // sources.
  LayoutSession session;  // the program's; no layout application runs

  // Widgets queued with deleteLater are destroyed only when DeferredDelete events are delivered,
  // so the tests call this after closing a box before checking a QPointer to it or
  // AboutBox::current().
  static void letGo() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

 private slots:
  void initTestCase() { applyApplicationLook(); }
  void init() { qputenv("PLAKATO_UPDATE_URL", "https://updates.example.com/"); }
  void cleanup() {
    // Closed through its button because onlyCloseClosesIt expects Return and Escape to leave the
    // box open.
    if (AboutBox* box = AboutBox::current()) box->closeButton()->click();
    letGo();
    qunsetenv("PLAKATO_UPDATE_URL");
  }

  void design() {
    AboutBox* box = AboutBox::showAboutBox();
    QVERIFY(QTest::qWaitForWindowExposed(box, plakato::testing::deadlineMs()));
    QCOMPARE(box->windowTitle(), QString());
    // The fixed size of 300 by 200, with minimum equal to maximum, means the box cannot be
    // resized.
    QCOMPARE(box->size(), QSize(300, 200));
    QCOMPARE(box->minimumSize(), box->maximumSize());
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QVERIFY(!(box->windowFlags() &
              (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Each control's expected geometry and caption; the site link shows the address without the
    // trailing slash that PLAKATO_UPDATE_URL has.
    struct {
      QWidget* control;
      QRect geometry;
      const char* text;
    } rows[] = {
        {box->versionLabel(), {34, 45, 227, 20}, "Ver.2.2.1 for Linux"},
        {box->siteLink(), {34, 148, 153, 20}, "https://updates.example.com"},
        {box->closeButton(), {190, 148, 80, 20}, "Close"},
    };
    for (const auto& r : rows) {
      QCOMPARE(r.control->geometry(), r.geometry);
      QVERIFY(r.control->isVisible());
      QString text;
      // A control gets its caption from whichever cast succeeds; QLabel and QAbstractButton are
      // separate branches, so each kind is read by its own getter.
      if (auto* button = qobject_cast<QAbstractButton*>(r.control)) text = button->text();
      if (auto* label = qobject_cast<QLabel*>(r.control)) text = label->text();
      QCOMPARE(text, QString::fromUtf8(r.text));
      QVERIFY2(captionWidthNeeded(r.control) <= captionWidthAvailable(r.control), r.text);
    }
    QCOMPARE(box->versionLabel()->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(box->versionLabel()->font().pixelSize(), 16);
    QCOMPARE(box->siteLink()->textColour(), QColor(0xFF, 0xFF, 0xFF));
    QVERIFY(box->siteLink()->font().underline());
    // With neither default nor autoDefault set, Return does not press Close, which
    // onlyCloseClosesIt relies on.
    QVERIFY(!box->closeButton()->isDefault());
    QVERIFY(!box->closeButton()->autoDefault());

    // The default preview picture is the backdrop, the labels lie over it.
    const QImage shot = box->grab().toImage();
    const QImage backdrop = pictures::defaultZu();
    QVERIFY(!backdrop.isNull());
    // The three points (10,10), (150,100) and (290,190) all lie outside the version label, link
    // and button rectangles above, so only the backdrop shows there.
    for (const QPoint point : {QPoint(10, 10), QPoint(150, 100), QPoint(290, 190)}) {
      QCOMPARE(QColor(shot.pixel(point)), QColor(backdrop.pixel(point)));
    }
  }

  void theVersionLineFollowsTheProgram() {
    // Built directly from a URL rather than through showAboutBox, so the version line is checked
    // apart from the environment variable.
    AboutBox box(QUrl(QStringLiteral("https://updates.example.com/")));
    QCOMPARE(box.versionLabel()->text(), QStringLiteral("Ver.2.2.1 for Linux"));
  }

  void theLinkTurnsRedThenWhiteAndOpensTheSite() {
    OpenedAddresses browser;
    AboutBox* box = AboutBox::showAboutBox();
    QVERIFY(QTest::qWaitForWindowExposed(box, plakato::testing::deadlineMs()));
    LinkLabel* link = box->siteLink();
    // Red while pointed at, then white again, not the update window's blue.
    QCOMPARE(coloursWhenPointedAt(link), std::make_pair(QColor(0xFF, 0, 0), QColor(0xFF, 0xFF, 0xFF)));
    // The link is 153 by 20, so (200,-30) is outside it: a press inside and a release outside
    // still opens the site.
    pressAndRelease(link, QPoint(200, -30));
    // The recorded address keeps its trailing slash, even though the label shows it without one.
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://updates.example.com/"))});
  }

  void withoutAnUpdateServerThereIsNoLink() {
    qunsetenv("PLAKATO_UPDATE_URL");
    AboutBox* box = AboutBox::showAboutBox();
    QVERIFY(box->siteLink()->isHidden());
    QCOMPARE(box->versionLabel()->text(), QStringLiteral("Ver.2.2.1 for Linux"));
  }

  void onlyCloseClosesIt() {
    AboutBox* box = AboutBox::showAboutBox();
    QVERIFY(QTest::qWaitForWindowExposed(box, plakato::testing::deadlineMs()));
    QCOMPARE(AboutBox::showAboutBox(), box);  // one at a time
    QPointer<AboutBox> watched = box;
    // Neither key closes the box; letGo flushes any deleteLater those keys could have queued, so
    // the QPointer check below is meaningful.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Escape);
    letGo();
    QVERIFY(!watched.isNull());
    QVERIFY(box->isVisible());
    QTest::mouseClick(box->closeButton(), Qt::LeftButton);
    letGo();
    QVERIFY(watched.isNull());
    QCOMPARE(AboutBox::current(), nullptr);
  }

  void theMenuCommandBuildsItAnewEachTime() {
    IsolatedSettings settings;
    ScopedDialogs dialogs;
    auto app = startApplication({}, session, sources);
    app->menuBar()->aboutAction()->trigger();
    AboutBox* first = AboutBox::current();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->parentWidget(), app->mainWindow());
    // Changing the text of the first box and then finding the original text in the second proves
    // the second trigger built a new box instead of showing the old one again.
    first->versionLabel()->setText(QStringLiteral("changed"));
    first->closeButton()->click();
    letGo();
    QCOMPARE(AboutBox::current(), nullptr);
    app->menuBar()->aboutAction()->trigger();
    QVERIFY(AboutBox::current());
    QCOMPARE(AboutBox::current()->versionLabel()->text(), QStringLiteral("Ver.2.2.1 for Linux"));
    AboutBox::current()->closeButton()->click();
    letGo();
  }
};

QTEST_MAIN(AboutBoxTest)
#include "tst_aboutbox.moc"
