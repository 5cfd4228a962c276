#include <cstdio>
int main() {
    std::fprintf(stderr, "virel\n");
    return 0;
}
