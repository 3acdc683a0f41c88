#include "standin/ui/documentwindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSignalBlocker>

#include "common/dialogs.h"
#include "common/nativepaths.h"
#include "common/ui/messagetext.h"
#include "common/ui/uifont.h"
#include "pdfread/openedsources.h"
#include "standin/document/documentcommands.h"
#include "standin/document/documentfile.h"
#include "standin/export/exportpages.h"
#include "standin/document/keptdocuments.h"
#include "standin/ui/spreadpictures.h"
#include "ui_documentwindow.h"

namespace plakato {

using standin::Application;
using standin::Document;

const QString DocumentWindow::kSavedCaption = QStringLiteral("保存済み");
const QString DocumentWindow::kUnsavedCaption = QStringLiteral("未保存");

namespace {

constexpr int kRefreshDelayMs = 150;   // changes are shown this long after the last
constexpr int kSerialRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole;

// The page numbers of each spread: "1", "2–3".
QStringList spreadCaptions(const Document& document) {
  QStringList captions;
  int first = 1;
  for (const standin::Spread& spread : document.spreads()) {
    const int count = int(spread.pages.size());
    captions << (count <= 1 ? QString::number(first)
                            : QStringLiteral("%1–%2").arg(first).arg(first + count - 1));
    first += count;
  }
  return captions;
}

constexpr double kPointsPerMm = 72.0 / 25.4;

// The spreads as the export with "[見開き印刷]" draws them (exportPages()):
// each frame as a fraction of its spread's PDF page.
QList<SpreadPictureModel::Spread> exportedSpreads(const Document& document,
                                                  const std::vector<standin::ExportPage>& pages) {
  const QStringList captions = spreadCaptions(document);
  QList<SpreadPictureModel::Spread> spreads;
  for (const standin::ExportPage& page : pages) {
    SpreadPictureModel::Spread spread;
    spread.caption = captions.value(page.spreadIndex);
    const QRectF media = page.media;
    spread.size = media.size() * kPointsPerMm;
    if (media.width() > 0 && media.height() > 0) {
      for (const standin::Frame& frame : document.spreads()[page.spreadIndex].frames) {
        const QRectF r = frame.bounds.rect().normalized();
        spread.frames << QRectF((r.left() - media.left()) / media.width(),
                                (r.top() - media.top()) / media.height(), r.width() / media.width(),
                                r.height() / media.height());
      }
    }
    spreads << spread;
  }
  return spreads;
}

// True when the document's last export (last) is a PDF of the spreads the
// window shows (spreads: their pages with the bleed), page for page, made of
// the document as it is now, its file's version as written known. Whether
// the file is still that one, the window's worker looks (windowexport.h),
// off the main thread.
bool showsTheSpreads(const Document& document, const Document::PdfExport& last,
                     const std::vector<standin::ExportPage>& spreads) {
  if (last.revision != document.revision() || !last.file) return false;
  const std::optional<standin::ExportLayout> layout = standin::exportLayoutForPreset(last.preset);
  if (!layout) return false;
  if (*layout != standin::ExportLayout::SpreadsWithBleed) {
    const std::vector<standin::ExportPage> pages = standin::exportPages(document, *layout);
    if (pages.size() != spreads.size()) return false;
    for (size_t i = 0; i < pages.size(); ++i) {
      if (pages[i].spreadIndex != spreads[i].spreadIndex || pages[i].media != spreads[i].media) return false;
    }
  }
  return true;
}

// The folder of a document's file, where its dialogs start; empty for a new one.
QString folderOf(const Document& document) {
  return document.filePath.isEmpty() ? QString() : QFileInfo(document.filePath).absolutePath();
}

}  // namespace

DocumentWindow::DocumentWindow(Application& application, standin::PdfExporter& exporter,
                               const QString& keptFolder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(std::make_unique<Ui::DocumentWindow>()),
      application_(application),
      exporter_(exporter),
      keptFolder_(keptFolder),
      pictures_(new SpreadPictureModel(this)),
      drawing_(std::make_unique<WindowExport>(application.openedSources(), exporter, viewFolder_.path())) {
  setFont(uiFont(12));
  ui_->setupUi(this);
  setWindowTitle(Application::kName);
  ui_->splitter->setStretchFactor(0, 0);
  ui_->splitter->setStretchFactor(1, 1);
  ui_->splitter->setSizes({300, 520});
  for (QTreeWidget* list : {ui_->documentList, ui_->keptList}) {
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < list->columnCount(); ++column) {
      list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
  }
  ui_->pageView->setModel(pictures_);
  ui_->pageView->viewport()->installEventFilter(this);
  ui_->presetPopup->addItems(application_.exportPresets);

  // A child, named, for the tests that wait for the refresh's moment.
  refreshTimer_.setParent(this);
  refreshTimer_.setObjectName(QStringLiteral("refreshTimer"));
  refreshTimer_.setSingleShot(true);
  refreshTimer_.setInterval(kRefreshDelayMs);
  connect(&refreshTimer_, &QTimer::timeout, this, &DocumentWindow::refreshWhenFreed);

  connect(ui_->documentList, &QTreeWidget::itemSelectionChanged, this, &DocumentWindow::documentChosen);
  connect(ui_->keptList, &QTreeWidget::itemSelectionChanged, this, &DocumentWindow::updateButtons);
  connect(ui_->keptList, &QTreeWidget::itemActivated, this, [this] { openKeptDocument(); });
  connect(ui_->openButton, &QPushButton::clicked, this, [this] { openDocument(); });
  connect(ui_->saveButton, &QPushButton::clicked, this, [this] { saveActiveDocument(); });
  connect(ui_->closeDocumentButton, &QPushButton::clicked, this, [this] { closeActiveDocument(); });
  connect(ui_->exportButton, &QPushButton::clicked, this, [this] { exportActiveDocument(); });
  connect(ui_->openKeptButton, &QPushButton::clicked, this, [this] { openKeptDocument(); });
  connect(ui_->frameOutlineCheck, &QCheckBox::toggled, pictures_, &SpreadPictureModel::setOutlinesShown);
  connect(drawing_.get(), &WindowExport::ready, this, &DocumentWindow::showDrawing);

  listener_ = application_.addListener([this](Application::Event event) { applicationEvent(event); });
  fitPicturesToView();
  refresh();
}

DocumentWindow::~DocumentWindow() { application_.removeListener(listener_); }

QTreeWidget* DocumentWindow::documentList() const { return ui_->documentList; }

QTreeWidget* DocumentWindow::keptList() const { return ui_->keptList; }

Document* DocumentWindow::activeDocument() const { return application_.activeDocument; }

// ---------------------------------------------------------------------------
// The application's events

void DocumentWindow::applicationEvent(Application::Event event) {
  switch (event) {
    case Application::Event::DocumentsChanged:
      refreshTimer_.start();  // again: shown once the changes pause
      break;
    case Application::Event::BroughtToFront:
      comeToFront();
      break;
    case Application::Event::ProgramToFront:
      // Whatever the stand-in asked for before, this program is in front now.
      raisePending_ = false;
      emit programBroughtToFront();
      break;
  }
}

// Every script of a run brings the stand-in forward: the window is shown at
// once, and raised once the event loop next runs, unless the program has been
// brought back by then.
void DocumentWindow::comeToFront() {
  if (isMinimized()) {
    showNormal();
  } else if (!isVisible()) {
    show();
  }
  if (raisePending_) return;
  raisePending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (!raisePending_) return;
    raisePending_ = false;
    raise();
    activateWindow();
  });
}

