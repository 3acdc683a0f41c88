// Fuzz target: arbitrary bytes read as an EPS file's box, as the export
// reads it before Ghostscript sees the file (readEps), and the arguments
// Ghostscript would be run with. Promises checked:
// - a fault gives no box, and a box has finite corners with urx > llx and
//   ury > lly;
// - a PostScript file's box is the box of its comments (epsBoundingBox),
//   unless Ghostscript could not take them (ghostscriptBoxProblem); a
//   DOS-binary EPS that is no fault has every section within the file, and
//   its box is the box of its PostScript section;
// - every number the box puts into Ghostscript's arguments is a plain,
//   finite decimal (postscript.cpp relies on it). (A box a millionth of a
//   point wide gives a page size of "0", which Ghostscript refuses with an
//   error of its own: the file is refused, as it should be.)

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <QtEndian>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "imageread/epsboxes.h"
#include "imageread/postscript.h"

using namespace plakato::imageread;

namespace {

bool sound(const EpsBox& box) {
  return std::isfinite(box.llx) && std::isfinite(box.lly) && std::isfinite(box.urx) && std::isfinite(box.ury) &&
         box.urx > box.llx && box.ury > box.lly;
}

// The number after `prefix` in one of the arguments, as Ghostscript reads
// it: a plain decimal. NaN when no argument has the prefix or the number is
// not one.
double argumentNumber(const QStringList& arguments, const QString& prefix) {
  for (const QString& argument : arguments) {
    if (!argument.startsWith(prefix)) continue;
    const QString number = argument.mid(prefix.size());
    for (QChar c : number) {
      if (!c.isDigit() && c != u'.' && c != u'-') return NAN;  // no exponent, no "inf"
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : NAN;
  }
  return NAN;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const EpsReading reading = readEps(bytes);
  if (reading.box && !reading.fault.isEmpty()) __builtin_trap();  // a fault gives no box
  if (reading.box && !sound(*reading.box)) __builtin_trap();

  if (!bytes.startsWith("\xC5\xD0\xD3\xC6")) {
    // Text: the box of its comments, or the fault Ghostscript would stop on.
    const QString stop = ghostscriptBoxProblem(bytes, epsBoundingBox(bytes));
    if (reading.fault != stop) __builtin_trap();
    if (stop.isEmpty() && reading.box != epsBoundingBox(bytes)) __builtin_trap();
  } else if (reading.fault.isEmpty()) {
    // A DOS-binary EPS taken: its sections lie within the file, the
    // PostScript one after the 30-byte header.
    if (bytes.size() < 30) __builtin_trap();
    const auto at = [&](qsizetype offset) { return qint64(qFromLittleEndian<quint32>(bytes.data() + offset)); };
    for (qsizetype entry : {4, 12, 20}) {
      const qint64 offset = at(entry), length = at(entry + 4);
      if (length > 0 && (offset < 30 || offset + length > bytes.size())) __builtin_trap();
    }
    if (at(8) == 0) __builtin_trap();
    if (reading.box != epsBoundingBox(bytes.sliced(at(4), at(8)))) __builtin_trap();
  }

  if (reading.box) {
    const QStringList arguments =
        ghostscriptArguments(QStringLiteral("source.eps"), QStringLiteral("output.pdf"), reading.box);
    const double width = argumentNumber(arguments, QStringLiteral("-dDEVICEWIDTHPOINTS="));
    const double height = argumentNumber(arguments, QStringLiteral("-dDEVICEHEIGHTPOINTS="));
    if (!std::isfinite(width) || !std::isfinite(height) || !(width >= 0) || !(height >= 0)) __builtin_trap();
    // The page offset moves the box's corner: two plain decimals.
    const qsizetype at = arguments.indexOf(QStringLiteral("-c"));
    if (at < 0 || at + 1 >= arguments.size()) __builtin_trap();
    const QString offset = arguments[at + 1];
    const QString open = QStringLiteral("<< /PageOffset ["), close = QStringLiteral("] >> setpagedevice");
    if (!offset.startsWith(open) || !offset.endsWith(close)) __builtin_trap();
    const QStringList corner = offset.mid(open.size(), offset.size() - open.size() - close.size()).split(u' ');
    if (corner.size() != 2) __builtin_trap();
    for (const QString& number : corner) {
      if (!std::isfinite(argumentNumber({number}, QString()))) __builtin_trap();
    }
  }
  return 0;
}
