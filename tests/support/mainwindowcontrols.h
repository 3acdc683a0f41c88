/*
 * Gives window tests typed pointers to the main window's named controls, each looked up once with
 * findChild when the struct is built. Helpers use the same object names to read the settings the
 * controls show through the binding table, to name the first setting two JobSettings differ in,
 * and to add documents and wait for them. settingsShownBy and settingsDifference both walk
 * settingBindings() in its order, so a difference is reported for the earliest binding that
 * differs. WorkspaceWindow depends on member declaration order, both to build the workspace,
 * window and controls and to drop them in reverse.
 */
#pragma once
// The main window's controls for the window tests, found by their object
// names (docs/glossary.md maps them to the design): the window keeps its
// generated form to itself. The settings its controls show, read control by
// control. And a main window over a workspace of its own.
//
//   MainWindowControls c(window);
//   c.heightField->setText("297");

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include "mainwindow/mainwindow.h"
#include "support/documentsadded.h"
#include "mainwindow/previewcanvas.h"
#include "templates/templatecolumns.h"
#include "workspace/workspace.h"

namespace plakato::testing {

// Every pointer is filled in by the constructor only. A control that is missing, or is of another
// type, stays null.
struct MainWindowControls {
  QWidget* centralWidget = nullptr;
  QLabel* sheetLabel = nullptr;
  QTreeView* fileList = nullptr;
  QGroupBox* documentGroup = nullptr;
  QLabel* paperSizeLabel = nullptr;
  QComboBox* paperSizePopup = nullptr;
  QLineEdit* heightField = nullptr;
  QLineEdit* widthField = nullptr;
  QLabel* heightLabel = nullptr;
  QLabel* widthLabel = nullptr;
  QLabel* heightUnitLabel = nullptr;
  QLabel* widthUnitLabel = nullptr;
  QPushButton* swapSizeButton = nullptr;
  QRadioButton* bleedOffButton = nullptr;
  QRadioButton* bleedOnButton = nullptr;
  QLineEdit* bleedField = nullptr;
  QLabel* bleedUnitLabel = nullptr;
  QLabel* bleedLabel = nullptr;
  QPushButton* openFileButton = nullptr;
  QPushButton* clearListButton = nullptr;
  QPushButton* moveToTopButton = nullptr;
  QPushButton* moveToEndButton = nullptr;
  QPushButton* addBlankPageButton = nullptr;
  QPushButton* removeSelectedButton = nullptr;
  QPushButton* moveUpButton = nullptr;
  QPushButton* moveDownButton = nullptr;
  plakato::PreviewCanvas* previewCanvas = nullptr;
  QGroupBox* placementGroup = nullptr;
  QLabel* scaleHeightUnitLabel = nullptr;
  QLabel* scaleWidthUnitLabel = nullptr;
  QLabel* scaleHeightLabel = nullptr;
  QLabel* scaleWidthLabel = nullptr;
  QLineEdit* scaleHeightField = nullptr;
  QLineEdit* scaleWidthField = nullptr;
  QLabel* offsetHorizontalUnitLabel = nullptr;
  QLabel* offsetVerticalUnitLabel = nullptr;
  QLabel* offsetHorizontalLabel = nullptr;
  QLabel* offsetVerticalLabel = nullptr;
  QLineEdit* offsetVerticalField = nullptr;
  QLineEdit* offsetHorizontalField = nullptr;
  QLabel* scaleLabel = nullptr;
  QLabel* offsetLabel = nullptr;
  QPushButton* fitCentreButton = nullptr;
  QPushButton* fitFrameButton = nullptr;
  QPushButton* fitProportionalButton = nullptr;
  QGroupBox* pdfOptionsGroup = nullptr;
  QCheckBox* transparentBackgroundCheck = nullptr;
  QComboBox* pdfCropPopup = nullptr;
  QPushButton* templateButton = nullptr;
  QPushButton* runButton = nullptr;
  QLabel* pageTotalLabel = nullptr;
  QTabWidget* modeTabs = nullptr;
  QWidget* pastePage = nullptr;
  QRadioButton* singlePageButton = nullptr;
  QRadioButton* contactSheetButton = nullptr;
  QLineEdit* contactRowsField = nullptr;
  QLineEdit* contactColumnsField = nullptr;
  QLabel* contactRowsLabel = nullptr;
  QLabel* contactColumnsLabel = nullptr;
  QLabel* contactRowsUnitLabel = nullptr;
  QLabel* contactColumnsUnitLabel = nullptr;
  QLabel* captionLabel = nullptr;
  QComboBox* captionPositionPopup = nullptr;
  QLabel* captionNoteLabel = nullptr;
  QRadioButton* spreadPagesButton = nullptr;
  QComboBox* spreadBindingPopup = nullptr;
  QCheckBox* cellFrameCheck = nullptr;
  QWidget* bookletPage = nullptr;
  QLabel* bookletKindLabel = nullptr;
  QComboBox* bookletKindPopup = nullptr;
  QComboBox* bookletBindingPopup = nullptr;
  QLabel* bookletBindingLabel = nullptr;
  QLabel* gutterLabel = nullptr;
  QLineEdit* gutterField = nullptr;
  QLabel* gutterUnitLabel = nullptr;
  QWidget* multiUpPage = nullptr;
  QLineEdit* multiUpRowsField = nullptr;
  QLineEdit* multiUpColumnsField = nullptr;
  QLabel* multiUpRowsLabel = nullptr;
  QLabel* multiUpColumnsLabel = nullptr;
  QLabel* multiUpRowsUnitLabel = nullptr;
  QLabel* multiUpColumnsUnitLabel = nullptr;
  QRadioButton* multiUpOneSidedButton = nullptr;
  QRadioButton* multiUpTwoSidedButton = nullptr;
  QLabel* multiUpOrderLabel = nullptr;
  QToolButton* stepRepeatButton = nullptr;
  QToolButton* cutAndStackButton = nullptr;
  QToolButton* flowHorizontalButton = nullptr;
  QToolButton* flowVerticalButton = nullptr;
  QLabel* multiUpSizeCaption = nullptr;
  QLabel* multiUpSizeLabel = nullptr;
  QWidget* twoUpPage = nullptr;
  QLabel* twoUpGapUnitLabel = nullptr;
  QLineEdit* twoUpGapField = nullptr;
  QLabel* twoUpGapLabel = nullptr;
  QLabel* twoUpSizeCaption = nullptr;
  QLabel* twoUpSizeLabel = nullptr;
  QComboBox* twoUpKindPopup = nullptr;
  QRadioButton* twoUpOneSidedButton = nullptr;
  QRadioButton* twoUpTwoSidedButton = nullptr;
  QComboBox* headDirectionPopup = nullptr;
  QLabel* headDirectionLabel = nullptr;
  QCheckBox* centreCutCheck = nullptr;
  QPushButton* previousSheetButton = nullptr;
  QPushButton* nextSheetButton = nullptr;
  QLabel* sheetTotalLabel = nullptr;
  QCheckBox* filePreviewCheck = nullptr;
  QCheckBox* exportPdfCheck = nullptr;
  QPushButton* exportSettingsButton = nullptr;

