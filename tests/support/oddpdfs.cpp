/*
 * Writes PDF fixtures by hand, each shaped around one unusual or damaged structure: deep, looping
 * or shared page trees, miscounted or repeated kids, wrong generations, huge object numbers,
 * object and cross-reference streams, far cross-reference entries, and many or oversized
 * annotations and form fields. Small files are built whole in memory by handwrittenPdf or
 * objectStreamsPdf, which record each object's byte offset as it is appended and then emit the
 * table. Files too large for memory go through StreamedPdf, which writes each object straight into
 * its file and records offsets by file position. Most fixtures use one numbering: 1 the catalog, 2
 * the root page tree node, then pages, each followed by its content, made with colouredPage and
 * colouredContent.
 */
#include "support/oddpdfs.h"

#include <gtest/gtest.h>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>

#include <QFile>
#include <QRectF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <map>
#include <vector>

#include "support/annotatedpages.h"
#include "support/fixtures.h"

namespace plakato::testing {

namespace {

// Fixed notation with four decimals, so 0.5 gives "0.5000" and no exponent form ever reaches a PDF
// number.
QByteArray number(double value) { return QByteArray::number(value, 'f', 4); }

// An indirect reference: ref(5, 1) gives "5 1 R" and ref(7) gives "7 0 R".
QByteArray ref(qint64 object, int generation = 0) {
  return QByteArray::number(object) + ' ' + QByteArray::number(generation) + " R";
}

// /Length is the byte count of data as given. When entries name a filter, data must already be
// encoded, since it is written unchanged.
QByteArray stream(const QByteArray& data, const QByteArray& entries = {}) {
  return "<< " + entries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The catalog always points at object 2 as its page tree. extra is placed right after the /Pages
// entry and its trailing space.
QByteArray catalog(const QByteArray& extra = {}) { return "<< /Type /Catalog /Pages 2 0 R " + extra + ">>"; }

// A parent of 0 or below writes a root node without /Parent. count is written as given and is not
// counted from kids, so a fixture can make the node claim any number of pages.
QByteArray pagesNode(const QList<QByteArray>& kids, int count, qint64 parent = 0) {
  QByteArray node = "<< /Type /Pages ";
  if (parent > 0) node += "/Parent " + ref(parent) + ' ';
  node += "/Kids [";
  for (const QByteArray& kid : kids) node += kid + ' ';
  return node + "] /Count " + QByteArray::number(count) + " >>";
}

}  // namespace

// Offsets are recorded as out grows, so each entry points at the first byte of its "N G obj" line.
// The table covers 0 up to the highest number, with free entries filling the gaps. An object can
// be listed with listedGeneration instead of the generation it is written with. The trailer always
// names object 1 as /Root.
QByteArray handwrittenPdf(const QList<PdfObject>& objects, const QByteArray& trailerEntries) {
  QByteArray out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  // A map keeps the entries sorted by number. When two objects share a number, both are written,
  // but the table keeps only the later one's offset.
  std::map<qint64, std::pair<qint64, int>> entries;  // number -> offset, listed generation
  for (const PdfObject& object : objects) {
    entries[object.number] = {out.size(), object.listedGeneration >= 0 ? object.listedGeneration : object.generation};
    out += QByteArray::number(object.number) + ' ' + QByteArray::number(object.generation) + " obj\n" + object.body +
           "\nendobj\n";
  }
  // With no objects the table holds only entry 0, and /Size is 1.
  const qint64 size = entries.empty() ? 1 : entries.rbegin()->first + 1;
  const qint64 xref = out.size();
  // Every entry is exactly 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space,
  // the type, a space and a newline. listedAt relies on that width.
  out += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
  for (qint64 n = 1; n < size; ++n) {
    const auto found = entries.find(n);
    if (found == entries.end()) {
      out += "0000000000 65535 f \n";
    } else {
      out += QByteArray::number(found->second.first).rightJustified(10, '0') + ' ' +
             QByteArray::number(found->second.second).rightJustified(5, '0') + " n \n";
    }
  }
  out += "trailer\n<< /Size " + QByteArray::number(size) + " /Root 1 0 R " + trailerEntries + ">>\nstartxref\n" +
         QByteArray::number(xref) +
         "\n%%EOF\n";
  return out;
}

// Object numbers are expected to be distinct across all streams and onTheirOwn. The
// cross-reference stream takes the number one past the highest used and lists itself, the object
// streams and the lone objects as type 1, and the objects inside streams as type 2.
QByteArray objectStreamsPdf(const QList<ObjectStream>& streams, const QList<PdfObject>& onTheirOwn) {
  QByteArray out = "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n";
  qint64 highest = 0;
  for (const PdfObject& object : onTheirOwn) highest = std::max(highest, object.number);
  for (const ObjectStream& stream : streams) {
    highest = std::max(highest, stream.number);
    for (const PdfObject& object : stream.objects) highest = std::max(highest, object.number);
  }
  const qint64 xrefNumber = highest + 1;
  // number -> type, second and third field of its cross-reference entry
  std::map<qint64, std::array<qint64, 3>> entries;
  for (const ObjectStream& stream : streams) {
    QByteArray header, data;
    qint64 index = 0;
    for (const PdfObject& object : stream.objects) {
      // A type 2 entry holds the containing stream's number and the object's index within that
      // stream.
      entries[object.number] = {2, stream.number, index++};
      // Each header pair is the object number and its offset from /First. Bodies of 10 and 5
      // bytes, each followed by a newline, give "a 0 b 11 ".
      header += QByteArray::number(object.number) + ' ' + QByteArray::number(data.size()) + ' ';
      data += object.body + '\n';
    }
    // A fixture's own header replaces the generated pairs. /First is still taken from that
    // header's size, so the header can name numbers or offsets the data does not match.
    if (!stream.header.isNull()) header = stream.header;
    header += '\n';
    // The object stream itself is a type 1 entry at its byte offset in out.
    entries[stream.number] = {1, out.size(), 0};
    out += QByteArray::number(stream.number) + " 0 obj\n<< /Type /ObjStm /N " +
           QByteArray::number(stream.objects.size()) + " /First " + QByteArray::number(header.size()) + ' ' +
           (stream.entries.isEmpty() ? "/Length " + QByteArray::number(header.size() + data.size()) : stream.entries) +
           " >>\nstream\n" + header + data + "\nendstream\nendobj\n";
  }
  for (const PdfObject& object : onTheirOwn) {
    entries[object.number] = {1, out.size(), 0};
    out += QByteArray::number(object.number) + " 0 obj\n" + object.body + "\nendobj\n";
  }
  const qint64 xref = out.size();
  // The cross-reference stream lists itself at the offset where its own object line starts, which
  // is also the offset startxref points at.
  entries[xrefNumber] = {1, xref, 0};
  // Fields of 1, 4 and 2 bytes, most significant first.
  QByteArray rows;
  // There is one row for each number from 0 to the cross-reference stream's own number. Gaps
  // become type 0 with generation 65535.
  for (qint64 n = 0; n <= xrefNumber; ++n) {
    const auto found = entries.find(n);
    const std::array<qint64, 3> entry = found == entries.end() ? std::array<qint64, 3>{0, 0, 65535} : found->second;
    // Fields are written most significant byte first. Type 1 at offset 0x1234 with generation 0
    // gives the bytes 01 00 00 12 34 00 00.
    rows += char(entry[0]);
    for (int shift = 24; shift >= 0; shift -= 8) rows += char((entry[1] >> shift) & 0xff);
    rows += char((entry[2] >> 8) & 0xff);
    rows += char(entry[2] & 0xff);
  }
  out += QByteArray::number(xrefNumber) + " 0 obj\n<< /Type /XRef /Size " + QByteArray::number(xrefNumber + 1) +
         " /W [1 4 2] /Root 1 0 R /Length " + QByteArray::number(rows.size()) + " >>\nstream\n" + rows +
         "\nendstream\nendobj\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return out;
}

// The single object stream is numbered one past the highest given number, so the cross-reference
// stream comes one past that.
QByteArray objectStreamPdf(const QList<PdfObject>& inStream, const QList<PdfObject>& onTheirOwn) {
  qint64 highest = 0;
  for (const QList<PdfObject>* objects : {&inStream, &onTheirOwn}) {
    for (const PdfObject& object : *objects) highest = std::max(highest, object.number);
  }
  return objectStreamsPdf({ObjectStream{highest + 1, inStream}}, onTheirOwn);
}

// ASSERT_ macros in this void helper return only from the helper. The calling test continues
// unless it checks for a fatal failure itself.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Reserves the final size first, so the loop never reallocates. times 0 gives an empty array.
QByteArray repeatedBytes(const QByteArray& part, int times) {
  QByteArray bytes;
  bytes.reserve(part.size() * times);
  for (int i = 0; i < times; ++i) bytes += part;
  return bytes;
}

namespace {

// What page pageNumber draws: its colour, and white over the top-left quarter.
QByteArray colouredDrawing(int pageNumber) {
  // A 200 by 200 fill in the page's colour, then a white 100 by 100 square starting at (0, 100).
  // In PDF's bottom-up coordinates that is the top-left quarter.
  const QColor colour = pageColour(pageNumber);
  return number(colour.redF()) + ' ' + number(colour.greenF()) + ' ' + number(colour.blueF()) +
         " rg 0 0 200 200 re f 1 1 1 rg 0 100 100 100 re f";
}

}  // namespace

PdfObject colouredContent(qint64 object, int pageNumber) { return PdfObject{object, stream(colouredDrawing(pageNumber))}; }

// Every page has the same 200 by 200 MediaBox. extra is placed directly before the closing >>.
PdfObject colouredPage(qint64 object, qint64 parent, qint64 contents, const QByteArray& extra) {
  return PdfObject{object, "<< /Type /Page /Parent " + ref(parent) + " /MediaBox [0 0 200 200] /Contents " +
                               ref(contents) + ' ' + extra + ">>"};
}

// Nodes 2 to 1+levels form a chain, each the only kid of the node before it. The page is object
// 2+levels and its content 3+levels. For example, levels 2 gives node 2 holding node 3, which
// holds page 4 with content 5.
void writeDeepPageTree(const QString& path, int levels) {
  QList<PdfObject> objects{{1, catalog()}};
  for (int level = 0; level < levels; ++level) {
    const qint64 node = 2 + level;
    // Every node claims /Count 1 and points its /Parent at the node above. The level-0 node is the
    // root and has no parent.
    objects.append({node, pagesNode({ref(node + 1)}, 1, level > 0 ? node - 1 : 0)});
  }
  const qint64 page = 2 + levels;
  objects.append(colouredPage(page, page - 1, page + 1));
  objects.append(colouredContent(page + 1, 1));
  writeBytes(path, handwrittenPdf(objects));
}

// Pages sit at the odd numbers 3, 5, 7 and so on, each with its content at the next even number.
// The root's /Count is count, not pages, so the tree can claim more or fewer pages than it holds.
void writeMiscountedPages(const QString& path, int pages, int count) {
  QList<PdfObject> objects{{1, catalog()}};
  QList<QByteArray> kids;
  for (int n = 1; n <= pages; ++n) {
    const qint64 page = 1 + 2 * n;
    kids << ref(page);
    objects.append(colouredPage(page, 2, page + 1));
    objects.append(colouredContent(page + 1, n));
  }
  objects.append({2, pagesNode(kids, count)});
  writeBytes(path, handwrittenPdf(objects));
}

// The second page is written as generation 1 and referenced as "5 1 R", but its table entry lists
// generation 0, so the table and the object disagree.
void writeMislistedSecondPage(const QString& path) {
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode({ref(3), ref(5, 1), ref(7)}, 3)}};
  objects.append(colouredPage(3, 2, 4));
  objects.append(colouredContent(4, 1));
  PdfObject second = colouredPage(5, 2, 6);
  second.generation = 1;
  second.listedGeneration = 0;
  objects.append(second);
  objects.append(colouredContent(6, 2));
  objects.append(colouredPage(7, 2, 8));
  objects.append(colouredContent(8, 3));
  writeBytes(path, handwrittenPdf(objects));
}

