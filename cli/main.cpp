// ardemix-bench: the bench model on the command line. Reads a script of
// control settings and prints what the bench's instruments show.
#include <string>
#include <vector>

#include "benchcli.h"
#include "portableio.h"

int main(int argc, char** argv)
{
    return ardemix::RunBenchProgram(ardemix::ProgramArguments(argc, argv));
}
