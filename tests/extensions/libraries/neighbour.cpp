// A library another test library needs, shipped beside it in the game's folder.
#define SW_EXPORT extern "C" __attribute__((visibility("default")))

SW_EXPORT double neighbour_answer() { return 41; }
