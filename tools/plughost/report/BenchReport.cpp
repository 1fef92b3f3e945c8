#include "BenchReport.h"

#include "JsonText.h"
#include "TextFormat.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string floorLabel(const BenchFloor& floor) { return "floor " + floor.name; }

std::string numberList(const std::vector<double>& values) {
    std::string out;
    for (double value : values) out += (out.empty() ? "" : ", ") + jsonNumber(value);
    return "[" + out + "]";
}

std::string figuresJson(const BenchFigures& f) {
    return "\"nsPerFrame\": {\"median\": " + jsonNumber(f.median) + ", \"min\": " + jsonNumber(f.min) +
           ", \"max\": " + jsonNumber(f.max) + ", \"runs\": " + numberList(f.nsPerFrame) +
           "}, \"realtime\": " + jsonNumber(f.realtime);
}

}  // namespace

BenchFloor summarizeFloor(const std::string& name, const std::vector<double>& floorNsPerFrame,
                          const std::vector<double>& pluginNsPerFrame, double sampleRate) {
    BenchFloor floor;
    floor.name = name;
    floor.figures = summarizeRuns(floorNsPerFrame, sampleRate);
    for (std::size_t run = 0; run < floorNsPerFrame.size(); ++run)
        floor.ratios.push_back(pluginNsPerFrame.at(run) / floorNsPerFrame[run]);
    const BenchFigures ratios = summarizeRuns(floor.ratios, sampleRate);
    floor.ratioMedian = ratios.median;
    floor.ratioMin = ratios.min;
    floor.ratioMax = ratios.max;
    return floor;
}

std::string benchText(const BenchReport& report) {
    std::string out = format("signal %s, %d runs of %g s at %d Hz in blocks of %d, after a warm-up run\n",
                             report.signal.c_str(), report.runs, report.seconds, report.sampleRate,
                             static_cast<int>(report.blockSize));
    std::vector<std::pair<std::string, const BenchFigures*>> lines;
    for (const BenchEntry& entry : report.entries) lines.emplace_back(fileName(entry.plugin), &entry.figures);
    if (report.floor) lines.emplace_back(floorLabel(*report.floor), &report.floor->figures);
    std::size_t width = 0;
    for (const auto& [label, figures] : lines) width = std::max(width, label.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const BenchFigures& f = *lines[k].second;
        out += format("%-*s  ns/frame median %.1f  min %.1f  max %.1f  realtime x%.0f", static_cast<int>(width),
                      lines[k].first.c_str(), f.median, f.min, f.max, f.realtime);
        if (k == 0 && report.floor) out += format("  floor x%.2f", report.floor->ratioMedian);
        out += "\n";
    }
    if (report.entries.size() == 2)
        out += format("ratio %s / %s: %.2f\n", fileName(report.entries[0].plugin).c_str(),
                      fileName(report.entries[1].plugin).c_str(), report.ratio());
    if (report.floor)
        out += format("ratio %s / %s: median %.2f  min %.2f  max %.2f of the rounds\n",
                      fileName(report.entries[0].plugin).c_str(), floorLabel(*report.floor).c_str(),
                      report.floor->ratioMedian, report.floor->ratioMin, report.floor->ratioMax);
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
        out += "    {\"file\": " + jsonString(report.entries[k].plugin) + ", " + figuresJson(f) + "}";
    }
    out += "\n  ]";
    if (report.entries.size() == 2) out += ",\n  \"ratio\": " + jsonNumber(report.ratio());
    if (report.floor) {
        const BenchFloor& floor = *report.floor;
        out += ",\n  \"floor\": {\"name\": " + jsonString(floor.name) + ", " + figuresJson(floor.figures) +
               ", \"ratio\": {\"median\": " + jsonNumber(floor.ratioMedian) + ", \"min\": " +
               jsonNumber(floor.ratioMin) + ", \"max\": " + jsonNumber(floor.ratioMax) +
               ", \"runs\": " + numberList(floor.ratios) + "}}";
    }
    return out + "\n}\n";
}
