#pragma once
// The program's one table of OpenGL entry points beyond what libGL exports.
//
// Shaders (the functions OpenGL 2.0 adds to 1.5), framebuffer objects, buffer
// objects and a few blend functions are fetched by name through
// glXGetProcAddress and called only through this table, so a test can clear
// an entry to play a driver without it, or wrap one to count its calls.
//
// glXGetProcAddress is no witness of support: Mesa answers a non-null stub
// for any name at all. Whether a group is there is therefore decided from the
// context's version and extension strings, and a group the strings do not
// promise is left null as a whole:
//   - the OpenGL 2.0 functions need version 2.0 or later;
//   - the framebuffer functions need GL_EXT_framebuffer_object (their own
//     names) or GL_ARB_framebuffer_object (the core names, which behave the
//     same for the way targets use them);
//   - the buffer-object functions need a version above 1.4;
//   - glBlendEquationEXT, glBlendFuncSeparate and glBlendColor need 1.4 or
//     the EXT extension that brought each;
//   - glProgramParameteri needs one of the geometry_shader4 extensions (the
//     core 3.2 geometry stage takes its parameters from the source instead);
//   - glTexImage3D and glTexSubImage3D need version 1.2 or GL_EXT_texture3D
//     (their EXT names).
// The Has... queries answer from both the strings and the table, so an entry
// cleared after loading makes its group missing.
//
// GUI thread only; loading needs a current context.
#include <string>
#include <string_view>

#include <GL/gl.h>
#include <GL/glext.h>

