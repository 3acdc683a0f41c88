#pragma once
// The characters Japanese line breaking keeps from a line's start and from
// its end, one list for every text the program breaks into lines (a message
// box's text, the text the export draws in appearances).

namespace plakato {

// Never begins a line: closing brackets and quotes, commas and full stops,
// the middle dot, colons, the iteration and prolonged-sound marks, the wave
// dash and ellipses, small kana (full and half width).
bool neverStartsLine(char32_t c);

// Never ends a line: opening brackets and quotes.
bool neverEndsLine(char32_t c);

}  // namespace plakato
