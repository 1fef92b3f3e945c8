// Every VST 3 record we speak, for code that needs several of them.
#pragma once

#include "Vst3Base.h"
#include "Vst3Component.h"
#include "Vst3Controller.h"
#include "Vst3Processing.h"
#include "Vst3Stream.h"
#include "Vst3View.h"
