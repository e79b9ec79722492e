// One library built twice, as two builds of a game's extension: SW_BUILD_NUMBER says which build
// this is, and build_answer gives it. Plain C exports and no state of its own, so unloading it
// lets it go whole and the next load reads the file anew.
#define SW_EXPORT extern "C" __attribute__((visibility("default")))

SW_EXPORT double build_answer() { return SW_BUILD_NUMBER; }
SW_EXPORT double build_twice(double x) { return x * 2 + SW_BUILD_NUMBER; }
#if SW_BUILD_NUMBER == 1
// Only the first build has it.
SW_EXPORT double build_first_only() { return 1; }
#endif
