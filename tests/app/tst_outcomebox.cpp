// The run's outcome, with the pages and the text it left out, stays on a
// screen 1024 x 768 pixels large: its message box, in the program's look,
// is no taller than the screen and holds its OK button.

#include <QtTest>

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

#include "app/startup.h"
#include "app/widgetdialogs.h"
#include "common/leftoutpages.h"
#include "pdfread/pagerefusals.h"
#include "support/modaldialog.h"

using namespace plakato;
using plakato::testing::whenShown;

namespace {

// The parts of a form of `fields` text fields in Korean on a machine without
// a Korean font, as the export names them.
QList<LeftOutPage> koreanForm(int fields) {
  QList<LeftOutPage> left;
  for (int i = 1; i <= fields; ++i) {
    left << LeftOutPage{QStringLiteral("/jobs/form24.pdf"), 1,
                        QStringLiteral("U+C548、U+B155、U+D558、U+C138、U+C694、…（どのフォントにもありません）"),
                        QStringLiteral("フィールド「hangul%1」").arg(i)};
  }
  return left;
}

// Pages no two of which run together, each too large to place.
QList<LeftOutPage> largePages(int pages) {
  QList<LeftOutPage> left;
  for (int i = 1; i <= pages; ++i) left << LeftOutPage{QStringLiteral("/jobs/maps.pdf"), 2 * i, contentTooLargeReason()};
  return left;
}

}  // namespace

class OutcomeBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    applyApplicationLook();
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1024, 768));
  }

  void theOutcomeFitsTheScreen() {
    QList<LeftOutPage> pageEach = koreanForm(24);
    for (int i = 0; i < pageEach.size(); ++i) pageEach[i].page = i + 1;
    const std::pair<const char*, QList<LeftOutPage>> cases[] = {
        {"a form of 24 fields", koreanForm(24)},
        {"24 fields on a page each", pageEach},
        {"30 pages and a form of 24 fields", largePages(30) + koreanForm(24)},
    };
    for (const auto& [name, leftOut] : cases) {
      WidgetDialogs dialogs;
      QRect box, ok;
      whenShown<QMessageBox>([&](QMessageBox* shown) {
        box = shown->frameGeometry();
        QAbstractButton* button = shown->button(QMessageBox::Ok);
        QVERIFY(button);
        ok = QRect(button->mapTo(shown, QPoint(0, 0)) + shown->geometry().topLeft(), button->size());
        button->click();
      });
      dialogs.message(withLeftOutPages(QStringLiteral("PDFの書出しを完了しました。"), leftOut), DialogIcon::Caution);
      QVERIFY2(box.isValid(), name);
      QVERIFY2(box.height() <= 768, qPrintable(QStringLiteral("%1: %2 pixels tall").arg(name).arg(box.height())));
      QVERIFY2(box.contains(ok), qPrintable(QStringLiteral("%1: the OK button at %2 to %3 of %4 to %5")
                                                .arg(name)
                                                .arg(ok.top())
                                                .arg(ok.bottom())
                                                .arg(box.top())
                                                .arg(box.bottom())));
      QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry().contains(ok), name);
    }
  }
};

int main(int argc, char** argv) {
  // A screen of 1024 x 768 pixels at 96 dpi, before the application is made.
  QTemporaryDir folder;
  QFile configuration(folder.filePath(QStringLiteral("screen.json")));
  if (!folder.isValid() || !configuration.open(QIODevice::WriteOnly)) return 2;
  configuration.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1024, "height": 768,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  configuration.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuration.fileName()));
  QApplication application(argc, argv);
  OutcomeBoxTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_outcomebox.moc"