  // All lookups happen here, so a control the window creates later is never seen. window is kept
  // only for the duration of these calls.
  explicit MainWindowControls(QWidget* window) : window_(window) {
    find(centralWidget, "centralWidget");
    find(sheetLabel, "sheetLabel");
    find(fileList, "fileList");
    find(documentGroup, "documentGroup");
    find(paperSizeLabel, "paperSizeLabel");
    find(paperSizePopup, "paperSizePopup");
    find(heightField, "heightField");
    find(widthField, "widthField");
    find(heightLabel, "heightLabel");
    find(widthLabel, "widthLabel");
    find(heightUnitLabel, "heightUnitLabel");
    find(widthUnitLabel, "widthUnitLabel");
    find(swapSizeButton, "swapSizeButton");
    find(bleedOffButton, "bleedOffButton");
    find(bleedOnButton, "bleedOnButton");
    find(bleedField, "bleedField");
    find(bleedUnitLabel, "bleedUnitLabel");
    find(bleedLabel, "bleedLabel");
    find(openFileButton, "openFileButton");
    find(clearListButton, "clearListButton");
    find(moveToTopButton, "moveToTopButton");
    find(moveToEndButton, "moveToEndButton");
    find(addBlankPageButton, "addBlankPageButton");
    find(removeSelectedButton, "removeSelectedButton");
    find(moveUpButton, "moveUpButton");
    find(moveDownButton, "moveDownButton");
    find(previewCanvas, "previewCanvas");
    find(placementGroup, "placementGroup");
    find(scaleHeightUnitLabel, "scaleHeightUnitLabel");
    find(scaleWidthUnitLabel, "scaleWidthUnitLabel");
    find(scaleHeightLabel, "scaleHeightLabel");
    find(scaleWidthLabel, "scaleWidthLabel");
    find(scaleHeightField, "scaleHeightField");
    find(scaleWidthField, "scaleWidthField");
    find(offsetHorizontalUnitLabel, "offsetHorizontalUnitLabel");
    find(offsetVerticalUnitLabel, "offsetVerticalUnitLabel");
    find(offsetHorizontalLabel, "offsetHorizontalLabel");
    find(offsetVerticalLabel, "offsetVerticalLabel");
    find(offsetVerticalField, "offsetVerticalField");
    find(offsetHorizontalField, "offsetHorizontalField");
    find(scaleLabel, "scaleLabel");
    find(offsetLabel, "offsetLabel");
    find(fitCentreButton, "fitCentreButton");
    find(fitFrameButton, "fitFrameButton");
    find(fitProportionalButton, "fitProportionalButton");
    find(pdfOptionsGroup, "pdfOptionsGroup");
    find(transparentBackgroundCheck, "transparentBackgroundCheck");
    find(pdfCropPopup, "pdfCropPopup");
    find(templateButton, "templateButton");
    find(runButton, "runButton");
    find(pageTotalLabel, "pageTotalLabel");
    find(modeTabs, "modeTabs");
    find(pastePage, "pastePage");
    find(singlePageButton, "singlePageButton");
    find(contactSheetButton, "contactSheetButton");
    find(contactRowsField, "contactRowsField");
    find(contactColumnsField, "contactColumnsField");
    find(contactRowsLabel, "contactRowsLabel");
    find(contactColumnsLabel, "contactColumnsLabel");
    find(contactRowsUnitLabel, "contactRowsUnitLabel");
    find(contactColumnsUnitLabel, "contactColumnsUnitLabel");
    find(captionLabel, "captionLabel");
    find(captionPositionPopup, "captionPositionPopup");
    find(captionNoteLabel, "captionNoteLabel");
    find(spreadPagesButton, "spreadPagesButton");
    find(spreadBindingPopup, "spreadBindingPopup");
    find(cellFrameCheck, "cellFrameCheck");
    find(bookletPage, "bookletPage");
    find(bookletKindLabel, "bookletKindLabel");
    find(bookletKindPopup, "bookletKindPopup");
    find(bookletBindingPopup, "bookletBindingPopup");
    find(bookletBindingLabel, "bookletBindingLabel");
    find(gutterLabel, "gutterLabel");
    find(gutterField, "gutterField");
    find(gutterUnitLabel, "gutterUnitLabel");
    find(multiUpPage, "multiUpPage");
    find(multiUpRowsField, "multiUpRowsField");
    find(multiUpColumnsField, "multiUpColumnsField");
    find(multiUpRowsLabel, "multiUpRowsLabel");
    find(multiUpColumnsLabel, "multiUpColumnsLabel");
    find(multiUpRowsUnitLabel, "multiUpRowsUnitLabel");
    find(multiUpColumnsUnitLabel, "multiUpColumnsUnitLabel");
    find(multiUpOneSidedButton, "multiUpOneSidedButton");
    find(multiUpTwoSidedButton, "multiUpTwoSidedButton");
    find(multiUpOrderLabel, "multiUpOrderLabel");
    find(stepRepeatButton, "stepRepeatButton");
    find(cutAndStackButton, "cutAndStackButton");
    find(flowHorizontalButton, "flowHorizontalButton");
    find(flowVerticalButton, "flowVerticalButton");
    find(multiUpSizeCaption, "multiUpSizeCaption");
    find(multiUpSizeLabel, "multiUpSizeLabel");
    find(twoUpPage, "twoUpPage");
    find(twoUpGapUnitLabel, "twoUpGapUnitLabel");
    find(twoUpGapField, "twoUpGapField");
    find(twoUpGapLabel, "twoUpGapLabel");
    find(twoUpSizeCaption, "twoUpSizeCaption");
    find(twoUpSizeLabel, "twoUpSizeLabel");
    find(twoUpKindPopup, "twoUpKindPopup");
    find(twoUpOneSidedButton, "twoUpOneSidedButton");
    find(twoUpTwoSidedButton, "twoUpTwoSidedButton");
    find(headDirectionPopup, "headDirectionPopup");
    find(headDirectionLabel, "headDirectionLabel");
    find(centreCutCheck, "centreCutCheck");
    find(previousSheetButton, "previousSheetButton");
    find(nextSheetButton, "nextSheetButton");
    find(sheetTotalLabel, "sheetTotalLabel");
    find(filePreviewCheck, "filePreviewCheck");
    find(exportPdfCheck, "exportPdfCheck");
    find(exportSettingsButton, "exportSettingsButton");
  }

