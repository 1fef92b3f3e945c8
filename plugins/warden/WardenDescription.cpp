// Warden as every further format describes it, from its identity and
// parameter tables.
#include "EffectDescription.h"
#include "WardenEffect.h"
#include "WardenIdentity.h"
#include "WardenParameters.h"

namespace {

// The meter has no name of its own among the parameters a host reads.
constexpr char meterSymbol[] = "meter";
constexpr char meterName[] = "Gain";

constexpr ParameterDescription parameters[warden::parameterCount] = {
    {warden::parameters[warden::threshold].name, warden::parameters[warden::threshold].name,
     warden::parameters[warden::threshold].defaultValue, ParameterRole::control},
    {warden::parameters[warden::attack].name, warden::parameters[warden::attack].name,
     warden::parameters[warden::attack].defaultValue, ParameterRole::control},
    {warden::parameters[warden::release].name, warden::parameters[warden::release].name,
     warden::parameters[warden::release].defaultValue, ParameterRole::control},
    {meterSymbol, meterName, warden::parameters[warden::meter].defaultValue, ParameterRole::meter},
};

// The meter parameter follows the gain only while the panel is open; every
// block's gain is the core's.
float meterValue(AEffect* effect, std::int32_t /*index*/) {
    return static_cast<const WardenEffect*>(EffectBase::fromRecord(effect))->compressor().gain();
}

constexpr EffectDescription description{
    .uri = warden::uri,
    .name = warden::effectName,
    .vendor = warden::vendorString,
    .licenceUri = warden::licenceUri,
    .version = warden::vendorVersion,
    .kind = EffectKind::dynamics,
    .followsTime = false,
    .parameters = parameters,
    .meterValue = meterValue,
};

}  // namespace

const EffectDescription& effectDescription() { return description; }
