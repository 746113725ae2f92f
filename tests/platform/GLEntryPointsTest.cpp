/*
 * Feeds made-up version and extension strings to the GL loader and checks which function pointers
 * are then set in the table behind GLEntries(). Two tests exercise the text helpers alone; the
 * loading tests call LoadGLEntryPoints and compare the Has...EntryPoints answers with the pointers
 * themselves. The table and the facts are shared by the whole process, so each case must load
 * again before it checks, and both loading tests finish with a load from two empty strings.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/GLEntryPoints.h"

namespace {

using platform::GLEntries;
using platform::GLFacts;
using platform::LoadGLEntryPoints;

TEST(GLEntryPoints, VersionTextsGiveMajorAndMinor)
{
    struct Case {
        const char* text;
        bool ok;
        int major;
        int minor;
    };
    const Case cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true, 4, 5},
        {"1.4", true, 1, 4},
        {"2.1.2 NVIDIA", true, 2, 1},
        {"OpenGL ES 3.2", false, 0, 0},
        {"3", false, 0, 0},
        {"", false, 0, 0},
        {"x.y", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Both numbers start at 0 because a failed parse is expected to show 0.0. For "3" a major
        // number is readable, but without a minor one the text is refused and the 3 must not leak
        // out.
        int major = 0;
        int minor = 0;
        EXPECT_EQ(platform::ParseGLVersion(c.text, major, minor), c.ok) << c.text;
        EXPECT_EQ(major, c.major) << c.text;
        EXPECT_EQ(minor, c.minor) << c.text;
    }
}

TEST(GLEntryPoints, ExtensionsMatchWholeNames)
{
    // GL_EXT_framebuffer_object occurs here only as the start of a longer name, so a plain
    // substring search would report it wrongly.
    const std::string list = "GL_ARB_multitexture GL_EXT_framebuffer_object_sRGB GL_EXT_blend_minmax";
    EXPECT_TRUE(platform::HasGLExtension(list, "GL_ARB_multitexture"));
    EXPECT_TRUE(platform::HasGLExtension(list, "GL_EXT_blend_minmax"));
    EXPECT_TRUE(platform::HasGLExtension(list, "GL_EXT_framebuffer_object_sRGB"));
    EXPECT_FALSE(platform::HasGLExtension(list, "GL_EXT_framebuffer_object"));
    EXPECT_FALSE(platform::HasGLExtension(list, "GL_ARB_multi"));
    EXPECT_FALSE(platform::HasGLExtension(list, "multitexture"));
    // A substring search finds the empty name at position 0, so this case needs its own refusal.
    EXPECT_FALSE(platform::HasGLExtension(list, ""));
    EXPECT_FALSE(platform::HasGLExtension("", "GL_ARB_multitexture"));
}

// The loader asks glXGetProcAddress, which answers for any name without a
// context; what it fetches is decided by the strings alone.
TEST(GLEntryPoints, GroupsLoadOnlyWhereTheStringsPromiseThem)
{
    struct Case {
        const char* version;
        const char* extensions;
        bool gl20;
        bool framebuffers;
        bool bufferObjects;
        bool programParameter;
    };
    // Framebuffers depend on an extension and not on the version: "3.0" without one expects false,
    // while "1.4 Old" with one expects true. Buffer objects come with 1.5, the shader functions
    // with 2.0, and glProgramParameteri with either the ARB or the EXT geometry shader name.
    const Case cases[] = {
        {"1.4 Old", "GL_EXT_framebuffer_object", false, true, false, false},
        {"1.5", "", false, false, true, false},
        {"2.0", "GL_ARB_framebuffer_object", true, true, true, false},
        {"4.5 (Compatibility Profile) Mesa", "GL_EXT_framebuffer_object GL_ARB_geometry_shader4", true, true, true,
         true},
        {"3.0", "GL_EXT_geometry_shader4", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        LoadGLEntryPoints(c.version, c.extensions);
        EXPECT_TRUE(GLFacts().loaded);
        EXPECT_EQ(platform::HasGL20EntryPoints(), c.gl20);
        EXPECT_EQ(GLEntries().glCreateShader != nullptr, c.gl20);
        EXPECT_EQ(GLEntries().glVertexAttribPointer != nullptr, c.gl20);
        EXPECT_EQ(platform::HasFramebufferEntryPoints(), c.framebuffers);
        EXPECT_EQ(GLEntries().glCheckFramebufferStatusEXT != nullptr, c.framebuffers);
        EXPECT_EQ(platform::HasBufferObjectEntryPoints(), c.bufferObjects);
        EXPECT_EQ(GLEntries().glProgramParameteri != nullptr, c.programParameter);
        // This compares text, not numbers. It works for one-digit majors, as in "4.5 (Comp..."
        // against "1.4", but "10.0" would sort below "1.4". Every version in this table passes, so
        // the three blend functions are expected in each case.
        const bool core14 = std::string(c.version) >= "1.4";
        EXPECT_EQ(GLEntries().glBlendFuncSeparate != nullptr, core14);
        EXPECT_EQ(GLEntries().glBlendColor != nullptr, core14);
        EXPECT_EQ(GLEntries().glBlendEquationEXT != nullptr, core14);
    }
    // A cleared entry makes its whole group missing.
    LoadGLEntryPoints("2.0", "GL_EXT_framebuffer_object");
    // One pointer is cleared from each group. The answers must change without another load, so
    // they have to come from the table as it is now.
    GLEntries().glUniform2fv = nullptr;
    GLEntries().glBindFramebufferEXT = nullptr;
    GLEntries().glUnmapBuffer = nullptr;
    EXPECT_FALSE(platform::HasGL20EntryPoints());
    EXPECT_FALSE(platform::HasFramebufferEntryPoints());
    EXPECT_FALSE(platform::HasBufferObjectEntryPoints());

    // An old driver's blend extensions stand in for the 1.4 functions.
    LoadGLEntryPoints("1.2", "GL_EXT_blend_minmax GL_EXT_blend_func_separate GL_EXT_blend_color");
    EXPECT_NE(GLEntries().glBlendEquationEXT, nullptr);
    EXPECT_NE(GLEntries().glBlendFuncSeparate, nullptr);
    EXPECT_NE(GLEntries().glBlendColor, nullptr);
    // Reloading from the facts' own texts (a test playing the driver again).
    LoadGLEntryPoints("2.0", "GL_EXT_framebuffer_object");
    // The arguments come from the very facts that the load replaces. A loader that cleared them
    // before it had finished reading could lose the extension list, and the framebuffer group with
    // it.
    LoadGLEntryPoints(GLFacts().version, GLFacts().extensions);
    EXPECT_EQ(GLFacts().extensions, "GL_EXT_framebuffer_object");
    EXPECT_TRUE(platform::HasFramebufferEntryPoints());
    LoadGLEntryPoints("", "");
    EXPECT_FALSE(platform::HasGL20EntryPoints());
}

TEST(GLEntryPoints, TexImage3DNeedsVersion12OrTheExtension)
{
    struct Case {
        const char* version;
        const char* extensions;
        bool present;
    };
    // The last row pairs an empty version with a name that merely begins with GL_EXT_texture3D, so
    // neither condition holds.
    const Case cases[] = {
        {"1.1", "", false},
        {"1.1", "GL_EXT_texture3D", true},
        {"1.2", "", true},
        {"4.5 (Compatibility Profile) Mesa", "", true},
        {"", "GL_EXT_texture3D_extra", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " / " + c.extensions);
        LoadGLEntryPoints(c.version, c.extensions);
        EXPECT_EQ(platform::HasTexImage3DEntryPoint(), c.present);
        EXPECT_EQ(GLEntries().glTexImage3D != nullptr, c.present);
        EXPECT_EQ(GLEntries().glTexSubImage3D != nullptr, c.present);
    }
    LoadGLEntryPoints("1.2", "");
    // glTexImage3D is still set here; the answer needs both functions of the pair.
    GLEntries().glTexSubImage3D = nullptr;
    EXPECT_FALSE(platform::HasTexImage3DEntryPoint());
    LoadGLEntryPoints("", "");
}

} // namespace
