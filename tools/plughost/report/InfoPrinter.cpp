/*
 * Turns a PluginInfo into the two shapes of `plughost info` output: aligned text lines for people
 * and a JSON object for programs. Both walk much the same fields in much the same order. Both use
 * InterfaceNames to put names beside the raw numbers for the identifier, category and flags, and
 * derive the editor's width and height from its rectangle. Text shows parameter values with six
 * significant digits, while JSON uses jsonNumber so that values read back exactly.
 */
#include "InfoPrinter.h"

#include "HostInterface.h"
#include "InterfaceNames.h"
#include "JsonText.h"
#include "TextFormat.h"

#include <cstdio>
#include <string>

namespace {

// Reads the answer by its sign, so any positive value counts as yes and any negative one as no,
// not only 1 and -1.
std::string canDoWord(std::intptr_t answer) {
    if (answer > 0) return "yes";
    if (answer < 0) return "no";
    return "don't know";
}

// For example {"a", "b"} with ", " gives "a, b", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& words, const std::string& separator) {
    std::string out;
    for (const std::string& word : words) {
        if (!out.empty()) out += separator;
        out += word;
    }
    return out;
}

// Six significant digits read better than the nine that identify a float.
std::string decimal(float value) { return format("%g", static_cast<double>(value)); }

}  // namespace

std::string infoText(const PluginInfo& info) {
    std::string out;
    // Pads each key to 16 columns so the values line up: "file" is followed by twelve spaces of
    // padding and one separating space.
    auto line = [&out](const char* key, const std::string& value) { out += format("%-16s %s\n", key, value.c_str()); };
    line("file", info.file);
    line("format", info.format);
    // The class id line appears only when the caller has filled it in; the JSON form writes null
    // instead.
    if (!info.classId.empty()) line("class id", info.classId);
    line("effect name", info.effectName);
    line("product", info.productString);
    line("vendor", info.vendorString);
    line("vendor version", std::to_string(info.vendorVersion));
    line("unique ID", fourCharacterText(info.uniqueId) + " (" + std::to_string(info.uniqueId) + ")");
    line("interface", std::to_string(info.vstVersion));
    // The category is held as the dispatcher's intptr_t answer and is narrowed for the name
    // lookup.
    line("category", std::to_string(info.category) + " (" + categoryName(static_cast<std::int32_t>(info.category)) + ")");
    // The raw bits come first in hexadecimal, then the name of each set bit, so a bit with no name
    // still shows in the number.
    std::string flags = format("0x%X", static_cast<unsigned>(info.flags));
    for (const std::string& name : flagNames(info.flags)) flags.append(" ").append(name);
    line("flags", flags);
    line("inputs", std::to_string(info.inputs));
    line("outputs", std::to_string(info.outputs));
    line("initial delay", std::to_string(info.initialDelay));
    line("effect version", std::to_string(info.effectVersion));
    if (info.editor) {
        const EditorRect& r = *info.editor;
        // Width and height come from the edges: top 0, left 0, bottom 300, right 400 prints "400 x
        // 300".
        line("editor", format("%d x %d (top %d, left %d, bottom %d, right %d)", r.right - r.left, r.bottom - r.top,
                              r.top, r.left, r.bottom, r.right));
    } else {
        // Without a rectangle, the flag tells an editor that gave no size apart from no editor at
        // all.
        line("editor", (info.flags & effFlagsHasEditor) != 0 ? "announced, no size given" : "none");
    }

    out += format("programs (%zu)\n", info.programs.size());
    for (std::size_t i = 0; i < info.programs.size(); ++i) out += format("  %3zu  %s\n", i, info.programs[i].c_str());

    out += format("parameters (%zu)\n", info.parameters.size());
    // The header row is left out when there are no parameters, so only "parameters (0)" is
    // printed.
    if (!info.parameters.empty()) out += format("  %5s  %-16s %-8s %-16s %s\n", "index", "name", "label", "display", "value");
    for (const ParameterInfo& p : info.parameters)
        out += format("  %5d  %-16s %-8s %-16s %s\n", p.index, p.name.c_str(), p.label.c_str(), p.display.c_str(),
                      decimal(p.value).c_str());

    out += "can do\n";
    for (const CanDoAnswer& answer : info.canDo)
        out += format("  %-20s %s\n", answer.text.c_str(), canDoWord(answer.answer).c_str());
    return out;
}