void DocumentWindow::closeEvent(QCloseEvent* event) {
  if (!application_.documents.empty()) {
    // The documents stay open; the window stays within reach.
    event->ignore();
    showMinimized();
    return;
  }
  event->accept();
}

bool DocumentWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->pageView->viewport() && event->type() == QEvent::Resize) fitPicturesToView();
  return QWidget::eventFilter(watched, event);
}

// Two rows of spreads fit the view's height; a spread is never wider than the view.
void DocumentWindow::fitPicturesToView() {
  const QSize view = ui_->pageView->viewport()->size();
  const int room = 2 * ui_->pageView->spacing() + 12;
  const int captionRoom = SpreadPictureModel::kCaptionRoom;
  pictures_->setBound(QSize(view.width() - room, (view.height() - 2 * (captionRoom + room)) / 2));
}

// ---------------------------------------------------------------------------
// Showing

// A run's export is taken apart on the freeing thread once it is written
// (OpenedSources::free()), from the arena the main thread allocates from: the
// C library's allocator keeps the main thread waiting at almost every
// allocation meanwhile (a refresh took 180 ms instead of 10). So the refresh
// that follows a run waits for that, within bounds.
void DocumentWindow::refreshWhenFreed() {
  if (application_.openedSources().freeing()) {
    if (!waitingForFreeing_.isValid()) waitingForFreeing_.start();
    if (waitingForFreeing_.elapsed() < WindowExport::kMostFreeingWaitMs) {
      refreshTimer_.start();
      return;
    }
  }
  refresh();
}