namespace platform {

// Every function OpenGL 2.0 adds to 1.5, in alphabetical order.
#define VX_GL20_ENTRY_POINTS(X) \
    X(PFNGLATTACHSHADERPROC, glAttachShader) \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation) \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate) \
    X(PFNGLCOMPILESHADERPROC, glCompileShader) \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram) \
    X(PFNGLCREATESHADERPROC, glCreateShader) \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram) \
    X(PFNGLDELETESHADERPROC, glDeleteShader) \
    X(PFNGLDETACHSHADERPROC, glDetachShader) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers) \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
    X(PFNGLGETACTIVEATTRIBPROC, glGetActiveAttrib) \
    X(PFNGLGETACTIVEUNIFORMPROC, glGetActiveUniform) \
    X(PFNGLGETATTACHEDSHADERSPROC, glGetAttachedShaders) \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation) \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog) \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv) \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog) \
    X(PFNGLGETSHADERSOURCEPROC, glGetShaderSource) \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv) \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation) \
    X(PFNGLGETUNIFORMFVPROC, glGetUniformfv) \
    X(PFNGLGETUNIFORMIVPROC, glGetUniformiv) \
    X(PFNGLGETVERTEXATTRIBPOINTERVPROC, glGetVertexAttribPointerv) \
    X(PFNGLGETVERTEXATTRIBDVPROC, glGetVertexAttribdv) \
    X(PFNGLGETVERTEXATTRIBFVPROC, glGetVertexAttribfv) \
    X(PFNGLGETVERTEXATTRIBIVPROC, glGetVertexAttribiv) \
    X(PFNGLISPROGRAMPROC, glIsProgram) \
    X(PFNGLISSHADERPROC, glIsShader) \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram) \
    X(PFNGLSHADERSOURCEPROC, glShaderSource) \
    X(PFNGLSTENCILFUNCSEPARATEPROC, glStencilFuncSeparate) \
    X(PFNGLSTENCILMASKSEPARATEPROC, glStencilMaskSeparate) \
    X(PFNGLSTENCILOPSEPARATEPROC, glStencilOpSeparate) \
    X(PFNGLUNIFORM1FPROC, glUniform1f) \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv) \
    X(PFNGLUNIFORM1IPROC, glUniform1i) \
    X(PFNGLUNIFORM1IVPROC, glUniform1iv) \
    X(PFNGLUNIFORM2FPROC, glUniform2f) \
    X(PFNGLUNIFORM2FVPROC, glUniform2fv) \
    X(PFNGLUNIFORM2IPROC, glUniform2i) \
    X(PFNGLUNIFORM2IVPROC, glUniform2iv) \
    X(PFNGLUNIFORM3FPROC, glUniform3f) \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv) \
    X(PFNGLUNIFORM3IPROC, glUniform3i) \
    X(PFNGLUNIFORM3IVPROC, glUniform3iv) \
    X(PFNGLUNIFORM4FPROC, glUniform4f) \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv) \
    X(PFNGLUNIFORM4IPROC, glUniform4i) \
    X(PFNGLUNIFORM4IVPROC, glUniform4iv) \
    X(PFNGLUNIFORMMATRIX2FVPROC, glUniformMatrix2fv) \
    X(PFNGLUNIFORMMATRIX3FVPROC, glUniformMatrix3fv) \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv) \
    X(PFNGLUSEPROGRAMPROC, glUseProgram) \
    X(PFNGLVALIDATEPROGRAMPROC, glValidateProgram) \
    X(PFNGLVERTEXATTRIB1DPROC, glVertexAttrib1d) \
    X(PFNGLVERTEXATTRIB1DVPROC, glVertexAttrib1dv) \
    X(PFNGLVERTEXATTRIB1FPROC, glVertexAttrib1f) \
    X(PFNGLVERTEXATTRIB1FVPROC, glVertexAttrib1fv) \
    X(PFNGLVERTEXATTRIB1SPROC, glVertexAttrib1s) \
    X(PFNGLVERTEXATTRIB1SVPROC, glVertexAttrib1sv) \
    X(PFNGLVERTEXATTRIB2DPROC, glVertexAttrib2d) \
    X(PFNGLVERTEXATTRIB2DVPROC, glVertexAttrib2dv) \
    X(PFNGLVERTEXATTRIB2FPROC, glVertexAttrib2f) \
    X(PFNGLVERTEXATTRIB2FVPROC, glVertexAttrib2fv) \
    X(PFNGLVERTEXATTRIB2SPROC, glVertexAttrib2s) \
    X(PFNGLVERTEXATTRIB2SVPROC, glVertexAttrib2sv) \
    X(PFNGLVERTEXATTRIB3DPROC, glVertexAttrib3d) \
    X(PFNGLVERTEXATTRIB3DVPROC, glVertexAttrib3dv) \
    X(PFNGLVERTEXATTRIB3FPROC, glVertexAttrib3f) \
    X(PFNGLVERTEXATTRIB3FVPROC, glVertexAttrib3fv) \
    X(PFNGLVERTEXATTRIB3SPROC, glVertexAttrib3s) \
    X(PFNGLVERTEXATTRIB3SVPROC, glVertexAttrib3sv) \
    X(PFNGLVERTEXATTRIB4NBVPROC, glVertexAttrib4Nbv) \
    X(PFNGLVERTEXATTRIB4NIVPROC, glVertexAttrib4Niv) \
    X(PFNGLVERTEXATTRIB4NSVPROC, glVertexAttrib4Nsv) \
    X(PFNGLVERTEXATTRIB4NUBPROC, glVertexAttrib4Nub) \
    X(PFNGLVERTEXATTRIB4NUBVPROC, glVertexAttrib4Nubv) \
    X(PFNGLVERTEXATTRIB4NUIVPROC, glVertexAttrib4Nuiv) \
    X(PFNGLVERTEXATTRIB4NUSVPROC, glVertexAttrib4Nusv) \
    X(PFNGLVERTEXATTRIB4BVPROC, glVertexAttrib4bv) \
    X(PFNGLVERTEXATTRIB4DPROC, glVertexAttrib4d) \
    X(PFNGLVERTEXATTRIB4DVPROC, glVertexAttrib4dv) \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f) \
    X(PFNGLVERTEXATTRIB4FVPROC, glVertexAttrib4fv) \
    X(PFNGLVERTEXATTRIB4IVPROC, glVertexAttrib4iv) \
    X(PFNGLVERTEXATTRIB4SPROC, glVertexAttrib4s) \
    X(PFNGLVERTEXATTRIB4SVPROC, glVertexAttrib4sv) \
    X(PFNGLVERTEXATTRIB4UBVPROC, glVertexAttrib4ubv) \
    X(PFNGLVERTEXATTRIB4UIVPROC, glVertexAttrib4uiv) \
    X(PFNGLVERTEXATTRIB4USVPROC, glVertexAttrib4usv) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)

