/*
 * Decides from a context's version and extension strings which groups of OpenGL functions may be
 * used, and fetches those into one shared table. A load starts from the current context's strings
 * or from given ones, empties the table and the facts, records what the strings promise, then
 * fills the promised slots group by group. The presence queries afterwards combine the recorded
 * promise with a null check of each slot in the group. Table and facts are plain globals without
 * locking, so loading and reading belong on one thread.
 */
#include "platform/GLEntryPoints.h"

#include <charconv>
#include <cstring>

#include <GL/glx.h>

namespace platform {

namespace {

GLEntryTable table;
GLContextFacts facts;

template <typename Pointer>
void Fetch(Pointer& slot, const std::string& name)
{
    // The cast gives the untyped address the slot's own signature, so the slot's type must match
    // the function named; nothing checks this at run time.
    slot = reinterpret_cast<Pointer>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name.c_str())));
}

// The ARB framebuffer functions carry the EXT names without their suffix.
std::string WithoutExtSuffix(std::string_view name)
{
    // For example, glGenFramebuffersEXT becomes glGenFramebuffers; a name without the suffix is
    // returned as it is.
    if (name.size() > 3 && name.substr(name.size() - 3) == "EXT") name.remove_suffix(3);
    return std::string(name);
}

// The minor number counts only when the major ones are equal: 3.0 is at least 1.4, though 0 is
// less than 4.
bool VersionAtLeast(int major, int minor) { return facts.major > major || (facts.major == major && facts.minor >= minor); }

// A core-profile context answers no extension string; its list comes one
// name at a time.
std::string ReadExtensions()
{
    if (const GLubyte* text = glGetString(GL_EXTENSIONS)) return reinterpret_cast<const char*>(text);
    // Fetched into a local because the table is filled only after the extension list is known. If
    // it stays null, the loop below does not run and the list is empty.
    PFNGLGETSTRINGIPROC getStringi = nullptr;
    Fetch(getStringi, "glGetStringi");
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    std::string list;
    for (GLint i = 0; getStringi && i < count; ++i) {
        if (const GLubyte* name = getStringi(GL_EXTENSIONS, static_cast<GLuint>(i))) {
            list += reinterpret_cast<const char*>(name);
            // Each name gets a blank after it, the last one too; HasGLExtension takes a blank or
            // the end of the list as the end of a word.
            list += ' ';
        }
    }
    return list;
}

} // namespace

GLEntryTable& GLEntries() { return table; }
const GLContextFacts& GLFacts() { return facts; }

// Parses into locals and writes the results only at the end, so the caller's numbers stay
// untouched on failure. "4.5 (Core" stops at the blank and gives 4 and 5; "4" fails for want of a
// point and "4." for want of a second number.
bool ParseGLVersion(std::string_view version, int& major, int& minor)
{
    const char* begin = version.data();
    const char* end = begin + version.size();
    int parsedMajor = 0;
    int parsedMinor = 0;
    auto [afterMajor, majorError] = std::from_chars(begin, end, parsedMajor);
    if (majorError != std::errc() || afterMajor == end || *afterMajor != '.') return false;
    auto [afterMinor, minorError] = std::from_chars(afterMajor + 1, end, parsedMinor);
    if (minorError != std::errc()) return false;
    major = parsedMajor;
    minor = parsedMinor;
    return true;
}

bool HasGLExtension(std::string_view extensions, std::string_view name)
{
    if (name.empty()) return false;
    // A hit inside a longer name is passed over and the search goes on one character later:
    // GL_EXT_texture is found within GL_EXT_texture3D, but the 3 after it is no word end.
    for (std::size_t at = extensions.find(name); at != std::string_view::npos; at = extensions.find(name, at + 1)) {
        const bool startsWord = at == 0 || extensions[at - 1] == ' ';
        const std::size_t after = at + name.size();
        const bool endsWord = after == extensions.size() || extensions[after] == ' ';
        if (startsWord && endsWord) return true;
    }
    return false;
}