 private:
  // Every control is found once; a missing one fails the test where it is used.
  template <typename Control>
  void find(Control*& control, const char* name) {
    // findChild searches all descendants, and both the object name and the type must match. A
    // control that is renamed, or whose class changes, therefore comes back null.
    control = window_->findChild<Control*>(QString::fromLatin1(name));
    // The warning names the control, so a later crash on a null pointer can be traced to the
    // object name that was not found.
    if (!control) qWarning("the main window has no control named %s", name);
  }

  // Not owned. It is used only by find, during construction.
  QWidget* window_;
};

// The settings the window's controls show, each read from its control by
// the binding table (templates/templatecolumns.h): a field's text, a popup's
// row, a tab, a button's state; a radio group with no button on shows no
// choice. What no control shows (the output settings) is base's.
inline JobSettings settingsShownBy(QWidget* window, JobSettings base = JobSettings{}) {
  // These optional choices are cleared first, so each ends up set only if a binding's load sets it
  // from a control. base's other members come through unchanged unless a binding loads them.
  base.bleed = std::nullopt;
  base.pasteKind = std::nullopt;
  base.multiUpSides = std::nullopt;
  // Bindings without a control are skipped, so base keeps its value for settings no control shows.
  for (const SettingBinding& b : settingBindings()) {
    if (!b.control) continue;
    // Looked up as a plain QWidget. The branches below then pick how to read it by its actual
    // type.
    QWidget* control = window->findChild<QWidget*>(QString::fromLatin1(b.control));
    if (!control) {
      qWarning("the main window has no control named %s", b.control);
      continue;
    }
    QString shown;
    // Paper sizes are read from the popup's text rather than its row, so what load receives is the
    // size name.
    if (b.form == StoredForm::SizeName) {
      shown = static_cast<QComboBox*>(control)->currentText();
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
      shown = field->text();
    } else if (auto* popup = qobject_cast<QComboBox*>(control)) {
      shown = QString::number(popup->currentIndex());
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
      shown = QString::number(tabs->currentIndex());
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      // A checked button gives "1" and an unchecked one gives "0". In a radio group with no button
      // on, every button therefore gives "0".
      shown = button->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    // A control of any other type leaves shown empty, and load receives "".
    b.load(base, shown);
  }
  return base;
}

// The first setting in which a and b differ, in its stored form ("" when
// they are alike), for the failure messages.
inline QString settingsDifference(const JobSettings& a, const JobSettings& b) {
  // Both sides are compared in the text form store writes for each binding. Two settings that
  // store the same text therefore count as alike, even if their values differ in a way store does
  // not show.
  for (const SettingBinding& binding : settingBindings()) {
    const QString left = binding.store(a);
    const QString right = binding.store(b);
    if (left != right) {
      // A binding without a control is named by its item, so every line of a difference message
      // carries a name.
      const char* name = binding.control ? binding.control : binding.item;
      // For example: heightField: "297" / "210".
      return QStringLiteral("%1: \"%2\" / \"%3\"").arg(QString::fromLatin1(name), left, right);
    }
  }
  // These are compared last and only for presence. A set choice against an unset one is therefore
  // reported even when every binding stores the same text for both.
  if (a.bleed.has_value() != b.bleed.has_value()) return QStringLiteral("bleed: a choice / none");
  if (a.pasteKind.has_value() != b.pasteKind.has_value()) return QStringLiteral("paste kind: a choice / none");
  if (a.multiUpSides.has_value() != b.multiUpSides.has_value()) return QStringLiteral("sides: a choice / none");
  // An empty string means no binding and no optional choice differed.
  return QString();
}

// The window adds the documents at paths (MainWindow::addDocuments()) and
// the test waits until they are listed; false when they were not in time.
inline bool addDocumentsAndWait(MainWindow* window, const QStringList& paths) {
  // addDocuments returns before the documents are listed. The wait is on the window's own
  // workspace, which must be the one it was built over.
  window->addDocuments(paths);
  return waitForDocumentsAdded(window->workspace());
}
inline bool addDocumentAndWait(MainWindow* window, const QString& path) {
  return addDocumentsAndWait(window, QStringList{path});
}

// A main window over a workspace of its own, with its controls, made and
// dropped as one (the window goes before its workspace).
struct WorkspaceWindow {
  // pageCounter (not owned) counts the pages of the documents added, as
  // Workspace's constructor says.
  explicit WorkspaceWindow(PageCounter* pageCounter = nullptr) : workspace(pageCounter) {}
  // Declared first, so the workspace is built before the window that is given it and destroyed
  // after it. Moving it below window would hand the window an unbuilt workspace.
  Workspace workspace;
  // Built over the workspace declared above, by reference.
  MainWindow window{workspace};
  // Declared last, so the lookups run after the window's form exists. Its raw pointers are dropped
  // before the window they point into.
  MainWindowControls controls{&window};
};

}  // namespace plakato::testing