std::string infoJson(const PluginInfo& info) {
    std::string out = "{\n";
    // Every field but the last ends with a comma, and only canDo passes last=true. A field added
    // after it means moving that flag.
    auto field = [&out](const char* key, const std::string& value, bool last = false) {
        out += format("  \"%s\": %s%s\n", key, value.c_str(), last ? "" : ",");
    };
    field("file", jsonString(info.file));
    field("format", jsonString(info.format));
    field("classId", info.classId.empty() ? "null" : jsonString(info.classId));
    field("effectName", jsonString(info.effectName));
    field("productString", jsonString(info.productString));
    field("vendorString", jsonString(info.vendorString));
    field("vendorVersion", std::to_string(info.vendorVersion));
    // The identifier is given both as characters and as a number, because the text form turns
    // unprintable bytes into '.' and cannot be read back.
    field("uniqueId", "{\"text\": " + jsonString(fourCharacterText(info.uniqueId)) +
                          ", \"number\": " + std::to_string(info.uniqueId) + "}");
    field("vstVersion", std::to_string(info.vstVersion));
    field("category", "{\"number\": " + std::to_string(info.category) + ", \"name\": " +
                          jsonString(categoryName(static_cast<std::int32_t>(info.category))) + "}");
    std::vector<std::string> quotedFlags;
    for (const std::string& name : flagNames(info.flags)) quotedFlags.push_back(jsonString(name));
    field("flags", "{\"value\": " + std::to_string(info.flags) + ", \"names\": [" + joined(quotedFlags, ", ") + "]}");
    field("inputs", std::to_string(info.inputs));
    field("outputs", std::to_string(info.outputs));
    field("initialDelay", std::to_string(info.initialDelay));
    field("effectVersion", std::to_string(info.effectVersion));

    std::vector<std::string> programs;
    for (std::size_t i = 0; i < info.programs.size(); ++i)
        programs.push_back(format("    {\"index\": %zu, \"name\": %s}", i, jsonString(info.programs[i]).c_str()));
    // An empty list is written as "[]" rather than as brackets around a blank line.
    field("programs", programs.empty() ? "[]" : "[\n" + joined(programs, ",\n") + "\n  ]");

    std::vector<std::string> parameters;
    for (const ParameterInfo& p : info.parameters)
        parameters.push_back(format("    {\"index\": %d, \"name\": %s, \"label\": %s, \"display\": %s, \"value\": %s}",
                                    p.index, jsonString(p.name).c_str(), jsonString(p.label).c_str(),
                                    jsonString(p.display).c_str(), jsonNumber(p.value).c_str()));
    field("parameters", parameters.empty() ? "[]" : "[\n" + joined(parameters, ",\n") + "\n  ]");

    if (info.editor) {
        const EditorRect& r = *info.editor;
        field("editor", format("{\"width\": %d, \"height\": %d, \"top\": %d, \"left\": %d, \"bottom\": %d, \"right\": %d}",
                               r.right - r.left, r.bottom - r.top, r.top, r.left, r.bottom, r.right));
    } else {
        field("editor", "null");
    }

    std::vector<std::string> answers;
    for (const CanDoAnswer& answer : info.canDo)
        answers.push_back("    " + jsonString(answer.text) + ": " + std::to_string(answer.answer));
    field("canDo", "{\n" + joined(answers, ",\n") + "\n  }", true);
    return out + "}\n";
}
