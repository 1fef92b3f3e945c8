/*
 * Gathers a PluginInfo by asking an opened effect through its record and its dispatcher. It
 * collects fixed record fields, dispatcher answers, names from text queries, program names, each
 * parameter's texts and value, the editor rectangle and the answers to a fixed list of canDo
 * texts. format and classId are left empty here.
 */
#include "PluginInfo.h"

const std::vector<std::string>& canDoQuestions() {
    // Built once, on the first call, and shared by every later call.
    static const std::vector<std::string> questions = {
        "sendVstEvents",   "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo",
        "offline",         "bypass",           "midiProgramNames",
    };
    return questions;
}

namespace {

std::vector<std::string> programNames(Effect& effect) {
    std::vector<std::string> names;
    const std::int32_t count = effect.record().numPrograms;
    for (std::int32_t program = 0; program < count; ++program) {
        std::string name = effect.text(effGetProgramNameIndexed, program);
        names.push_back(name);
    }
    // A plug-in that does not name programs by index is asked program by program,
    // and left on the program it was on.
    bool indexed = false;
    for (const std::string& name : names) indexed = indexed || !name.empty();
    // A plug-in with 4 programs that answers every indexed query with an empty text is switched to
    // programs 0 through 3 in turn and named with effGetProgramName. It is then set back to the
    // program that effGetProgram reported.
    if (!indexed && count > 0) {
        const auto current = static_cast<std::int32_t>(effect.dispatch(effGetProgram));
        for (std::int32_t program = 0; program < count; ++program) {
            effect.dispatch(effSetProgram, 0, program);
            names[static_cast<std::size_t>(program)] = effect.text(effGetProgramName);
        }
        effect.dispatch(effSetProgram, 0, current);
    }
    return names;
}

std::optional<EditorRect> editorRect(Effect& effect) {
    if ((effect.record().flags & effFlagsHasEditor) == 0) return std::nullopt;
    ERect* rect = nullptr;
    // The plug-in answers by pointing rect at its own rectangle; the four edges are copied out so
    // that the info keeps no pointer into the plug-in.
    effect.dispatch(effEditGetRect, 0, 0, &rect);
    if (rect == nullptr) return std::nullopt;
    return EditorRect{rect->top, rect->left, rect->bottom, rect->right};
}

}  // namespace

PluginInfo collectInfo(Effect& effect, const std::string& file) {
    const AEffect& record = effect.record();
    PluginInfo info;
    info.file = file;
    info.effectName = effect.text(effGetEffectName);
    info.productString = effect.text(effGetProductString);
    info.vendorString = effect.text(effGetVendorString);
    info.vendorVersion = effect.dispatch(effGetVendorVersion);
    info.uniqueId = record.uniqueID;
    info.vstVersion = effect.dispatch(effGetVstVersion);
    info.category = effect.dispatch(effGetPlugCategory);
    info.flags = record.flags;
    info.inputs = record.numInputs;
    info.outputs = record.numOutputs;
    info.initialDelay = record.initialDelay;
    info.effectVersion = record.version;
    info.programs = programNames(effect);
    // Parameters are read after programNames, so any program switching done there has been undone
    // before values and displays are taken.
    for (std::int32_t index = 0; index < record.numParams; ++index)
        info.parameters.push_back({index, effect.text(effGetParamName, index), effect.text(effGetParamLabel, index),
                                   effect.text(effGetParamDisplay, index), effect.getParameter(index)});
    info.editor = editorRect(effect);
    for (const std::string& question : canDoQuestions()) {
        // effCanDo takes a writable pointer, so a copy is passed and the shared question list is
        // never handed to the plug-in.
        std::string text = question;
        info.canDo.push_back({question, effect.dispatch(effCanDo, 0, 0, text.data())});
    }
    return info;
}
