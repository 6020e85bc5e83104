// devcon: switches a network adapter off (`disable @"<id>"`) or on
// (`enable @"<id>"`) by setting its link down or up.
#include <string>
#include <vector>

#include "devcon.h"

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return devcon::run(args);
}
