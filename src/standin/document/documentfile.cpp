/*
 * Writes and reads the document file as indented JSON. Writing goes through JsonWriter, which
 * emits the text directly with every object's keys in sorted order. serialize builds it in one
 * buffer, and write hands it to an AtomicFile in pieces of about a megabyte. Reading is load, then
 * parse. load takes only a non-empty regular file within kMaxFileBytes. parse scans the nesting
 * depth, lets QJsonDocument parse the text, checks format and version, then rebuilds the Document
 * through helpers that throw Invalid. Only parse catches Invalid and turns it into the error text.
 * Along the way it checks ranges, counts and the uniqueness of ids, and sets the next ids past the
 * largest read.
 */
#include "standin/document/documentfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <cmath>
#include <new>
#include <vector>

#include "common/atomicfile.h"
#include "common/regularfile.h"
#include "common/settingsfile.h"

namespace plakato::standin {

// Written under "format" and compared exactly by parse; a file carrying any other value is
// rejected as not a document.
const QString DocumentFile::kFormatName = QStringLiteral("Plakato Layout Stand-in document");
const QString DocumentFile::kExtension = QStringLiteral(".indd");

namespace {

// As many frames as ten a page on the most pages a document takes: more
// than the largest file holds, so every document saved can be read back.
constexpr int kMaxFrames = 10 * Document::kMaxPages;
// The most operations one placed graphic may list; parse checks the count before reading any of
// them.
constexpr int kMaxOps = 10'000;
// parse rejects a spread with no pages or with more than this many.
constexpr int kMaxPagesPerSpread = 10;

// Pairs an enum value with its spelling in the file; the tables below serve nameOf when writing
// and valueOf when reading, so adding a value to an enum needs an entry here for it to round-trip.
template <typename E>
struct Names {
  E value;
  const char* name;
};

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

// A linear search; a value missing from the table yields an empty text, which valueOf would not
// accept back.
template <typename E, size_t N>
QString nameOf(const Names<E> (&table)[N], E value) {
  for (const auto& entry : table) {
    if (entry.value == value) return QString::fromLatin1(entry.name);
  }
  return {};
}

// Reading fails by exception; parse() turns it into the error text.
struct Invalid {
  QString what;
};

[[noreturn]] void fail(const QString& what) { throw Invalid{what}; }

// The match is exact and case-sensitive; a non-string value and an unknown name fail with the same
// message naming the key.
template <typename E, size_t N>
E valueOf(const Names<E> (&table)[N], const QJsonValue& value, const char* key) {
  if (value.isString()) {
    for (const auto& entry : table) {
      if (value.toString() == QLatin1String(entry.name)) return entry.value;
    }
  }
  fail(QStringLiteral("unknown value of \"%1\"").arg(QLatin1String(key)));
}

// Only a missing key fails here; a null or wrongly typed value is left to the kind checks that
// call this.
QJsonValue need(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isUndefined()) fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
  return value;
}

// The value at key, which must be of the kind `is` tests; `what` names the
// kind in the failure.
QJsonValue needOfKind(const QJsonObject& object, const char* key, bool (QJsonValue::*is)() const, const char* what) {
  const QJsonValue value = need(object, key);
  if (!(value.*is)()) fail(QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(what)));
  return value;
}

// Both bounds are inclusive and non-finite values are refused; for example, a bleed of -1 fails
// against the low bound of 0.
double number(const QJsonObject& object, const char* key, double low, double high) {
  const double d = needOfKind(object, key, &QJsonValue::isDouble, "a number").toDouble();
  if (!std::isfinite(d) || d < low || d > high) {
    fail(QStringLiteral("\"%1\" is out of range").arg(QLatin1String(key)));
  }
  return d;
}

// The range is checked while the value is still a double, so int(d) cannot overflow: 1e12 fails as
// out of range and 3.5 as not whole.
int integer(const QJsonObject& object, const char* key, int low, int high) {
  const double d = number(object, key, low, high);
  if (d != std::floor(d)) fail(QStringLiteral("\"%1\" is not whole").arg(QLatin1String(key)));
  return int(d);
}

bool boolean(const QJsonObject& object, const char* key) {
  return needOfKind(object, key, &QJsonValue::isBool, "true or false").toBool();
}

QString text(const QJsonObject& object, const char* key) {
  return needOfKind(object, key, &QJsonValue::isString, "a text").toString();
}

