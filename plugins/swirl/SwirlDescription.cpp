// Swirl as every further format describes it, from its identity and
// parameter tables.
#include "EffectDescription.h"
#include "SwirlIdentity.h"
#include "SwirlParameters.h"

#include <array>

namespace {

constexpr std::array<ParameterDescription, swirl::parameterCount> describeParameters() {
    std::array<ParameterDescription, swirl::parameterCount> described{};
    for (std::int32_t i = 0; i < swirl::parameterCount; ++i) {
        const swirl::ParameterInfo& info = swirl::parameters[i];
        described[i] = {info.name, info.name, info.defaultValue, ParameterRole::control};
    }
    return described;
}

constexpr std::array<ParameterDescription, swirl::parameterCount> parameters = describeParameters();

constexpr EffectDescription description{
    .uri = swirl::uri,
    .name = swirl::effectName,
    .vendor = swirl::vendorString,
    .licenceUri = swirl::licenceUri,
    .version = swirl::vendorVersion,
    .kind = EffectKind::modulation,
    .followsTime = true,
    .parameters = parameters,
    .meterValue = nullptr,
};

}  // namespace

const EffectDescription& effectDescription() { return description; }
