#pragma once
// Fixture files made by code, and ways to look at PDF output the way a person
// would: render a page, look at the colour in a region, read its text, check
// the file's structure.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace plakato::testing {

constexpr double kPointsPerMm = 72.0 / 25.4;

// A numbered PDF: every page has its own flat colour inside the TrimBox, a
// white top-left quarter of the TrimBox (to tell which way up it is), a darker
// shade of its colour between TrimBox and BleedBox, mid grey outside the
// BleedBox, and its number as text in the middle. The five boxes differ:
//   MediaBox = trim + mediaMm, CropBox = trim + cropMm, BleedBox = trim + bleedMm,
//   TrimBox = trim, ArtBox = trim - artInsetMm on every side.
struct NumberedPdfOptions {
  double trimWidthMm = 100;
  double trimHeightMm = 150;
  double bleedMm = 3;
  double cropMm = 6;
  double mediaMm = 10;
  double artInsetMm = 5;
  bool writeBoxes = true;  // false: a MediaBox only, equal to the BleedBox
  // The number (and so the colour) of the file's first page; the others
  // follow. Lets several files make one numbered run of pages.
  int firstNumber = 1;
};
void writeNumberedPdf(const QString& path, int pageCount, const NumberedPdfOptions& options = {});

// A text document as an office program writes it: pageCount different A4
// pages (MediaBox only) of running text set with QPdfWriter in four embedded
// fonts (DejaVu Sans, DejaVu Serif, DejaVu Sans Mono and IPA Gothic), each
// page with its own heading, paragraphs, a line of code and a Japanese line,
// without object streams. Needs a QGuiApplication.
void writeTextPdf(const QString& path, int pageCount);

QColor pageColour(int pageNumber);   // the colour inside the TrimBox
QColor bleedColour(int pageNumber);  // between TrimBox and BleedBox
QColor slugColour();                 // outside the BleedBox

// A raster image of the given pixel size and resolution, flat colour with a
// white top-left quarter. format: "png", "jpg", "tif", "gif", "bmp".
void writeRasterImage(const QString& path, const char* format, int widthPx, int heightPx,
                      int dpi, const QColor& colour);

// Raster images written with Magick++ in any format it writes ("PSD",
// "TIFF", "PNG", "JPEG", ...): a flat colour with a white top-left quarter.
struct MagickImageOptions {
  bool cmyk = false;   // CMYK pixels (the colour is converted naively: K = 0)
  bool alpha = false;  // with an alpha channel: the bottom-right quarter fully transparent
  int depth = 8;       // bits per channel: 8, or 16 (high byte the colour, low byte 128)
  int dpi = 72;        // 0: no resolution stored
  QByteArray iccProfile;  // embedded when not empty
};
void writeMagickImage(const QString& path, const char* format, int widthPx, int heightPx,
                      const QColor& colour, const MagickImageOptions& options = {});

// An asymmetric test picture: shown the right way up, its quarters are white
// (top-left), red (top-right), green (bottom-left) and blue (bottom-right),
// so that every turn and mirror of it shows them elsewhere.
QColor quarterColour(bool right, bool bottom);

// Writes that picture, shownWidthPx x shownHeightPx as shown, its pixels
// stored so that the orientation (1 to 8 as Exif and TIFF number it) shows
// it the right way up. format: "JPEG" (the orientation in an Exif block
// after the JFIF segment), "TIFF" or "TIFF64" (BigTIFF; the orientation tag).
struct OrientedPictureOptions {
  int orientation = 1;
  int dpi = 100;                    // as the JFIF density or the TIFF resolution
  bool jpegCompressedTiff = false;  // TIFF only: JPEG compression
  double exifOnlyDpi = 0;           // JPEG only: no JFIF segment, this resolution in the Exif block
};
void writeOrientedPicture(const QString& path, const char* format, int shownWidthPx, int shownHeightPx,
                          const OrientedPictureOptions& options);

// The body of a JPEG APP1 Exif segment ("Exif", two zero bytes, then a
// big-endian TIFF directory) with the tags whose values are not 0.
struct ExifFields {
  int orientation = 0;
  double xResolution = 0;
  double yResolution = 0;
  int resolutionUnit = 0;
};
QByteArray exifBlock(const ExifFields& fields);

// Rewrites a JPEG file: its JFIF segment dropped when asked, then the given
// segments (marker, body) put in after the start of the image (and after the
// JFIF segment where it is kept).
void rewriteJpeg(const QString& path, bool dropJfif, const QList<QPair<int, QByteArray>>& segments);

