// Start of the program.
#include "app/frm_main.h"

#include <csignal>

int main(int argc, char** argv)
{
    // A connection that breaks (a network scanner, a server) must be an error code, never the
    // end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    return RunMainBlock(argc, argv);
}
