#include <iostream>

#include "zfproj.h"

int main(int argc, char** argv)
{
    return zf::zfproj::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
