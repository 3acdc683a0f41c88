#pragma once
// Where an EPS draws, as its DSC comments say, read before Ghostscript sees
// the file: the %%BoundingBox and the %%HiResBoundingBox of its header, or of
// its trailer where the header says (atend); and, for a DOS-binary EPS, the
// sections its 30-byte header points at.

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace plakato::imageread {

// A box in PostScript points: its lower-left and upper-right corners.
struct EpsBox {
  double llx = 0, lly = 0, urx = 0, ury = 0;
  double width() const { return urx - llx; }
  double height() const { return ury - lly; }
  bool operator==(const EpsBox&) const = default;
};

// The box the comments of the PostScript text give, for text that begins
// with "%!PS-Adobe-" (EPSF or not; other text gives none): the
// %%HiResBoundingBox where it gives a box, else the %%BoundingBox. Each is
// the first one of the header (which ends at %%EndComments, %%BeginProlog,
// %%BeginSetup, %%Page:, %%Trailer or a line that is no comment); a header
// value of (atend) is the last one given after the last %%Trailer (or, with
// none, after the header), documents embedded between %%BeginDocument and
// %%EndDocument skipped. A box counts when its first four values are finite
// numbers with urx > llx and ury > lly, its width and height finite too.
// Lines end in LF, CR or CR LF.
std::optional<EpsBox> epsBoundingBox(QByteArrayView text);

// The largest side of the page Ghostscript is given for an EPS, in points
// (some 176 m): a round figure below the least of Ghostscript's own limits,
// 524,292 pt when it crops its page to the box itself (-dEPSCrop), 838,860
// pt when the medium is fixed at the box (pages of 2^23 pixels at its
// 720 dpi). Beyond them it stops with "limitcheck" or "configurationerror".
inline constexpr double kLargestEpsSide = 500000;

// Why Ghostscript cannot convert the PostScript text for its box comments
// (Japanese, the box named), given the box the conversion hands it (box;
// none: Ghostscript crops to the box it reads itself); empty when it can.
// Ghostscript reads the box comments of a file whose first line begins
// "%!PS-Adobe-" and has "EPSF" within its first 23 bytes, up to the first
// %%EndComments, %%BeginProlog or %%BeginSetup: the first %%BoundingBox
// whose four values it reads as a box, and then a %%HiResBoundingBox, each
// whatever box the conversion hands it. It stops on a value beyond the
// range of its numbers (3.4e38: "-1e308 0 1e308 100", "0 0 1e400 100"), on
// four values that are not all numbers ("0 0 a b"), and on a page wider
// or higher than kLargestEpsSide, or without a width or height, where it
// crops to its box.
QString ghostscriptBoxProblem(QByteArrayView text, const std::optional<EpsBox>& box);

// What the file's bytes say before Ghostscript reads them.
struct EpsReading {
  std::optional<EpsBox> box;  // nothing: the file gives no usable box
  QString fault;              // not empty: the file cannot be placed, why (Japanese)
};

// The box of an EPS file's bytes: of the whole for a PostScript file, of the
// PostScript section for a DOS-binary EPS (which begins C5 D0 D3 C6). A
// DOS-binary EPS whose header is cut short, or whose PostScript, WMF or TIFF
// section does not lie within the file (the PostScript section after the
// header), is a fault: Ghostscript would find nothing to draw there and make
// a blank page. So is a box Ghostscript cannot take (ghostscriptBoxProblem),
// which it would refuse in its own words.
EpsReading readEps(QByteArrayView bytes);

// readEps() of the file at path, read whole (a box may be given at its end).
// Nothing when it cannot be opened as a regular file; *reason then says why,
// in the system's words (systemerrors.h puts them in Japanese). Memory that
// runs short throws std::bad_alloc.
std::optional<EpsReading> readEpsFile(const QString& path, QString* reason = nullptr);

}  // namespace plakato::imageread
