// The memory allocator of the program and of the benchmarks that measure it:
// jemalloc, where the build links it (PLAKATO_JEMALLOC, CMakeLists.txt), with
// its options compiled in here. Nothing else in the program knows of it.
//
// A run holds hundreds of thousands of small objects (the PDF objects qpdf
// parses of its sources and makes for the output), most of them made once
// and touched once: the system's cost of handing out fresh memory page by
// page weighs more than any work done on it (with the C library's allocator
// about half of the processor time of a 5,000-page imposition went to first
// touches of 4 KB pages). jemalloc asks for its memory in transparent huge
// pages where the system gives them on request, 2 MB at a time: the same
// run takes some 40 % less processor time, its peak memory about the same
// (bench/impose.sh, bench/addfile.sh). Its own bookkeeping goes into huge
// pages only once it has grown (metadata_thp:auto): from the start it cost
// the program's start-up some 20 ms (bench/startup.sh).
//
// The options are read from this symbol when jemalloc starts, before main;
// the environment's MALLOC_CONF still goes over them. Without jemalloc the
// symbol is read by nobody.

extern "C" {
// NOLINTNEXTLINE: the name and type are jemalloc's.
__attribute__((used, visibility("default"))) const char* malloc_conf = "thp:always,metadata_thp:auto";
}