// Only the middle page carries the filler: numbers zeros of 2 bytes each in /PieceInfo. For
// example, 1,000,000 gives about 2 MB inside one page dictionary.
void writeLargePageObject(const QString& path, int numbers) {
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode({ref(3), ref(5), ref(7)}, 3)}};
  objects.append(colouredPage(3, 2, 4));
  objects.append(colouredContent(4, 1));
  objects.append(colouredPage(5, 2, 6, "/PieceInfo << /Filler [" + QByteArray("0 ").repeated(numbers) + "] >> "));
  objects.append(colouredContent(6, 2));
  objects.append(colouredPage(7, 2, 8));
  objects.append(colouredContent(8, 3));
  writeBytes(path, handwrittenPdf(objects));
}

// missingLast decides whether the absent object 9 is the third kid or the second. The second real
// page's colour follows its position among the kids: 2 or 3.
void writeMissingPage(const QString& path, bool missingLast) {
  // Object 9 is never written: the table lists it as free.
  const QList<QByteArray> kids = missingLast ? QList<QByteArray>{ref(3), ref(5), ref(9)}
                                             : QList<QByteArray>{ref(3), ref(9), ref(5)};
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode(kids, 3)}};
  objects.append(colouredPage(3, 2, 4));
  objects.append(colouredContent(4, 1));
  objects.append(colouredPage(5, 2, 6));
  objects.append(colouredContent(6, missingLast ? 2 : 3));
  objects.append({10, "<< >>"});  // the table goes past object 9
  writeBytes(path, handwrittenPdf(objects));
}

// The catalog's /OCProperties and the page's ExtGState and Pattern entries all point at page tree
// node 2. /Properties points at object 5, a dictionary naming the catalog as /Root. Following
// these resources leads back into the document's own structure.
void writeResourcesNamingThePageTree(const QString& path) {
  QList<PdfObject> objects{{1, catalog("/OCProperties " + ref(2) + ' ')}, {2, pagesNode({ref(3)}, 1)}};
  objects.append(colouredPage(3, 2, 4, "/Resources << /ExtGState << /G0 " + ref(2) + " >> /Pattern << /P0 " + ref(2) +
                                           " >> /Properties << /MC0 " + ref(5) + " >> >>"));
  objects.append(colouredContent(4, 1));
  objects.append({5, "<< /Root " + ref(1) + " >>"});
  writeBytes(path, handwrittenPdf(objects));
}

// Node 2 lists page 3 and node 5. Node 5 lists node 6, and node 6 lists node 2 again, so following
// the kids runs 2, 5, 6, 2 without end. Only the first page exists.
void writePageTreeLoop(const QString& path) {
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode({ref(3), ref(5)}, 2)}};
  objects.append(colouredPage(3, 2, 4));
  objects.append(colouredContent(4, 1));
  objects.append({5, pagesNode({ref(6)}, 1, 2)});
  objects.append({6, pagesNode({ref(2)}, 1, 5)});
  writeBytes(path, handwrittenPdf(objects));
}

// Nodes 5 and 6 both hold node 7, whose only kid is page 3. A walk therefore reaches the page
// twice, while node 7 names only node 5 as its parent and the page names node 7.
void writeSharedPageTreeNode(const QString& path) {
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode({ref(5), ref(6)}, 2)}};
  objects.append(colouredPage(3, 7, 4));
  objects.append(colouredContent(4, 1));
  objects.append({5, pagesNode({ref(7)}, 1, 2)});
  objects.append({6, pagesNode({ref(7)}, 1, 2)});
  objects.append({7, pagesNode({ref(3)}, 1, 5)});
  writeBytes(path, handwrittenPdf(objects));
}

// The file has no cross-reference table and no startxref, so objects can be found only by
// scanning. The last object carries objectNumber, so any table built from the scan must reach that
// far.
void writeHugeObjectNumber(const QString& path, qint64 objectNumber) {
  writeBytes(path, "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                   "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                   "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n" +
                       QByteArray::number(objectNumber) + " 0 obj<<>>endobj\ntrailer<</Root 1 0 R>>\n");
}

// Form object 5+k draws the next form under the name /F, and the last form draws the coloured
// picture. Rendering the page therefore nests levels forms deep.
void writeNestedForms(const QString& path, int levels) {
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode({ref(3)}, 1)}};
  objects.append(colouredPage(3, 2, 4, "/Resources << /XObject << /F 5 0 R >> >>"));
  objects.append({4, stream("/F Do")});
  const QByteArray form = "/Type /XObject /Subtype /Form /BBox [0 0 200 200]";
  for (int level = 0; level < levels; ++level) {
    const qint64 object = 5 + level;
    if (level + 1 < levels) {
      objects.append({object, stream("/F Do", form + " /Resources << /XObject << /F " + ref(object + 1) + " >> >>")});
    } else {
      objects.append({object, stream(colouredDrawing(1), form)});
    }
  }
  writeBytes(path, handwrittenPdf(objects));
}

// Fields 5 to 4+levels each hold the next as their only kid, and the widget at 5+levels is the
// leaf, placed on page 3. /AcroForm lists only field 5, so reaching the widget means descending
// the whole chain.
void writeDeepFieldTree(const QString& path, int levels) {
  const qint64 widget = 5 + levels;
  QList<PdfObject> objects{{1, catalog("/AcroForm << /Fields [5 0 R] >>")}, {2, pagesNode({ref(3)}, 1)}};
  objects.append(colouredPage(3, 2, 4, "/Annots [" + ref(widget) + "]"));
  objects.append(colouredContent(4, 1));
  for (int level = 0; level < levels; ++level) {
    const qint64 field = 5 + level;
    QByteArray body = "<< /T (f" + QByteArray::number(level) + ") ";
    if (level > 0) body += "/Parent " + ref(field - 1) + ' ';
    objects.append({field, body + "/Kids [" + ref(field + 1) + "] >>"});
  }
  objects.append({widget, "<< /Type /Annot /Subtype /Widget /FT /Tx /V (hello) /Rect [10 10 100 40] /P 3 0 R "
                          "/Parent " + ref(widget - 1) + " >>"});
  writeBytes(path, handwrittenPdf(objects));
}

