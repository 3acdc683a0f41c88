#include "standin/export/pdfpageform.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_String.hh>
#include <qpdf/QUtil.hh>

#include <charconv>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

namespace plakato::standin {

namespace {

QRectF clippedToMedia(const QRectF& box, const QRectF& media) { return box.intersected(media); }

// A page box entry as the readers take it: one that is not four numbers,
// or is all zeros, counts as absent.
std::optional<QRectF> usableBox(QPDFObjectHandle array) {
  const std::optional<QRectF> box = pdfRectangle(array);
  if (box && box->left() == 0 && box->top() == 0 && box->right() == 0 && box->bottom() == 0) return std::nullopt;
  return box;
}

// A page box. MediaBox and CropBox are inherited from the page tree: the
// nearest usable entry counts, as in the readers (an unusable one on the page
// does not hide its parent's).
std::optional<QRectF> attributeRectangle(QPDFPageObjectHelper& page, const char* name) {
  QPDFObjectHandle node = page.getObjectHandle();
  const std::string key = name;
  if (key != "/MediaBox" && key != "/CropBox") return usableBox(node.getKey(key));
  std::set<QPDFObjGen> seen;
  while (node.isDictionary()) {
    if (const std::optional<QRectF> box = usableBox(node.getKey(key))) return box;
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;  // a loop in the tree
    node = node.getKey("/Parent");
  }
  return std::nullopt;
}

// Appends the decoded bytes of a content stream, as far as they decode: a
// reader draws what comes before a damaged part (a broken LZW or Flate
// stream), and so does the placed page. A stream whose filter cannot be
// undone at all adds nothing, as it draws nothing in a reader.
void appendDecodedContent(QPDFObjectHandle stream, std::string& data) {
  // Without a pipeline qpdf only answers whether it can undo the filters.
  bool decodable = false;
  stream.pipeStreamData(nullptr, &decodable, 0, qpdf_dl_specialized, true, false);
  if (!decodable) return;
  Pl_String sink("content stream", nullptr, data);
  try {
    stream.pipeStreamData(&sink, 0, qpdf_dl_specialized, true, false);
  } catch (const std::exception&) {
    // The part decoded before the damage is kept.
  }
}

// What viewers show for a page without a MediaBox of its own or inherited:
// US Letter.
const QRectF kDefaultMediaBox(0, 0, 612, 792);

}  // namespace

std::optional<QRectF> pdfRectangle(QPDFObjectHandle array) {
  // Four numbers, each read once (qpdf's own rectangle test and reading
  // look every item up twice).
  if (!array.isArray() || array.getArrayNItems() != 4) return std::nullopt;
  double corners[4];
  for (int index = 0; index < 4; ++index) {
    if (!array.getArrayItem(index).getValueAsNumber(corners[index])) return std::nullopt;
  }
  const QRectF rect = QRectF(QPointF(corners[0], corners[1]), QPointF(corners[2], corners[3])).normalized();
  if (!std::isfinite(rect.left()) || !std::isfinite(rect.top()) || !std::isfinite(rect.right()) ||
      !std::isfinite(rect.bottom())) {
    return std::nullopt;
  }
  return rect;
}

std::string pdfRealText(double value) {
  // qpdf's own text for newReal(value, 4, true), without its string stream.
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  if (ec != std::errc()) return QUtil::double_to_string(value, 4, true);
  std::string text(buffer, end);
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  if (text.size() > 1 && text.back() == '.') text.pop_back();
  return text;
}

QPDFObjectHandle pdfRectangleArray(const QRectF& rect) {
  std::vector<QPDFObjectHandle> items;
  items.reserve(4);
  for (double v : {rect.left(), rect.top(), rect.right(), rect.bottom()}) {
    items.push_back(QPDFObjectHandle::newReal(pdfRealText(v)));
  }
  return QPDFObjectHandle::newArray(items);
}

QPDFObjectHandle copyForeign(QPDF& output, QPDFObjectHandle object) {
  QPDFObjectHandle copy = output.copyForeignObject(object);
  return copy.isInitialized() ? copy : QPDFObjectHandle::newNull();
}

QRectF pageMediaBox(QPDFPageObjectHelper page) {
  return attributeRectangle(page, "/MediaBox").value_or(kDefaultMediaBox);
}

std::optional<QRectF> pageBoxForCrop(QPDFPageObjectHelper page, PdfCrop crop) {
  const std::optional<QRectF> media = pageMediaBox(page);
  if (media->isEmpty()) return std::nullopt;
  const QRectF cropBox = attributeRectangle(page, "/CropBox").value_or(*media);
  QRectF box;
  switch (crop) {
    case PdfCrop::Media: box = *media; break;
    case PdfCrop::Art: box = attributeRectangle(page, "/ArtBox").value_or(cropBox); break;
    case PdfCrop::Trim: box = attributeRectangle(page, "/TrimBox").value_or(cropBox); break;
    case PdfCrop::Bleed: box = attributeRectangle(page, "/BleedBox").value_or(cropBox); break;
    case PdfCrop::Pdf:
    case PdfCrop::ContentVisibleLayers:
    case PdfCrop::ContentAllLayers: box = cropBox; break;
  }
  box = clippedToMedia(box, *media);
  if (box.isEmpty()) return std::nullopt;
  return box;
}

int pageRotation(QPDFPageObjectHelper page) {
  QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
  if (!rotate.isInteger()) return 0;
  const long long value = rotate.getIntValue();
  if (value % 90 != 0) return 0;
  return int(((value % 360) + 360) % 360);
}

double pageUserUnit(QPDFPageObjectHelper page) {
  QPDFObjectHandle unit = page.getObjectHandle().getKey("/UserUnit");
  if (!unit.isNumber()) return 1;
  const double value = unit.getNumericValue();
  return value > 0 && std::isfinite(value) ? value : 1;
}

QTransform pageSpaceToLocal(const QRectF& box, int rotation, double userUnit, QSizeF* naturalSize) {
  const double w = box.width(), h = box.height();
  QTransform turn;  // box-relative user space -> displayed points (y up)
  double displayedHeight = h;
  double displayedWidth = w;
  switch (rotation) {
    case 90:
      turn = QTransform(0, -1, 1, 0, 0, w);
      displayedWidth = h;
      displayedHeight = w;
      break;
    case 180: turn = QTransform(-1, 0, 0, -1, w, h); break;
    case 270:
      turn = QTransform(0, 1, -1, 0, h, 0);
      displayedWidth = h;
      displayedHeight = w;
      break;
    default: break;
  }
  const double s = userUnit / kPointsPerMm;
  const QTransform toMm(s, 0, 0, -s, 0, displayedHeight * s);
  if (naturalSize) *naturalSize = QSizeF(displayedWidth * s, displayedHeight * s);
  return QTransform::fromTranslate(-box.left(), -box.top()) * turn * toMm;
}

QPDFObjectHandle PdfPageForms::boxArray(const QRectF& box) {
  const auto key = std::make_tuple(box.left(), box.top(), box.right(), box.bottom());
  auto found = boxes_.find(key);
  if (found != boxes_.end()) return found->second;
  return boxes_.emplace(key, pdfRectangleArray(box)).first->second;
}

QPDFObjectHandle PdfPageForms::copiedResources(QPDF& source, QPDFObjectHandle page,
                                                QPDFObjectHandle resources) {
  // An indirect dictionary is copied once by qpdf, which knows it by its
  // object number. A direct one is known by the number of the page that
  // uses it: the same page in another box reuses the copy. (Its entries are
  // mostly indirect, fonts and images, and those are copied once anyway.)
  if (resources.isIndirect()) return copyFromSource(source, resources);
  const QPDFObjGen holder = page.getObjGen();
  if (!holder.isIndirect()) return copyFromSource(source, resources);
  auto [found, added] = resources_.try_emplace(std::make_pair(&source, holder));
  if (added) found->second = copyFromSource(source, resources);
  return found->second;
}

QPDFObjectHandle PdfPageForms::copyFromSource(QPDF& source, QPDFObjectHandle object) {
  // Indirect objects are copied by qpdf, which copies each only once per
  // source and brings along everything they refer to; direct containers are
  // rebuilt around their copied items.
  if (object.isIndirect()) return copyForeign(output_, object);
  if (object.isArray()) {
    auto array = QPDFObjectHandle::newArray();
    for (QPDFObjectHandle item : object.aitems()) array.appendItem(copyFromSource(source, item));
    return array;
  }
  if (object.isDictionary()) {
    auto dictionary = QPDFObjectHandle::newDictionary();
    for (auto& [key, value] : object.ditems()) dictionary.replaceKey(key, copyFromSource(source, value));
    return dictionary;
  }
  return object.shallowCopy();
}

QPDFObjectHandle PdfPageForms::contentStreamFor(QPDFPageObjectHelper page) {
  std::vector<QPDFObjectHandle> streams = page.getPageContents();
  if (streams.size() == 1 && streams.front().isStream()) {
    // One content stream: carried over as it is, still encoded.
    QPDFObjectHandle copy = copyForeign(output_, streams.front());
    if (claimedStreams_.insert(copy.getObjGen()).second) return copy;
    // Already the content of another form (the same page in another box):
    // a second stream with the same encoded bytes.
    QPDFObjectHandle again = output_.newStream();
    again.replaceStreamData(copy.getRawStreamData(), copy.getDict().getKey("/Filter"),
                            copy.getDict().getKey("/DecodeParms"));
    claimedStreams_.insert(again.getObjGen());
    return again;
  }
  // Several streams: decoded and joined; content streams may
  // only be split between tokens, so a line end between them is safe.
  std::string data;
  for (QPDFObjectHandle& stream : streams) {
    if (!stream.isStream()) continue;
    appendDecodedContent(stream, data);
    data.push_back('\n');
  }
  QPDFObjectHandle joined = output_.newStream(data);
  claimedStreams_.insert(joined.getObjGen());
  return joined;
}

QPDFObjectHandle PdfPageForms::makeFormOf(QPDFObjectHandle stream, const QRectF& box,
                                          QPDFObjectHandle resources) {
  QPDFObjectHandle dict = stream.getDict();
  // The names and numbers every form holds are one object each, shared.
  if (!xobjectName_.isInitialized()) {
    xobjectName_ = QPDFObjectHandle::newName("/XObject");
    formName_ = QPDFObjectHandle::newName("/Form");
    formType_ = QPDFObjectHandle::newInteger(1);
  }
  dict.replaceKey("/Type", xobjectName_);
  dict.replaceKey("/Subtype", formName_);
  dict.replaceKey("/FormType", formType_);
  dict.replaceKey("/BBox", boxArray(box));
  dict.replaceKey("/Resources", resources);
  return stream;
}

QPDFObjectHandle PdfPageForms::placedGroup(QPDF& source, QPDFObjectHandle page, QPDFObjectHandle resources) {
  // A page is composited as an isolated group over a transparent backdrop,
  // whatever its /Group says; the white paper comes after. Its form, placed
  // over the paper, must be isolated too, or a blend mode in it mixes with
  // the paper (SoftLight over white gives white) where on its own it mixed
  // with nothing. Its knockout entry is kept: Ghostscript honours it on a
  // page and on a form alike (poppler on neither).
  QPDFObjectHandle group = page.getKey("/Group");
  if (group.isDictionary() && group.getKey("/S").isNameAndEquals("/Transparency")) {
    QPDFObjectHandle copied = copyFromSource(source, group);
    if (copied.getKey("/I").isBool() && copied.getKey("/I").getBoolValue()) return copied;
    // The copy may be shared with whatever else used the page's group: the
    // form gets a dictionary of its own.
    QPDFObjectHandle isolated = copied.isIndirect() ? copied.shallowCopy() : copied;
    isolated.replaceKey("/I", QPDFObjectHandle::newBool(true));
    return isolated;
  }
  // A page without a group of its own: one where its content would blend
  // with what lies below it. Other pages stay plain forms, as a RIP draws
  // them fastest.
  if (!resources.isDictionary() || !transparency_.dependsOnBackdrop(source, resources)) return {};
  if (!isolatedGroup_.isInitialized()) {
    isolatedGroup_ = output_.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Group /S /Transparency /I true >>"));
  }
  return isolatedGroup_;
}

QPDFObjectHandle PdfPageForms::makeForm(QPDF& source, QPDFPageObjectHelper page, const QRectF& box) {
  // The page's own resources, or else the ones it inherits.
  QPDFObjectHandle pageObject = page.getObjectHandle();
  QPDFObjectHandle pageResources = pageObject.getKey("/Resources");
  if (!pageResources.isDictionary()) pageResources = page.getAttribute("/Resources", false);
  QPDFObjectHandle resources = pageResources.isDictionary() ? copiedResources(source, pageObject, pageResources)
                                                            : QPDFObjectHandle::newDictionary();
  QPDFObjectHandle form = makeFormOf(contentStreamFor(page), box, resources);
  QPDFObjectHandle group = placedGroup(source, pageObject, pageResources);
  if (group.isInitialized()) form.getDict().replaceKey("/Group", group);
  return form;
}

}  // namespace plakato::standin
