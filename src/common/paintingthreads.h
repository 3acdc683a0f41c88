#pragma once
// Qt draws on threads of its own: its raster engine hands the rows of any
// fill or picture taller than some hundred rows to a pool of painting
// threads, and it scales and converts large pictures on its global pool,
// waiting on a semaphore for the pieces. A pool thread that has gone idle
// ends after 30 s and is made again at the next drawing; when it cannot be
// made (the process's memory or thread limit reached), its piece never runs
// and the drawing waits for ever: the window never paints again and the
// request to end the program is never looked at.
//
// keepPaintingThreads() makes both pools' threads once, at start-up, and
// keeps them for the life of the program (never ending when idle), so that
// no drawing ever has to start a thread: with the memory used up later, the
// preview and the windows still draw.

namespace plakato {

// The threads of Qt's global pool and of its painting pool (a child of the
// application object, made here by a first drawing, where the version of Qt
// has one), at most 8 each with a stack of 1 MB, started now and kept. Call
// it once, right after the application object is made. False, at once,
// when the system refused a thread (no memory for its stack, the limit on
// the user's processes and threads reached), or when they did not all start
// within 10 s: the pool then counts a thread that never runs, and waits for
// it at every drawing that needs all its threads and at the exit, for ever.
// The program cannot go on (runApplication() ends it at once).
bool keepPaintingThreads();

}  // namespace plakato
