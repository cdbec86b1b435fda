// Stands in for hull_input while the framework's input validator is not in
// the tree: it validates nothing and says so.
#include <stdio.h>

int main() {
  fputs("hull_input: the input validator is not built into this tree yet\n", stderr);
  return 2;
}
