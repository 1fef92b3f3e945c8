// plughost: a command-line host for effect plug-ins.
#include "CommandLine.h"

int main(int argc, char** argv) { return runCommandLine(argc, argv); }