// The trailer names object 5 as /Encrypt, with a /Filter name other than the standard security
// handler, plus an /ID. Every object, the page content included, is written in plain bytes.
void writeUnknownEncryption(const QString& path) {
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode({ref(3)}, 1)}};
  objects.append(colouredPage(3, 2, 4));
  objects.append(colouredContent(4, 1));
  objects.append({5, "<< /Filter /NobodysSecurity /V 1 /R 2 /O (x) /U (y) /P -4 >>"});
  writeBytes(path, handwrittenPdf(objects, "/Encrypt 5 0 R /ID [<00112233445566778899aabbccddeeff> "
                                           "<00112233445566778899aabbccddeeff>] "));
}

// Actions 6 to 5+length each point to the next through /Next, and the last one has none. The link
// annotation starts the chain at action 6.
void writeActionChain(const QString& path, int length) {
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode({ref(3)}, 1)}};
  objects.append(colouredPage(3, 2, 4, "/Annots [5 0 R]"));
  objects.append(colouredContent(4, 1));
  objects.append({5, "<< /Type /Annot /Subtype /Link /Rect [90 90 110 110] /Border [0 0 0] /A 6 0 R >>"});
  for (int i = 0; i < length; ++i) {
    const qint64 action = 6 + i;
    QByteArray body = "<< /S /URI /URI (https://example.org/) ";
    if (i + 1 < length) body += "/Next " + ref(action + 1) + ' ';
    objects.append({action, body + ">>"});
  }
  writeBytes(path, handwrittenPdf(objects));
}

// Annotations are objects 5 to 4+count, each a 3 pt square. Links get a URI action of their own,
// and other subtypes get a print flag, a colour and a 1 pt border.
void writeAnnotatedPage(const QString& path, int count, const QByteArray& subtype) {
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode({ref(3)}, 1)}};
  QByteArray annotations = "/Annots [";
  for (int i = 0; i < count; ++i) annotations += ref(5 + i) + ' ';
  objects.append(colouredPage(3, 2, 4, annotations + "]"));
  objects.append(colouredContent(4, 1));
  for (int i = 0; i < count; ++i) {
    // Rows of 4 x 4 pt cells in the band 2 .. 30 pt above the bottom edge.
    const double x = 2 + (i % 49) * 4, y = 2 + (i / 49 % 7) * 4;
    QByteArray body = "<< /Type /Annot /Subtype " + subtype + " /P 3 0 R /Rect [" + number(x) + ' ' + number(y) +
                      ' ' + number(x + 3) + ' ' + number(y + 3) + "] ";
    if (subtype == "/Link") {
      body += "/Border [0 0 0] /A << /S /URI /URI (https://example.org/" + QByteArray::number(i) + ") >> ";
    } else {
      body += "/F 4 /C [0 0 0] /Border [0 0 1] ";
    }
    objects.append({5 + i, body + ">>"});
  }
  writeBytes(path, handwrittenPdf(objects));
}

void writeFieldRing(const QString& path, int ringObjects, int pages) {
  // The ring is one field plus its widgets, so ringObjects 5 gives four widgets. Any value up to 2
  // still gives one widget.
  const int widgets = std::max(1, ringObjects - 1);
  // 1 catalog, 2 root node, 3 the field, 4 the widgets' appearance, 5 its
  // font, then the pages with their contents, then the widgets.
  const qint64 firstPage = 6, firstWidget = firstPage + 2 * pages;
  QList<QByteArray> pageRefs;
  for (int n = 1; n <= pages; ++n) pageRefs << ref(firstPage + 2 * (n - 1));
  QList<PdfObject> objects{
      {1, catalog("/AcroForm << /Fields [3 0 R] /DR << /Font << /Helv 5 0 R >> >> /DA (/Helv 0 Tf 0 g) >>")},
      {2, pagesNode(pageRefs, pages)},
      {4, stream("0.5 g 0 0 3 3 re f", "/Type /XObject /Subtype /Form /BBox [0 0 3 3]")},
      {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}};
  std::vector<QByteArray> annotations(static_cast<size_t>(pages));
  QByteArray kids = "[";
  for (int i = 0; i < widgets; ++i) {
    const qint64 widget = firstWidget + i;
    // Widgets are dealt out to the pages in turn: widget i goes on page i % pages, in slot i /
    // pages. With pages 2, widgets 0 and 2 land on the first page in slots 0 and 1.
    const int page = i % pages;
    const qint64 pageObject = firstPage + 2 * page;
    const int onPage = i / pages;
    const double x = 2 + (onPage % 49) * 4, y = 2 + (onPage / 49 % 7) * 4;
    // Every widget shares appearance 4 and the parent field 3.
    objects.append({widget, "<< /Type /Annot /Subtype /Widget /F 4 /Parent 3 0 R /P " + ref(pageObject) +
                                " /Rect [" + number(x) + ' ' + number(y) + ' ' + number(x + 3) + ' ' +
                                number(y + 3) + "] /AP << /N 4 0 R >> >>"});
    annotations[size_t(page)] += ref(widget) + ' ';
    kids += ref(widget) + ' ';
  }
  // The field is added after the loop because its /Kids list is only complete then. The table is
  // sorted by number, so its place in the file does not matter.
  objects.append({3, "<< /FT /Tx /T (ring) /V (ring) /DA (/Helv 0 Tf 0 g) /Kids " + kids + "] >>"});
  for (int n = 1; n <= pages; ++n) {
    const qint64 page = firstPage + 2 * (n - 1);
    objects.append(colouredPage(page, 2, page + 1, "/Annots [" + annotations[size_t(n - 1)] + "]"));
    objects.append(colouredContent(page + 1, n));
  }
  writeBytes(path, handwrittenPdf(objects));
}

// Node 9, an empty /Pages node with /Count 0, appears twice among the root's kids between the
// three real pages. The root's /Count 3 still matches the real pages.
void writeRepeatedEmptyNode(const QString& path) {
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode({ref(3), ref(9), ref(5), ref(9), ref(7)}, 3)}};
  for (int n = 1; n <= 3; ++n) {
    objects.append(colouredPage(1 + 2 * n, 2, 2 + 2 * n));
    objects.append(colouredContent(2 + 2 * n, n));
  }
  objects.append({9, pagesNode({}, 0, 2)});
  writeBytes(path, handwrittenPdf(objects));
}

// The root lists page 3 times times and claims /Count times. Each reference is 6 bytes, so the
// reserve covers the whole kids list in one allocation.
void writeRepeatedPage(const QString& path, int times) {
  QByteArray kids = "<< /Type /Pages /Kids [";
  kids.reserve(kids.size() + qsizetype(times) * 6 + 32);
  for (int i = 0; i < times; ++i) kids += "3 0 R ";
  kids += "] /Count " + QByteArray::number(times) + " >>";
  writeBytes(path, handwrittenPdf({{1, catalog()}, {2, kids}, colouredPage(3, 2, 4), colouredContent(4, 1)}));
}

// The kids list page 3 and then content stream 4 twice, so two of the three kids are not page
// dictionaries.
void writeStreamListedTwice(const QString& path) {
  writeBytes(path, handwrittenPdf({{1, catalog()}, {2, "<< /Type /Pages /Kids [3 0 R 4 0 R 4 0 R] /Count 3 >>"},
                                   colouredPage(3, 2, 4), colouredContent(4, 1)}));
}

namespace {

// The spaces of a content stream, Flate-compressed a mebibyte at a time:
// neither the fixture nor its maker holds them whole.
std::string compressedSpaces(qint64 bytes, const std::string& after = {}) {
  // Pl_Flate deflates what it is given and passes the result to Pl_String, which collects it in
  // compressed. The same 1 MiB block of spaces is written over and over, with the last piece cut
  // to what is left: 2.5 MiB goes in as 1, 1 and 0.5 MiB.
  std::string compressed;
  Pl_String into("compressed", nullptr, compressed);
  Pl_Flate deflate("deflate", &into, Pl_Flate::a_deflate);
  const std::string spaces(1 << 20, ' ');
  for (qint64 left = bytes; left > 0; left -= qint64(spaces.size())) {
    const size_t piece = size_t(std::min<qint64>(left, qint64(spaces.size())));
    deflate.write(reinterpret_cast<const unsigned char*>(spaces.data()), piece);
  }
  // after goes into the same deflated stream, right after the spaces. finish flushes the
  // compressor's last output into compressed.
  deflate.write(reinterpret_cast<const unsigned char*>(after.data()), after.size());
  deflate.finish();
  return compressed;
}

}  // namespace

