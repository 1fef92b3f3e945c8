// The probe's editor: on Linux a minimal X11 editor that draws a known
// pattern into a child of the host's window and writes down, as lines
// "editor EVENT ...", what the host does to it and what the pointer does in
// it; elsewhere only a size.
#pragma once

#include "EditorBase.h"

#include <functional>
#include <string>

/// `note` gets each line without its ending. With `grows` the editor reports
/// a larger size once it is open, as editors that build their window first do.
EditorBase* createProbeEditor(EffectBase* effect, bool grows, std::function<void(const std::string&)> note);
