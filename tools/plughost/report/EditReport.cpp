#include "EditReport.h"

#include <cstdio>

// snapshot drives one instance, so the instance is not printed.

void printAutomation(int /*instance*/, std::int32_t index, float value) {
    std::printf("automate %d %.9g\n", static_cast<int>(index), static_cast<double>(value));
    std::fflush(stdout);
}

void printEdit(int /*instance*/, bool begin, std::int32_t index) {
    std::printf("%s %d\n", begin ? "begin" : "end", static_cast<int>(index));
    std::fflush(stdout);
}