void DocumentWindow::refresh() {
  waitingForFreeing_.invalidate();
  refreshTimer_.stop();
  showDocuments();
  showKeptDocuments();
  showActiveDocument();
  updateButtons();
}

void DocumentWindow::showDocuments() {
  QTreeWidget* list = ui_->documentList;
  const QSignalBlocker blocker(list);
  list->clear();
  for (const auto& document : application_.documents) {
    auto* item = new QTreeWidgetItem({document->name, QString::number(document->pageCount()),
                                      document->hasUnsavedChanges() ? kUnsavedCaption : kSavedCaption});
    item->setData(0, kSerialRole, document->serial);
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    if (!document->filePath.isEmpty()) item->setToolTip(0, QDir::toNativeSeparators(document->filePath));
    list->addTopLevelItem(item);
    if (document.get() == application_.activeDocument) {
      list->setCurrentItem(item);
      item->setSelected(true);
    }
  }
}

void DocumentWindow::showKeptDocuments() {
  QTreeWidget* list = ui_->keptList;
  const QString chosen = list->currentItem() ? list->currentItem()->data(0, kPathRole).toString() : QString();
  const QSignalBlocker blocker(list);
  list->clear();
  for (const QFileInfo& file : standin::keptDocumentFiles(keptFolder_)) {
    auto* item = new QTreeWidgetItem(
        {file.fileName(), file.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm"))});
    item->setData(0, kPathRole, file.absoluteFilePath());
    item->setToolTip(0, QDir::toNativeSeparators(file.absoluteFilePath()));
    list->addTopLevelItem(item);
    if (file.absoluteFilePath() == chosen) list->setCurrentItem(item);
  }
  ui_->keptLabel->setVisible(list->topLevelItemCount() > 0);
  list->setVisible(list->topLevelItemCount() > 0);
  ui_->openKeptButton->setVisible(list->topLevelItemCount() > 0);
}

void DocumentWindow::showActiveDocument() {
  const Document* document = activeDocument();
  if (!document) {
    ++wantedDrawing_;  // what is under way is shown no more
    drawing_->dropWaiting();
    pictures_->clear();
    shownSerial_ = 0;
    shownRevision_.reset();
    ui_->pagesLabel->setText(QStringLiteral("開いている書類はありません"));
    ui_->statusLabel->clear();
    return;
  }
  ui_->pagesLabel->setText(QStringLiteral("%1（%2ページ）").arg(document->name).arg(document->pageCount()));
  if (document->serial == shownSerial_ && shownRevision_ == document->revision()) return;
  shownSerial_ = document->serial;
  shownRevision_ = document->revision();

  // The spreads are laid out at once; their pictures follow once the PDF
  // they are drawn from is there, found or made off the main thread: the
  // document's own last export while it shows the spreads as they are now
  // (after a run, the run's), else the window's export of a copy.
  const std::vector<standin::ExportPage> spreads =
      standin::exportPages(*document, standin::ExportLayout::SpreadsWithBleed);
  pictures_->setSpreads(exportedSpreads(*document, spreads));
  ui_->statusLabel->clear();
  WindowExport::Request request;
  request.ticket = ++wantedDrawing_;
  if (!viewFolder_.isValid()) {
    drawing_->dropWaiting();
    pictures_->clear();
    showNote(QStringLiteral("ページを表示できません：") + viewFolder_.errorString());
    return;
  }
  request.document = std::make_shared<const Document>(*document);
  request.spreadCount = int(spreads.size());
  const std::optional<Document::PdfExport>& last = document->lastExport();
  request.lastExportShowsTheSpreads = last && showsTheSpreads(*document, *last, spreads);
  drawing_->request(std::move(request));
}

void DocumentWindow::showDrawing(const WindowExport::Result& result) {
  if (result.ticket != wantedDrawing_) return;  // the document changed or went meanwhile
  if (!result.pages) {
    pictures_->clear();
    showNote(QStringLiteral("ページを表示できません：") + result.error);
    return;
  }
  // Frames whose sources could not be placed show empty: the first of them
  // is named, as the run names them.
  const QStringList named = leftOutPagesText(result.leftOut).split(u'\n', Qt::SkipEmptyParts);
  showNote(named.mid(0, 2).join(QString()) + (named.size() > 2 ? QStringLiteral("…") : QString()));
  pictures_->setPages(result.pages);
}

void DocumentWindow::showNote(const QString& text) { ui_->statusLabel->setText(messageBoxText(text)); }

void DocumentWindow::updateButtons() {
  const bool document = activeDocument() != nullptr;
  ui_->saveButton->setEnabled(document);
  ui_->closeDocumentButton->setEnabled(document);
  ui_->exportButton->setEnabled(document);
  ui_->presetPopup->setEnabled(document);
  ui_->openKeptButton->setEnabled(ui_->keptList->currentItem() != nullptr);
}

// The operator chose a document in the list: it becomes the active one.
void DocumentWindow::documentChosen() {
  const QList<QTreeWidgetItem*> chosen = ui_->documentList->selectedItems();
  if (chosen.isEmpty()) return;
  if (Document* document = application_.findDocument(chosen.first()->data(0, kSerialRole).toInt())) {
    if (document != application_.activeDocument) application_.activate(document);
  }
}

// ---------------------------------------------------------------------------
// Commands

bool DocumentWindow::exportActiveDocument() {
  Document* document = activeDocument();
  if (!document) return false;
  const QString preset = ui_->presetPopup->currentText();
  SaveFileRequest request;
  request.title = QStringLiteral("PDF書出し");
  request.filter = QStringLiteral(".pdf");
  request.suggestedName =
      standin::documentFileName(document->name).chopped(standin::DocumentFile::kExtension.size()) +
      QStringLiteral(".pdf");
  request.startFolder = folderOf(*document);
  const std::optional<QString> path = dialogs().saveFile(request);
  if (!path) return false;
  QString error;
  QList<LeftOutPage> leftOut;
  if (!standin::exportDocumentPdf(application_, exporter_, *document, *path, preset, &error, &leftOut)) {
    dialogs().message(QStringLiteral("PDFの書出しに失敗しました。\n") + error, DialogIcon::Caution);
    return false;
  }
  showNote(QStringLiteral("PDFを書き出しました：") + readablePath(QDir::toNativeSeparators(*path)));
  // Pages it could not place are named, as the run names them.
  if (!leftOut.isEmpty()) dialogs().message(withLeftOutPages(QStringLiteral("PDFを書き出しました。"), leftOut), DialogIcon::Caution);
  return true;
}

bool DocumentWindow::saveActiveDocument() {
  Document* document = activeDocument();
  if (!document) return false;
  SaveFileRequest request;
  request.title = QStringLiteral("保存");
  request.filter = standin::DocumentFile::kExtension;
  request.suggestedName = standin::documentFileName(document->name);
  request.startFolder = folderOf(*document);
  const std::optional<QString> path = dialogs().saveFile(request);
  if (!path) return false;
  QString error;
  if (!standin::saveDocumentAs(application_, *document, *path, &error)) {
    dialogs().message(QStringLiteral("書類を保存できませんでした。\n") + error, DialogIcon::Caution);
    return false;
  }
  refresh();
  return true;
}

bool DocumentWindow::closeActiveDocument() {
  Document* document = activeDocument();
  if (!document) return false;
  const int serial = document->serial;
  if (document->hasUnsavedChanges()) {
    ButtonDialog question;
    question.message = QStringLiteral("書類「%1」は保存されていません。閉じる前に保存しますか？").arg(document->name);
    question.explanation = QStringLiteral("保存しないと、変更は失われます。");
    question.icon = DialogIcon::Caution;
    question.buttons = {QStringLiteral("保存…"), QStringLiteral("保存しない"), QStringLiteral("キャンセル")};
    question.defaultButton = 0;
    question.cancelButton = 2;
    const int answer = dialogs().choose(question);
    if (answer != 0 && answer != 1) return false;
    if (answer == 0 && !saveActiveDocument()) return false;
  }
  // The save may have taken a while; the document is looked up again.
  if (Document* still = application_.findDocument(serial)) application_.closeDocument(still);
  refresh();
  return true;
}

bool DocumentWindow::openDocument() {
  OpenFileRequest request;
  request.title = QStringLiteral("書類を開く");
  request.actionButton = QStringLiteral("開く");
  request.filter = standin::DocumentFile::kExtension;
  if (const Document* document = activeDocument()) request.startFolder = folderOf(*document);
  const std::optional<QString> path = dialogs().openFile(request);
  return path && openDocumentAt(*path);
}

bool DocumentWindow::openKeptDocument() {
  const QTreeWidgetItem* chosen = ui_->keptList->currentItem();
  return chosen && openDocumentAt(chosen->data(0, kPathRole).toString());
}

bool DocumentWindow::openDocumentAt(const QString& path) {
  QString error;
  if (!standin::openDocumentFile(application_, path, &error)) {
    dialogs().message(QStringLiteral("書類を開けませんでした。\n") + error, DialogIcon::Caution);
    return false;
  }
  refresh();
  return true;
}

}  // namespace plakato
