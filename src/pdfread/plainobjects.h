#pragma once
// The objects of a page tree read straight from a PDF's bytes, for the file
// list's count of a file written the plain way. qpdf makes an object of every
// value of every page it reads (a page of five boxes is some thirty objects),
// which for a file of 50,000 pages takes well over half a second; the count
// needs a handful of entries of each page and node, and this reads only
// their top level and steps over everything else.
//
// It reads a file only as qpdf reads it: where qpdf's table of objects says an
// object lies (at an offset, or in an object stream that qpdf decodes), with
// the PDF's own syntax. It takes only what is plain: a dictionary, written
// without oddities, whose entries the count needs are given the one way the
// count can follow. Anything else (a damaged or odd object, a name written
// with # codes, an entry given twice, a /Kids that is not an array of
// references, a stream where a page should be, a header that does not name
// the object) is not read: the caller then reads the whole file with qpdf,
// whose reading stands. So where this reads an object at all, it reads what
// qpdf reads. Nor is what qpdf 11.3 reads as null however plainly it is
// written: an object listed at offset 0, one that ends the file, one holding
// an integer beyond 64 bits (qpdf's parser throws; in an object stream, the
// objects qpdf reads after it are null too, so such a stream is not read at
// all), one with names holding the code #00 (a few such bad tokens and qpdf
// gives up on the object), references to object 0, to negative numbers or
// beyond qpdf's range, and any object of a file with bytes before its
// header (qpdf counts offsets from the header).

#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plakato {

// The top level of a plain dictionary of the page tree.
struct PlainDictionary {
  // Whether it has /Kids (then an array of references: kids).
  bool hasKids = false;
  std::vector<QPDFObjGen> kids;
  // Its /Type, as the name is written ("/Page"); empty when it has none.
  std::string type;
  // Whether it has a /Parent entry, and the object it refers to when it is a
  // reference.
  bool hasParent = false;
  std::optional<QPDFObjGen> parent;
  // The values of /Resources, /Group and /Annots as the file writes them
  // ("<< /Font << /F1 4 0 R >> >>", "12 0 R"); empty when absent.
  std::string resources, group, annotations;
  // The objects its /MediaBox, /CropBox and /Rotate refer to, those given by
  // reference: the whole reading looks at them (pagetree.h).
  std::vector<QPDFObjGen> references;
};

// Reads the top level of one object at a time, with the table of objects qpdf
// read of the file (QPDF::getXRefTable) and the input it reads the file from.
class PlainObjects {
 public:
  PlainObjects(QPDF& pdf, std::shared_ptr<InputSource> input, std::map<QPDFObjGen, QPDFXRefEntry> table);
  ~PlainObjects();
  PlainObjects(const PlainObjects&) = delete;
  PlainObjects& operator=(const PlainObjects&) = delete;

  // The object id as a plain dictionary; nothing when it is not one, or not
  // written plainly (qpdf is to read it then). Throws nothing.
  std::optional<PlainDictionary> dictionary(const QPDFObjGen& id);

  // The value that text (a value as PlainDictionary gives it) names: the
  // object it refers to, else the value parsed with qpdf. Throws what qpdf
  // throws for a value it cannot parse.
  static QPDFObjectHandle value(QPDF& pdf, const std::string& text);

 private:
  struct ObjectStream;
  // The decoded object stream number, with where its objects lie; null when
  // it is not one qpdf reads plainly.
  const ObjectStream* objectStream(int number);
  // Whether the file begins with its header, so that qpdf's offsets are
  // offsets in the input.
  bool headerAtStart();

  QPDF& pdf_;
  std::shared_ptr<InputSource> input_;
  std::map<QPDFObjGen, QPDFXRefEntry> table_;
  // The object streams decoded last (a tree's pages lie in a few streams in
  // a row).
  std::vector<std::unique_ptr<ObjectStream>> streams_;
  std::string buffer_;
  std::optional<bool> headerAtStart_;
};

}  // namespace plakato
