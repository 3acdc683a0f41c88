// The template manager in the real windows: opened by "テンプレート" over a
// copy of every template; "登録" taking the main window's job as it stands;
// names edited in place; rows deleted and reordered; "閉じる" handing the
// list back whole, which reaches the file when the main window closes;
// "設定" handing it back and applying the chosen template, which for every
// mode gives back the job that was registered, with one redraw at the end;
// an edit still open taken by every button; the manager on screen kept as
// it is when asked for again; names and values with quotes, markup
// characters, tabs and line ends kept through the file, a restart and an
// apply.

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "run/ui/outputsettingssheet.h"
#include "templates/templateconversion.h"
#include "templates/templatelist.h"
#include "templates/ui/editorwindows.h"

using namespace plakato;
using namespace plakato::testing;
namespace col = plakato::templatecolumn;

namespace {

// A template whose every column says where it is: "<name>:<column>".
Template numberedTemplate(const QString& name) {
  Template t;
  for (int k = 0; k < Template::kColumnCount; ++k) t.columns[size_t(k)] = QStringLiteral("%1:%2").arg(name).arg(k);
  t.columns[col::Name] = name;
  return t;
}

QStringList names(const TemplateListModel& model) { return model.names(); }

// What registering the window's job now would store.
Template registrationOf(EditorsWindow& w, const QString& name) {
  return templateFromJob(name, w.workspace.settings());
}

// The columns in which two templates differ.
QList<int> differingColumns(const Template& a, const Template& b) {
  QList<int> columns;
  for (int k = 0; k < Template::kColumnCount; ++k) {
    if (a.columns[size_t(k)] != b.columns[size_t(k)]) columns << k;
  }
  return columns;
}

// Every control of the job away from what it shows now: each text with a
// digit added, each popup and the tabs on their next entry, each radio
// group on its next button, each check box the other way, the toggles on
// other states, the export switch the other way and other output settings.
void changeEveryControl(EditorsWindow& w) {
  MainWindowControls& c = w.c();
  auto next = [](QComboBox* popup) { popup->setCurrentIndex((popup->currentIndex() + 1) % popup->count()); };
  QComboBox* sizes = c.paperSizePopup;
  sizes->setCurrentIndex((sizes->currentIndex() + 1) % (sizes->count() - 1));  // never "サイズ編集…"
  for (QLineEdit* field : {c.heightField, c.widthField, c.scaleWidthField, c.scaleHeightField, c.offsetVerticalField,
                           c.offsetHorizontalField, c.bleedField, c.contactRowsField, c.contactColumnsField,
                           c.gutterField, c.multiUpRowsField, c.multiUpColumnsField, c.twoUpGapField}) {
    // A fraction added: every text changes, while no count or size grows so
    // far that a diagram would lower it again (a document beyond 5486.4 mm).
    field->setText(field->text() + QStringLiteral(".5"));
  }
  for (QComboBox* popup : {c.pdfCropPopup, c.captionPositionPopup, c.spreadBindingPopup, c.bookletKindPopup,
                           c.bookletBindingPopup, c.twoUpKindPopup, c.headDirectionPopup}) {
    next(popup);
  }
  c.modeTabs->setCurrentIndex((c.modeTabs->currentIndex() + 1) % c.modeTabs->count());
  // Radio buttons by code: a disabled one (the sides under リピート) too.
  (c.bleedOnButton->isChecked() ? c.bleedOffButton : c.bleedOnButton)->setChecked(true);
  QRadioButton* kinds[] = {c.singlePageButton, c.contactSheetButton, c.spreadPagesButton};
  for (int i = 0; i < 3; ++i) {
    if (kinds[i]->isChecked()) {
      kinds[(i + 1) % 3]->setChecked(true);
      break;
    }
  }
  (c.multiUpOneSidedButton->isChecked() ? c.multiUpTwoSidedButton : c.multiUpOneSidedButton)->setChecked(true);
  (c.twoUpOneSidedButton->isChecked() ? c.twoUpTwoSidedButton : c.twoUpOneSidedButton)->setChecked(true);
  for (QAbstractButton* check : {c.transparentBackgroundCheck, c.centreCutCheck}) check->setChecked(!check->isChecked());
  // The toggles only a press changes (and its rule): their settings directly,
  // every fit button the other way, another multi-up order, 串刺し the other
  // way where the order takes it.
  w.workspace.editSettings([](JobSettings& s) {
    s.fit = ~s.fit & (FitButton::Centre | FitButton::Frame | FitButton::Proportional);
    s.multiUpOrder = s.multiUpOrder == MultiUpOrder::Vertical     ? MultiUpOrder::Horizontal
                     : s.multiUpOrder == MultiUpOrder::Horizontal ? MultiUpOrder::Repeat
                                                                  : MultiUpOrder::Vertical;
    s.cutAndStack = s.multiUpOrder != MultiUpOrder::Repeat && !s.cutAndStack;
  });
  OutputSettings other = completeOutputSettings(QStringLiteral("1"));
  other.pdfFolder = QStringLiteral("/elsewhere/pdf");
  other.nameParts[1] = QStringLiteral("-changed");
  w.workspace.setOutputSettings(other);
  c.exportPdfCheck->setChecked(!c.exportPdfCheck->isChecked());
}

// One job of each mode, set by hand in the main window.
struct HandMadeJob {
  const char* name;
  std::function<void(MainWindowControls&)> setUp;
  bool exportPdf;
};

const QList<HandMadeJob>& modes() {
  static const QList<HandMadeJob> all{
      {"single pages",
       [](MainWindowControls& c) {
         c.singlePageButton->click();
         c.fitFrameButton->click();
       },
       false},
      {"contact sheet",
       [](MainWindowControls& c) {
         c.contactSheetButton->click();
         c.contactRowsField->setText(QStringLiteral("5"));
         c.captionPositionPopup->setCurrentIndex(1);
         c.bleedOffButton->click();
       },
       true},
      {"spreads, right binding",
       [](MainWindowControls& c) {
         c.spreadPagesButton->click();
         c.spreadBindingPopup->setCurrentIndex(1);
         c.transparentBackgroundCheck->setChecked(true);
       },
       false},
      {"booklet, saddle stitch",
       [](MainWindowControls& c) {
         c.modeTabs->setCurrentIndex(1);
         c.gutterField->setText(QStringLiteral("4"));
       },
       true},
      {"booklet, perfect binding right",
       [](MainWindowControls& c) {
         c.modeTabs->setCurrentIndex(1);
         c.bookletKindPopup->setCurrentIndex(1);
         c.bookletBindingPopup->setCurrentIndex(1);
       },
       false},
      {"booklet, fold binding",
       [](MainWindowControls& c) {
         c.modeTabs->setCurrentIndex(1);
         c.bookletKindPopup->setCurrentIndex(2);
       },
       false},
      {"booklet, page order",
       [](MainWindowControls& c) {
         c.modeTabs->setCurrentIndex(1);
         c.bookletKindPopup->setCurrentIndex(3);
       },
       true},
      {"multi-up, vertical, one-sided",
       [](MainWindowControls& c) {
         c.modeTabs->setCurrentIndex(2);
         c.multiUpRowsField->setText(QStringLiteral("3"));
         c.multiUpColumnsField->setText(QStringLiteral("2"));
       },
       false},
      {"multi-up, horizontal, two-sided",
       [](MainWindowControls& c) {
         c.modeTabs->setCurrentIndex(2);
         c.multiUpTwoSidedButton->click();
         c.flowHorizontalButton->click();
       },
       true},
      {"multi-up, cut and stack",
       [](MainWindowControls& c) {
         c.modeTabs->setCurrentIndex(2);
         c.flowHorizontalButton->click();
         c.cutAndStackButton->click();
       },
       false},
      {"multi-up, step and repeat",
       [](MainWindowControls& c) {
         c.modeTabs->setCurrentIndex(2);
         c.stepRepeatButton->click();
       },
       false},
      {"two-up, same page",
       [](MainWindowControls& c) {
         c.modeTabs->setCurrentIndex(3);
         c.twoUpGapField->setText(QStringLiteral("6"));
         c.headDirectionPopup->setCurrentIndex(3);
       },
       true},
      {"two-up, different pages, two-sided, centre cut",
       [](MainWindowControls& c) {
         c.modeTabs->setCurrentIndex(3);
         c.twoUpKindPopup->setCurrentIndex(1);
         c.twoUpTwoSidedButton->click();
         c.centreCutCheck->setChecked(true);
       },
       false},
  };
  return all;
}

}  // namespace

class TemplateManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void opensWithACopyOfEveryTemplate() {
    EditorsWindow w;
    const QList<Template> stored{numberedTemplate("朝刊"), numberedTemplate("夕刊"), numberedTemplate("朝刊")};
    w.workspace.templates().setTemplates(stored);
    QVERIFY(!w.manager());  // made on first use
    TemplateManager& manager = w.openManager();
    checkEditorWindow(manager, QStringLiteral("テンプレート"), w.window.get());
    if (QTest::currentTestFailed()) return;
    QCOMPARE(manager.templates().templates(), stored);  // every column, order and repeated names
    EditorList* list = manager.templateList();
    QCOMPARE(list->geometry(), QRect(0, 0, 470, 320));
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("テンプレート名"));
    QCOMPARE(list->columnWidth(0), 470);
    for (int column = 1; column < Template::kColumnCount; ++column) QVERIFY(list->isColumnHidden(column));
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
    const QList<QPair<QPushButton*, QPair<QString, QRect>>> buttons{
        {manager.registerButton(), {"登録", QRect(20, 332, 160, 36)}},
        {manager.removeButton(), {"選択リスト削除", QRect(188, 332, 160, 36)}},
        {manager.applyButton(), {"設定", QRect(360, 332, 90, 24)}},
        {manager.closeButton(), {"閉じる", QRect(360, 360, 90, 24)}},
    };
    for (const auto& [button, design] : buttons) {
      QCOMPARE(button->text(), design.first);
      QCOMPARE(button->geometry(), design.second);
      QVERIFY(button->isEnabled());
    }
    QVERIFY(!manager.registerButton()->icon().isNull());
    QVERIFY(!manager.removeButton()->icon().isNull());
    QVERIFY(manager.applyButton()->icon().isNull());

    // An empty list opens empty, with its buttons.
    manager.closeButton()->click();
    w.workspace.templates().setTemplates({});
    w.openManager();
    QCOMPARE(manager.templates().count(), 0);
    QVERIFY(manager.registerButton()->isEnabled());
  }

  void registrationTakesTheJobAsItStands() {
    EditorsWindow w;
    w.workspace.templates().setTemplates({numberedTemplate("朝刊")});
    const OutputSettings output = completeOutputSettings();
    w.workspace.setOutputSettings(output);  // set, with the export switch off
    w.c().heightField->setText(QString());
    w.c().scaleWidthField->setText(QStringLiteral("3*4"));  // disabled fields and texts as they stand
    w.c().fitFrameButton->click();
    TemplateManager& manager = w.openManager();
    selectRow(manager.templateList(), 0);
    const Template expected = registrationOf(w, QStringLiteral("名称未設定"));
    manager.registerButton()->click();
    QCOMPARE(manager.templates().count(), 2);
    QCOMPARE(manager.templates().templates().at(1), expected);
    QCOMPARE(expected.columns[col::ExportPdf], QStringLiteral("0"));
    QCOMPARE(expected.columns[col::OutputSettingsFirst], output.presetName);
    QCOMPARE(expected.columns[col::PageHeight], QString());
    QCOMPARE(expected.columns[col::ScaleWidth], QStringLiteral("3*4"));
    // The name is in editing at once; the selection stays.
    QLineEdit* name = openEditor(manager.templateList());
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("名称未設定"));
    QCOMPARE(manager.templateList()->selectedRow(), 0);
    typeAndReturn(name, QStringLiteral("チラシ A4"));
    QCOMPARE(manager.templates().templates().at(1).name(), QStringLiteral("チラシ A4"));
    // A second registration left unnamed is a second template of that name.
    manager.registerButton()->click();
    manager.registerButton()->click();
    QCOMPARE(names(manager.templates()), (QStringList{"朝刊", "チラシ A4", "名称未設定", "名称未設定"}));
    // The main window and its templates are untouched until the hand-back.
    QCOMPARE(w.workspace.templates().count(), 1);
    QCOMPARE(registrationOf(w, QStringLiteral("名称未設定")), expected);
  }

  void renamingInPlaceKeepsTheOtherColumns() {
    EditorsWindow w;
    w.workspace.templates().setTemplates({numberedTemplate("a"), numberedTemplate("b")});
    TemplateManager& manager = w.openManager();
    QLineEdit* name = doubleClickCell(manager.templateList(), 1, 0);
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("b"));
    typeAndReturn(name, QString());  // an empty name is a name
    Template renamed = numberedTemplate("b");
    renamed.columns[col::Name] = QString();
    QCOMPARE(manager.templates().templates().at(1), renamed);
    typeAndReturn(doubleClickCell(manager.templateList(), 1, 0), QStringLiteral("a"));  // so is a repeated one
    QCOMPARE(names(manager.templates()), (QStringList{"a", "a"}));
    QCOMPARE(names(w.workspace.templates()), (QStringList{"a", "b"}));
    manager.closeButton()->click();
    QCOMPARE(names(w.workspace.templates()), (QStringList{"a", "a"}));
  }

  void deletingAndReordering() {
    EditorsWindow w;
    w.workspace.templates().setTemplates({numberedTemplate("a"), numberedTemplate("b"), numberedTemplate("c")});
    TemplateManager& manager = w.openManager();
    manager.templateList()->clearSelection();
    manager.removeButton()->click();
    QCOMPARE(manager.templates().count(), 3);
    QVERIFY(dragRow(manager.templateList(), 0, -1));
    QCOMPARE(manager.templates().templates(),
             (QList<Template>{numberedTemplate("b"), numberedTemplate("c"), numberedTemplate("a")}));
    // A row chosen by a click goes; no other row is selected afterwards, so
    // a second press deletes nothing.
    clickRow(manager.templateList(), 1);
    QCOMPARE(manager.templateList()->selectedRow(), 1);
    manager.removeButton()->click();
    QCOMPARE(names(manager.templates()), (QStringList{"b", "a"}));
    QCOMPARE(manager.templateList()->selectedRow(), -1);
    manager.removeButton()->click();
    QCOMPARE(names(manager.templates()), (QStringList{"b", "a"}));
    manager.closeButton()->click();
    QCOMPARE(w.workspace.templates().templates(), (QList<Template>{numberedTemplate("b"), numberedTemplate("a")}));
    // Deleting the last one leaves an empty list, which is handed back too.
    w.openManager();
    for (int i = 0; i < 2; ++i) {
      selectRow(manager.templateList(), 0);
      manager.removeButton()->click();
    }
    manager.closeButton()->click();
    QCOMPARE(w.workspace.templates().count(), 0);
  }

  void closeHandsTheListBackAndTheFileFollowsAtClose() {
    EditorsWindow w;
    const QByteArray before = fileBytes(templateListPath());
    TemplateManager& manager = w.openManager();
    manager.registerButton()->click();
    typeAndReturn(openEditor(manager.templateList()), QStringLiteral("社内報"));
    const QList<Template> edited = manager.templates().templates();
    manager.closeButton()->click();
    QVERIFY(!manager.isVisible());
    QCOMPARE(w.workspace.templates().templates(), edited);
    QCOMPARE(fileBytes(templateListPath()), before);  // nothing written yet
    // Shown again, it holds what was handed back.
    w.openManager();
    QCOMPARE(manager.templates().templates(), edited);
    manager.closeButton()->click();
    w.window->close();
    const std::optional<QList<Template>> written = parseTemplateList(fileBytes(templateListPath()));
    QVERIFY(written);
    QCOMPARE(*written, edited);
  }

  void askedForAgainWhileOnScreenKeepsTheChanges() {
    EditorsWindow w;
    w.workspace.templates().setTemplates({numberedTemplate("a")});
    TemplateManager& manager = w.openManager();
    manager.registerButton()->click();
    const QList<Template> changed = manager.templates().templates();
    w.openManager();
    QCOMPARE(w.window->findChildren<TemplateManager*>().size(), 1);
    QCOMPARE(manager.templates().templates(), changed);
    QCOMPARE(w.workspace.templates().count(), 1);
  }

  void applyWithoutAChoiceOnlySaysSo() {
    EditorsWindow w;
    w.workspace.templates().setTemplates({numberedTemplate("a")});
    TemplateManager& manager = w.openManager();
    manager.registerButton()->click();
    manager.templateList()->clearSelection();
    const Template job = registrationOf(w, QStringLiteral("a"));
    const int redraws = w.window->previewRedrawRequests();
    manager.applyButton()->click();
    QCOMPARE(w.dialogs->messages, QStringList{"テンプレート名を選択してから操作してください。"});
    QVERIFY(manager.isVisible());
    QCOMPARE(w.workspace.templates().count(), 1);  // not handed back
    QCOMPARE(registrationOf(w, QStringLiteral("a")), job);
    QCOMPARE(w.window->previewRedrawRequests(), redraws);
  }

  // Apply hands the list back, writes the whole template with the redraw
  // held back, draws once with the template's job in place, and hides.
  void applyHandsBackAppliesAndDrawsOnce() {
    EditorsWindow w;
    w.c().multiUpRowsField->setText(QStringLiteral("4"));
    w.c().modeTabs->setCurrentIndex(2);
    w.c().stepRepeatButton->click();
    const Template registered = registrationOf(w, QStringLiteral("リピート"));
    w.workspace.templates().setTemplates({numberedTemplate("a"), registered});
    TemplateManager& manager = w.openManager();
    typeAndReturn(doubleClickCell(manager.templateList(), 0, 0), QStringLiteral("renamed"));
    w.c().modeTabs->setCurrentIndex(0);
    w.c().flowVerticalButton->click();
    w.workspace.sheet.spread = 3;

    QList<Template> seenAtRedraw;
    connect(w.window.get(), &MainWindow::previewRedrawRequested, this,
            [&] { seenAtRedraw << registrationOf(w, QStringLiteral("リピート")); });
    selectRow(manager.templateList(), 1);
    manager.applyButton()->click();
    QCOMPARE(seenAtRedraw, QList<Template>{registered});
    QCOMPARE(registrationOf(w, QStringLiteral("リピート")), registered);
    QVERIFY(!manager.isVisible());
    QCOMPARE(names(w.workspace.templates()), (QStringList{"renamed", "リピート"}));
    QCOMPARE(w.c().multiUpOrderLabel->text(), QStringLiteral("リピート"));
    QVERIFY(!w.c().multiUpOneSidedButton->isEnabled());
    QCOMPARE(w.workspace.sheet.spread, 1);  // another tab starts at its first sheet
    QCOMPARE(w.dialogs->messages, QStringList());
  }

  // column 40 -> the switch, "PDF書出し", the output settings, the sheet
  void applyAndTheOutputSettings_data() {
    QTest::addColumn<bool>("exportPdf");
    QTest::newRow("on: loaded, the sheet left open") << true;
    QTest::newRow("off: kept") << false;
  }

  void applyAndTheOutputSettings() {
    QFETCH(bool, exportPdf);
    EditorsWindow w;
    Template t = numberedTemplate("t");
    const Template job = registrationOf(w, QStringLiteral("t"));
    for (int k = 1; k < Template::kColumnCount; ++k) t.columns[size_t(k)] = job.columns[size_t(k)];
    const OutputSettings stored = completeOutputSettings(QStringLiteral("1"));
    const QStringList fields = stored.toList();
    for (int k = 0; k < OutputSettings::kFieldCount; ++k) t.columns[size_t(col::OutputSettingsFirst + k)] = fields[k];
    t.columns[col::ExportPdf] = exportPdf ? QStringLiteral("1") : QStringLiteral("0");
    w.workspace.templates().setTemplates({t});
    OutputSettings entered = completeOutputSettings(QStringLiteral("0"));
    entered.presetName = QStringLiteral("[高品質印刷]");
    w.workspace.setOutputSettings(entered);
    if (!exportPdf) w.c().exportPdfCheck->setChecked(true);
    flushDeletes();
    if (OutputSettingsSheet* open = OutputSettingsSheet::liveSheet(w.window.get())) open->close();
    flushDeletes();

    TemplateManager& manager = w.openManager();
    selectRow(manager.templateList(), 0);
    manager.applyButton()->click();
    QCOMPARE(w.c().exportPdfCheck->isChecked(), exportPdf);
    QCOMPARE(w.c().exportSettingsButton->isEnabled(), exportPdf);
    QCOMPARE(w.workspace.settings().outputSettings, exportPdf ? stored : entered);
    OutputSettingsSheet* sheet = OutputSettingsSheet::liveSheet(w.window.get());
    QCOMPARE(sheet != nullptr, exportPdf);
    if (sheet) QCOMPARE(sheet->values(), stored);
  }

  // Register a job of the mode, change every control, apply: the window
  // holds the registered job again, all 57 columns (the output settings when
  // the job had the export switch on; otherwise they stay as changed).
  void everyModeComesBackAsRegistered_data() {
    QTest::addColumn<int>("mode");
    for (int i = 0; i < modes().size(); ++i) QTest::newRow(modes()[i].name) << i;
  }

  void everyModeComesBackAsRegistered() {
    QFETCH(int, mode);
    const HandMadeJob& m = modes()[mode];
    EditorsWindow w;
    w.c().paperSizePopup->setCurrentIndex(2);
    m.setUp(w.c());
    if (m.exportPdf) {
      w.workspace.setOutputSettings(completeOutputSettings());
      w.c().exportPdfCheck->setChecked(true);
    }
    TemplateManager& manager = w.openManager();
    manager.registerButton()->click();
    typeAndReturn(openEditor(manager.templateList()), QString::fromUtf8(m.name));
    const Template registered = manager.templates().templates().last();
    QCOMPARE(registered, registrationOf(w, QString::fromUtf8(m.name)));
    manager.closeButton()->click();

    changeEveryControl(w);
    const Template changed = registrationOf(w, QString::fromUtf8(m.name));
    // Every setting moved, but for radio buttons and toggles that were off
    // and may stay off.
    for (int k = 1; k <= col::ExportPdf; ++k) {
      const QString was = registered.columns[size_t(k)];
      QVERIFY2(changed.columns[size_t(k)] != was || was == QStringLiteral("0"), qPrintable(QString::number(k)));
    }

    w.openManager();
    selectRow(manager.templateList(), manager.templates().count() - 1);
    manager.applyButton()->click();
    const Template applied = registrationOf(w, QString::fromUtf8(m.name));
    Template expected = registered;
    if (!m.exportPdf) {
      for (int k = col::OutputSettingsFirst; k < Template::kColumnCount; ++k) {
        expected.columns[size_t(k)] = changed.columns[size_t(k)];
      }
    }
    QCOMPARE(differingColumns(applied, expected), QList<int>());
    QCOMPARE(w.dialogs->messages, QStringList());
  }

  // the button pressed while a name is being typed
  void anOpenEditIsTakenByEveryButton_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("登録") << "register";
    QTest::newRow("選択リスト削除") << "remove";
    QTest::newRow("設定") << "apply";
    QTest::newRow("閉じる") << "close";
  }

  void anOpenEditIsTakenByEveryButton() {
    QFETCH(QString, button);
    EditorsWindow w;
    w.workspace.templates().setTemplates({registrationOf(w, QStringLiteral("a")), numberedTemplate("b")});
    TemplateManager& manager = w.openManager();
    QLineEdit* name = doubleClickCell(manager.templateList(), 0, 0);
    QVERIFY(name);
    name->setText(QStringLiteral("typed, not confirmed"));
    selectRow(manager.templateList(), button == "apply" ? 0 : 1);
    QPushButton* pressed = button == "register" ? manager.registerButton()
                           : button == "remove" ? manager.removeButton()
                           : button == "apply"  ? manager.applyButton()
                                                : manager.closeButton();
    pressed->click();
    QCOMPARE(manager.templates().templates().at(0).name(), QStringLiteral("typed, not confirmed"));
    if (button == "apply" || button == "close") {
      QCOMPARE(w.workspace.templates().templates().at(0).name(), QStringLiteral("typed, not confirmed"));
    }
  }

  // A name, a size name, field texts and output settings with quotes, markup
  // characters, tabs and line ends: registered, written at close, read by a
  // new run and applied, every column comes back as it was.
  void hostileTextsSurviveTheFileARestartAndAnApply() {
    const QString name = QStringLiteral("\"見積\" <1> & <![CDATA[x]]>\t2\n3\r\n");
    const QString sizeName = QStringLiteral("A4 \"&amp;\" <b>\t");
    EditorsWindow w;
    PaperSizeModel& sizes = w.workspace.paperSizes();
    sizes.setData(sizes.index(2, PaperSizeModel::NameColumn), sizeName);
    w.c().paperSizePopup->setCurrentIndex(-1);
    w.c().paperSizePopup->setCurrentIndex(2);
    w.c().bleedField->setText(QStringLiteral("3\"<&>"));
    w.c().gutterField->setText(QStringLiteral("1\t2\n3"));
    w.c().twoUpGapField->setText(QStringLiteral("&lt;"));
    OutputSettings output = completeOutputSettings();
    output.pdfFolder = QStringLiteral("/out/\"pdf\" & <x>\t");
    output.nameParts[2] = QStringLiteral("<&\"\n>");
    w.workspace.setOutputSettings(output);
    w.c().exportPdfCheck->setChecked(true);
    TemplateManager& manager = w.openManager();
    manager.registerButton()->click();
    typeAndReturn(openEditor(manager.templateList()), name);
    const Template registered = manager.templates().templates().last();
    QCOMPARE(registered.name(), name);
    QCOMPARE(registered.columns[col::PaperSizeName], sizeName);
    manager.closeButton()->click();
    w.window->close();
    QCOMPARE(w.dialogs->messages, QStringList());

    RestartedWindow again;
    TemplateManager& reopened = again.openManager();
    QCOMPARE(reopened.templates().templates(), QList<Template>{registered});
    selectRow(reopened.templateList(), 0);
    reopened.applyButton()->click();
    QCOMPARE(templateFromJob(name, again.workspace.settings()), registered);
    QCOMPARE(again.c().paperSizePopup->currentIndex(), 2);
  }
};

QTEST_MAIN(TemplateManagerTest)
#include "tst_templatemanager.moc"
