#include "Lv2State.h"

#include <cstring>
#include <optional>
#include <span>

namespace {

constexpr std::uint32_t portable = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;

std::int32_t programCount(const HostedEffect& effect) { return effect.record()->numPrograms; }

// An integer property: absent, or present and well-formed, or malformed.
struct IntegerProperty {
    bool present = false;
    std::optional<std::int32_t> value;
};

IntegerProperty retrieveInteger(const Lv2Urids& urids, LV2_URID key, LV2_State_Retrieve_Function retrieve,
                                LV2_State_Handle handle) {
    std::size_t size = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    const void* data = retrieve(handle, key, &size, &type, &flags);
    if (data == nullptr) return {};
    if (type != urids.atomInt || size != sizeof(std::int32_t)) return {true, std::nullopt};
    std::int32_t value;
    std::memcpy(&value, data, sizeof value);
    return {true, value};
}

}  // namespace

LV2_State_Status saveState(const HostedEffect& effect, const Lv2Urids& urids, LV2_State_Store_Function store,
                           LV2_State_Handle handle) {
    const std::vector<unsigned char> chunk = effect.chunk();
    if (chunk.empty()) return LV2_STATE_ERR_UNKNOWN;
    const std::int32_t version = lv2StateVersion;
    LV2_State_Status status =
        store(handle, urids.stateVersion, &version, sizeof version, urids.atomInt, portable);
    if (status != LV2_STATE_SUCCESS) return status;
    status = store(handle, urids.stateChunk, chunk.data(), chunk.size(), urids.atomChunk, portable);
    if (status != LV2_STATE_SUCCESS || programCount(effect) <= 1) return status;
    const auto program = static_cast<std::int32_t>(effect.dispatch(effGetProgram));
    return store(handle, urids.stateProgram, &program, sizeof program, urids.atomInt, portable);
}

LV2_State_Status restoreState(const HostedEffect& effect, const Lv2Urids& urids,
                              LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
    const IntegerProperty version = retrieveInteger(urids, urids.stateVersion, retrieve, handle);
    if (!version.present) return LV2_STATE_ERR_NO_PROPERTY;
    if (!version.value || *version.value < 1 || *version.value > lv2StateVersion) return LV2_STATE_ERR_BAD_TYPE;

    std::size_t size = 0;
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    const void* chunk = retrieve(handle, urids.stateChunk, &size, &type, &flags);
    if (chunk == nullptr) return LV2_STATE_ERR_NO_PROPERTY;
    // The effect takes a chunk of its own size only; anything else would be
    // read partly, so it is refused whole.
    if (type != urids.atomChunk || size != effect.chunk().size()) return LV2_STATE_ERR_BAD_TYPE;

    std::optional<std::int32_t> program;
    if (programCount(effect) > 1) {
        const IntegerProperty stored = retrieveInteger(urids, urids.stateProgram, retrieve, handle);
        if (stored.present && (!stored.value || *stored.value < 0 || *stored.value >= programCount(effect)))
            return LV2_STATE_ERR_BAD_TYPE;
        program = stored.value;
    }

    const auto* bytes = static_cast<const unsigned char*>(chunk);
    if (!effect.loadChunk(std::span(bytes, size))) return LV2_STATE_ERR_UNKNOWN;
    if (program) effect.dispatch(effSetProgram, 0, *program);
    return LV2_STATE_SUCCESS;
}
