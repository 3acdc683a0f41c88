#pragma once
// What one source may cost a run, in one place. A file past one of these
// figures is refused when it is added to the file list (and when the
// stand-in places it), with its reason in Japanese; the job goes on without
// it as without any refused file. The figures bound the work a file can ask
// for, not its shape: they lie far above what a real job reaches.

#include <QtGlobal>

namespace plakato {

// The memory one page of a source costs a whole run: its row in the file
// list, its page and frame in the stand-in's document, the scripts that place
// it, its form and its page in the export. Measured with bench/pdfcost.sh:
// numbered-10000 and numbered-50000 peak at 207 MB and 907 MB, some 18 KB a
// page between them; counted as 24 KB for pages that bring more of their own
// than the bench's (a form and a font of their own, say).
inline constexpr qint64 kRunBytesPerPage = 24 * 1024;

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

}  // namespace plakato
