// The URID map a host hands its plug-ins: one number per URI, from 1 up.
#pragma once

#include <lv2/urid/urid.h>

#include <string>
#include <vector>

class UridMap {
public:
    LV2_URID map(const std::string& uri) {
        for (std::size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
        uris.push_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }

    /// The URI of a number this map gave out; empty for any other.
    std::string unmap(LV2_URID urid) const { return urid >= 1 && urid <= uris.size() ? uris[urid - 1] : ""; }

    LV2_URID_Map* feature() { return &mapFeature; }

private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridMap*>(handle)->map(uri);
    }

    std::vector<std::string> uris;
    LV2_URID_Map mapFeature{this, mapUri};
};
