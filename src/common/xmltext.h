#pragma once
// The XML of the settings files, read and written in one pass.
//
// The three settings files (the start-up preferences, the paper sizes and
// the templates) are flat: a document element, its child elements (groups)
// and theirs (entries), whose attributes hold the values. They are read by
// the position of their elements, never by element names, and written one
// element per line in the exact layout each file has always had.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>
#include <functional>
#include <initializer_list>

class QIODevice;

namespace plakato {

// Writes the settings files' XML text, one element per line: each element
// starts a new line (after optional indentation), lines are ended by LF,
// and nothing ends the last line unless lineEnd() is called. Attribute
// values are escaped so that every text XML 1.0 can carry reads back
// unchanged: "&", "<", ">" and the double quote become entity references,
// tab, line feed and carriage return character references, and the rest is
// UTF-8. Linear in the length of the text. The text is kept in memory
// (take()), or handed to a sink a piece of about a megabyte at a time, so
// that a file of any length is written without holding it whole.
class SettingsXmlWriter {
 public:
  // Takes the next piece of the text; false when it could not be written.
  using Sink = std::function<bool(QByteArrayView piece)>;

  SettingsXmlWriter() = default;
  explicit SettingsXmlWriter(Sink sink) : sink_(std::move(sink)) {}

  struct Attribute {
    const char* name;  // ASCII, written as it is
    QStringView value;
  };
  // How an empty element ends: "/>" or, as some of the files have it, " />".
  enum class EmptyEnd { Tight, Spaced };

  // <?xml version="1.0" encoding="UTF-8"?>
  void declaration();
  // <name attributes...>
  void start(QByteArrayView name, std::initializer_list<Attribute> attributes = {}, QByteArrayView indent = {});
  // </name>
  void end(QByteArrayView name, QByteArrayView indent = {});
  // <name attributes.../>
  void empty(QByteArrayView name, std::initializer_list<Attribute> attributes, EmptyEnd end,
             QByteArrayView indent = {});
  // Text put at the end of the current line as it is (blanks after an element).
  void append(QByteArrayView text) { put(text); }
  // Ends the current line.
  void lineEnd() { put("\n"); }

  // Without a sink: the text written; the writer is empty afterwards.
  QByteArray take();
  // With a sink: hands it the rest of the text. False when the sink refused
  // a piece, now or before (nothing was handed to it after that).
  bool finish();

 private:
  // Room for n more bytes at the end of the text; used_ is moved on by
  // whoever fills it.
  char* room(qsizetype n);
  void put(QByteArrayView text);
  void newLine(QByteArrayView indent);
  void attributes(std::initializer_list<Attribute> attributes);
  void escaped(QStringView value);

  Sink sink_;
  bool sinkFailed_ = false;
  QByteArray text_;  // the text not yet handed on, in its first used_ bytes; the rest is room
  qsizetype used_ = 0;
  bool firstLine_ = true;
};

// What reading a settings file's XML found wrong: the reader's message and
// where it stopped.
struct SettingsXmlError {
  QString message;
  qint64 line = 0;
  qint64 column = 0;
  // "<message> (line L, column C)"
  QString description() const;
};

// Called while a settings file is read: a group starts (a child element of
// the document element), an entry of the current group is found (a child
// element of a group, with its attributes), a group ends.
struct SettingsXmlVisitor {
  std::function<void()> groupStart;
  std::function<void(const QXmlStreamAttributes&)> entry;
  std::function<void()> groupEnd;
};

// Elements deeper than this are refused: the document element, the groups,
// the entries, and the elements an entry may hold (which are not read).
inline constexpr int kSettingsXmlDeepestElement = 4;

// Reads a settings file's XML in one pass, in time and memory linear in its
// length, calling the visitor for every group and entry in document order.
// Text, comments and processing instructions are not positions; elements
// inside an entry are skipped. Returns true when the whole text is
// well-formed and no element is nested deeper than
// kSettingsXmlDeepestElement; otherwise *error (when given) says why and
// where, and reading has stopped there, at once.
bool readSettingsXml(QIODevice& device, const SettingsXmlVisitor& visitor, SettingsXmlError* error);
bool readSettingsXml(const QByteArray& bytes, const SettingsXmlVisitor& visitor, SettingsXmlError* error);

}  // namespace plakato
