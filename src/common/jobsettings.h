#pragma once
// The job as the engines, the run control and the templates see it: a snapshot
// of the main window's setting controls, the file list and the output settings.
// Texts are kept exactly as the controls hold them; the engines read them with
// the readers of common/numbers.h at the moment they need them.

#include <QString>
#include <QStringList>
#include <QList>
#include <array>

namespace plakato {

// One row of the file list: one placed page.
struct FileListRow {
  QString number;  // "No.": zero-padded running number
  QString name;    // file name with extension, or "白ページ" for a blank page
  QString page;    // page within the file, decimal text; empty for a blank page
  QString path;    // "Abs": the file's native path; empty for a blank page

  bool isBlank() const { return path.isEmpty(); }
  friend bool operator==(const FileListRow&, const FileListRow&) = default;
};

}  // namespace plakato

// Four texts, each movable in memory as it stands: a list of many thousands
// of rows inserts, removes and grows by moving memory, not row by row.
Q_DECLARE_TYPEINFO(plakato::FileListRow, Q_RELOCATABLE_TYPE);

namespace plakato {

inline const QString kBlankPageName = QStringLiteral("白ページ");

// The output settings: where and how the PDF is exported and the document saved.
// Sixteen texts, in this order, as the templates store them.
struct OutputSettings {
  QString presetName;      // PDF export preset
  QString pdfFolder;       // folder for the PDF
  QString askPdfFolder;    // "0": use pdfFolder; anything else: ask
  QString inddFolder;      // folder for the layout document
  QString askInddFolder;   // "0": use inddFolder; anything else: ask
  QString noInddSave;      // "0": save the layout document after the export
  std::array<QString, 10> nameParts;  // the ten save-name parts

  static constexpr int kFieldCount = 16;
  QStringList toList() const;
  static OutputSettings fromList(const QStringList& fields);  // missing fields are empty
  bool isEmpty() const;  // all sixteen empty: never set
  friend bool operator==(const OutputSettings&, const OutputSettings&) = default;
};

// The start-up preferences.
struct StartupPreferences {
  QString autoRun;       // "1": a launch with documents runs the start-up template
  QString templateName;  // the start-up template
  QString quitAfterRun;  // "1": quit when the unattended run has finished
  friend bool operator==(const StartupPreferences&, const StartupPreferences&) = default;
};

// One standard paper size.
struct PaperSize {
  QString name;
  QString height;  // mm, decimal text
  QString width;   // mm, decimal text
  bool isDefault = false;
  friend bool operator==(const PaperSize&, const PaperSize&) = default;
};

// A saved job: 57 texts in a fixed order (templates/templatecolumns.h names
// the columns; templates/templateconversion.h turns them into job settings).
struct Template {
  static constexpr int kColumnCount = 57;
  std::array<QString, kColumnCount> columns;

  const QString& name() const { return columns[0]; }
  friend bool operator==(const Template&, const Template&) = default;
};

}  // namespace plakato

// Texts, movable in memory as they stand: a list of 100,000 templates (or of
// a million sizes) read from a file grows by moving memory, not entry by entry.
Q_DECLARE_TYPEINFO(plakato::PaperSize, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(plakato::Template, Q_RELOCATABLE_TYPE);

namespace plakato {

// Everything the engines need of the main window's setting controls.
struct JobSettings {
  // Document settings
  QString paperSizeName;         // size popup's chosen entry
  QString pageHeightMm;          // 縦
  QString pageWidthMm;           // 横
  bool bleedOff = false;         // 不要
  bool bleedOn = true;           // 要
  QString bleedMm = QStringLiteral("3");

  // Placement
  QString scaleWidthPercent = QStringLiteral("100");
  QString scaleHeightPercent = QStringLiteral("100");
  bool scaleFieldsEnabled = true;   // a disabled scale field does not apply
  QString offsetVerticalMm = QStringLiteral("0");
  QString offsetHorizontalMm = QStringLiteral("0");
  bool offsetFieldsEnabled = false; // a disabled offset field does not apply
  bool fitCentre = true;            // センター
  bool fitFrame = false;            // フィット
  bool fitProportional = false;     // Pフィット
  bool transparentBackground = false;
  int pdfCrop = 3;                  // row of the crop popup

  // Mode
  int modeTab = 0;                  // 0 paste, 1 booklet, 2 multi-up, 3 two-up

  // Paste tab
  bool singlePage = true;
  bool contactSheet = false;
  bool spreadPages = false;
  QString contactRows = QStringLiteral("4");
  QString contactColumns = QStringLiteral("3");
  int captionPosition = 0;          // 0 below, 1 above, 2 none
  bool cellFrame = true;            // 枠つき
  int spreadBinding = 0;            // 0 left, 1 right

  // Booklet tab
  int bookletKind = 0;              // 0 saddle stitch, 1 perfect, 2 fold, 3 page order
  int bookletBinding = 0;           // 0 left, 1 right
  QString gutterMm = QStringLiteral("0");

  // Multi-up tab
  QString multiUpRows = QStringLiteral("1");
  QString multiUpColumns = QStringLiteral("1");
  bool multiUpOneSided = true;
  bool multiUpTwoSided = false;
  bool flowVertical = true;         // 垂直展開
  bool flowHorizontal = false;      // 水平展開
  bool cutAndStack = false;         // 串刺し
  bool stepRepeat = false;          // リピート

  // Two-up tab
  int twoUpKind = 0;                // 0 2丁付, 1 2面付
  bool twoUpOneSided = true;
  bool twoUpTwoSided = false;
  int headDirection = 0;
  QString twoUpGapMm = QStringLiteral("0");
  bool centreCut = false;

  // Output
  bool exportPdf = false;
  OutputSettings outputSettings;
};

// The job handed to an engine: the settings and the file list, in list order.
struct Job {
  JobSettings settings;
  QList<FileListRow> rows;
};

}  // namespace plakato
