// ardemix-bench: the bench model on the command line. Reads a script of
// control settings and prints what the bench's instruments show.
#include <string>
#include <vector>

#include "benchcli.h"

int main(int argc, char** argv)
{
    return ardemix::RunBenchProgram(std::vector<std::string>(argv + 1, argv + argc));
}
