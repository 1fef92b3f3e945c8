// Finding what a host offers among the features it passes.
#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

/// The feature of `uri`, or null when the host offers none.
inline const LV2_Feature* findFeature(const LV2_Feature* const* features, const char* uri) {
    if (features == nullptr) return nullptr;
    for (; *features != nullptr; ++features)
        if (std::strcmp((*features)->URI, uri) == 0) return *features;
    return nullptr;
}

/// The data of the feature of `uri`, or null.
template <typename Data>
const Data* featureData(const LV2_Feature* const* features, const char* uri) {
    const LV2_Feature* feature = findFeature(features, uri);
    return feature != nullptr ? static_cast<const Data*>(feature->data) : nullptr;
}