#define VX_FRAMEBUFFER_ENTRY_POINTS(X)                                   \
    X(PFNGLGENFRAMEBUFFERSEXTPROC, glGenFramebuffersEXT)                 \
    X(PFNGLDELETEFRAMEBUFFERSEXTPROC, glDeleteFramebuffersEXT)           \
    X(PFNGLBINDFRAMEBUFFEREXTPROC, glBindFramebufferEXT)                 \
    X(PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, glFramebufferTexture2DEXT)       \
    X(PFNGLGENRENDERBUFFERSEXTPROC, glGenRenderbuffersEXT)               \
    X(PFNGLDELETERENDERBUFFERSEXTPROC, glDeleteRenderbuffersEXT)         \
    X(PFNGLBINDRENDERBUFFEREXTPROC, glBindRenderbufferEXT)               \
    X(PFNGLRENDERBUFFERSTORAGEEXTPROC, glRenderbufferStorageEXT)         \
    X(PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, glFramebufferRenderbufferEXT) \
    X(PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, glCheckFramebufferStatusEXT)

#define VX_BUFFER_OBJECT_ENTRY_POINTS(X)              \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)              \
    X(PFNGLISBUFFERPROC, glIsBuffer)                  \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)              \
    X(PFNGLBUFFERDATAPROC, glBufferData)              \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)        \
    X(PFNGLMAPBUFFERPROC, glMapBuffer)                \
    X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)            \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)

#define VX_GL_ENTRY_MEMBER(type, name) type name = nullptr;

struct GLEntryTable {
    VX_GL20_ENTRY_POINTS(VX_GL_ENTRY_MEMBER)
    VX_FRAMEBUFFER_ENTRY_POINTS(VX_GL_ENTRY_MEMBER)
    VX_BUFFER_OBJECT_ENTRY_POINTS(VX_GL_ENTRY_MEMBER)
    PFNGLBLENDEQUATIONEXTPROC glBlendEquationEXT = nullptr;
    PFNGLBLENDFUNCSEPARATEPROC glBlendFuncSeparate = nullptr;
    PFNGLBLENDCOLORPROC glBlendColor = nullptr;
    PFNGLPROGRAMPARAMETERIPROC glProgramParameteri = nullptr;
    PFNGLTEXIMAGE3DPROC glTexImage3D = nullptr;
    PFNGLTEXSUBIMAGE3DPROC glTexSubImage3D = nullptr;
};

#undef VX_GL_ENTRY_MEMBER

// What the context's strings promise, as read at the last load.
struct GLContextFacts {
    bool loaded = false;
    int major = 0;
    int minor = 0;
    std::string version;
    std::string extensions;
    bool gl20 = false;
    bool framebufferObjects = false;
    bool bufferObjects = false;
    bool texture3D = false;
};

// The process-wide table; its entries are null until loaded.
GLEntryTable& GLEntries();
const GLContextFacts& GLFacts();

// Reads the strings of the current context and fills the table from them;
// false when there is no current context (nothing is loaded then).
bool LoadGLEntryPoints();
// The same from given strings (a test plays an older driver with them). The
// table is emptied first, so a second load replaces the first as a whole.
void LoadGLEntryPoints(std::string_view version, std::string_view extensions);
// Loads from the current context unless a load already happened.
void EnsureGLEntryPoints();
// True when this thread has a current GLX context to ask.
bool HasCurrentGLContext();
// The size of the window the current context draws into, as the window
// system has it now; false without a current window. Right after the
// toolkit sizes a view, this can still be the old size for a while (the
// toolkit resizes its windows on its next frame), and a picture drawn then
// is not the one the view's client size asks for.
bool CurrentDrawableSize(int& width, int& height);

// "4.5 (Compatibility Profile) Mesa ..." -> 4, 5; false when the text does
// not start with two numbers and a point.
bool ParseGLVersion(std::string_view version, int& major, int& minor);
// Whole-word search of the blank-separated extension list.
bool HasGLExtension(std::string_view extensions, std::string_view name);

bool HasGL20EntryPoints();
bool HasFramebufferEntryPoints();
bool HasBufferObjectEntryPoints();
bool HasTexImage3DEntryPoint();

} // namespace platform
