/*
 * Passes the command line to kv::_Main and exits with its result.
 */
#include "app/ui/Startup.h"

int main(int argc, char** argv) {
    return kv::_Main(argc, argv);
}
