/*
 * Prepares the built-in shader programs and feeds them their uniforms before drawing.
 * LoadGL20Functions comes first, then LoadBuiltinShaders, which sets up the programs and fills the
 * table of uniform locations that the Begin methods index. All program switches here go through
 * UseProgram, which remembers the program in use. The Begin methods leave their program in use for
 * the drawing that follows, and do nothing when it is not valid.
 */
#include "view/ShaderManager.h"

#include <cstdio>

#include "platform/GLEntryPoints.h"

namespace {

// Only a pointer is kept: replacing the manager does not delete the old one.
ShaderManager_cls* processManager = nullptr;

constexpr const char* kCustomShaderDefault = "//Custum Shader. Template is GL/CustomBase.frag";

} // namespace

ShaderManager_cls* GetShaderManager() { return processManager; }
void SetShaderManager(ShaderManager_cls* manager) { processManager = manager; }

// The result is true on failure, that is, when entry points are missing.
bool LoadGL20Functions()
{
    platform::EnsureGLEntryPoints();
    const bool missing = !platform::HasGL20EntryPoints();
    if (missing) std::fputs("Could not obtain all of entry points.\n", stderr);
    return missing;
}

ShaderManager_cls::ShaderManager_cls()
{
    // Location 0 is a valid uniform location, so -1 has to mark those not yet looked up.
    for (GLint& location : uniforms) location = -1;
    customShaderItems.Add(&customShaderStrings[0], "CustomShaderString00=", kCustomShaderDefault);
    customShaderItems.Add(&customShaderStrings[1], "CustomShaderString01=", kCustomShaderDefault);
    customShaderItems.Add(&customShaderStrings[2], "CustomShaderString02=", kCustomShaderDefault);
}

void ShaderManager_cls::LoadBuiltinShaders(bool isAvailable)
{
    available = isAvailable;
    if (!available) return;
    phong.Setup(this, "Phong.vert", "", "Phong.frag", true);
    alphaClip.Setup(this, "AlphaClip.vert", "", "AlphaClip.frag", true);
    baseColor.Setup(this, "BaseColor.vert", "", "BaseColor.frag", true);
    LookupUniforms();
    // The lookup leaves the last valid program in use; this returns to the fixed-function
    // pipeline.
    UseProgram(0);
}

void ShaderManager_cls::UseProgram(GLuint id)
{
    // This relies on every switch passing through here. After a direct glUseProgram elsewhere,
    // currentProgram would be stale and a needed switch could be skipped.
    if (id == currentProgram) return;
    platform::GLEntries().glUseProgram(id);
    currentProgram = id;
}

void ShaderManager_cls::LookupUniforms()
{
    const platform::GLEntryTable& gl = platform::GLEntries();
    struct Lookup {
        const ShaderProgram_cls* program;
        Uniform uniform;
        const char* name;
    };
    // Row order is free, because each result is stored under its own enum value. A new enum value
    // needs its row, though: a missing one is zero-filled, and the loop would follow its null
    // program pointer.
    const Lookup lookups[UniformCount] = {
        {&phong, PhongLightNumber, "lightNumber"},
        {&phong, PhongTextureImage1D, "textureImage1D"},
        {&phong, PhongTextureImage2D, "textureImage2D"},
        {&phong, PhongTextureMode, "textureMode"},
        {&phong, PhongFogMode, "fogMode"},
        {&phong, PhongLightRecieve, "lightRecieve"},
        {&phong, PhongUseTexAlpha, "useTexAlpha"},
        {&phong, PhongDissolveMode, "dissolveMode"},
        {&phong, PhongEnsembleParamA, "ensembleParamA"},
        {&phong, PhongEnsembleParamB, "ensembleParamB"},
        {&phong, PhongPictureMap, "pictureMap"},
        {&alphaClip, AlphaClipTextureImage, "textureImage"},
        {&alphaClip, AlphaClipFogMode, "fogMode"},
        {&alphaClip, AlphaClipClipThreshold, "clipThreshold"},
        {&baseColor, BaseColorTextureImage, "textureImage"},
        {&baseColor, BaseColorTextureMode, "textureMode"},
        {&baseColor, BaseColorUseTexAlpha, "useTexAlpha"},
    };
    for (const Lookup& lookup : lookups) {
        // An invalid program has no object to ask; its uniforms stay -1,
        // which OpenGL ignores anyway.
        if (!lookup.program->valid) {
            uniforms[lookup.uniform] = -1;
            continue;
        }
        UseProgram(*lookup.program);
        uniforms[lookup.uniform] = gl.glGetUniformLocation(lookup.program->program, lookup.name);
    }
}

void ShaderManager_cls::AddLog(GLuint objectId, const std::string& name)
{
    std::string entry;
    // An id of all ones stands for an error without an object, so OpenGL is not asked and only the
    // name is logged.
    if (objectId == static_cast<GLuint>(-1)) {
        entry = "Unrecognized Error" + name + "\n";
    } else {
        const platform::GLEntryTable& gl = platform::GLEntries();
        // The name decides which queries are used: the log of a linked program must carry "Link:"
        // in it, or the id is taken for a shader.
        const bool isProgram = name.find("Link:") != std::string::npos;
        GLint length = 0;
        if (isProgram)
            gl.glGetProgramiv(objectId, GL_INFO_LOG_LENGTH, &length);
        else
            gl.glGetShaderiv(objectId, GL_INFO_LOG_LENGTH, &length);
        if (length <= 0) return;
        std::string log(static_cast<std::size_t>(length), '\0');
        GLsizei written = 0;
        if (isProgram)
            gl.glGetProgramInfoLog(objectId, length, &written, log.data());
        else
            gl.glGetShaderInfoLog(objectId, length, &written, log.data());
        // The reported length counts the terminating null and written does not, so a length of 20
        // normally leaves 19 characters. The clamp keeps the size within the buffer.
        log.resize(static_cast<std::size_t>(std::max<GLsizei>(0, std::min<GLsizei>(written, length))));
        if (log.empty()) return;
        entry = "Logs in " + name + "\n" + log;
    }
    // Entries gather in blocks. The size is tested before appending, so a block of 1000 characters
    // still takes an entry of 500, and the next entry starts a new block.
    if (!logs.empty() && logs.back().size() < 1024)
        logs.back() += entry;
    else
        logs.push_back(entry);
}

