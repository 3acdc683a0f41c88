/*
 * Converts a Document to indented JSON and back, and loads and saves it as a file. serialize
 * writes every field through the name tables and writeFrame. parse checks every field through the
 * throwing helpers and readFrame, and turns the first failure into one error text. load reads a
 * size-checked regular file, parses it, then sets the name, path and saved digest. save and
 * hasUnsavedChanges compare SHA-256 hashes of serialize's bytes, so serialize must give the same
 * bytes for the same document.
 */
#include "standin/documentfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

#include "common/regularfile.h"
#include "common/settingsfile.h"

namespace plakato::standin {

// parse compares the "format" field to this text exactly, so changing it makes every file written
// before the change unreadable.
const QString DocumentFile::kFormatName = QStringLiteral("Plakato Layout Stand-in document");

namespace {

// Upper limits applied while reading, so that a hostile or damaged file cannot make parse allocate
// without bound.
constexpr int kMaxFrames = 1'000'000;
constexpr int kMaxOps = 10'000;
constexpr int kMaxPagesPerSpread = 10;

// Pairs an enum value with the name it has in the file; each table below serves both nameOf when
// writing and valueOf when reading.
template <typename E>
struct Names {
  E value;
  const char* name;
};

// Names must be unique within a table, and renaming one makes files that hold the old name fail
// with "unknown value".
const Names<PdfCrop> kCrops[] = {
    {PdfCrop::ContentVisibleLayers, "contentVisibleLayers"},
    {PdfCrop::ContentAllLayers, "contentAllLayers"},
    {PdfCrop::Art, "art"},
    {PdfCrop::Pdf, "pdf"},
    {PdfCrop::Trim, "trim"},
    {PdfCrop::Bleed, "bleed"},
    {PdfCrop::Media, "media"},
};
const Names<PageBinding> kBindings[] = {{PageBinding::LeftToRight, "leftToRight"},
                                        {PageBinding::RightToLeft, "rightToLeft"}};
const Names<RulerOrigin> kOrigins[] = {
    {RulerOrigin::Spread, "spread"}, {RulerOrigin::Page, "page"}, {RulerOrigin::Spine, "spine"}};
const Names<AnchorPoint> kAnchors[] = {
    {AnchorPoint::TopLeft, "topLeft"},         {AnchorPoint::TopCenter, "topCenter"},
    {AnchorPoint::TopRight, "topRight"},       {AnchorPoint::LeftCenter, "leftCenter"},
    {AnchorPoint::Center, "center"},           {AnchorPoint::RightCenter, "rightCenter"},
    {AnchorPoint::BottomLeft, "bottomLeft"},   {AnchorPoint::BottomCenter, "bottomCenter"},
    {AnchorPoint::BottomRight, "bottomRight"},
};
const Names<Justification> kJustifications[] = {{Justification::Left, "left"},
                                                {Justification::Center, "center"},
                                                {Justification::Right, "right"}};
const Names<VerticalJustification> kVerticals[] = {{VerticalJustification::Top, "top"},
                                                   {VerticalJustification::Center, "center"},
                                                   {VerticalJustification::Bottom, "bottom"}};
const Names<SourceKind> kKinds[] = {
    {SourceKind::Pdf, "pdf"},   {SourceKind::Illustrator, "ai"}, {SourceKind::Eps, "eps"},
    {SourceKind::Jpeg, "jpeg"}, {SourceKind::Tiff, "tiff"},      {SourceKind::Png, "png"},
    {SourceKind::Gif, "gif"},   {SourceKind::Bmp, "bmp"},        {SourceKind::Psd, "psd"},
};
const Names<GraphicOp::Kind> kOps[] = {
    {GraphicOp::Kind::RotateTo, "rotateTo"},
    {GraphicOp::Kind::ScaleHorizontalTo, "scaleHorizontalTo"},
    {GraphicOp::Kind::ScaleVerticalTo, "scaleVerticalTo"},
    {GraphicOp::Kind::FitContentToFrame, "fitContentToFrame"},
    {GraphicOp::Kind::FitProportionally, "fitProportionally"},
    {GraphicOp::Kind::CenterContent, "centerContent"},
    {GraphicOp::Kind::MoveBy, "moveBy"},
};

// Linear search of the table. A value that has no entry yields an empty string, which valueOf
// rejects on reading, so every enum value that can be written needs an entry here.
template <typename E, size_t N>
QString nameOf(const Names<E> (&table)[N], E value) {
  for (const auto& entry : table) {
    if (entry.value == value) return QString::fromLatin1(entry.name);
  }
  return {};
}

// Reading fails by exception; parse() turns it into the error text.
struct Invalid {
  // The bare reason, such as "\"id\" is missing"; parse adds the prefix naming the program.
  QString what;
};

// Marked noreturn so that valueOf and the other helpers can end in a call to fail without a return
// value.
[[noreturn]] void fail(const QString& what) { throw Invalid{what}; }

// Accepts only a JSON string equal to one of the table's names. A number, a null or an unlisted
// name fails and names the key.
template <typename E, size_t N>
E valueOf(const Names<E> (&table)[N], const QJsonValue& value, const char* key) {
  if (value.isString()) {
    for (const auto& entry : table) {
      if (value.toString() == QLatin1String(entry.name)) return entry.value;
    }
  }
  fail(QStringLiteral("unknown value of \"%1\"").arg(QLatin1String(key)));
}

// Only an absent key counts as missing. An explicit null passes here and is then rejected by the
// caller's type check.
QJsonValue need(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isUndefined()) fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
  return value;
}

// Both limits are inclusive, and NaN and infinities are rejected whatever the range. For example,
// with the range 0 to 1000, 1000 passes and 1000.5 fails as out of range.
double number(const QJsonObject& object, const char* key, double low, double high) {
  const QJsonValue value = need(object, key);
  if (!value.isDouble()) fail(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
  const double d = value.toDouble();
  if (!std::isfinite(d) || d < low || d > high) {
    fail(QStringLiteral("\"%1\" is out of range").arg(QLatin1String(key)));
  }
  return d;
}

// The range is checked as a double before the cast, so the cast to int cannot overflow. 3.0 gives
// 3, while 3.5 fails as "not whole".
int integer(const QJsonObject& object, const char* key, int low, int high) {
  const double d = number(object, key, low, high);
  if (d != std::floor(d)) fail(QStringLiteral("\"%1\" is not whole").arg(QLatin1String(key)));
  return int(d);
}

bool boolean(const QJsonObject& object, const char* key) {
  const QJsonValue value = need(object, key);
  if (!value.isBool()) fail(QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
  return value.toBool();
}

QString text(const QJsonObject& object, const char* key) {
  const QJsonValue value = need(object, key);
  if (!value.isString()) fail(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
  return value.toString();
}

QJsonObject objectAt(const QJsonObject& object, const char* key) {
  const QJsonValue value = need(object, key);
  if (!value.isObject()) fail(QStringLiteral("\"%1\" is not an object").arg(QLatin1String(key)));
  return value.toObject();
}

QJsonArray arrayAt(const QJsonObject& object, const char* key) {
  const QJsonValue value = need(object, key);
  if (!value.isArray()) fail(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)));
  return value.toArray();
}

// For array elements, which have no key of their own; `what` names the kind of element in the
// message.
QJsonObject asObject(const QJsonValue& value, const char* what) {
  if (!value.isObject()) fail(QStringLiteral("a %1 is not an object").arg(QLatin1String(what)));
  return value.toObject();
}

constexpr double kCoordinateLimit = 1e7;  // mm; far beyond any pasteboard

// The keys and the bounds order (top, left, bottom, right) must match readFrame. The "graphic" key
// is written only when the frame has one, and readFrame treats its absence as no graphic.
QJsonObject writeFrame(const Frame& frame) {
  QJsonObject o;
  o.insert(QStringLiteral("id"), frame.id);
  o.insert(QStringLiteral("pageId"), frame.pageId);
  o.insert(QStringLiteral("boundsMm"), QJsonArray{frame.bounds.top, frame.bounds.left,
                                                  frame.bounds.bottom, frame.bounds.right});
  o.insert(QStringLiteral("strokeWeightPt"), frame.strokeWeightPt);
  o.insert(QStringLiteral("strokeSwatch"), frame.strokeSwatch);
  o.insert(QStringLiteral("fillSwatch"), frame.fillSwatch);
  o.insert(QStringLiteral("locked"), frame.locked);
  if (frame.graphic) {
    const PlacedGraphic& g = *frame.graphic;
    QJsonObject graphic;
    graphic.insert(QStringLiteral("file"), g.file);
    graphic.insert(QStringLiteral("page"), g.page);
    graphic.insert(QStringLiteral("kind"), nameOf(kKinds, g.kind));
    graphic.insert(QStringLiteral("crop"), nameOf(kCrops, g.crop));
    graphic.insert(QStringLiteral("transparentBackground"), g.transparentBackground);
    graphic.insert(QStringLiteral("referencePoint"), nameOf(kAnchors, g.referencePoint));
    QJsonArray ops;
    for (const GraphicOp& op : g.ops) {
      ops.append(QJsonObject{{QStringLiteral("op"), nameOf(kOps, op.kind)},
                             {QStringLiteral("a"), op.a},
                             {QStringLiteral("b"), op.b}});
    }
    graphic.insert(QStringLiteral("ops"), ops);
    o.insert(QStringLiteral("graphic"), graphic);
  }
  const TextContent& t = frame.text;
  o.insert(QStringLiteral("text"),
           QJsonObject{{QStringLiteral("contents"), t.contents},
                       {QStringLiteral("pointSize"), t.pointSize},
                       {QStringLiteral("fillSwatch"), t.fillSwatch},
                       {QStringLiteral("justification"), nameOf(kJustifications, t.justification)},
                       {QStringLiteral("verticalJustification"),
                        nameOf(kVerticals, t.verticalJustification)},
                       {QStringLiteral("ignoreWrap"), t.ignoreWrap}});
  return o;
}

Frame readFrame(const QJsonObject& o) {
  Frame frame;
  // Ids start at 1. A pageId of 0 is accepted and exempt from parse's check that the frame's page
  // lies on its own spread.
  frame.id = integer(o, "id", 1, kMaxFrames * 100);
  frame.pageId = integer(o, "pageId", 0, Document::kMaxPages * 1000);
  const QJsonArray bounds = arrayAt(o, "boundsMm");
  // Exactly four entries; an extra or a missing coordinate fails.
  if (bounds.size() != 4) fail(QStringLiteral("\"boundsMm\" does not hold four numbers"));
  double b[4];
  for (int i = 0; i < 4; ++i) {
    // Each coordinate must be a finite number within ±kCoordinateLimit. Their relative order, such
    // as top above bottom, is not checked.
    if (!bounds[i].isDouble() || !std::isfinite(bounds[i].toDouble()) ||
        std::fabs(bounds[i].toDouble()) > kCoordinateLimit) {
      fail(QStringLiteral("\"boundsMm\" holds an invalid number"));
    }
    b[i] = bounds[i].toDouble();
  }
  frame.bounds = Bounds{b[0], b[1], b[2], b[3]};
  frame.strokeWeightPt = number(o, "strokeWeightPt", 0, 1000);
  frame.strokeSwatch = text(o, "strokeSwatch");
  frame.fillSwatch = text(o, "fillSwatch");
  frame.locked = boolean(o, "locked");
  // The graphic is optional, but once the key is present its value must be an object with every
  // field below.
  if (o.contains(QStringLiteral("graphic"))) {
    const QJsonObject g = objectAt(o, "graphic");
    PlacedGraphic graphic;
    graphic.file = text(g, "file");
    graphic.page = integer(g, "page", 1, 1'000'000'000);
    graphic.kind = valueOf(kKinds, need(g, "kind"), "kind");
    graphic.crop = valueOf(kCrops, need(g, "crop"), "crop");
    graphic.transparentBackground = boolean(g, "transparentBackground");
    graphic.referencePoint = valueOf(kAnchors, need(g, "referencePoint"), "referencePoint");
    const QJsonArray ops = arrayAt(g, "ops");
    // The length is checked before the loop, so an oversized list fails before any operation is
    // read.
    if (ops.size() > kMaxOps) fail(QStringLiteral("too many graphic operations"));
    for (const QJsonValue& entry : ops) {
      const QJsonObject op = asObject(entry, "graphic operation");
      graphic.ops.append(GraphicOp{valueOf(kOps, need(op, "op"), "op"),
                                   number(op, "a", -kCoordinateLimit, kCoordinateLimit),
                                   number(op, "b", -kCoordinateLimit, kCoordinateLimit)});
    }
    frame.graphic = graphic;
  }
  const QJsonObject t = objectAt(o, "text");
  frame.text.contents = text(t, "contents");
  // Unlike the other numbers here, the point size has a positive lower limit, so zero is rejected.
  frame.text.pointSize = number(t, "pointSize", 0.1, 1296);
  frame.text.fillSwatch = text(t, "fillSwatch");
  frame.text.justification = valueOf(kJustifications, need(t, "justification"), "justification");
  frame.text.verticalJustification =
      valueOf(kVerticals, need(t, "verticalJustification"), "verticalJustification");
  frame.text.ignoreWrap = boolean(t, "ignoreWrap");
  return frame;
}

}  // namespace

// The file is rebuilt from the document alone on each call. digest and save hash these very bytes,
// so any field added here also takes part in change detection.
QByteArray DocumentFile::serialize(const Document& document) {
  QJsonObject root;
  root.insert(QStringLiteral("format"), kFormatName);
  root.insert(QStringLiteral("version"), kVersion);
  root.insert(QStringLiteral("name"), document.name);
  const DocumentPreferences& p = document.preferences;
  root.insert(QStringLiteral("preferences"),
              QJsonObject{{QStringLiteral("facingPages"), p.facingPages},
                          {QStringLiteral("pageBinding"), nameOf(kBindings, p.binding)},
                          {QStringLiteral("pageWidthMm"), p.pageWidth},
                          {QStringLiteral("pageHeightMm"), p.pageHeight},
                          {QStringLiteral("bleedTopMm"), p.bleedTop},
                          {QStringLiteral("bleedBottomMm"), p.bleedBottom},
                          {QStringLiteral("bleedInsideMm"), p.bleedInside},
                          {QStringLiteral("bleedOutsideMm"), p.bleedOutside}});
  const MarginPreferences& m = document.masterMargins;
  root.insert(QStringLiteral("masterMarginsMm"),
              QJsonObject{{QStringLiteral("top"), m.top},
                          {QStringLiteral("left"), m.left},
                          {QStringLiteral("bottom"), m.bottom},
                          {QStringLiteral("right"), m.right}});
  root.insert(QStringLiteral("rulerOrigin"), nameOf(kOrigins, document.rulerOrigin));
  root.insert(QStringLiteral("transformReferencePoint"),
              nameOf(kAnchors, document.transformReferencePoint));
  // Written as plain strings; parse rejects a swatch that is empty or not a string.
  root.insert(QStringLiteral("swatches"), QJsonArray::fromStringList(document.swatches));
  QJsonArray spreads;
  for (const Spread& spread : document.spreads) {
    QJsonArray pages;
    // Pages carry nothing but their id.
    for (const Page& page : spread.pages) pages.append(QJsonObject{{QStringLiteral("id"), page.id}});
    QJsonArray frames;
    for (const Frame& frame : spread.frames) frames.append(writeFrame(frame));
    spreads.append(QJsonObject{{QStringLiteral("id"), spread.id},
                               {QStringLiteral("allowPageShuffle"), spread.allowPageShuffle},
                               {QStringLiteral("pages"), pages},
                               {QStringLiteral("frames"), frames}});
  }
  root.insert(QStringLiteral("spreads"), spreads);
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Returns null on failure and fills `error` only when it is given. Input that is not JSON, or
// whose "format" differs, gets a short text; failures past that point get the detailed "not a
// valid document" text.
std::unique_ptr<Document> DocumentFile::parse(const QByteArray& bytes, QString* error) {
  QJsonParseError parseError;
  const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
  // A missing or non-text "format" converts to an empty string and so fails the comparison as
  // well.
  if (json.isNull() || !json.isObject() ||
      json.object().value(QStringLiteral("format")).toString() != kFormatName) {
    if (error) *error = QStringLiteral("not a document of %1").arg(Application::kName);
    return nullptr;
  }
  const QJsonObject root = json.object();
  try {
    const QJsonValue version = need(root, "version");
    // Only the exact current version is read. Any other number, older or newer, is reported with
    // its value, and a value that is not a number is shown as "?".
    if (!version.isDouble() || version.toDouble() != kVersion) {
      fail(QStringLiteral("version %1 is not known to this program")
               .arg(version.isDouble() ? QString::number(version.toDouble()) : QStringLiteral("?")));
    }
    auto document = std::make_unique<Document>();
    // Cleared so that the result holds only the spreads read from the file, whatever a new
    // Document starts with.
    document->spreads.clear();
    document->name = text(root, "name");

    const QJsonObject p = objectAt(root, "preferences");
    DocumentPreferences& prefs = document->preferences;
    prefs.facingPages = boolean(p, "facingPages");
    prefs.binding = valueOf(kBindings, need(p, "pageBinding"), "pageBinding");
    prefs.pageWidth = number(p, "pageWidthMm", Document::kMinPageSizeMm, Document::kMaxPageSizeMm);
    prefs.pageHeight = number(p, "pageHeightMm", Document::kMinPageSizeMm, Document::kMaxPageSizeMm);
    prefs.bleedTop = number(p, "bleedTopMm", 0, Document::kMaxBleedMm);
    prefs.bleedBottom = number(p, "bleedBottomMm", 0, Document::kMaxBleedMm);
    prefs.bleedInside = number(p, "bleedInsideMm", 0, Document::kMaxBleedMm);
    prefs.bleedOutside = number(p, "bleedOutsideMm", 0, Document::kMaxBleedMm);

    const QJsonObject m = objectAt(root, "masterMarginsMm");
    // Each margin is limited by the largest page size rather than by this document's page size, so
    // margins that overlap are still accepted.
    document->masterMargins = MarginPreferences{number(m, "top", 0, Document::kMaxPageSizeMm),
                                                number(m, "left", 0, Document::kMaxPageSizeMm),
                                                number(m, "bottom", 0, Document::kMaxPageSizeMm),
                                                number(m, "right", 0, Document::kMaxPageSizeMm)};
    document->rulerOrigin = valueOf(kOrigins, need(root, "rulerOrigin"), "rulerOrigin");
    document->transformReferencePoint =
        valueOf(kAnchors, need(root, "transformReferencePoint"), "transformReferencePoint");

    // Cleared for the same reason as the spreads. Duplicate swatch names are not checked and are
    // kept as they are.
    document->swatches.clear();
    const QJsonArray swatches = arrayAt(root, "swatches");
    if (swatches.size() > 10000) fail(QStringLiteral("too many swatches"));
    for (const QJsonValue& swatch : swatches) {
      if (!swatch.isString() || swatch.toString().isEmpty()) fail(QStringLiteral("a swatch has no name"));
      document->swatches.append(swatch.toString());
    }

    const QJsonArray spreads = arrayAt(root, "spreads");
    // The three id sets span the whole document, so ids must be unique across spreads and not only
    // within one. `here` holds the current spread's page ids for the frame check.
    QSet<int> spreadIds, pageIds, frameIds;
    int pages = 0, frames = 0;
    int maxSpread = 0, maxPage = 0, maxFrame = 0;
    for (const QJsonValue& entry : spreads) {
      const QJsonObject s = asObject(entry, "spread");
      Spread spread;
      spread.id = integer(s, "id", 1, Document::kMaxPages * 1000);
      if (spreadIds.contains(spread.id)) fail(QStringLiteral("two spreads share an id"));
      spreadIds.insert(spread.id);
      spread.allowPageShuffle = boolean(s, "allowPageShuffle");
      const QJsonArray pageList = arrayAt(s, "pages");
      // Each spread needs 1 to kMaxPagesPerSpread pages, so an empty spread is rejected here.
      if (pageList.isEmpty() || pageList.size() > kMaxPagesPerSpread) {
        fail(QStringLiteral("a spread holds no pages or too many"));
      }
      QSet<int> here;
      for (const QJsonValue& pageEntry : pageList) {
        const int id = integer(asObject(pageEntry, "page"), "id", 1, Document::kMaxPages * 1000);
        if (pageIds.contains(id)) fail(QStringLiteral("two pages share an id"));
        pageIds.insert(id);
        here.insert(id);
        spread.pages.append(Page{id});
        maxPage = std::max(maxPage, id);
        // Counts pages across all spreads; reading fails on the page that makes the count
        // kMaxPages + 1.
        if (++pages > Document::kMaxPages) fail(QStringLiteral("too many pages"));
      }
      // Frames are read after every page of the spread, so `here` is complete when a frame's
      // pageId is checked against it.
      for (const QJsonValue& frameEntry : arrayAt(s, "frames")) {
        Frame frame = readFrame(asObject(frameEntry, "frame"));
        if (frameIds.contains(frame.id)) fail(QStringLiteral("two frames share an id"));
        if (frame.pageId != 0 && !here.contains(frame.pageId)) {
          fail(QStringLiteral("a frame names a page outside its spread"));
        }
        frameIds.insert(frame.id);
        maxFrame = std::max(maxFrame, frame.id);
        if (++frames > kMaxFrames) fail(QStringLiteral("too many frames"));
        spread.frames.append(frame);
      }
      maxSpread = std::max(maxSpread, spread.id);
      document->spreads.append(spread);
    }
    // Every spread holds at least one page, so this fails only when "spreads" is an empty list.
    if (pages == 0) fail(QStringLiteral("the document has no pages"));
    // New ids continue above the highest one used, and gaps are not reused. For example, spread
    // ids 3 and 7 give a next spread id of 8.
    document->nextSpreadId_ = maxSpread + 1;
    document->nextPageId_ = maxPage + 1;
    document->nextFrameId_ = maxFrame + 1;
    return document;
  } catch (const Invalid& invalid) {
    if (error) {
      *error = QStringLiteral("not a valid document of %1: %2").arg(Application::kName, invalid.what);
    }
    return nullptr;
  }
}

// The digest is taken from the bytes just written and is stored only after the write succeeds, so
// a failed save leaves the unsaved state as it was.
bool DocumentFile::save(Document& document, const QString& path, QString* error) {
  const QByteArray bytes = serialize(document);
  if (!writeFileAtomically(path, bytes, error)) return false;
  document.savedDigest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
  return true;
}

// SHA-256 of a fresh serialization, so any change that serialize writes changes the digest.
QByteArray DocumentFile::digest(const Document& document) {
  return QCryptographicHash::hash(serialize(document), QCryptographicHash::Sha256);
}

// An empty digest means the document was never saved or loaded, so it always counts as changed.
bool DocumentFile::hasUnsavedChanges(const Document& document) {
  return document.savedDigest.isEmpty() || digest(document) != document.savedDigest;
}

std::unique_ptr<Document> DocumentFile::load(const QString& path, QString* error) {
  // Only regular files of a sane size are read: a FIFO, a device or a /proc
  // file (size 0) could block or never end.
  QFile file(path);
  QString reason;
  // A path that is not a regular file gets the generic text; other open failures pass their own
  // reason through.
  if (!openRegularFile(file, &reason)) {
    if (error) {
      *error = reason == notRegularFileReason()
                   ? QStringLiteral("not a document of %1").arg(Application::kName)
                   : reason;
    }
    return nullptr;
  }
  const qint64 size = file.size();
  // An empty file, or one over kMaxFileBytes, is rejected before any byte is read.
  if (size <= 0 || size > kMaxFileBytes) {
    if (error) *error = QStringLiteral("not a document of %1").arg(Application::kName);
    return nullptr;
  }
  const QByteArray bytes = file.read(size);
  std::unique_ptr<Document> document = parse(bytes, error);
  if (document) {
    const QFileInfo info(path);
    // The stored name is replaced by the file's name. The digest is taken after this, so a freshly
    // loaded document reports no unsaved changes even when the two names differed.
    document->name = info.fileName();
    document->filePath = info.absoluteFilePath();
    document->savedDigest = digest(*document);
  }
  return document;
}

}  // namespace plakato::standin
