/*
 * Prints the version for a lone --version; otherwise hands the arguments, without the program's
 * name, to run.
 */
#include <iostream>

#include "zf_version.h"
#include "zfproj.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "zfproj " ZF_VERSION "\n";
        return 0;
    }
    return zf::zfproj::run(args, std::cout, std::cerr);
}
