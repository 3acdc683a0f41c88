/*
 * Keeps a single update window through a guarded pointer; the window owns one UpdateDownload and
 * shows its progress. offer() makes the window when none exists and otherwise reuses the existing
 * one. A press of the download button checks the file name and then starts the download into
 * targetFolder(). The download's progressed, finished and failed signals drive the bar and the
 * messages.
 */
#include "update/ui/updatewindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "common/pictures.h"
#include "common/ui/uifont.h"
#include "common/version.h"
#include "common/dialogs.h"
#include "ui_updatewindow.h"
#include "update/abouttexts.h"
#include "update/ui/linklabel.h"
#include "update/updatedownload.h"

namespace plakato {

namespace {

QPointer<UpdateWindow> single;

}  // namespace

UpdateWindow::UpdateWindow(const UpdateServer& server, const QString& fileName, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::UpdateWindow>()),
      server_(server),
      fileName_(fileName),
      download_(new UpdateDownload(this)) {
  setFont(uiFont(12));
  ui_->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(310, 130);
  setWindowTitle(QStringLiteral("Plakato Ver.") + version::kText);

  ui_->iconCanvas->setPixmap(QPixmap::fromImage(pictures::icon48()));
  QPalette black = ui_->foundLabel->palette();
  black.setColor(QPalette::WindowText, Qt::black);
  ui_->foundLabel->setPalette(black);
  ui_->siteLink->setRestingColour(QColor(0x00, 0x00, 0xFF));
  ui_->siteLink->setAddress(server_.siteAddress());
  ui_->siteLink->setText(siteLinkText(server_.siteAddress()));
  fitCaptionsToWidth(this);

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }

  connect(ui_->closeButton, &QPushButton::clicked, this, &QWidget::close);
  connect(ui_->downloadButton, &QPushButton::clicked, this, &UpdateWindow::downloadPressed);
  connect(download_, &UpdateDownload::progressed, this, [this](double percent) {
    // percent is truncated and clamped: 57.9 shows as 57, 120 as 100 and -3 as 0.
    ui_->downloadProgress->setValue(qBound(0, int(percent), 100));
  });
  connect(download_, &UpdateDownload::finished, this, &UpdateWindow::downloadFinished);
  connect(download_, &UpdateDownload::failed, this, &UpdateWindow::downloadFailed);
}

UpdateWindow::~UpdateWindow() = default;

UpdateWindow* UpdateWindow::offer(const UpdateServer& server, const QString& fileName, QWidget* parent) {
  // An existing window keeps the server and file name it was made with; these arguments count only
  // when none is open.
  if (!single) single = new UpdateWindow(server, fileName, parent);
  single->show();
  single->raise();
  // Made visible on every offer, whether the window is new or reused.
  single->ui_->downloadButton->show();
  return single;
}

UpdateWindow* UpdateWindow::current() { return single.data(); }

// An empty setting falls back to the desktop folder, so setting an empty folder restores the
// default.
QString UpdateWindow::targetFolder() const { return targetFolder_.isEmpty() ? desktopFolder() : targetFolder_; }

QLabel* UpdateWindow::iconCanvas() const { return ui_->iconCanvas; }
QLabel* UpdateWindow::foundLabel() const { return ui_->foundLabel; }
QPushButton* UpdateWindow::closeButton() const { return ui_->closeButton; }
QProgressBar* UpdateWindow::downloadProgress() const { return ui_->downloadProgress; }
LinkLabel* UpdateWindow::siteLink() const { return ui_->siteLink; }
QPushButton* UpdateWindow::downloadButton() const { return ui_->downloadButton; }

void UpdateWindow::downloadPressed() {
  // One download at a time; a press while one runs changes nothing.
  if (download_->running()) return;
  // A file name that fails the check is refused before any download starts; the message shows it
  // through visibleFileName() and names the site.
  if (!isPlainFileName(fileName_)) {
    dialogs().message(QStringLiteral("ファイル名「") + visibleFileName(fileName_) +
                      QStringLiteral("」が正しくないため、ダウンロードできません。\n") +
                      downloadFromSiteText(server_.siteAddress()));
    return;
  }
  // At half until the first news of progress, also after a download that failed.
  ui_->downloadProgress->setValue(50);
  ui_->downloadProgress->show();
  // The address and TLS settings come from server_; the file is saved under fileName_ in
  // targetFolder().
  download_->start(server_.downloadAddress(fileName_), server_.tlsConfiguration(), targetFolder(), fileName_);
}

void UpdateWindow::downloadFinished(const QString& savedPath) {
  // The bar goes to its own maximum, whatever range the form gives it.
  ui_->downloadProgress->setValue(ui_->downloadProgress->maximum());
  // Only the file name part of savedPath appears in the message.
  dialogs().message(QStringLiteral("デスクトップに") + QFileInfo(savedPath).fileName() +
                    QStringLiteral("をダウンロードしました。"));
}

void UpdateWindow::downloadFailed(const QString& reason) {
  // Nothing was kept: the bar is empty, and the message says where the new
  // version can be had all the same.
  ui_->downloadProgress->setValue(0);
  // The reason stands on its own line, between the failure line and the line naming the site.
  dialogs().message(QStringLiteral("最新版をダウンロードできませんでした。\n") + reason + QStringLiteral("\n") +
                    downloadFromSiteText(server_.siteAddress()));
}

}  // namespace plakato