QJsonObject objectAt(const QJsonObject& object, const char* key) {
  return needOfKind(object, key, &QJsonValue::isObject, "an object").toObject();
}

QJsonArray arrayAt(const QJsonObject& object, const char* key) {
  return needOfKind(object, key, &QJsonValue::isArray, "a list").toArray();
}

// For list elements, which have no key; `what` names the element in the failure.
QJsonObject asObject(const QJsonValue& value, const char* what) {
  if (!value.isObject()) fail(QStringLiteral("a %1 is not an object").arg(QLatin1String(what)));
  return value.toObject();
}

// Bounds each value of boundsMm in magnitude and both arguments of every graphic operation.
constexpr double kCoordinateLimit = 1e7;  // mm; far beyond any pasteboard

// The deepest a document nests: the document, its spreads, a spread, its
// frames, a frame, its graphic, the graphic's operations, one operation.
constexpr int kDeepestNesting = 8;

// True when the text opens more objects and lists inside one another than a
// document has. One pass over the bytes, stopping at the first level too
// deep, before the JSON reader builds anything.
bool nestedDeeperThanADocument(const QByteArray& bytes) {
  // Quotes are tracked so that brackets inside text values are not counted.
  int depth = 0;
  bool inString = false;
  const char* const end = bytes.constData() + bytes.size();
  for (const char* p = bytes.constData(); p < end; ++p) {
    if (inString) {
      if (*p == '\\') {
        // Skipping the escaped character keeps a \" from ending the string early.
        ++p;  // the escaped character, a quote or a backslash included
      } else if (*p == '"') {
        inString = false;
      }
      continue;
    }
    switch (*p) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > kDeepestNesting) return true;
        break;
      case ']':
      // Closing brackets are not checked against the opening ones; text that is out of order is
      // left for the JSON reader to reject.
      case '}': --depth; break;
      default: break;
    }
  }
  return false;
}

// Writes the document's JSON text straight into one buffer, byte for byte
// as QJsonDocument writes it indented (keys in sorted order, four spaces a
// level), without building the JSON objects first: a document of tens of
// thousands of pages is written in a fraction of the time. Keys are given in
// sorted order by the caller.
//
// Given a file, the writer hands its text to the file a piece at a time:
// saving a document of any size, or keeping it at quit when memory runs
// short, never needs more memory than a piece (the whole text of a million
// pages would be gigabytes).
class JsonWriter {
 public:
  // With a file, the buffer is sized for one piece plus some slack, so the flush at kPiece seldom
  // makes it grow.
  explicit JsonWriter(AtomicFile* file = nullptr) : file_(file) { out_.reserve(file ? kPiece + 4096 : 4096); }

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }

  // The next member of an object: its key, then one value or container.
  void key(const char* name) {
    item();
    out_ += '"';
    out_ += name;
    out_ += "\": ";
    keyed_ = true;
  }

  // A member that holds one value.
  template <typename T>
  void member(const char* name, const T& v) {
    key(name);
    value(v);
  }
  // Writes an enum member as its name from the table.
  template <typename E, size_t N>
  void member(const char* name, const Names<E> (&table)[N], E e) {
    key(name);
    value(nameOf(table, e));
  }

  void value(bool b) {
    item();
    out_ += b ? "true" : "false";
  }
  void value(int i) {
    item();
    out_ += QByteArray::number(i);
  }
  // Shortest form that reads back to the same double; a non-finite value is written as null, which
  // number() refuses on reading.
  void value(double d) {
    item();
    if (std::isfinite(d)) {
      out_ += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    } else {
      out_ += "null";
    }
  }
  void value(const QString& text) {
    item();
    // Plain ASCII needs no escapes; anything else is escaped as
    // QJsonDocument escapes it.
    bool plain = true;
    for (const QChar c : text) {
      const char16_t u = c.unicode();
      if (u < 0x20 || u >= 0x7f || u == '"' || u == '\\') {
        plain = false;
        break;
      }
    }
    if (plain) {
      out_ += '"';
      out_ += text.toLatin1();
      out_ += '"';
      return;
    }
    // One-element compact array, e.g. a"b gives ["a\"b"]; dropping the first and last bytes leaves
    // the escaped string "a\"b".
    const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    out_.append(quoted.constData() + 1, quoted.size() - 2);  // without the brackets
  }

  // The text, ended by a line end as QJsonDocument ends it; with a file,
  // what is left of it, handed to the file.
  QByteArray take() {
    out_ += '\n';
    if (file_) {
      file_->write(out_);
      out_.clear();
    }
    return std::move(out_);
  }

 private:
  // One mebibyte; a piece may run over by the one item written after the check.
  static constexpr qsizetype kPiece = 1 << 20;

  // Before a value: the separator from the previous item and the indent,
  // unless the value follows its key. A piece that is full goes to the file.
  void item() {
    if (file_ && out_.size() >= kPiece) {
      file_->write(out_);
      out_.truncate(0);  // keeps the buffer for the next piece
    }
    if (keyed_) {
      keyed_ = false;
      return;
    }
    if (!empty_.empty()) {
      if (!empty_.back()) out_ += ",\n";
      empty_.back() = false;
      out_.append(4 * qsizetype(empty_.size()), ' ');
    }
  }
  // Writes the bracket and a line end, and marks the new container as empty so its first item gets
  // no comma.
  void open(char bracket) {
    item();
    out_ += bracket;
    out_ += '\n';
    empty_.push_back(true);
  }
  // A container with content ends its last item's line first; the closing bracket takes the indent
  // of the level that holds it.
  void close(char bracket) {
    if (!empty_.back()) out_ += '\n';
    empty_.pop_back();
    out_.append(4 * qsizetype(empty_.size()), ' ');
    out_ += bracket;
  }

  AtomicFile* file_;
  QByteArray out_;
  std::vector<bool> empty_;  // per open container: nothing written in it yet
  // True between key() and the value that belongs to it.
  bool keyed_ = false;
};

