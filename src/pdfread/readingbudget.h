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

// What a page listed costs against its source's budget of memory
// (kMostRunBytesPerSource below): the most one page of numbered pages was
// measured to take a run (17.6 KB, bench/runmemory.sh: the run's readings
// of copies of a file let go of each other and are read again) with a
// margin, for pages that bring more of their own (a form and a font of
// their own, say). What a whole run is reckoned to need is counted by the
// figures that follow.
inline constexpr qint64 kRunBytesPerPage = 24 * 1024;

// What a run takes beyond what the program holds as it begins, for the
// check before a run (run/runcontrol.h: runMemoryNeed()), which sets it
// against what is left of the process's limits once what it holds is taken
// off (common/memorylimits.h): its peak address space, and its data
// segment's, which grows the same. Measured with `bench/runmemory.sh build
// kinds`, the program's unattended run placing and exporting four kinds of
// page at 5,000 and 50,000 pages and pages of an uncompressed image of
// 8192 x 8192 pixels of noise (192 MB each), a figure for each thing the
// adding measures of a source (common/sourcecost.h); the reckoning comes within
// 0.85 to 1.21 times of each run's growth (tests/run/runmemory_test.cpp):
//
//   kind of page              grew      reckoned
//   plain, 1 x 5,000            0 MB        0 MB
//   plain, 1 x 50,000         329 MB      326 MB
//   forms, 1 x 5,000          130 MB      112 MB
//   forms, 1 x 50,000       2,506 MB    2,452 MB
//   marks, 1 x 5,000          263 MB      320 MB
//   marks, 10 x 5,000       1,715 MB    1,887 MB
//   photos, 5,000              66 MB       64 MB
//   photos, 50,000          1,056 MB    1,004 MB
//   raw images, 1             448 MB      536 MB
//   raw images, 5             448 MB      536 MB
//
// What a run takes first of what the program holds free already: the
// adding frees what it read and drew, the allocator's heap grows 64 MB at a
// time. A run of 5,000 numbered pages (37 MB by the figure below) took no
// more address space than the program held.
inline constexpr qint64 kRunBytesHeldFreeForARun = qint64(40) * 1024 * 1024;

// A row of the job: its page and frame in the stand-in's document, the
// scripts that place it, its form and its page in the export. 6.8 KB a page
// for one file of 50,000 numbered pages, whose reading the file list keeps
// and the program holds already (+329 MB over 1.4 GB held); 20.6 KB a
// picture, 14.2 KB of them its bytes (below): 7.5 KB.
inline constexpr qint64 kRunBytesPerPlacedPage = 7680;

// The reading of a PDF the program no longer holds when the run begins: a
// file whose reading the file list could not keep (its objects pass what
// the store keeps, openedsources.h) or let go for another. Reading one
// lets another kept reading go, read again in its turn (copies of a file
// of 50,000 pages let go of each other and are read again), so once one
// is, every PDF of the run is counted, by the objects its cross-reference
// data names: some 1,040 MB for 2 copies of 50,000 numbered pages (200,000
// objects: +1.7 GB over 2.0 GB held), 1,200 MB for one file of 50,000 pages
// with 2 fields each, which the store cannot keep (200,000 objects). 5 KB.
inline constexpr double kRunBytesPerObjectReadAgain = 5 * 1024;

// An object of such a reading that the reading does not reach from the
// pages (a tagged file's structure, objects nothing refers to): qpdf keeps
// an entry of its table for it, and the reading a copy of the table while it
// reads. A file of 3 pages and 400,000 small objects no page uses grew
// 65 MB, one of 4,000,000 594 MB (bench/runmemory.sh unused): 230 bytes
// an object, within 0.74 to 1.41 of both.
inline constexpr double kRunBytesPerObjectListed = 230;

// What qpdf makes of an object no page reaches, which it reads once the
// export makes an object of its own in its file (it flattens a placed page's
// annotations there: its next free number is found so): 1.4 KB for a small
// dictionary.
inline constexpr double kRunBytesPerObjectParsed = 1424;