// The page's /Contents is an array. The first stream is the ordinary coloured drawing. The second
// holds fillerBytes spaces and then a blue square at kLongContentSquare, so the square appears
// only once a reader has decoded the whole filler.
void writeLongContentStream(const QString& path, qint64 fillerBytes) {
  const std::string square = "\n0 0 1 rg " + number(kLongContentSquare[0]).toStdString() + ' ' +
                             number(kLongContentSquare[1]).toStdString() + ' ' +
                             number(kLongContentSquare[2]).toStdString() + ' ' +
                             number(kLongContentSquare[3]).toStdString() + " re f\n";
  const std::string compressed = compressedSpaces(fillerBytes, square);
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode({ref(3)}, 1)}};
  objects.append({3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [4 0 R 5 0 R] >>"});
  objects.append(colouredContent(4, 1));
  objects.append({5, stream(QByteArray(compressed.data(), qsizetype(compressed.size())), "/Filter /FlateDecode")});
  writeBytes(path, handwrittenPdf(objects));
}

// Object 3 is a single compressed stream of fillerBytes spaces, and every page lists it before its
// own content. Pages are 4, 6 and so on, with contents at 5, 7 and so on. The root node 2 is added
// last, once kids is complete.
void writeSharedLongContent(const QString& path, int pages, qint64 fillerBytes) {
  const std::string filler = compressedSpaces(fillerBytes);
  QList<QByteArray> kids;
  QList<PdfObject> objects{{1, catalog()}};
  const qint64 shared = 3;
  objects.append({shared, stream(QByteArray(filler.data(), qsizetype(filler.size())), "/Filter /FlateDecode")});
  for (int n = 1; n <= pages; ++n) {
    const qint64 page = 2 + 2 * n;
    objects.append({page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents [" + ref(shared) + ' ' +
                              ref(page + 1) + "] >>"});
    objects.append(colouredContent(page + 1, n));
    kids << ref(page);
  }
  objects.append({2, pagesNode(kids, pages)});
  writeBytes(path, handwrittenPdf(objects));
}

namespace {

// A PDF written object by object straight into its file, its
// cross-reference table at the end: for fixtures too large to be made whole
// in memory first (handwrittenPdf).
class StreamedPdf {
 public:
  // With ownNumbersFrom above 0, every object but a stream goes into an
  // object stream (Flate-compressed, a hundred objects or 8 MB a stream, as
  // qpdf's --object-streams=generate groups them), numbered from there on,
  // and the file ends with a cross-reference stream.
  explicit StreamedPdf(const QString& path, qint64 ownNumbersFrom = 0)
      : file_(path), nextOwn_(ownNumbersFrom), objectStreams_(ownNumbersFrom > 0) {
    // EXPECT rather than ASSERT, because fatal gtest assertions can only be used in functions
    // returning void, not in a constructor.
    EXPECT_TRUE(file_.open(QIODevice::WriteOnly)) << path.toStdString();
    write(objectStreams_ ? "%PDF-1.5\n%\xe2\xe3\xcf\xd3\n" : "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
  }
  // Object number's body, written in the pieces given.
  void object(qint64 number, std::initializer_list<QByteArray> body) {
    // Only objects that are not streams are collected here. A body ending in "endstream" is a
    // stream, and it is written in place as in plain mode.
    if (objectStreams_) {
      QByteArray whole;
      for (const QByteArray& piece : body) whole += piece;
      if (!whole.endsWith("endstream")) {
        pending_.emplace_back(number, whole);
        pendingBytes_ += whole.size();
        // A batch is written once it holds 100 objects or 8 MiB, so pending_ stays bounded however
        // many objects there are.
        if (pending_.size() >= 100 || pendingBytes_ >= (8 << 20)) writeObjectStream();
        return;
      }
    }
    // Plain objects are listed by the file position where their "N 0 obj" line starts.
    offsets_[number] = file_.pos();
    write(QByteArray::number(number) + " 0 obj\n");
    for (const QByteArray& piece : body) write(piece);
    write("\nendobj\n");
  }
  // A stream object of `length` bytes under the dictionary entries given,
  // its data asked of `data` a piece at a time (from, at most that many
  // bytes), never whole in memory.
  void streamObject(qint64 number, const QByteArray& entries, qint64 length,
                    const std::function<QByteArray(qint64 from, qint64 most)>& data) {
    offsets_[number] = file_.pos();
    write(QByteArray::number(number) + " 0 obj\n<< " + entries + " /Length " + QByteArray::number(length) +
          " >>\nstream\n");
    constexpr qint64 kPiece = 4 << 20;
    for (qint64 from = 0; from < length; from += kPiece) write(data(from, std::min(kPiece, length - from)));
    write("\nendstream\nendobj\n");
  }
  // Must be called once, after the last object. Until then the file has no cross-reference
  // section. In plain mode the table covers 0 up to the highest number written, with gaps left
  // free.
  void finish() {
    if (!objectStreams_) {
      const qint64 size = offsets_.empty() ? 1 : offsets_.rbegin()->first + 1;
      const qint64 xref = file_.pos();
      write("xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n");
      for (qint64 n = 1; n < size; ++n) {
        const auto found = offsets_.find(n);
        write(found == offsets_.end() ? QByteArray("0000000000 65535 f \n")
                                      : QByteArray::number(found->second).rightJustified(10, '0') + " 00000 n \n");
      }
      write("trailer\n<< /Size " + QByteArray::number(size) + " /Root 1 0 R >>\nstartxref\n" +
            QByteArray::number(xref) + "\n%%EOF\n");
      return;
    }
    // Objects still pending go into one last object stream before the table is built, so every
    // collected object gets an entry.
    if (!pending_.empty()) writeObjectStream();
    // A cross-reference stream, fields of 1, 4 and 2 bytes.
    const qint64 xrefNumber = nextOwn_++;
    const qint64 xref = file_.pos();
    offsets_[xrefNumber] = xref;
    QByteArray rows;
    const auto field = [&rows](qint64 value, int bytes) {
      for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) rows += char((value >> shift) & 0xff);
    };
    // Each number is either written in place (type 1 with its offset), held in an object stream
    // (type 2 with the stream's number and the object's index), or free.
    for (qint64 n = 0; n <= xrefNumber; ++n) {
      if (const auto alone = offsets_.find(n); alone != offsets_.end()) {
        field(1, 1), field(alone->second, 4), field(0, 2);
      } else if (const auto held = inStreams_.find(n); held != inStreams_.end()) {
        field(2, 1), field(held->second.first, 4), field(held->second.second, 2);
      } else {
        field(0, 1), field(0, 4), field(65535, 2);
      }
    }
    write(QByteArray::number(xrefNumber) + " 0 obj\n<< /Type /XRef /Size " + QByteArray::number(xrefNumber + 1) +
          " /W [1 4 2] /Root 1 0 R /Length " + QByteArray::number(rows.size()) + " >>\nstream\n");
    write(rows);
    write("\nendstream\nendobj\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
  }

 private:
  void write(const QByteArray& bytes) { EXPECT_EQ(file_.write(bytes), bytes.size()); }
  // Object streams take numbers from nextOwn_ upward, so ownNumbersFrom must lie above every
  // number the caller writes. Otherwise two objects would share a number.
  void writeObjectStream() {
    const qint64 number = nextOwn_++;
    QByteArray header, data;
    for (size_t index = 0; index < pending_.size(); ++index) {
      // Each object's index in this stream is recorded for the type 2 rows finish writes.
      inStreams_[pending_[index].first] = {number, qint64(index)};
      header += QByteArray::number(pending_[index].first) + ' ' + QByteArray::number(data.size()) + ' ';
      data += pending_[index].second + '\n';
    }
    header += '\n';
    // (qCompress's zlib stream after its four bytes of length)
    const QByteArray compressed = qCompress(header + data).mid(4);
    offsets_[number] = file_.pos();
    write(QByteArray::number(number) + " 0 obj\n<< /Type /ObjStm /N " + QByteArray::number(qint64(pending_.size())) +
          " /First " + QByteArray::number(header.size()) + " /Filter /FlateDecode /Length " +
          QByteArray::number(compressed.size()) + " >>\nstream\n");
    write(compressed);
    write("\nendstream\nendobj\n");
    pending_.clear();
    pendingBytes_ = 0;
  }

  QFile file_;
  // Number to file offset for everything written in place, object streams and the cross-reference
  // stream included.
  std::map<qint64, qint64> offsets_;
  qint64 nextOwn_ = 0;
  // Set once from ownNumbersFrom. It decides both where objects go and which kind of
  // cross-reference section finish writes.
  const bool objectStreams_;
  // Objects waiting for the next object stream, in the order they were given, with pendingBytes_
  // their total size.
  std::vector<std::pair<qint64, QByteArray>> pending_;
  qint64 pendingBytes_ = 0;
  std::map<qint64, std::pair<qint64, qint64>> inStreams_;  // number -> its stream, its index there
};

}  // namespace

// Objects: 1 the catalog and 2 the page tree. 3 is the shared point array when arrays is Shared.
// Page n is object 1+3n, with its content at 2+3n and its annotation at 3+3n. The appearance form
// follows at 4+3·pages, and object-stream numbers start just after it.
void writeLargeMark(const QString& path, DrawnMark mark, int count, int pages, MarkPrinting printing,
                    MarkArrays arrays, MarkObjects objects) {
  // The array of points, made once.
  QByteArray points = "[";
  points.reserve(qsizetype(count) * 24 + 2);
  const auto add = [&](double x, double y) {
    points += QByteArray::number(x, 'f', 2) + ' ' + QByteArray::number(y, 'f', 2) + ' ';
  };
  for (int i = 0; i < count; ++i) {
    if (mark == DrawnMark::Squiggle) {
      // Acrobat's order: top-left, top-right, bottom-left, bottom-right.
      const double bottom = 5 + 30.0 * i / std::max(1, count);
      add(-200, bottom + 3);
      add(400, bottom + 3);
      add(-200, bottom);
      add(400, bottom);
    } else {
      // Points spread evenly from x 5 to 195 while y alternates 5 and 35. A count of 1 puts its
      // single point at x 5.
      add(5 + 190.0 * i / std::max(1, count - 1), i % 2 ? 35 : 5);
    }
  }
  points += "]";
  // The entries before and after the points: shared, they are object 3.
  const bool shared = arrays == MarkArrays::Shared;
  // When shared, every annotation refers to object 3 instead of carrying its own copy of the
  // points.
  const QByteArray listed = shared ? ref(3) : points;
  QByteArray before, after;
  switch (mark) {
    case DrawnMark::Squiggle: before = "/Subtype /Squiggly /QuadPoints "; break;
    // /InkList is an array of arrays, so the points get one more pair of brackets around them.
    case DrawnMark::Ink: before = "/Subtype /Ink /InkList ["; after = "] /BS << /W 1 >>"; break;
    case DrawnMark::Polygon: before = "/Subtype /Polygon /Vertices "; after = " /IC [0 0.4 0] /BS << /W 1 >>"; break;
  }
  const qint64 appearance = 4 + 3 * qint64(pages);  // after the pages' objects
  switch (printing) {
    case MarkPrinting::DrawnByTheExport: after += " /F 4"; break;
    case MarkPrinting::WithItsAppearance: after += " /F 4 /AP << /N " + ref(appearance) + " >>"; break;
    case MarkPrinting::NotPrinted: after += " /F 0"; break;
  }
  StreamedPdf pdf(path, objects == MarkObjects::InObjectStreams ? appearance + 1 : 0);
  pdf.object(1, {catalog()});
  if (shared) pdf.object(3, {points});
  // The appearance form is always written, but only annotations printed WithItsAppearance refer to
  // it.
  pdf.object(appearance, {stream("0 0.4 0 rg 0 0 200 40 re f", "/Type /XObject /Subtype /Form /BBox [0 0 200 40]")});
  QList<QByteArray> kids;
  for (int n = 1; n <= pages; ++n) {
    const qint64 page = 1 + 3 * n;
    // The annotation is given in three pieces, so the long point array is not joined into another
    // buffer in plain mode. In object-stream mode object joins the pieces anyway.
    pdf.object(page + 2, {"<< /Type /Annot " + before, listed, after + " /Rect [0 0 200 40] /C [0 0.4 0] >>"});
    pdf.object(page, {colouredPage(page, 2, page + 1, "/Annots [" + ref(page + 2) + "]").body});
    pdf.object(page + 1, {colouredContent(page + 1, n).body});
    kids << ref(page);
  }
  // The page tree is written last because its kids are only known after the loop. Offsets are
  // recorded per number, so the order of objects is free.
  pdf.object(2, {pagesNode(kids, pages)});
  pdf.finish();
}

void writeRawImages(const QString& path, int pages, int widthPx, int heightPx) {
  // Uncompressed RGB at 3 bytes a pixel: 1000 by 1000 gives 3,000,000 bytes per page, sent in 4
  // MiB pieces by streamObject.
  const qint64 bytes = qint64(widthPx) * heightPx * 3;
  const QByteArray image = "/Type /XObject /Subtype /Image /Width " + QByteArray::number(widthPx) + " /Height " +
                           QByteArray::number(heightPx) + " /ColorSpace /DeviceRGB /BitsPerComponent 8";
  StreamedPdf pdf(path);
  pdf.object(1, {catalog()});
  QList<QByteArray> kids;
  // The seed is fixed, so the file comes out the same on every run. The state carries over from
  // page to page, so each page gets different bytes.
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  for (int n = 1; n <= pages; ++n) {
    // Objects: the page, its content, its image.
    const qint64 page = 3 * qint64(n);
    pdf.object(page, {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Im1 " +
                      ref(page + 2) + " >> >> /Contents " + ref(page + 1) + " >>"});
    pdf.object(page + 1, {stream("q 200 0 0 200 0 0 cm /Im1 Do Q")});
    // Noise of a generator of its own (xorshift), a different image a page.
    pdf.streamObject(page + 2, image, bytes, [&state](qint64, qint64 most) {
      QByteArray piece(most, Qt::Uninitialized);
      for (qint64 at = 0; at < most; at += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // A final group shorter than 8 bytes copies only what still fits in the piece.
        std::memcpy(piece.data() + at, &state, size_t(std::min<qint64>(8, most - at)));
      }
      return piece;
    });
    kids << ref(page);
  }
  pdf.object(2, {pagesNode(kids, pages)});
  pdf.finish();
}

namespace {

// The pages of a form, into pdf, which holds Helvetica at 3 and the
// objects its caller writes from 4 on: from firstPage, for each page its
// page (pageOf(page, its content, its /Annots entries)), its content and
// its fields, `fields` a page, each a multi-line text field without an
// appearance in Helvetica at 6 points, the i-th of a page in box(i) and
// valued by value(i); then the page tree and a catalog whose form lists
// every field, with /Helv in its /DR.
void writeTextFieldPages(StreamedPdf& pdf, qint64 firstPage, int pages, int fields,
                         const std::function<QRectF(int)>& box, const std::function<QByteArray(int)>& value,
                         const std::function<QByteArray(qint64, qint64, const QByteArray&)>& pageOf) {
  // Object 3 is written here. The caller's own objects start at 4, and firstPage must come after
  // them.
  pdf.object(3, {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
  QList<QByteArray> kids;
  QByteArray all;
  for (int n = 1; n <= pages; ++n) {
    // Each page takes 2+fields numbers: the page, its content, then its fields. With firstPage 4
    // and 3 fields, page 1 is object 4 and page 2 is object 9.
    const qint64 page = firstPage + qint64(n - 1) * (2 + fields);
    QByteArray annots;
    for (int i = 0; i < fields; ++i) {
      const qint64 field = page + 2 + i;
      const QRectF rect = box(i);
      // /T uses each field's own object number, so field names are unique across all pages.
      pdf.object(field, {"<< /Type /Annot /Subtype /Widget /FT /Tx /Ff 4096 /F 4 /T (f" + QByteArray::number(field) +
                             ") /P " + ref(page) + " /Rect [" + number(rect.left()) + ' ' + number(rect.top()) + ' ' +
                             number(rect.right()) + ' ' + number(rect.bottom()) + "] /DA (/Helv 6 Tf 0 g) /V ",
                         value(i), " >>"});
      annots += ref(field) + ' ';
    }
    all += annots;
    pdf.object(page, {pageOf(page, page + 1, "/Annots [" + annots + "]")});
    pdf.object(page + 1, {colouredContent(page + 1, n).body});
    kids << ref(page);
  }
  pdf.object(2, {pagesNode(kids, pages)});
  // The catalog is written last because its /Fields list needs every widget from every page.
  pdf.object(1, {catalog("/AcroForm << /Fields [" + all + "] /DR << /Font << /Helv 3 0 R >> >> /DA (/Helv 0 Tf 0 g) >> ")});
  pdf.finish();
}

}  // namespace

void writeFormPages(const QString& path, int pages, int fields) {
  const QByteArray latin = "(Special notes: cover matte PP laminate, body text on recycled paper, 4c/1c.)";
  const QByteArray japanese =
      QByteArray::fromStdString(pdfTextString(QStringLiteral("特記事項：表紙はマットPP加工。本文は再生紙に印刷します。")));
  // A grid of cells over the 200 pt page, one field in each.
  const int side = std::max(1, int(std::ceil(std::sqrt(double(fields)))));
  const double cell = 200.0 / side;
  StreamedPdf pdf(path);
  writeTextFieldPages(
      pdf, 4, pages, fields,
      [&](int i) { return QRectF((i % side) * cell, (i / side) * cell, cell * 0.95, cell * 0.95); },
      [&](int i) { return i % 2 ? japanese : latin; },
      [](qint64 page, qint64 content, const QByteArray& annots) { return colouredPage(page, 2, content, annots).body; });
}

// The output intent's profile entry starts a chain of one-element arrays at object 6. Each array
// holds the next by reference, and the last, at 5+length, is empty.
void writeDeepOutputIntents(const QString& path, int length) {
  // The catalog's intents: one intent whose profile is the first of a chain
  // of arrays, each holding the next by reference.
  QList<PdfObject> objects{{1, catalog("/OutputIntents [5 0 R] ")}, {2, pagesNode({ref(3)}, 1)}};
  objects.append(colouredPage(3, 2, 4));
  objects.append(colouredContent(4, 1));
  objects.append({5, "<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (chain) /DestOutputProfileRef " +
                         ref(6) + " >>"});
  for (int i = 0; i < length; ++i) {
    const qint64 object = 6 + i;
    objects.append({object, i + 1 < length ? "[" + ref(object + 1) + "]" : QByteArray("[]")});
  }
  writeBytes(path, handwrittenPdf(objects));
}

void writeManyAnnotations(const QString& path, int count) {
  // A grid of cells over the 200 pt page, one square in each.
  const int side = std::max(1, int(std::ceil(std::sqrt(double(count)))));
  const double cell = 200.0 / side;
  QList<QByteArray> annotations;
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode({ref(3)}, 1)}};
  objects.append(colouredContent(4, 1));
  objects.append({5, stream("1 0 0 rg 0 0 1 1 re f", "/Type /XObject /Subtype /Form /BBox [0 0 1 1]")});
  for (int i = 0; i < count; ++i) {
    const qint64 object = 6 + i;
    const double x = (i % side) * cell, y = (i / side) * cell;
    QByteArray body = "<< /Type /Annot /Subtype /Square /F 4 /Rect [" + number(x) + ' ' + number(y) + ' ' +
                      number(x + cell * 0.8) + ' ' + number(y + cell * 0.8) + "] /C [0 0 0] /Border [0 0 0] ";
    // Even-indexed squares use the shared appearance form 5. Odd-indexed ones carry only an
    // interior colour and leave the drawing to the reader.
    body += i % 2 == 0 ? "/AP << /N 5 0 R >> >>" : "/IC [0 0 1] >>";
    objects.append({object, body});
    annotations << ref(object);
  }
  // The page is added last because its /Annots needs every annotation reference.
  objects.append(colouredPage(3, 2, 4, "/Annots [" + annotations.join(' ') + "]"));
  writeBytes(path, handwrittenPdf(objects));
}

void writeManyJapaneseFreeTexts(const QString& path, int count, int pages) {
  const int side = std::max(1, int(std::ceil(std::sqrt(double(count)))));
  const double cell = 200.0 / side;
  // Objects: 1 the catalog, 2 the pages, then for each page its page, its
  // content and its notes.
  const auto pageObject = [count](int n) { return 3 + qint64(n - 1) * (2 + count); };
  StreamedPdf pdf(path);
  pdf.object(1, {catalog()});
  QList<QByteArray> kids;
  for (int n = 1; n <= pages; ++n) {
    const qint64 page = pageObject(n);
    QByteArray annotations;
    for (int i = 0; i < count; ++i) {
      const qint64 object = page + 2 + i;
      const double x = (i % side) * cell, y = (i / side) * cell;
      // Kanji walked through the unified ideographs, a few per annotation.
      QString text = QStringLiteral("校正%1：").arg(i);
      // (i*4+k) % 0x5000 keeps each added character between U+4E00 and U+9DFF.
      for (int k = 0; k < 4; ++k) text += QChar(char16_t(0x4E00 + (i * 4 + k) % 0x5000));
      pdf.object(object, {"<< /Type /Annot /Subtype /FreeText /F 4 /Rect [" + number(x) + ' ' + number(y) + ' ' +
                              number(x + cell) + ' ' + number(y + cell) + "] /DA (/Helv 3 Tf 0 g) /Border [0 0 0] "
                              "/Contents " + QByteArray::fromStdString(pdfTextString(text)) + " >>"});
      annotations += ref(object) + ' ';
    }
    pdf.object(page, {colouredPage(page, 2, page + 1, "/Annots [" + annotations + "]").body});
    pdf.object(page + 1, {colouredContent(page + 1, n).body});
    kids << ref(page);
  }
  pdf.object(2, {pagesNode(kids, pages)});
  pdf.finish();
}

void writeLongValueForm(const QString& path, int pages, int fields, int characters) {
  constexpr double kWidth = 22, kHeight = 19;
  // 595 / 22 truncates to 27 fields across the 595 pt wide page, in rows of 19 pt.
  const int across = int(595 / kWidth);
  StreamedPdf pdf(path);
  // Object 4: the value every field shares.
  QByteArray value = "(";
  const QByteArray words = "Special notes: cover matte PP laminate, body text on recycled paper. ";
  while (value.size() <= characters) value += words;
  value.truncate(characters + 1);
  pdf.object(4, {value + ")"});
  // Fields start at object 5, after the shared value 4. Every field's /V is a reference to that
  // one string.
  writeTextFieldPages(
      pdf, 5, pages, fields,
      [&](int i) { return QRectF((i % across) * kWidth, (i / across) * kHeight, kWidth, kHeight); },
      [](int) { return ref(4); },
      [](qint64 page, qint64 content, const QByteArray& annots) {
        return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " + ref(content) + ' ' + annots + " >>";
      });
}

void writeUnusedObjects(const QString& path, int pages, int unused) {
  StreamedPdf pdf(path);
  pdf.object(1, {catalog()});
  QList<QByteArray> kids;
  for (int n = 1; n <= pages; ++n) {
    const qint64 page = 1 + 2 * qint64(n);
    pdf.object(page, {colouredPage(page, 2, page + 1).body});
    pdf.object(page + 1, {colouredContent(page + 1, n).body});
    kids << ref(page);
  }
  pdf.object(2, {pagesNode(kids, pages)});
  // The unused structure elements come after the pages and their contents, starting at 3 +
  // 2·pages. Nothing refers to them.
  const qint64 first = 3 + 2 * qint64(pages);
  for (qint64 i = 0; i < unused; ++i) {
    pdf.object(first + i, {"<< /Type /StructElem /S /P /K " + QByteArray::number(i % 1000) + " >>"});
  }
  pdf.finish();
}

// The content fills a blue square with valid operators, then continues with tokens that do not
// form valid operations. The file has no cross-reference table.
QByteArray pdfWithBrokenContent() {
  return "%PDF-1.4\n"
         "1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
         "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
         "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 300]/Contents 5 0 R>>endobj\n"
         "5 0 obj<</Length 44>>stream\n"
         "0 0 1 rg 0 0 50 50 re f foo bar baz Tj ) ] >>\n"
         "endstream\nendobj\n"
         "trailer<</Size 6/Root 1 0 R>>\n%%EOF\n";
}

// The pattern cell is 0.01 pt square and fills the whole 595 by 842 page, which takes 59,500 by
// 84,200 cells.
void writeTinyStepTilingPage(const QString& path) {
  const QByteArray cell = "0 0 0.005 0.005 re f";
  const QList<PdfObject> objects{
      {1, catalog()},
      {2, pagesNode({ref(3)}, 1)},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Pattern << /P0 5 0 R >> >> "
          "/Contents 4 0 R >>"},
      {4, stream("/Pattern cs /P0 scn 0 0 595 842 re f")},
      {5, stream(cell, "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 0.01 0.01] "
                       "/XStep 0.01 /YStep 0.01 /Resources << >>")},
  };
  writeBytes(path, handwrittenPdf(objects));
}

void writeJapaneseForm(const QString& path, int fields) {
  static const QString lines[] = {QStringLiteral("山田太郎様"), QStringLiteral("東京都千代田区一丁目二番三号"),
                                  QStringLiteral("株式会社見本印刷"), QStringLiteral("校正済み：塗足しを確認")};
  QList<PdfObject> objects;
  QList<QByteArray> widgets;
  // Each field gets an equal share of 280 pt of height, starting 10 pt up, and its box takes 80%
  // of that share.
  const double height = 280.0 / std::max(1, fields);
  for (int i = 0; i < fields; ++i) {
    const qint64 object = 5 + i;
    QString text = lines[i % 4];
    // From the fifth field on, the index is appended so the values stay distinct: field 5 gets
    // lines[1] + "5".
    if (i >= 4) text += QString::number(i);
    const double y = 10 + i * height;
    objects.append({object, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (field" + QByteArray::number(i) +
                                ") /F 4 /P 3 0 R /Rect [10 " + number(y) + " 290 " + number(y + height * 0.8) +
                                "] /DA (/Helv 12 Tf 0 g) /V " + QByteArray::fromStdString(pdfTextString(text)) +
                                " >>"});
    widgets << ref(object);
  }
  // The catalog, page tree, page and font are added after the widgets because they need the widget
  // list. handwrittenPdf's table is sorted by number anyway.
  objects.append({1, catalog("/AcroForm << /Fields [" + widgets.join(' ') + "] /DR << /Font << /Helv 4 0 R >> >> "
                             "/DA (/Helv 0 Tf 0 g) >> ")});
  objects.append({2, pagesNode({ref(3)}, 1)});
  objects.append({3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [" + widgets.join(' ') + "] >>"});
  objects.append({4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"});
  writeBytes(path, handwrittenPdf(objects));
}

void writeCutContentWithLink(const QString& path) {
  QList<PdfObject> objects{{1, catalog()}, {2, pagesNode({ref(3)}, 1)}};
  objects.append(colouredPage(3, 2, 4, "/Resources << /Font << /F1 6 0 R >> >> /Annots [5 0 R]"));
  // The content opens a text object and a string but never closes either. A link annotation covers
  // the middle of the page.
  objects.append({4, stream(colouredDrawing(1) + "\n0 g BT /F1 14 Tf 10 10 Td (cut short here")});
  objects.append({5, "<< /Type /Annot /Subtype /Link /F 4 /P 3 0 R /Rect [40 40 160 160] /Border [0 0 4] /C [0 0 1] >>"});
  objects.append({6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
  writeBytes(path, handwrittenPdf(objects));
}

// A two-level tree. Root 2 has inheritable /Resources 12 and two kids, nodes 3 and 8, each holding
// two pages. Two pages share resources 12 and link 14, and the last page's content is object 16.
// With objectStreams, every dictionary goes into one object stream and the four contents stay on
// their own.
void writeHandWrittenPageTree(const QString& path, bool objectStreams) {
  const QList<PdfObject> dictionaries{
      {1, catalog()},
      {2, "<< /Type /Pages /Kids [3 0 R 8 0 R] /Count 4 /Resources 12 0 R >>"},
      {3, pagesNode({ref(4), ref(6)}, 2, 2)},
      colouredPage(4, 3, 5),
      colouredPage(6, 3, 7, "/Resources << /Font << /F1 13 0 R >> /ProcSet [/PDF /Text] >>"),
      {8, pagesNode({ref(9), ref(11)}, 2, 2)},
      colouredPage(9, 8, 10, "/Resources 12 0 R /Annots [14 0 R 15 0 R]"),
      colouredPage(11, 8, 16, "/Resources 12 0 R /Annots [14 0 R] /Group << /S /Transparency /CS /DeviceRGB >>"),
      {12, "<< /Font << /F1 13 0 R >> >>"},
      {13, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
      {14, "<< /Type /Annot /Subtype /Link /F 4 /Rect [10 10 60 30] /Border [0 0 1] >>"},
      {15, "<< /Type /Annot /Subtype /Square /F 4 /P 9 0 R /Rect [120 10 190 30] /C [0 0 1] >>"},
  };
  const QList<PdfObject> contents{colouredContent(5, 1), colouredContent(7, 2), colouredContent(10, 3),
                                  colouredContent(16, 4)};
  writeBytes(path, objectStreams ? objectStreamPdf(dictionaries, contents) : handwrittenPdf(dictionaries + contents));
}

namespace {

// pdf (as handwrittenPdf writes it) with object `number` listed at `offset`
// in its cross-reference table (whose entries are 20 bytes each).
QByteArray listedAt(QByteArray pdf, qint64 number, qint64 offset) {
  // Moves past the "xref" line and the "0 N" subsection line to entry 0, so entry number starts 20
  // × number bytes further on. This holds only for a single table with one subsection from 0,
  // which is what handwrittenPdf writes.
  const qsizetype table = pdf.lastIndexOf("\nxref\n") + 1;
  const qsizetype first = pdf.indexOf('\n', pdf.indexOf('\n', table) + 1) + 1;
  pdf.replace(first + 20 * number, 20, QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n");
  return pdf;
}

QByteArray pageWithResources(qint64 parent, const QByteArray& extra = {}) {
  // The page carries an empty /Resources. extra comes right before the closing >>.
  return "<< /Type /Page /Parent " + ref(parent) + " /MediaBox [0 0 200 200] /Resources << >> " + extra + ">>";
}

}  // namespace

// Three pages, 3, 5 and 6, plus an unreferenced empty dictionary 4. Each kind of damage applies to
// the second page, object 5, and to nothing else.
void writeSecondPageReadAsNull(const QString& path, PageReadAsNull damage) {
  const QByteArray second = pageWithResources(2);
  QList<PdfObject> objects{{1, catalog()},
                           {2, pagesNode({ref(3), ref(5), ref(6)}, 3)},
                           {3, pageWithResources(2)},
                           {4, "<< >>"},
                           {5, second},
                           {6, pageWithResources(2)}};
  switch (damage) {
    case PageReadAsNull::ListedAtOffsetZero: {
      // The header is a comment to a reader that starts at offset 0.
      objects.move(4, 0);
      writeBytes(path, listedAt(handwrittenPdf(objects), 5, 0));
      return;
    }
    case PageReadAsNull::EndingTheFile: {
      objects.removeAt(4);
      QByteArray pdf = handwrittenPdf(objects);
      // Object 5 is appended after %%EOF and the table is pointed at it. The file ends with a
      // space and a newline right after its endobj.
      pdf = listedAt(pdf + "5 0 obj\n" + second + "\nendobj\n \n", 5, pdf.size());
      writeBytes(path, pdf);
      return;
    }
    case PageReadAsNull::IntegerBeyond64Bits:
      // A 20-digit integer, too large for a signed 64-bit value, sits inside the page dictionary.
      objects[4].body = pageWithResources(2, "/X 99999999999999999999 ");
      break;
    case PageReadAsNull::NamesHoldingNullCodes:
      // Six names, each containing an escaped zero byte.
      objects[4].body = pageWithResources(2, "/A /a#00 /B /b#00 /C /c#00 /D /d#00 /E /e#00 /F /f#00 ");
      break;
    case PageReadAsNull::OffsetsFromALaterHeader: {
      // The copy: the same objects with their offsets, up to the table.
      QByteArray copy = handwrittenPdf(objects);
      // The copy ends just before its table and has its header changed to "%PDX". The later file's
      // objects have the same lengths as the copy's, so its table's offsets, read from the start
      // of the file, land in the copy, where object 5 is the real page.
      copy = "%PDX" + copy.mid(4, copy.indexOf("\nxref\n") + 1 - 4);
      // Padded to the page's length, so every offset stays the same in both halves.
      objects[4].body = QByteArray("null").leftJustified(second.size());
      writeBytes(path, copy + handwrittenPdf(objects));
      return;
    }
    case PageReadAsNull::AfterALongIntegerInItsObjectStream:
      // Objects 2, 3, 4 and 5 share one object stream. Object 4 holds the oversized integer right
      // before page 5. Here the root is 7, with kids in the order 2, 5, 3.
      writeBytes(path, objectStreamPdf({{2, pageWithResources(7)},
                                        {3, pageWithResources(7)},
                                        {4, "<< /X 99999999999999999999 >>"},
                                        {5, pageWithResources(7)}},
                                       {{1, "<< /Type /Catalog /Pages 7 0 R >>"},
                                        {7, pagesNode({ref(2), ref(5), ref(3)}, 3)}}));
      return;
  }
  writeBytes(path, handwrittenPdf(objects));
}

const char* pageReadAsNullName(PageReadAsNull damage) {
  switch (damage) {
    case PageReadAsNull::ListedAtOffsetZero: return "at offset 0";
    case PageReadAsNull::EndingTheFile: return "ending the file";
    case PageReadAsNull::IntegerBeyond64Bits: return "holding an integer beyond 64 bits";
    case PageReadAsNull::NamesHoldingNullCodes: return "holding names with #00";
    case PageReadAsNull::OffsetsFromALaterHeader: return "offsets from a later header";
    case PageReadAsNull::AfterALongIntegerInItsObjectStream: return "after a long integer in its object stream";
  }
  return "";
}

// at chooses which dictionary reaches object 7, whose entry is pointed into the header: the root's
// /Resources, the middle node's /MediaBox, or the first page's /Resources. A second object 5,
// holding null, follows after %%EOF.
void writeTableRebuiltOnTheWay(const QString& path, RebuiltTableAt at) {
  QList<PdfObject> objects{
      {1, catalog()},
      {2, at == RebuiltTableAt::RootsResources ? "<< /Type /Pages /Kids [3 0 R] /Count 3 /Resources 7 0 R >>"
                                               : pagesNode({ref(3)}, 3)},
      {3, "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R 6 0 R] /Count 3" +
              QByteArray(at == RebuiltTableAt::NodesMediaBox ? " /MediaBox 7 0 R" : "") + " >>"},
      {4, at == RebuiltTableAt::FirstPagesResources ? "<< /Type /Page /Parent 3 0 R /Resources 7 0 R >>"
                                                    : pageWithResources(3)},
      {5, pageWithResources(3)},
      {6, pageWithResources(3)},
      {7, at == RebuiltTableAt::NodesMediaBox ? "[0 0 200 200]" : "<< >>"},
  };
  // Object 7 listed at offset 12, inside the header's second line.
  writeBytes(path, listedAt(handwrittenPdf(objects), 7, 12) + "5 0 obj\nnull\nendobj\n");
}

void writeObjectStreamNamingAnUnlistedNumber(const QString& path, qint64 number) {
  // An update is appended to a three-object file: object stream 7 holds object 9 and an object
  // numbered number. Cross-reference stream 8 lists only 7, 8 and 9, and chains back to the first
  // table through /Prev.
  QByteArray pdf = handwrittenPdf({{1, catalog()},
                                   {2, pagesNode({ref(3)}, 1)},
                                   {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources 9 0 R >>"}});
  // Matches the exact trailer handwrittenPdf writes for three objects (/Size 4). The new /Size of
  // number+1 puts number in range, but no table lists it.
  pdf.replace("trailer\n<< /Size 4 ", "trailer\n<< /Size " + QByteArray::number(number + 1) + ' ');
  const qint64 firstTable = pdf.lastIndexOf("\nxref\n") + 1;
  const QByteArray header = "9 0 " + QByteArray::number(number) + " 0\n";
  const QByteArray data = header + "<< /Font << >> >>\n";
  const qint64 stream = pdf.size();
  pdf += "7 0 obj\n<< /Type /ObjStm /N 2 /First " + QByteArray::number(header.size()) + " /Length " +
         QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
  const qint64 xref = pdf.size();
  // Entries 7 (the object stream), 8 (this cross-reference stream) and 9 (in
  // stream 7): fields of 1, 4 and 2 bytes.
  QByteArray rows;
  // Three rows, for objects 7, 8 and 9, each with a zero second field. Object 9 is therefore entry
  // 0 of stream 7.
  for (const auto& [type, field] : {std::pair<int, qint64>{1, stream}, {1, xref}, {2, 7}}) {
    rows += char(type);
    for (int shift = 24; shift >= 0; shift -= 8) rows += char((field >> shift) & 0xff);
    rows += QByteArray(2, '\0');
  }
  pdf += "8 0 obj\n<< /Type /XRef /Size 10 /Index [7 3] /W [1 4 2] /Root 1 0 R /Prev " +
         QByteArray::number(firstTable) + " /Length " + QByteArray::number(rows.size()) + " >>\nstream\n" + rows +
         "\nendstream\nendobj\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  writeBytes(path, pdf);
}

// processFile throws on a file qpdf cannot open, so the exception reaches the caller. Warnings are
// suppressed.
std::unique_ptr<QPDF> openWithQpdf(const QString& path) {
  auto pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  pdf->processFile(QFile::encodeName(path).constData());
  return pdf;
}


namespace {

// The objects of a blue page, in the generator's order: 1 the catalog, 2 the
// page tree, 3 the page, 4 its content; then the others given.
struct FarEntriesFile {
  // Objects are numbered by the order of add, from 1, and their offsets are kept in that order.
  QByteArray bytes = "%PDF-1.7\n";
  std::vector<qint64> offsets;

  void add(const QByteArray& body) {
    offsets.push_back(bytes.size());
    bytes += QByteArray::number(qint64(offsets.size())) + " 0 obj\n" + body + "\nendobj\n";
  }
  static QByteArray stream(const QByteArray& dictionary, const QByteArray& data) {
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
  }
  // A table's subsection of the objects from first on, with count entries.
  QByteArray subsection(qint64 first, qint64 count) const {
    // Entry 0 is free with generation 65535. Numbers past the objects written are free with
    // generation 0, so the far subsections list only free entries.
    QByteArray text = QByteArray::number(first) + " " + QByteArray::number(count) + "\n";
    for (qint64 number = first; number < first + count; ++number) {
      if (number == 0) {
        text += "0000000000 65535 f \n";
      } else if (number <= qint64(offsets.size())) {
        text += QByteArray::number(offsets[size_t(number - 1)]).rightJustified(10, '0') + " 00000 n \n";
      } else {
        text += "0000000000 00000 f \n";
      }
    }
    return text;
  }
  // An xref stream's entries (1 byte type, 4 bytes offset, 2 bytes
  // generation) for numbers, free past the objects.
  QByteArray streamEntries(qint64 first, qint64 count) const {
    QByteArray data;
    for (qint64 number = first; number < first + count; ++number) {
      // Numbers beyond the objects added get type 0 and offset 0.
      const bool used = number >= 1 && number <= qint64(offsets.size());
      const quint32 offset = used ? quint32(offsets[size_t(number - 1)]) : 0;
      data += char(used ? 1 : 0);
      for (int shift = 24; shift >= 0; shift -= 8) data += char((offset >> shift) & 0xff);
      // Only entry 0 gets generation 65535. Every other row, free or used, gets 0.
      data += number == 0 ? QByteArray("\xff\xff", 2) : QByteArray(2, '\0');
    }
    return data;
  }
  void end(qint64 xref, const char* startxref = "startxref") {
    bytes += QByteArray(startxref) + "\n" + QByteArray::number(xref) + "\n%%EOF\n";
  }
};

}  // namespace

// Every kind writes the same blue page. Kinds differ in where entries numbered near 30,000,000
// appear: a second subsection, an xref stream's /Index, a /XRefStm stream with /Size 30000000, an
// older table reached through /Prev, or a "30000000 0 obj" line inside stream data.
QByteArray farEntriesPdf(FarEntries kind) {
  const QByteArray blue = "0 0 1 rg 0 0 200 200 re f\n";
  const QByteArray line = "30000000 0 obj\n";
  FarEntriesFile file;
  file.add("<< /Type /Catalog /Pages 2 0 R >>");
  file.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  file.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>");
  // Rebuilt places the object-header-like line inside the page's own content stream.
  file.add(FarEntriesFile::stream("", kind == FarEntries::Rebuilt ? blue + line : blue));
  const bool unusedStream = kind == FarEntries::RebuiltOnOpening || kind == FarEntries::InAStream;
  // These two kinds add a stream nothing refers to, object 5, which carries the same line.
  if (unusedStream) file.add(FarEntriesFile::stream("", "% kept for nobody\n" + line));
  const qint64 objects = qint64(file.offsets.size()) + 1;
  const QByteArray trailer = "trailer\n<< /Size " + QByteArray::number(objects) + " /Root 1 0 R";
  switch (kind) {
    case FarEntries::Subsection:
    case FarEntries::ContentStream: {
      const qint64 xref = file.bytes.size();
      // Numbers 29,999,995 to 29,999,999 are listed as free entries, far past /Size.
      file.bytes += "xref\n" + file.subsection(0, objects) + file.subsection(29'999'995, 5) + trailer + " >>\n";
      file.end(xref);
      break;
    }
    case FarEntries::Index: {
      // The stream is object 5: its own entry, and the far ones.
      const qint64 xref = file.bytes.size();
      // Object 5 here is the cross-reference stream itself. Its offset is added to offsets, so
      // streamEntries lists it as used, and entry 6 stays free.
      file.offsets.push_back(xref);
      const QByteArray data = file.streamEntries(0, 7) + file.streamEntries(29'999'995, 5);
      file.bytes += "5 0 obj\n" +
                    FarEntriesFile::stream("/Type /XRef /Size 7 /W [1 4 2] /Index [0 7 29999995 5] /Root 1 0 R", data) +
                    "\nendobj\n";
      file.end(xref);
      break;
    }
    case FarEntries::XRefStm: {
      const qint64 stream = file.bytes.size();
      // An empty stream whose /Index lists nothing, but whose /Size claims 30,000,000 objects.
      file.bytes += "5 0 obj\n" +
                    FarEntriesFile::stream("/Type /XRef /Size 30000000 /W [1 4 2] /Index [0 0]", QByteArray()) +
                    "\nendobj\n";
      const qint64 xref = file.bytes.size();
      file.bytes += "xref\n" + file.subsection(0, objects) + trailer + " /XRefStm " + QByteArray::number(stream) +
                    " >>\n";
      file.end(xref);
      break;
    }
    case FarEntries::PrevChain: {
      const qint64 older = file.bytes.size();
      // The older table holds only entry 0 and the far entries. The newer one lists the real
      // objects and points back to the older one with /Prev.
      file.bytes += "xref\n" + file.subsection(0, 1) + file.subsection(29'999'995, 5) + trailer + " >>\n";
      const qint64 xref = file.bytes.size();
      file.bytes += "xref\n" + file.subsection(0, objects) + trailer + " /Prev " + QByteArray::number(older) + " >>\n";
      file.end(xref);
      break;
    }
    case FarEntries::Rebuilt:
    case FarEntries::InAStream: {
      const qint64 xref = file.bytes.size();
      file.bytes += "xref\n" + file.subsection(0, objects) + trailer + " >>\n";
      // Rebuilt misspells the startxref keyword, so the table at the end cannot be found from it.
      file.end(xref, kind == FarEntries::Rebuilt ? "startxr0ef" : "startxref");
      break;
    }
    case FarEntries::RebuiltOnOpening: {
      // The catalog's entry is one byte off its real position, so its listed offset does not land
      // on its object line.
      file.offsets[0] += 1;  // the catalog listed a byte off
      const qint64 xref = file.bytes.size();
      file.bytes += "xref\n" + file.subsection(0, objects) + trailer + " >>\n";
      file.end(xref);
      break;
    }
  }
  return file.bytes;
}

}  // namespace plakato::testing
