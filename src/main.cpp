#include <cstdio>

int main(int argc, char** argv) {
  std::puts("skyherd");
  return 0;
}