// An annotation the export draws (a form field with its value, a mark, a
// note without an appearance), once per page placed however often: its
// appearance's stream, its dictionary and resources, its place in the
// page's flattened form; 10,000 text fields 12.7 KB each, 100,000 of them
// 11.8 KB; 11.5 KB. And the bytes of the text they set (fields' values and
// options as far as their boxes show them in narrow letters,
// fieldreach.h: kNarrowLetter; free texts' contents): 4 each (the text laid
// out and the glyphs it takes).
inline constexpr qint64 kRunBytesPerDrawnAnnotation = 11776;
inline constexpr double kRunBytesPerDrawnTextByte = 4;

// What a run that sets text in fonts of the system holds once, whatever it
// sets: the fonts, read into memory when first chosen, and their shaping.
// Text the standard fonts' encoding has (WinAnsiEncoding) is set in the
// standard fonts, which take none.
inline constexpr qint64 kRunBytesForSystemFonts = qint64(64) * 1024 * 1024;

// What a page's drawing holds while it is drawn, a page at a time, by the
// points its marks draw: 50 MB for a squiggle at the budget of a page
// (bench/pdfcost.sh squiggle-at-budget), 200 bytes a point.
inline constexpr double kRunBytesPerDrawnPoint = 200;

// What qpdf makes of the numbers of a file's marks, read whole when the
// export makes its first object in it (kMostDrawnPointsInAFile), one file
// at a time, of every mark that prints, drawn or with an appearance of its
// own, placed or not: 138 MB for the 500,000 numbers of an ink path of
// 250,000 points, 280 bytes a number. Marks in object streams qpdf parses
// with every reading of their file instead, which holds them: counted with
// the readings read again (ten files of 5,000 pages of ink in object
// streams grew 2,968 MB once read again, 1.44 of it reckoned so).
inline constexpr double kRunBytesPerMarkNumber = 280;

// A picture's bytes, which the export holds whole until the PDF is written
// (a JPEG's as they are; any other's deflated, about as many): one for
// one. Its decode is held while it is decoded, one at a time: the largest
// (imageread/picturecost.h) counts once.
inline constexpr double kRunBytesPerPictureByte = 1;

// What qpdf's writer holds of the largest stream it writes, one at a time
// (writtenstreams.h), a byte of the stream: the buffer it gathers the stream
// in, grown by doubling as the stream comes, and the copy of it it writes
// out. 2.0 to 3.0 times the stream, by how far the stream passes a power of
// two: an uncompressed image of noise that the writer compresses, 124 MB
// held 253 MB, 201 MB 449 MB, 247 MB 504 MB, 258 MB 771 MB; one copied as it
// is, 72 MB 152 MB, 183 MB 503 MB, 232 MB 552 MB. 3.
inline constexpr double kRunBytesPerWrittenStreamByte = 3;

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
// when it is placed. Marks with an appearance of their own count nothing
// here: the export draws nothing for them, though it reads their arrays
// whole as it flattens them, which the check before a run reckons
// (kRunBytesPerMarkNumber): such a file is exported when the memory allows
// and refused for memory when it does not (8 pages of 249,000-point ink
// with appearances, 221 KB, export whole under 4 GB). Marks in object
// streams are counted before qpdf parses them (objectstreams.h), against
// this budget and kMostObjectStreamMarkBytes.
inline constexpr qint64 kMostDrawnPointsInAFile = 1'000'000;

// What qpdf may make of the marks a file's object streams hold, which it
// parses whole with the stream as it reads any object of it, marks with an
// appearance of their own, marks of pages not placed and arrays that stand
// alone as objects too (objectstreams.h): at kRunBytesPerMarkNumber an
// item of their arrays, with the largest stream, which it holds decoded
// while it parses it. Counted before qpdf reads anything of the file: past
// it the file is refused when it is added. The reading of a file parses
// them twice (the reading kept for the run, and the count of its
// annotations, which it drops): half of what a source may cost a run. Eight
// pages of ink of 249,000 points each with appearances, in object streams
// (221 KB), take 1.0 GB; sixty took 4.9 GB at the add before.
inline constexpr qint64 kMostObjectStreamMarkBytes = kMostRunBytesPerSource / 2;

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