int ShaderManager_cls::GetFogMode()
{
    // -1 means not yet asked. Once answered, the value stands, and a change of the OpenGL fog is
    // seen only after fogMode is set back to -1.
    if (fogMode != -1) return fogMode;
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    if (!glIsEnabled(GL_FOG))
        fogMode = 0;
    else if (mode == GL_EXP)
        fogMode = 1;
    else if (mode == GL_EXP2)
        fogMode = 2;
    else if (mode == GL_LINEAR)
        fogMode = 3;
    else
        fogMode = 0;
    return fogMode;
}

int ShaderManager_cls::GetTextureMode() const
{
    GLint bound2D = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound2D);
    // As in fixed-function OpenGL, 2D texturing wins when both are enabled. With 2D enabled but no
    // texture bound to it, the 1D switch decides.
    if (glIsEnabled(GL_TEXTURE_2D) && bound2D != 0) return 2;
    if (glIsEnabled(GL_TEXTURE_1D)) return 1;
    return 0;
}

void ShaderManager_cls::BeginPhong(int lightCount, int dissolveMode)
{
    if (!phong.valid) return;
    const platform::GLEntryTable& gl = platform::GLEntries();
    // The program has to be in use before the uniforms are sent, since glUniform calls write to
    // the current program.
    UseProgram(phong);
    const int fog = GetFogMode();
    GLint receive[kReceiveCount];
    for (GLint& flag : receive) flag = 1;
    const int textureMode = GetTextureMode();
    // The sampler of the bound texture always gets unit 0; the other one is
    // parked on unit 1, since two sampler types may not share a unit.
    gl.glUniform1i(uniforms[PhongTextureImage2D], textureMode == 1 ? 1 : 0);
    gl.glUniform1i(uniforms[PhongTextureImage1D], textureMode == 1 ? 0 : 1);
    // Uniform values stay with the program between uses, so the fog and dissolve modes are sent
    // only when they change.
    if (fog != lastFogModeSent) {
        gl.glUniform1i(uniforms[PhongFogMode], fog);
        lastFogModeSent = fog;
    }
    if (dissolveMode != lastDissolveModeSent) {
        gl.glUniform1i(uniforms[PhongDissolveMode], dissolveMode);
        lastDissolveModeSent = dissolveMode;
    }
    gl.glUniform1i(uniforms[PhongLightNumber], lightCount);
    gl.glUniform1iv(uniforms[PhongLightRecieve], kReceiveCount, receive);
    gl.glUniform1i(uniforms[PhongTextureMode], textureMode);
}

bool ShaderManager_cls::BeginPhongPicture(int lightCount, int dissolveMode, int mapType)
{
    if (!phong.valid) return false;
    // The common setup runs first and the lines below override its samplers and texture mode. Mode
    // 3 never comes from GetTextureMode, and the next BeginPhong sends samplers and mode again, so
    // the picture setup does not linger.
    BeginPhong(lightCount, dissolveMode);
    const platform::GLEntryTable& gl = platform::GLEntries();
    gl.glUniform1i(uniforms[PhongTextureImage2D], 0);
    gl.glUniform1i(uniforms[PhongTextureImage1D], 1);
    gl.glUniform1i(uniforms[PhongTextureMode], 3);
    gl.glUniform1i(uniforms[PhongPictureMap], mapType);
    return true;
}

void ShaderManager_cls::BeginAlphaClip()
{
    if (!alphaClip.valid) return;
    const platform::GLEntryTable& gl = platform::GLEntries();
    UseProgram(alphaClip);
    gl.glUniform1f(uniforms[AlphaClipClipThreshold], 0.3f);
    // Sent on each call, because lastFogModeSent tracks the phong program's value, not this one's.
    gl.glUniform1i(uniforms[AlphaClipFogMode], GetFogMode());
}

void ShaderManager_cls::BeginBaseColor()
{
    if (!baseColor.valid) return;
    const platform::GLEntryTable& gl = platform::GLEntries();
    UseProgram(baseColor);
    gl.glUniform1i(uniforms[BaseColorTextureImage], 0);
    gl.glUniform1i(uniforms[BaseColorTextureMode], 2);
    gl.glUniform1i(uniforms[BaseColorUseTexAlpha], 0);
}

void ShaderManager_cls::SetEnsembleSample(int k)
{
    // Call this before the drawing of sample k: the values stay in the phong program after it is
    // released below, and a later BeginPhong does not touch them.
    if (!available || !ensembleEnabled || !phong.valid) return;
    const platform::GLEntryTable& gl = platform::GLEntries();
    UseProgram(phong);
    const GLfloat paramA[2] = {static_cast<GLfloat>(k), static_cast<GLfloat>(0.5 * k)};
    gl.glUniform2fv(uniforms[PhongEnsembleParamA], 1, paramA);
    // The sum is formed in double and then rounded to float; k = 3 gives 43761.5453, which becomes
    // about 43761.547, with paramA holding 3 and 1.5.
    gl.glUniform1f(uniforms[PhongEnsembleParamB], static_cast<GLfloat>(43758.5453 + k));
    UseProgram(0);
}
