// How a VST 3 host reaches the vendor: the factory's URL and e-mail. The
// vendor's name itself is in each plug-in's identity table.
#pragma once

namespace vst3 {

// Placeholders in the domain reserved for examples until the real addresses
// are settled; one place to change them for the factory and the module info.
inline constexpr char vendorUrl[] = "https://velmora-tonal-works.example";
inline constexpr char vendorEmail[] = "mailto:plugins@velmora-tonal-works.example";

}  // namespace vst3
