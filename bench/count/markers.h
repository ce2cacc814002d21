#pragma once
// The two calls the instruction-count plugin watches for: it counts the guest
// instructions executed from the entry of kelbar_count_begin() to the entry of
// the next kelbar_count_end(). Both are bare returns in a file of their own,
// kept out of line and out of interprocedural optimisation, so the calls stay
// where the source puts them.
extern "C" {
void kelbar_count_begin();
void kelbar_count_end();
}

namespace kelbar {
namespace bench {

// A call that does nothing, counted to learn what the markers themselves add.
void emptyCall();

}  // namespace bench
}  // namespace kelbar
