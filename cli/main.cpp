// ardemix-bench: the bench model on the command line. Reads a script of
// control settings and prints what the bench's instruments show.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "benchcli.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return ardemix::RunBenchCli(args, std::cin, std::cout, std::cerr);
}