void LoadGLEntryPoints(std::string_view versionText, std::string_view extensionText)
{
    // The texts may be the facts' own (a reload from what was read before):
    // copy them before the facts are emptied.
    const std::string version(versionText);
    const std::string extensions(extensionText);
    table = GLEntryTable{};
    facts = GLContextFacts{};
    facts.loaded = true;
    facts.version = version;
    facts.extensions = extensions;
    // The result can be ignored: on failure both numbers keep the 0 of the emptied facts, so only
    // extensions can still promise a group.
    ParseGLVersion(version, facts.major, facts.minor);

    facts.gl20 = VersionAtLeast(2, 0);
    if (facts.gl20) {
#define VX_FETCH(type, name) Fetch(table.name, #name);
        VX_GL20_ENTRY_POINTS(VX_FETCH)
#undef VX_FETCH
    }

    const bool framebufferExt = HasGLExtension(extensions, "GL_EXT_framebuffer_object");
    const bool framebufferArb = HasGLExtension(extensions, "GL_ARB_framebuffer_object");
    facts.framebufferObjects = framebufferExt || framebufferArb;
    if (facts.framebufferObjects) {
// With both extensions present the EXT names win; the suffix is cut only when the ARB extension
// stands alone. The slots keep their EXT names in either case, so callers need not know which was
// fetched.
#define VX_FETCH(type, name) Fetch(table.name, framebufferExt ? std::string(#name) : WithoutExtSuffix(#name));
        VX_FRAMEBUFFER_ENTRY_POINTS(VX_FETCH)
#undef VX_FETCH
    }

    // True for 1.5 and 2.0, false for 1.4.
    facts.bufferObjects = facts.major > 1 || (facts.major == 1 && facts.minor > 4);
    if (facts.bufferObjects) {
#define VX_FETCH(type, name) Fetch(table.name, #name);
        VX_BUFFER_OBJECT_ENTRY_POINTS(VX_FETCH)
#undef VX_FETCH
    }

    const bool core14 = VersionAtLeast(1, 4);
    // One slot serves both names: the EXT function is preferred and the core one fills in from 1.4
    // on. The next two slots do the reverse and try the core name first.
    if (HasGLExtension(extensions, "GL_EXT_blend_minmax"))
        Fetch(table.glBlendEquationEXT, "glBlendEquationEXT");
    else if (core14)
        Fetch(table.glBlendEquationEXT, "glBlendEquation");
    if (core14)
        Fetch(table.glBlendFuncSeparate, "glBlendFuncSeparate");
    else if (HasGLExtension(extensions, "GL_EXT_blend_func_separate"))
        Fetch(table.glBlendFuncSeparate, "glBlendFuncSeparateEXT");
    if (core14)
        Fetch(table.glBlendColor, "glBlendColor");
    else if (HasGLExtension(extensions, "GL_EXT_blend_color"))
        Fetch(table.glBlendColor, "glBlendColorEXT");
    if (HasGLExtension(extensions, "GL_ARB_geometry_shader4"))
        Fetch(table.glProgramParameteri, "glProgramParameteriARB");
    else if (HasGLExtension(extensions, "GL_EXT_geometry_shader4"))
        Fetch(table.glProgramParameteri, "glProgramParameteriEXT");

    const bool core12 = VersionAtLeast(1, 2);
    facts.texture3D = core12 || HasGLExtension(extensions, "GL_EXT_texture3D");
    if (facts.texture3D) {
        Fetch(table.glTexImage3D, core12 ? "glTexImage3D" : "glTexImage3DEXT");
        Fetch(table.glTexSubImage3D, core12 ? "glTexSubImage3D" : "glTexSubImage3DEXT");
    }
}

bool HasCurrentGLContext() { return glXGetCurrentContext() != nullptr; }

bool CurrentDrawableSize(int& width, int& height)
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || drawable == 0) return false;
    // Both start at 0, so a query that writes nothing yields a size of 0 rather than a random one.
    unsigned int w = 0, h = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &w);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &h);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool LoadGLEntryPoints()
{
    if (!HasCurrentGLContext()) return false;
    const GLubyte* version = glGetString(GL_VERSION);
    if (!version) return false;
    const std::string versionText = reinterpret_cast<const char*>(version);
    LoadGLEntryPoints(versionText, ReadExtensions());
    return true;
}

void EnsureGLEntryPoints()
{
    // A load that found no context leaves the flag false, so the next call tries again.
    if (!facts.loaded) LoadGLEntryPoints();
}

// The group is promised by the strings and not one of its entries is null.
template <typename... Pointers>
bool AllPresent(bool promised, Pointers... entries)
{
    // The fold stops at the first null entry, and a group that was not promised is missing
    // whatever its slots hold.
    return promised && ((entries != nullptr) && ...);
}

// The comma comes first so that the expanded list can directly follow the promise argument in the
// calls below.
#define VX_ENTRY_ARGUMENT(type, name) , table.name

bool HasGL20EntryPoints() { return AllPresent(facts.gl20 VX_GL20_ENTRY_POINTS(VX_ENTRY_ARGUMENT)); }

bool HasFramebufferEntryPoints()
{
    return AllPresent(facts.framebufferObjects VX_FRAMEBUFFER_ENTRY_POINTS(VX_ENTRY_ARGUMENT));
}

bool HasBufferObjectEntryPoints()
{
    return AllPresent(facts.bufferObjects VX_BUFFER_OBJECT_ENTRY_POINTS(VX_ENTRY_ARGUMENT));
}

#undef VX_ENTRY_ARGUMENT

bool HasTexImage3DEntryPoint() { return AllPresent(facts.texture3D, table.glTexImage3D, table.glTexSubImage3D); }

} // namespace platform
