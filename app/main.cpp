// Start of the program.
#include "app/frm_main.h"

int main(int argc, char** argv)
{
    return RunMainBlock(argc, argv);
}
