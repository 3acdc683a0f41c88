#pragma once
// The choices of the job's settings (common/jobsettings.h), in plain C++ so
// that the engines' pure planners can name them. Where a choice is a popup's
// row or a tab page, the enumerator's value is that row or page.

namespace plakato {

// The mode tabs, in tab order.
enum class Mode { Paste = 0, Booklet = 1, MultiUp = 2, TwoUp = 3 };

// 塗足し: the bleed radio pair 不要 / 要.
enum class Bleed { Off, On };

// The rows of the PDF crop popup.
enum class PdfCrop { VisibleLayers = 0, AllLayers = 1, Art = 2, Pdf = 3, Trim = 4, Bleed = 5, Media = 6 };

// The paste kinds 単ページ / コンタクトシート / 見開きページ.
enum class PasteKind { SinglePage, ContactSheet, Spreads };

// The rows of the contact sheets' caption popup: 下, 上, なし.
enum class CaptionPosition { Below = 0, Above = 1, None = 2 };

// The side a facing-pages document is bound on, which sets the order in
// which its pages run; the rows of the binding popups.
enum class BindingSide {
  Left = 0,   // 左綴じ: pages run left to right
  Right = 1,  // 右綴じ: pages run right to left
};

// The rows of the booklet kind popup.
enum class BookletKind { SaddleStitch = 0, PerfectBinding = 1, FoldBinding = 2, PageOrder = 3 };

// 片面 / 両面.
enum class Sides { OneSided, TwoSided };

// The order chosen with the toggles 垂直展開, 水平展開 and リピート of the
// 多丁付 tab (串刺し adds cut-and-stack to either flow).
enum class MultiUpOrder {
  None,        // none of the three pressed (only a template leaves them so)
  Vertical,    // 垂直展開: the pages run down the columns, left column first
  Horizontal,  // 水平展開: the pages run along the rows, top row first
  Repeat,      // リピート: step and repeat, every slot of sheet k holds row k
};

// The rows of the two-up kind popup.
enum class TwoUpKind {
  SamePage = 0,        // 2丁付: one row fills both halves of its sheet
  DifferentPages = 1,  // 2面付: two rows side by side, the second run P rows on
};

// The rows of the head direction popup: where the head of the left page and
// of the right page points.
enum class HeadDirection {
  UpDown = 0,      // 左頁：上天／右頁：下天
  DownUp = 1,      // 左頁：下天／右頁：上天
  RightLeft = 2,   // 左頁：右天／右頁：左天
  LeftRight = 3,   // 左頁：左天／右頁：右天
  LeftLeft = 4,    // 左頁：左天／右頁：左天
  RightRight = 5,  // 左頁：右天／右頁：右天
};

}  // namespace plakato
