/*
 * Passes the arguments on and exits with runHostShell()'s status.
 */
#include "host/host_shell.h"

int main(int argc, char **argv)
{
    return runHostShell(argc, argv);
}