// Keys are written in sorted order (boundsMm, fillSwatch, graphic, id, locked, pageId,
// strokeSwatch, strokeWeightPt, text), as JsonWriter needs; a new key must go in its sorted place.
void writeFrame(JsonWriter& w, const Frame& frame) {
  w.beginObject();
  w.key("boundsMm");
  w.beginArray();
  // Written as top, left, bottom, right, the order in which readFrame reads the four numbers back
  // by position.
  for (double v : {frame.bounds.top, frame.bounds.left, frame.bounds.bottom, frame.bounds.right}) w.value(v);
  w.endArray();
  w.member("fillSwatch", frame.fillSwatch);
  if (frame.graphic) {
    const PlacedGraphic& g = *frame.graphic;
    w.key("graphic");
    w.beginObject();
    w.member("crop", kCrops, g.crop);
    w.member("file", g.file);
    w.member("kind", kKinds, g.kind);
    // Only for a source the placing left out: files without it read as
    // before.
    if (!g.leftOut.isEmpty()) w.member("leftOut", g.leftOut);
    w.key("ops");
    w.beginArray();
    for (const GraphicOp& op : g.ops) {
      w.beginObject();
      // Sorted order puts the arguments "a" and "b" before the operation's name.
      w.member("a", op.a);
      w.member("b", op.b);
      w.member("op", kOps, op.kind);
      w.endObject();
    }
    w.endArray();
    w.member("page", g.page);
    w.member("referencePoint", kAnchors, g.referencePoint);
    w.member("transparentBackground", g.transparentBackground);
    w.endObject();
  }
  w.member("id", frame.id);
  w.member("locked", frame.locked);
  w.member("pageId", frame.pageId);
  w.member("strokeSwatch", frame.strokeSwatch);
  w.member("strokeWeightPt", frame.strokeWeightPt);
  const TextContent& t = frame.text;
  w.key("text");
  w.beginObject();
  w.member("contents", t.contents);
  w.member("fillSwatch", t.fillSwatch);
  w.member("ignoreWrap", t.ignoreWrap);
  w.member("justification", kJustifications, t.justification);
  w.member("pointSize", t.pointSize);
  w.member("verticalJustification", kVerticals, t.verticalJustification);
  w.endObject();
  w.endObject();
}

