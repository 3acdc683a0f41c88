#pragma once
// What one source may cost a run, in one place. A file past one of these
// figures is refused with its reason in Japanese: for its pages when it is
// added to the file list (and when the stand-in places it), it is not
// listed; for a page's annotations and content, found when the export
// places that page, the page is left out, its frame empty, and named with
// its reason after the run's outcome. Either way the job goes on without it
// as without any refused file. The figures bound the work a file can ask
// for, not its shape: they lie far above what a real job reaches.

#include <QtGlobal>

namespace plakato {

// The memory one page of a source costs a whole run: its page and frame in
// the stand-in's document, the scripts that place it, the reading of its
// source when the run must read it again, its form and its page in the
// export. The check before a run (run/runcontrol.h) sets the pages' cost
// against what is left of the process's limits once what it holds is taken
// off (common/memorylimits.h), so this is what a run takes beyond what the
// program holds when it is asked for: its peak address space, and its data
// segment's, which grows the same. Measured with bench/runmemory.sh, the
// program's unattended run of numbered pages placed and exported: 17.6 KB
// a page for 2 copies of a 50,000-page file and for 20 files of 5,000
// pages (+1.7 GB over 1.9 and 1.3 GB held with their 100,000 pages
// listed), 17.7 and 17.6 KB for 3 and 4 copies (+2.5 GB over 1.9 GB,
// +3.4 GB over 2.0 GB); 6.7 KB a page for one file of 10,000 or 50,000
// pages, whose reading the file list keeps and the program holds already.
// (bench/pdfcost.sh, without the program's windows, measures less: 6.8 and
// 12.9 KB a page for the first two.) Counted as 24 KB, a margin of 6.3 KB
// (36 %) over the most measured, for pages that bring more of their own
// than numbered ones (a form and a font of their own, say). The file's
// budget below is counted in the same pages.
inline constexpr qint64 kRunBytesPerPage = 24 * 1024;

// What any run takes beyond its pages: the allocator's heap grown by its
// step of 64 MB, the export's writer and output, the fonts its captions and
// drawn appearances map. bench/pdfcost.sh measures 72 MB of address space
// for a run of one page and 136 MB for one whose page has 10,000 Japanese
// free texts drawn; counted as 160 MB.
inline constexpr qint64 kRunBytesBeyondPages = qint64(160) * 1024 * 1024;

// The memory the pages of one source may make a run spend: what a machine
// with 8 GB gives one program without swapping, with room for the program
// itself and the other sources of the job.
inline constexpr qint64 kMostRunBytesPerSource = qint64(3) * 1024 * 1024 * 1024;

// The most pages one source may list, a page listed twice counting twice:
// 131,072, which a run takes 2.3 GB and some 40 s to place and export. Real
// files of 50,000 pages (bench/addfile.sh adds one) are well inside; one page
// object listed 300,000 times in a 1.8 MB file (300,000 rows, 54 s and
// 2.6 GB to place and export before this figure) is not. A page listed
// again also costs its content once more (pagetree.h): the export copies
// it for each listing.
inline constexpr int kMostPagesPerSource = int(kMostRunBytesPerSource / kRunBytesPerPage);

// The most page-tree nodes the walk of one source enters, a node listed
// twice counting twice. Real trees hold a node for every ten pages or so;
// empty nodes listed again and again (each listing a node that lists the
// next one twice, say) would keep the walk busy for ever without a page.
inline constexpr int kMostPageTreeNodes = kMostPagesPerSource;

// The annotations of one placed page. Printing them costs the export time
// and memory for each (read, drawn where it has no appearance, flattened,
// copied and written: some 0.15 ms and 11 KB each, as bench/pdfcost.sh
// measures it); a real page carries a few hundred, a dense map or a
// marked-up drawing some thousands. At this budget a page costs a run
// some 8 s and 560 MB. A page whose /Annots lists more is refused when its
// file is added, by the length of the list, before any annotation is read
// (reading a million of them took 3.7 GB), and left out when it is placed.
inline constexpr int kMostAnnotationsOnAPage = 50000;

// The points the export's own drawing of one placed page's annotations
// passes through. The annotations that print but come without an
// appearance are drawn by the export from their entries
// (appearances/annotations.h), and those entries are short for what they
// draw: one squiggly underline of 10,000 quadrilaterals (357 KB) took 5 GB
// to draw; ink of 2 million points 1.1 GB. Counted from the lengths of their
// arrays when the file is added, before anything is drawn
// (pagerefusals.h: annotationDrawingCost): a point for each pair of numbers
// of /QuadPoints, /InkList, /Vertices and /L, and for each quadrilateral the
// points its mark draws. Real marks without an appearance draw some
// thousands of points a page (a squiggle some hundreds a line of text, a
// page of handwriting some tens of thousands). At this budget a page costs
// the export well under a second and 50 MB (a squiggle) to 190 MB (ink or
// a polygon, whose arrays qpdf itself copies in 300 MB: bench/pdfcost.sh).
inline constexpr qint64 kMostDrawnPointsOnAPage = 250'000;

// The points the export's drawing of all the pages of one file passes
// through, counted as for a page: four pages at the budget of a page. The
// export draws and flattens a page at a time and moves what it drew out of
// memory before the next (standin/export/spilledstreams.h), but qpdf reads
// every object of a file once the export makes its first new one there (its
// next free number is found so), marks of pages not placed too: some 280
// bytes a number of their arrays, 138 MB for an ink path of 250,000 points.
// At this budget a file costs the export some 5 s and a peak of 590 MB (ink
// on four pages: bench/pdfcost.sh ink-pages-at-budget, where qpdf's own copy
// of the file peaks at 1.1 GB), 0.6 s and 53 MB for squiggles (as qpdf's
// copy), and ten such files no more (squiggle-files-at-budget: 53 MB). A
// page whose marks, with those of the pages before it, pass it is refused
// when the file is added (1,000 pages each with a squiggle at the budget of
// a page exported in 190 s with a peak of 4.3 GB before; 60 pages of ink of
// 249,000 points were still being added after 300 s at 5 GB), and left out
// when it is placed.
inline constexpr qint64 kMostDrawnPointsInAFile = 1'000'000;

// The strokes of one quadrilateral of a squiggly underline: a zigzag a
// sixth of the text's height apart, as the readers draw it, and farther
// apart on a quadrilateral that would take more (a line of 12-point text
// over 2,000 points long).
inline constexpr int kMostSquiggleStrokes = 1000;

// The objects one source's cross-reference data may name: what a reading of
// it could make, known before any is read. qpdf keeps an entry of its table
// for each, and reading them all would cost a kilobyte or more each; real
// files of the most pages a source may list name some hundreds of
// thousands (a numbered page two: its page and its content), a tagged one
// some more a page.
inline constexpr qint64 kMostObjectsPerSource = qint64(1) << 22;

// The decoded content of one placed page whose content streams the export
// joins (a page of one stream passes still encoded, whatever its size). The
// streams are decoded straight into the output's compressor, never held in
// memory, but a megabyte of Flate can inflate to a gigabyte, and each
// gigabyte costs some 7 s (counted against this budget when the page is
// placed, then decoded and compressed). Real pages hold some megabytes, a
// huge map some hundreds; at this budget a page costs the export some 15 s.
// Each stream is measured once an export, however many pages share it.
inline constexpr qint64 kMostDecodedContentBytes = 2LL << 30;

}  // namespace plakato
