#include "TurtleDescription.h"

#include "Lv2Ports.h"
#include "Lv2Urids.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

constexpr char prefixes[] =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// A string literal; every byte outside printable ASCII is escaped, so a
// program name of any bytes gives valid Turtle.
std::string literal(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The shortest text that reads back as the same single-precision value.
std::string number(float value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    std::string written(text, end);
    if (written.find_first_of(".e") == std::string::npos) written += ".0";
    return written;
}

std::string classesOf(EffectKind kind) {
    switch (kind) {
        case EffectKind::modulation:
            return "lv2:FlangerPlugin , lv2:PhaserPlugin";
        case EffectKind::dynamics:
            return "lv2:LimiterPlugin";
    }
    return "lv2:Plugin";
}

void writeAudioPort(std::ostringstream& out, std::uint32_t index, const char* direction, const char* symbol,
                    const char* name) {
    out << "    [\n        a lv2:AudioPort , lv2:" << direction << " ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << symbol << "\" ;\n"
        << "        lv2:name \"" << name << "\"\n    ]";
}

void writeParameterPort(std::ostringstream& out, std::size_t parameter, const ParameterDescription& described) {
    const bool isControl = described.role == ParameterRole::control;
    out << "    [\n        a lv2:ControlPort , lv2:" << (isControl ? "InputPort" : "OutputPort") << " ;\n"
        << "        lv2:index " << lv2ports::parameterPort(parameter) << " ;\n"
        << "        lv2:symbol " << literal(described.symbol) << " ;\n"
        << "        lv2:name " << literal(described.name) << " ;\n"
        << "        lv2:default " << number(described.defaultValue) << " ;\n"
        << "        lv2:minimum 0.0 ;\n"
        << "        lv2:maximum 1.0\n    ]";
}

void writeTimePort(std::ostringstream& out, const EffectDescription& description) {
    out << "    [\n        a atom:AtomPort , lv2:InputPort ;\n"
        << "        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports time:Position ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n"
        << "        lv2:index " << lv2ports::timePort(description) << " ;\n"
        << "        lv2:symbol \"time\" ;\n"
        << "        lv2:name \"Time\"\n    ]";
}

}  // namespace

std::string presetUri(const EffectDescription& description, std::size_t program) {
    return std::string(description.uri) + ":program-" + std::to_string(program + 1);
}

std::string manifestTurtle(const EffectDescription& description, const std::string& binaryFile,
                           const std::string& pluginFile, const std::string& presetsFile,
                           std::span<const ProgramPreset> presets, bool withEditor) {
    std::ostringstream out;
    out << prefixes;
    out << "<" << description.uri << ">\n    a lv2:Plugin ;\n"
        << "    lv2:binary <" << binaryFile << "> ;\n"
        << "    rdfs:seeAlso <" << pluginFile << "> .\n";
    if (withEditor) {
        // The editor changes the effect itself, so it needs the instance.
        const std::string editor = editorUri(description.uri);
        out << "\n<" << description.uri << ">\n    ui:ui <" << editor << "> .\n"
            << "\n<" << editor << ">\n    a ui:X11UI ;\n"
            << "    ui:binary <" << binaryFile << "> ;\n"
            << "    lv2:requiredFeature ui:parent , <http://lv2plug.in/ns/ext/instance-access> ;\n"
            << "    lv2:optionalFeature ui:touch , ui:resize , ui:idleInterface , ui:noUserResize ;\n"
            << "    lv2:extensionData ui:idleInterface .\n";
    }
    for (std::size_t program = 0; program < presets.size(); ++program) {
        out << "\n<" << presetUri(description, program) << ">\n    a pset:Preset ;\n"
            << "    lv2:appliesTo <" << description.uri << "> ;\n"
            << "    rdfs:seeAlso <" << presetsFile << "> .\n";
    }
    return out.str();
}

std::string pluginTurtle(const EffectDescription& description) {
    std::ostringstream out;
    out << prefixes;
    out << "<" << description.uri << ">\n"
        << "    a lv2:Plugin , doap:Project , " << classesOf(description.kind) << " ;\n"
        << "    doap:name " << literal(description.name) << " ;\n"
        << "    doap:license <" << description.licenceUri << "> ;\n"
        << "    doap:maintainer [\n        foaf:name " << literal(description.vendor) << "\n    ] ;\n"
        // A vendor version of 1000 is 1.0.0; the major version is in the URI.
        << "    lv2:minorVersion " << description.version / 100 % 10 << " ;\n"
        << "    lv2:microVersion " << description.version / 10 % 10 << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n"
        << "    lv2:extensionData state:interface ;\n"
        << "    lv2:port\n";
    writeAudioPort(out, lv2ports::inputLeft, "InputPort", "in_left", "Left in");
    out << " ,\n";
    writeAudioPort(out, lv2ports::inputRight, "InputPort", "in_right", "Right in");
    out << " ,\n";
    writeAudioPort(out, lv2ports::outputLeft, "OutputPort", "out_left", "Left out");
    out << " ,\n";
    writeAudioPort(out, lv2ports::outputRight, "OutputPort", "out_right", "Right out");
    for (std::size_t i = 0; i < description.parameters.size(); ++i) {
        out << " ,\n";
        writeParameterPort(out, i, description.parameters[i]);
    }
    if (description.followsTime) {
        out << " ,\n";
        writeTimePort(out, description);
    }
    out << " .\n";
    return out.str();
}

std::string presetsTurtle(const EffectDescription& description, std::span<const ProgramPreset> presets) {
    std::ostringstream out;
    out << prefixes;
    for (std::size_t program = 0; program < presets.size(); ++program) {
        const ProgramPreset& preset = presets[program];
        out << "<" << presetUri(description, program) << ">\n    a pset:Preset ;\n"
            << "    lv2:appliesTo <" << description.uri << "> ;\n"
            << "    rdfs:label " << literal(preset.name);
        for (std::size_t i = 0; i < description.parameters.size() && i < preset.values.size(); ++i) {
            const ParameterDescription& described = description.parameters[i];
            // Hosts give presets' values to input ports only; a value that is
            // no number cannot be written as one.
            if (described.role != ParameterRole::control || !std::isfinite(preset.values[i])) continue;
            out << " ;\n    lv2:port [\n        lv2:symbol " << literal(described.symbol) << " ;\n"
                << "        pset:value " << number(preset.values[i]) << "\n    ]";
        }
        out << " .\n\n";
    }
    return out.str();
}
