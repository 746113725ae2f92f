/*
 * Holds one process-wide string, built empty on the first call.
 */
#include "povray/LightSphereText.h"

std::string& LightSphereText()
{
    static std::string text;
    return text;
}
