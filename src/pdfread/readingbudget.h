#pragma once
// What one source may make a run spend: budgets set far beyond anything a
// real job reaches, so that only a file made to cost is refused, with a
// reason, and the memory and time of a run stay bounded by its work.

namespace plakato {

// The annotations of one placed page. Printing them costs the export time
// and memory for each (read, drawn where it has no appearance, flattened,
// copied and written: some 0.15 ms and 11 KB each, as bench/pdfcost.sh
// measures it); a real page carries a few hundred, a dense map or a
// marked-up drawing some thousands. At this budget a page costs a run
// some 8 s and 560 MB; a page that holds more is refused when it is placed.
inline constexpr int kMostAnnotationsOnAPage = 50000;

// The decoded content of one placed page whose content streams the export
// joins (a page of one stream passes still encoded, whatever its size). The
// streams are decoded straight into the output's compressor, never held in
// memory, but a megabyte of Flate can inflate to a gigabyte, and each
// gigabyte costs some 7 s (counted against this budget when the page is
// placed, then decoded and compressed). Real pages hold some megabytes, a
// huge map some hundreds; at this budget a page costs the export some 15 s.
inline constexpr long long kMostDecodedContentBytes = 2LL << 30;

}  // namespace plakato