// A grey TIFF with an alpha channel, written with libtiff: grey everywhere,
// the left half `alphaLeft` (0..255 of full) and the right half opaque.
// Associated alpha stores the grey premultiplied; separate planes store the
// grey and the alpha one after the other.
struct GreyAlphaTiffOptions {
  int grey = 200;  // 0..255, scaled to 16 bits when bits is 16
  int alphaLeft = 64;
  bool associated = false;
  bool separatePlanes = false;
  int bits = 8;
};
void writeGreyAlphaTiff(const QString& path, int widthPx, int heightPx, const GreyAlphaTiffOptions& options);

// A CMYK JPEG as Adobe applications write it (channels stored inverted, with
// an Adobe marker): flat CMYK colour (each 0..1), white top-left quarter.
void writeCmykJpeg(const QString& path, int widthPx, int heightPx, int dpi, double c, double m,
                   double y, double k);

// A one-page PDF of the given size filled with a separation (spot) colour of
// the given name at full tint, its alternate being the given CMYK.
void writeSpotColourPdf(const QString& path, const QString& colourant, double widthMm,
                        double heightMm, double c, double m, double y, double k);

// An EPS whose bounding box is widthPt x heightPt (its lower-left corner at
// 50/60 pt) filled with a colour, with a white top-left quarter.
void writeEps(const QString& path, int widthPt, int heightPt, const QColor& colour);

// Renders one page (1-based) of a PDF at the given resolution (the CropBox,
// as a viewer shows it). Null image when the file cannot be read.
QImage renderPdfPage(const QString& path, int pageNumber, double dpi);
int pdfPageCount(const QString& path);
// The page's text as poppler extracts it.
QString pdfPageText(const QString& path, int pageNumber);
// The words whose middle lies inside a region of the page (mm from the page's
// top-left corner), in poppler's reading order, joined by single blanks.
QString pdfTextInRegion(const QString& path, int pageNumber, const QRectF& regionMm);
// The page's boxes in points, from poppler: media and crop.
QRectF pdfMediaBox(const QString& path, int pageNumber);
// Runs `qpdf --check`; true when it reports no errors. *output gets its output.
bool qpdfCheck(const QString& path, QString* output = nullptr);
// Draws every page of a PDF with Ghostscript (its null device, as a print
// would read it); the lines of its output that tell of an error ("**** Error
// reading a content stream", "Page drawing error occurred", a failed run),
// empty when it read the file without one.
QString ghostscriptErrors(const QString& path);

// Prints the first page of a PDF with Ghostscript as a printer would
// (-dPrinted: what prints of the annotations) into an RGB picture at `dpi`.
// *messages gets all it said. Null image when it could not.
QImage ghostscriptPrint(const QString& path, double dpi, QString* messages = nullptr);

// A point on a rendered page, given in mm from the page's top-left corner.
QPoint mmToPixel(double xMm, double yMm, double dpi);
// The average colour of a small square (side px pixels) around a pixel.
QColor sampleColour(const QImage& image, QPoint centre, int side = 3);
bool coloursClose(const QColor& a, const QColor& b, int tolerance = 12);

// Which page of a numbered PDF (pages 1..pageCount) fills a region of a
// rendered page, and which way up: the rotation (0, 90, 180, 270, counter-
// clockwise) is read from where the white quarter lies. page 0 when the region
// does not show a numbered page.
struct PlacedPage {
  int page = 0;
  int rotation = 0;
};
PlacedPage identifyPlacedPage(const QImage& image, const QRectF& regionPx, int pageCount);

// The bytes of a file; empty when it cannot be read.
QByteArray fileContents(const QString& path);

// Gives the file at path a new name in its folder, the name given as bytes (a
// Shift_JIS name from an older archive, say). Returns the program's text of
// the new path (common/nativepaths.h), empty when the file could not be
// renamed.
QString renameToNativeName(const QString& path, const QByteArray& name);

// The names in a folder, hidden files included, sorted.
QStringList folderEntries(const QString& folder);

// Folder of the test's own fixtures, removed afterwards by the bytes of its
// names (QDir would miss a name that is not UTF-8).
class FixtureDir {
 public:
  FixtureDir();
  ~FixtureDir();
  FixtureDir(const FixtureDir&) = delete;
  FixtureDir& operator=(const FixtureDir&) = delete;
  QString path(const QString& name) const;
  QString root() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// Points XDG_DATA_HOME (and HOME's Desktop/Documents) at a temporary folder for
// the lifetime of the object, so a test never touches the user's settings.
class IsolatedSettings {
 public:
  IsolatedSettings();
  ~IsolatedSettings();
  QString dataHome() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
  bool hadPrevious_ = false;
};

// How many of this process's open files are the file at path (through
// /proc/self/fd): whether what read a file still holds it.
int timesOpen(const QString& path);

}  // namespace plakato::testing
