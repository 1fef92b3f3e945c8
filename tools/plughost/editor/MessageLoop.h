// Running the calling thread's window messages with bounded waits only, so a
// host can keep its own clock while its windows work.
#pragma once

#include <chrono>

/// Runs the messages waiting for the calling thread's windows; when none
/// waits, waits at most `longest` for one first. Answers how many ran.
int runWindowMessages(std::chrono::milliseconds longest);

/// Runs messages until none is left (or a bound of rounds is reached), so
/// that what an editor posted to itself and its paints are done.
void settleWindowMessages();
