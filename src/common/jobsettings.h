#pragma once
// The job as the engines, the run control and the templates see it: the
// job's settings, the rows of the file list and the output settings, and the
// other records the program keeps (templates, paper sizes, preferences).
// Texts are kept exactly as the operator typed them; the engines read them
// with the readers of common/numbers.h at the moment they need them.

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "common/settingchoices.h"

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

// The fit buttons センター / フィット / Pフィット: three toggles, any of
// which may be on (a template can turn on several).
enum class FitButton { Centre = 0x1, Frame = 0x2, Proportional = 0x4 };
Q_DECLARE_FLAGS(FitButtons, FitButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(FitButtons)

// ---------------------------------------------------------------------------
// The job's settings, as the workspace holds them and the main window shows
// them (templates/templatecolumns.h binds each to its template column and its
// control). Number fields are texts exactly as the operator typed them; the
// readers of common/numbers.h say what they mean. A choice that may show no
// selection is optional: a popup whose stored row it lacks, and a radio group
// with no button on. The defaults are the main window's design values.
struct JobSettings {
  // ドキュメント設定
  QString paperSizeName;  // the size popup's chosen entry
  QString pageHeightMm;   // 縦
  QString pageWidthMm;    // 横
  std::optional<Bleed> bleed = Bleed::On;
  QString bleedMm = QStringLiteral("3");

  // 貼込設定 and PDF配置オプション
  QString scaleWidthPercent = QStringLiteral("100");
  QString scaleHeightPercent = QStringLiteral("100");
  QString offsetVerticalMm = QStringLiteral("0");
  QString offsetHorizontalMm = QStringLiteral("0");
  FitButtons fit = FitButton::Centre;
  bool transparentBackground = false;
  std::optional<PdfCrop> pdfCrop = PdfCrop::Pdf;

  Mode mode = Mode::Paste;

  // 貼り込み
  std::optional<PasteKind> pasteKind = PasteKind::SinglePage;
  QString contactRows = QStringLiteral("4");
  QString contactColumns = QStringLiteral("3");
  std::optional<CaptionPosition> captionPosition = CaptionPosition::Below;
  bool cellFrame = true;  // 枠つき; no template holds it
  std::optional<BindingSide> spreadBinding = BindingSide::Left;

  // ブックレット機能
  std::optional<BookletKind> bookletKind = BookletKind::SaddleStitch;
  std::optional<BindingSide> bookletBinding = BindingSide::Left;
  QString gutterMm = QStringLiteral("0");

  // 多丁付
  QString multiUpRows = QStringLiteral("1");
  QString multiUpColumns = QStringLiteral("1");
  std::optional<Sides> multiUpSides = Sides::OneSided;
  MultiUpOrder multiUpOrder = MultiUpOrder::Vertical;
  bool cutAndStack = false;  // 串刺し

  // 2面付
  std::optional<TwoUpKind> twoUpKind = TwoUpKind::SamePage;
  Sides twoUpSides = Sides::OneSided;
  std::optional<HeadDirection> headDirection = HeadDirection::UpDown;
  QString twoUpGapMm = QStringLiteral("0");
  bool centreCut = false;  // センターを1度裁ち

  // Output
  bool exportPdf = false;
  OutputSettings outputSettings;

  // "要" is on: the bleed field applies (with "不要" the bleed is 0).
  bool bleedOn() const { return bleed == Bleed::On; }
  // The fit that places the pages: the first of センター, フィット,
  // Pフィット that is on; none when none is (the pages are only scaled).
  std::optional<FitButton> fitInEffect() const;
  // Whether the scale fields, and the offset fields, apply: the fit buttons
  // enable them (common/settingrules.h); a disabled field does not apply.
  bool scaleFieldsApply() const;
  bool offsetFieldsApply() const;

  friend bool operator==(const JobSettings&, const JobSettings&) = default;
};

// The job handed to an engine: the settings and the file list, in list order.
struct Job {
  JobSettings settings;
  QList<FileListRow> rows;
};

}  // namespace plakato
