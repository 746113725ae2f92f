#pragma once
// What POV-Ray 3.7's subsurface light transport can render.
//
// Under a finish with a "subsurface { ... }" block POV-Ray derives the
// material's scattering from the light its surface reflects, the diffuse
// amount times the pigment's colour, channel by channel. A channel that
// reflects nothing (a colour channel of 0, a diffuse amount of 0) or more than
// everything (a product above 1) aborts the render with an assertion in its
// diffuse term, whatever the object. Every writer of a finish that may carry a
// subsurface block keeps the lit channels inside (0, 1] with these helpers.
// They read only their arguments (writer threads and the GUI thread call them).
#include <string>

// Below one level of an 8-bit channel, and still written in 4 decimals.
inline constexpr float kSubsurfaceLeastReflectance = 0.004f;

// `amount` (a diffuse amount or a colour channel) inside the range above.
float SubsurfaceSafeReflectance(float amount);

// Whether a translucency factor lets light through as the finish writes it
// ("%f"): one that prints as 0 (below half a millionth, or no number) aborts
// POV-Ray's single-scattering term, as a translucency channel of 0 does.
bool SubsurfaceFactorTraced(float factor);

// Whether a finish text holds a "subsurface { ... }" block.
bool FinishHasSubsurface(const std::string& finish);
// The finish text without its subsurface blocks.
std::string FinishWithoutSubsurface(const std::string& finish);

// A pigment body (the text inside "pigment { ... }": a colour, a pattern with
// its colour map, an image map) whose every channel is lifted into
// [kSubsurfaceLeastReflectance, 1]: an average of the body and a little white.
// A channel c becomes c + kSubsurfaceLeastReflectance * (1 - c), so colours
// stay as they were to within one level of an 8-bit channel.
std::string SubsurfaceSafePigmentBody(const std::string& body);
