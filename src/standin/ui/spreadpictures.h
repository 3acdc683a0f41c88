#pragma once
// The pictures the document window shows of the active document: one per
// spread, drawn from the stand-in's own export of the document (one PDF page
// per spread, with the bleed), as large as the view's bound allows, with the
// frames' outlines on request. A picture is drawn when the view first asks
// for it and kept while memory allows.

#include <QAbstractListModel>
#include <QCache>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>

namespace plakato {

class PdfPages;

class SpreadPictureModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // One spread: its caption (its page numbers) and its frames, each as a
  // fraction of the PDF page (0..1 from its top-left corner).
  struct Spread {
    QString caption;
    QList<QRectF> frames;
  };

  explicit SpreadPictureModel(QObject* parent = nullptr);
  ~SpreadPictureModel() override;

  // The pages of the export, one per spread, in order.
  void setSpreads(std::shared_ptr<const PdfPages> pages, QList<Spread> spreads);
  void clear();
  // Every picture fits in bound (pixels).
  void setBound(const QSize& bound);
  QSize bound() const { return bound_; }
  // Whether the frames' outlines are drawn over the pictures.
  void setOutlinesShown(bool shown);
  bool outlinesShown() const { return outlinesShown_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole the caption, DecorationRole the picture (a QImage), SizeHintRole
  // the room the picture and caption take, known without drawing.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The picture of spread row, drawn now if it is not kept.
  QImage picture(int row) const;

  static const QColor kOutlineColour;
  static constexpr int kCaptionRoom = 22;  // pixels under a picture for its caption

 private:
  QSize pictureSize(int row) const;
  void dropPictures();

  std::shared_ptr<const PdfPages> pages_;
  QList<Spread> spreads_;
  QSize bound_{200, 200};
  bool outlinesShown_ = false;
  mutable QCache<int, QImage> pictures_;  // cost in KiB
};

}  // namespace plakato
