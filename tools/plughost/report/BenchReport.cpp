#include "BenchReport.h"

#include "JsonText.h"
#include "TextFormat.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string numberList(const std::vector<double>& values) {
    std::string out;
    for (double value : values) out += (out.empty() ? "" : ", ") + jsonNumber(value);
    return "[" + out + "]";
}

}  // namespace

std::string benchText(const BenchReport& report) {
    std::string out = format("signal %s, %d runs of %g s at %d Hz in blocks of %d, after a warm-up run\n",
                             report.signal.c_str(), report.runs, report.seconds, report.sampleRate,
                             static_cast<int>(report.blockSize));
    std::size_t width = 0;
    for (const BenchEntry& entry : report.entries) width = std::max(width, fileName(entry.plugin).size());
    for (const BenchEntry& entry : report.entries) {
        const BenchFigures& f = entry.figures;
        out += format("%-*s  ns/frame median %.1f  min %.1f  max %.1f  realtime x%.0f\n", static_cast<int>(width),
                      fileName(entry.plugin).c_str(), f.median, f.min, f.max, f.realtime);
    }
    if (report.entries.size() == 2)
        out += format("ratio %s / %s: %.2f\n", fileName(report.entries[0].plugin).c_str(),
                      fileName(report.entries[1].plugin).c_str(), report.ratio());
    return out;
}

std::string benchJson(const BenchReport& report) {
    std::string out = "{\n";
    out += "  \"signal\": " + jsonString(report.signal) + ",\n";
    out += format("  \"sampleRate\": %d,\n  \"blockSize\": %d,\n  \"runs\": %d,\n", report.sampleRate,
                  static_cast<int>(report.blockSize), report.runs);
    out += "  \"seconds\": " + jsonNumber(report.seconds) + ",\n";
    out += "  \"plugins\": [";
    for (std::size_t k = 0; k < report.entries.size(); ++k) {
        const BenchFigures& f = report.entries[k].figures;
        out += k == 0 ? "\n" : ",\n";
        out += "    {\"file\": " + jsonString(report.entries[k].plugin) + ", \"nsPerFrame\": {\"median\": " +
               jsonNumber(f.median) + ", \"min\": " + jsonNumber(f.min) + ", \"max\": " + jsonNumber(f.max) +
               ", \"runs\": " + numberList(f.nsPerFrame) + "}, \"realtime\": " + jsonNumber(f.realtime) + "}";
    }
    out += "\n  ]";
    if (report.entries.size() == 2) out += ",\n  \"ratio\": " + jsonNumber(report.ratio());
    return out + "\n}\n";
}
