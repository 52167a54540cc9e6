// The start-up benchmark's floor: a process that marks its "first frame" at once and exits, so what is left is
// the cost of spawning a program at all.
#include <unistd.h>

int main() {
    const char mark[] = "{\"event\":\"first_frame\"}\n";
    return write(3, mark, sizeof mark - 1) < 0;
}