// Builds one frame from its object. It throws Invalid on the first missing, wrongly typed or
// out-of-range member. Checks that involve other frames, such as unique ids and the page's spread,
// are left to parse.
Frame readFrame(const QJsonObject& o) {
  Frame frame;
  // pageId may be 0, which parse takes as a frame tied to no page and exempts from the spread
  // check.
  frame.id = integer(o, "id", 1, kMaxFrames * 100);
  frame.pageId = integer(o, "pageId", 0, Document::kMaxPages * 1000);
  const QJsonArray bounds = arrayAt(o, "boundsMm");
  // Exactly four entries; each must be a finite number within kCoordinateLimit in magnitude.
  if (bounds.size() != 4) fail(QStringLiteral("\"boundsMm\" does not hold four numbers"));
  double b[4];
  for (int i = 0; i < 4; ++i) {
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
  // The graphic is optional; when the key is present it must be an object.
  if (o.contains(QStringLiteral("graphic"))) {
    const QJsonObject g = objectAt(o, "graphic");
    PlacedGraphic graphic;
    graphic.file = text(g, "file");
    graphic.page = integer(g, "page", 1, 1'000'000'000);
    graphic.kind = valueOf(kKinds, need(g, "kind"), "kind");
    graphic.crop = valueOf(kCrops, need(g, "crop"), "crop");
    graphic.transparentBackground = boolean(g, "transparentBackground");
    graphic.referencePoint = valueOf(kAnchors, need(g, "referencePoint"), "referencePoint");
    // Optional, matching writeFrame, which writes it only when it is not empty.
    if (g.contains(QStringLiteral("leftOut"))) graphic.leftOut = text(g, "leftOut");
    const QJsonArray ops = arrayAt(g, "ops");
    // The count is checked before any operation is read.
    if (ops.size() > kMaxOps) fail(QStringLiteral("too many graphic operations"));
    for (const QJsonValue& entry : ops) {
      const QJsonObject op = asObject(entry, "graphic operation");
      // Braced initialization evaluates left to right, so failures are reported in the order op,
      // a, b.
      graphic.ops.append(GraphicOp{valueOf(kOps, need(op, "op"), "op"),
                                   number(op, "a", -kCoordinateLimit, kCoordinateLimit),
                                   number(op, "b", -kCoordinateLimit, kCoordinateLimit)});
    }
    frame.graphic = graphic;
  }
  const QJsonObject t = objectAt(o, "text");
  frame.text.contents = text(t, "contents");
  // A point size must lie between 0.1 and 1296, both inclusive.
  frame.text.pointSize = number(t, "pointSize", 0.1, 1296);
  frame.text.fillSwatch = text(t, "fillSwatch");
  frame.text.justification = valueOf(kJustifications, need(t, "justification"), "justification");
  frame.text.verticalJustification =
      valueOf(kVerticals, need(t, "verticalJustification"), "verticalJustification");
  frame.text.ignoreWrap = boolean(t, "ignoreWrap");
  return frame;
}

// The whole document, its keys in sorted order.
void writeDocument(JsonWriter& w, const Document& document) {
  w.beginObject();
  w.member("format", DocumentFile::kFormatName);
  const MarginPreferences& m = document.masterMargins();
  w.key("masterMarginsMm");
  w.beginObject();
  w.member("bottom", m.bottom);
  w.member("left", m.left);
  w.member("right", m.right);
  w.member("top", m.top);
  w.endObject();
  w.member("name", document.name);
  const DocumentPreferences& p = document.preferences();
  w.key("preferences");
  w.beginObject();
  w.member("bleedBottomMm", p.bleedBottom);
  w.member("bleedInsideMm", p.bleedInside);
  w.member("bleedOutsideMm", p.bleedOutside);
  w.member("bleedTopMm", p.bleedTop);
  w.member("facingPages", p.facingPages);
  w.member("pageBinding", kBindings, p.binding);
  w.member("pageHeightMm", p.pageHeight);
  w.member("pageWidthMm", p.pageWidth);
  w.endObject();
  w.member("rulerOrigin", kOrigins, document.rulerOrigin());
  w.key("spreads");
  w.beginArray();
  for (const Spread& spread : document.spreads()) {
    w.beginObject();
    w.member("allowPageShuffle", spread.allowPageShuffle);
    w.key("frames");
    w.beginArray();
    for (const Frame& frame : spread.frames) writeFrame(w, frame);
    w.endArray();
    w.member("id", spread.id);
    w.key("pages");
    w.beginArray();
    for (const Page& page : spread.pages) {
      w.beginObject();
      w.member("id", page.id);
      w.endObject();
    }
    w.endArray();
    w.endObject();
  }
  w.endArray();
  w.key("swatches");
  w.beginArray();
  for (const QString& swatch : document.swatches()) w.value(swatch);
  w.endArray();
  w.member("transformReferencePoint", kAnchors, document.transformReferencePoint());
  w.member("version", DocumentFile::kVersion);
  w.endObject();
}

}  // namespace

// Holds the whole text in memory; write() produces the same text in pieces.
QByteArray DocumentFile::serialize(const Document& document) {
  JsonWriter w;
  writeDocument(w, document);
  return w.take();
}

// The writer sends pieces to the file while it goes, so only a buffer-sized share of the text is
// in memory at once.
bool DocumentFile::write(const Document& document, const QString& path, QString* error) {
  AtomicFile file(path);
  if (file.open()) {
    try {
      JsonWriter w(&file);
      writeDocument(w, document);
      w.take();
    } catch (const std::bad_alloc&) {
      // Abandons the write before commit, so a half-written text never takes the path's place.
      file.cancel();
      if (error) *error = kOutOfMemoryReason;
      return false;
    }
    // A failed open or a failed commit both end with the file's own error text.
    if (file.commit()) return true;
  }
  if (error) *error = file.errorString();
  return false;
}

std::unique_ptr<Document> DocumentFile::parse(const QByteArray& bytes, QString* error) {
  // Done before QJsonDocument::fromJson, so text nested past any real document is refused without
  // being parsed.
  if (nestedDeeperThanADocument(bytes)) {
    if (error) *error = QStringLiteral("not a valid document of %1: nested deeper than a document is").arg(Application::kName);
    return nullptr;
  }
  QJsonParseError parseError;
  const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
  // A missing or non-string "format" fails the comparison as well, and gets the same "not a
  // document" message.
  if (json.isNull() || !json.isObject() ||
      json.object().value(QStringLiteral("format")).toString() != kFormatName) {
    if (error) *error = QStringLiteral("not a document of %1").arg(Application::kName);
    return nullptr;
  }
  const QJsonObject root = json.object();
  try {
    const QJsonValue version = need(root, "version");
    // Must be a number exactly equal to kVersion: 1.0 passes, 2 is reported by its value, and the
    // text "1" is reported as "?".
    if (!version.isDouble() || version.toDouble() != kVersion) {
      fail(QStringLiteral("version %1 is not known to this program")
               .arg(version.isDouble() ? QString::number(version.toDouble()) : QStringLiteral("?")));
    }
    // The default-built document's spreads, and later its swatches, are cleared so that it holds
    // only what the file holds.
    auto document = std::make_unique<Document>();
    document->spreads_.clear();
    document->name = text(root, "name");

    const QJsonObject p = objectAt(root, "preferences");
    DocumentPreferences& prefs = document->preferences_;
    prefs.facingPages = boolean(p, "facingPages");
    prefs.binding = valueOf(kBindings, need(p, "pageBinding"), "pageBinding");
    prefs.pageWidth = number(p, "pageWidthMm", Document::kMinPageSizeMm, Document::kMaxPageSizeMm);
    prefs.pageHeight = number(p, "pageHeightMm", Document::kMinPageSizeMm, Document::kMaxPageSizeMm);
    prefs.bleedTop = number(p, "bleedTopMm", 0, Document::kMaxBleedMm);
    prefs.bleedBottom = number(p, "bleedBottomMm", 0, Document::kMaxBleedMm);
    prefs.bleedInside = number(p, "bleedInsideMm", 0, Document::kMaxBleedMm);
    prefs.bleedOutside = number(p, "bleedOutsideMm", 0, Document::kMaxBleedMm);

    const QJsonObject m = objectAt(root, "masterMarginsMm");
    // Braced initialization reads top, left, bottom, right in that order, so the first bad margin
    // in that order is the one reported.
    document->masterMargins_ = MarginPreferences{number(m, "top", 0, Document::kMaxPageSizeMm),
                                                number(m, "left", 0, Document::kMaxPageSizeMm),
                                                number(m, "bottom", 0, Document::kMaxPageSizeMm),
                                                number(m, "right", 0, Document::kMaxPageSizeMm)};
    document->rulerOrigin_ = valueOf(kOrigins, need(root, "rulerOrigin"), "rulerOrigin");
    document->transformReferencePoint_ =
        valueOf(kAnchors, need(root, "transformReferencePoint"), "transformReferencePoint");

    document->swatches_.clear();
    const QJsonArray swatches = arrayAt(root, "swatches");
    // At most 10000 swatches, each a non-empty text; duplicate names are accepted.
    if (swatches.size() > 10000) fail(QStringLiteral("too many swatches"));
    for (const QJsonValue& swatch : swatches) {
      if (!swatch.isString() || swatch.toString().isEmpty()) fail(QStringLiteral("a swatch has no name"));
      document->swatches_.append(swatch.toString());
    }

    const QJsonArray spreads = arrayAt(root, "spreads");
    // Ids must be unique across the whole document, not only within one spread.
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
      if (pageList.isEmpty() || pageList.size() > kMaxPagesPerSpread) {
        fail(QStringLiteral("a spread holds no pages or too many"));
      }
      // The ids of this spread's pages; pages are read before frames so the frame check sees all
      // of them.
      QSet<int> here;
      for (const QJsonValue& pageEntry : pageList) {
        const int id = integer(asObject(pageEntry, "page"), "id", 1, Document::kMaxPages * 1000);
        if (pageIds.contains(id)) fail(QStringLiteral("two pages share an id"));
        pageIds.insert(id);
        here.insert(id);
        spread.pages.append(Page{id});
        maxPage = std::max(maxPage, id);
        // Counted after the page is added, so the failure comes on the page that goes past
        // kMaxPages.
        if (++pages > Document::kMaxPages) fail(QStringLiteral("too many pages"));
      }
      for (const QJsonValue& frameEntry : arrayAt(s, "frames")) {
        Frame frame = readFrame(asObject(frameEntry, "frame"));
        if (frameIds.contains(frame.id)) fail(QStringLiteral("two frames share an id"));
        // A frame's page must belong to the same spread unless its pageId is 0.
        if (frame.pageId != 0 && !here.contains(frame.pageId)) {
          fail(QStringLiteral("a frame names a page outside its spread"));
        }
        frameIds.insert(frame.id);
        maxFrame = std::max(maxFrame, frame.id);
        if (++frames > kMaxFrames) fail(QStringLiteral("too many frames"));
        spread.frames.append(frame);
      }
      maxSpread = std::max(maxSpread, spread.id);
      document->spreads_.append(spread);
    }
    // Reachable only with no spreads at all, since every spread holds at least one page.
    if (pages == 0) fail(QStringLiteral("the document has no pages"));
    // One past the largest id read; for example, pages 3 and 7 give a next page id of 8. Ids need
    // not be contiguous.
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

// Marked saved only after the write succeeds.
bool DocumentFile::save(Document& document, const QString& path, QString* error) {
  if (!write(document, path, error)) return false;
  document.markSaved();
  return true;
}

std::unique_ptr<Document> DocumentFile::load(const QString& path, QString* error) {
  // Only regular files of a sane size are read: a FIFO, a device or a /proc
  // file (size 0) could block or never end.
  QFile file(path);
  QString reason;
  // A non-regular file reports "not a document"; any other reason from openRegularFile is passed
  // on as it is.
  if (!openRegularFile(file, &reason)) {
    if (error) {
      *error = reason == notRegularFileReason()
                   ? QStringLiteral("not a document of %1").arg(Application::kName)
                   : reason;
    }
    return nullptr;
  }
  const qint64 size = file.size();
  // An empty file is refused before parsing.
  if (size <= 0) {
    if (error) *error = QStringLiteral("not a document of %1").arg(Application::kName);
    return nullptr;
  }
  if (size > kMaxFileBytes) {
    // The size is given in whole gibibytes: kMaxFileBytes shifted right by 30 gives 4.
    if (error) *error = QStringLiteral("the file is larger than %1 GB, the most a document file may be").arg(kMaxFileBytes >> 30);
    return nullptr;
  }
  const QByteArray bytes = file.read(size);
  std::unique_ptr<Document> document = parse(bytes, error);
  if (document) {
    // The name and path come from the file opened, replacing the name stored inside it; filePath
    // is made absolute.
    const QFileInfo info(path);
    document->name = info.fileName();
    document->filePath = info.absoluteFilePath();
    document->markSaved();
  }
  return document;
}

}  // namespace plakato::standin
