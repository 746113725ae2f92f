/*
 * Copies the driver's strings on each query and keeps the version parsed from them for later
 * comparisons.
 */
#include "view/GLVersionInfo.h"

#include <cstdio>

#include <GL/gl.h>

namespace {

std::string GLText(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? std::string(text) : std::string();
}

} // namespace

void GLVersionInfo_cls::Query()
{
    versionText = GLText(GL_VERSION);
    extensionText = GLText(GL_EXTENSIONS);
    int major = 0;
    int minor = 0;
    // A text without two leading numbers gives 0.0, even if the first was read.
    if (std::sscanf(versionText.c_str(), "%d.%d", &major, &minor) != 2) major = minor = 0;
    majorVersion = major;
    minorVersion = minor;
}

bool GLVersionInfo_cls::IsAbove(int major, int minor) const
{
    return majorVersion > major || (majorVersion == major && minorVersion > minor);
}
