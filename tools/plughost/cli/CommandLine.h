// The command line: plughost info | render | demo | snapshot | editor | bench,
// each with its options (the commands are in ../commands, one file each).
#pragma once

/// Parses the arguments, runs the command and answers the exit status. Errors
/// are reported on standard error as one line each.
int runCommandLine(int argc, char** argv);
