/*
 * Adapts reflectances, finish texts and pigment bodies for subsurface rendering, working on the
 * scene text by substring search and brace counting, without parsing it.
 */
#include "povray/PovSubsurface.h"

#include <algorithm>

#include "core/CFormat.h"

namespace {

constexpr const char* kSubsurface = "subsurface";

} // namespace

float SubsurfaceSafeReflectance(float amount)
{
    // A NaN would pass std::clamp unchanged and abort the render alike.
    if (!(amount >= kSubsurfaceLeastReflectance)) return kSubsurfaceLeastReflectance;
    return std::min(amount, 1.0f);
}

bool SubsurfaceFactorTraced(float factor)
{
    const std::string written = FormatC("%f", static_cast<double>(factor));
    return written[0] != '-' && written.find_first_of("123456789") != std::string::npos;
}

bool FinishHasSubsurface(const std::string& finish)
{
    return finish.find(kSubsurface) != std::string::npos;
}

std::string FinishWithoutSubsurface(const std::string& finish)
{
    std::string text = finish;
    // The search resumes at the same position because the erase has moved the following text
    // there.
    for (std::size_t at = text.find(kSubsurface); at != std::string::npos; at = text.find(kSubsurface, at)) {
        std::size_t end = text.find('{', at);
        if (end == std::string::npos) {
            text.erase(at);
            break;
        }
        // Counts nested braces to find the block's own closing one; if it is missing, end reaches
        // the text's size and the rest is erased.
        for (int depth = 0; end < text.size(); ++end) {
            if (text[end] == '{') ++depth;
            else if (text[end] == '}' && --depth == 0) break;
        }
        text.erase(at, std::min(end + 1, text.size()) - at);
    }
    return text;
}

std::string SubsurfaceSafePigmentBody(const std::string& body)
{
    const double least = kSubsurfaceLeastReflectance;
    // The weights print as 0.9960 and 0.0040, so a channel of 0 becomes 0.004 and 1 stays 1.
    return FormatC("average pigment_map { [%.4f ", 1.0 - least) + body + FormatC("\n\t] [%.4f rgb 1] }", least);
}
