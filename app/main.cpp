#include <cstdio>

int main() {
    std::puts("pegfall");
    return 0;
}
