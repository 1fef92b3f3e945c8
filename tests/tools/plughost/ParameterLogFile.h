// Reading back a CSV file written by render --param-log.
#pragma once

#include <sstream>
#include <string>
#include <vector>

struct LogLine {
    double seconds;
    std::vector<double> values;
};

struct ParameterLogFile {
    std::string header;
    std::vector<LogLine> lines;
};

inline ParameterLogFile parseParameterLog(const std::string& content) {
    std::istringstream text(content);
    ParameterLogFile log;
    std::getline(text, log.header);
    for (std::string line; std::getline(text, line);) {
        std::istringstream fields(line);
        std::string field;
        LogLine parsed{};
        std::getline(fields, field, ',');
        parsed.seconds = std::stod(field);
        while (std::getline(fields, field, ',')) parsed.values.push_back(std::stod(field));
        log.lines.push_back(parsed);
    }
    return log;
}
