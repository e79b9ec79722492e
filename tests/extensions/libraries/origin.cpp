// A library that finds the library it needs beside itself: its run path is its own folder
// ($ORIGIN), as an extension that ships its own libraries is built.
#define SW_EXPORT extern "C" __attribute__((visibility("default")))

SW_EXPORT double neighbour_answer();

SW_EXPORT double origin_answer() { return neighbour_answer() + 1; }
