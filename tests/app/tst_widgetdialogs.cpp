// The dialogs seam on screen: what the message boxes show and answer.

#include <QtTest>

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "app/widgetdialogs.h"
#include "common/filetypes.h"
#include "support/modaldialog.h"

using namespace plakato;
using plakato::testing::whenShown;

namespace {

QPushButton* buttonWithText(QMessageBox* box, const QString& text) {
  for (QAbstractButton* b : box->buttons()) {
    if (b->text() == text) return qobject_cast<QPushButton*>(b);
  }
  return nullptr;
}

}  // namespace

class WidgetDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { FileTypes::initialize(); }

  void messageShowsItsText() {
    WidgetDialogs dialogs;
    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenShown<QMessageBox>([&](QMessageBox* box) {
      shown = box->text();
      icon = box->icon();
      box->button(QMessageBox::Ok)->click();
    });
    dialogs.message(QStringLiteral("PDFの書出しを完了しました。\n2行目"), DialogIcon::Caution);
    QCOMPARE(shown, QStringLiteral("PDFの書出しを完了しました。\n2行目"));
    QCOMPARE(icon, QMessageBox::Warning);
  }

  void yesNoAnswers() {
    WidgetDialogs dialogs;
    whenShown<QMessageBox>([](QMessageBox* box) {
      QVERIFY(buttonWithText(box, QStringLiteral("はい")));
      QCOMPARE(box->defaultButton(), buttonWithText(box, QStringLiteral("はい")));
      buttonWithText(box, QStringLiteral("いいえ"))->click();
    });
    QVERIFY(!dialogs.askYesNo({QStringLiteral("今あるリストに追加しますか")}));
    whenShown<QMessageBox>([](QMessageBox* box) { buttonWithText(box, QStringLiteral("はい"))->click(); });
    QVERIFY(dialogs.askYesNo({QStringLiteral("今あるリストに追加しますか")}));
    whenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    QVERIFY(!dialogs.askYesNo({QStringLiteral("?"), DialogIcon::Question, true}));
  }

  void buttonDialogAnswersTheIndex() {
    WidgetDialogs dialogs;
    ButtonDialog dialog;
    dialog.message = QStringLiteral("Warning");
    dialog.explanation = QStringLiteral("details");
    dialog.buttons = {QStringLiteral("Continue"), QStringLiteral("Ignore warnings"), QStringLiteral("Cancel")};
    dialog.defaultButton = 0;
    dialog.cancelButton = 2;
    whenShown<QMessageBox>([](QMessageBox* box) {
      QCOMPARE(box->informativeText(), QStringLiteral("details"));
      buttonWithText(box, QStringLiteral("Ignore warnings"))->click();
    });
    QCOMPARE(dialogs.choose(dialog), 1);
    whenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    QCOMPARE(dialogs.choose(dialog), 2);
  }

  void fileDialogs() {
    WidgetDialogs dialogs;
    QTemporaryDir dir;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
      QCOMPARE(dialog->windowTitle(), QStringLiteral("ファイル選択"));
      QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("すべてのファイル (*)")});
      dialog->reject();
    });
    QCOMPARE(dialogs.openFile({QStringLiteral("ファイル選択"), QStringLiteral("ファイルを選択して下さい。"),
                               QStringLiteral("選択"), QStringLiteral("special/any"), dir.path()}),
             std::nullopt);
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
      QCOMPARE(dialog->defaultSuffix(), QStringLiteral("pdf"));
      QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
      dialog->selectFile(dir.filePath(QStringLiteral("out")));
      QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto saved = dialogs.saveFile({QStringLiteral("PDF"), QStringLiteral(".pdf"), QStringLiteral("job.pdf"), dir.path()});
    QVERIFY(saved.has_value());
    QVERIFY(saved->endsWith(QStringLiteral("out.pdf")));
  }

  void nameFilters() {
    QCOMPARE(WidgetDialogs::nameFilter(QStringLiteral("special/any")), QStringLiteral("すべてのファイル (*)"));
    QCOMPARE(WidgetDialogs::nameFilter(QStringLiteral(".pdf")), QStringLiteral("*.pdf (*.pdf)"));
    QCOMPARE(WidgetDialogs::nameFilter(QStringLiteral(".indd")), QStringLiteral("*.indd (*.indd)"));
  }
};

QTEST_MAIN(WidgetDialogsTest)
#include "tst_widgetdialogs.moc"
