// The runner: everything happens in the shell's composition root.
#include <cstdio>

#include "runtime/shell/startup.h"

int main(int argc, char** argv) {
  printf("Stonewake runner\n");
  return Startup_Main(argc, argv);
}
