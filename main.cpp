#include <cstdio>

int main(int argc, char** argv) {
  printf("Stonewake runner\n");
  return 0;
}
