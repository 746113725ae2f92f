#pragma once
// The one shader manager of the process and the OpenGL 2.0 entry check.
//
// Three programs stand in for the fixed-function pipeline on particular
// objects: Phong (lit, fogged, optionally 1D- or 2D-textured surfaces with a
// dissolve mode; the isosurfaces and user objects), AlphaClip (textured
// drawing that discards fragments below an alpha threshold) and BaseColor (the
// textured quad through which a view composes its off-screen targets). The
// manager builds them once, looks up their uniforms once, and switches
// programs through a cache so glUseProgram is issued only on a change; Phong's
// fog and dissolve uniforms are sent only when their value changes, and the
// fog state is read from OpenGL at most once per frame (ResetFogCache).
//
// Without OpenGL 2.0 nothing is built and every Begin... does nothing, so no
// missing entry point is ever called and drawing stays fixed-function. A
// program whose build failed stays invalid; its Begin... does nothing and the
// diagnostics are kept in the log list.
//
// Uniform code values shared with the GLSL files: textureMode 0 none, 1 a 1D
// texture, 2 a 2D texture, 3 a picture laid by place (pictureMap 0 planar,
// 1 spherical, 2 cylindrical); fogMode 0 off, 1 GL_EXP, 2 GL_EXP2, 3 GL_LINEAR;
// dissolveMode 0 none, 1 dissolve, 2 full.
#include <string>
#include <vector>

#include <GL/gl.h>

#include "core/ConfItem.h"
#include "view/ShaderProgram.h"

// Makes sure the platform table is loaded; true when some OpenGL 2.0 entry
// point is missing (after writing one line to standard error).
bool LoadGL20Functions();

class ShaderManager_cls {
public:
    enum Uniform {
        PhongLightNumber,
        PhongTextureImage1D,
        PhongTextureImage2D,
        PhongTextureMode,
        PhongFogMode,
        PhongLightRecieve,
        PhongUseTexAlpha,
        PhongDissolveMode,
        PhongEnsembleParamA,
        PhongEnsembleParamB,
        PhongPictureMap,
        AlphaClipTextureImage,
        AlphaClipFogMode,
        AlphaClipClipThreshold,
        BaseColorTextureImage,
        BaseColorTextureMode,
        BaseColorUseTexAlpha,
        UniformCount
    };
    static constexpr int kReceiveCount = 7;

    ShaderManager_cls();
    ShaderManager_cls(const ShaderManager_cls&) = delete;
    ShaderManager_cls& operator=(const ShaderManager_cls&) = delete;

    void LoadBuiltinShaders(bool available);
    bool IsAvailable() const { return available; }

    void UseProgram(GLuint id);
    void UseProgram(const ShaderProgram_cls& shader) { UseProgram(shader.program); }
    void UseFixedFunction() { UseProgram(0); }

    void BeginPhong(int lightCount, int dissolveMode);
    // Phong laying the picture bound on GL_TEXTURE_2D by the surface's place
    // (textureMode 3): the texture matrix takes eye coordinates to the image
    // map's pattern space, `mapType` 0 planar, 1 spherical, 2 cylindrical.
    // False when the program is not there.
    bool BeginPhongPicture(int lightCount, int dissolveMode, int mapType);
    void BeginAlphaClip();
    void BeginBaseColor();
    void SetEnsembleSample(int k);

    void ResetFogCache() { fogMode = -1; }
    int GetFogMode();
    int GetTextureMode() const;

    void LookupUniforms();
    // The diagnostics of a shader, or of a program when the name holds
    // "Link:"; an id of -1 records "Unrecognized Error" without asking OpenGL.
    void AddLog(GLuint objectId, const std::string& name);

    const std::vector<std::string>& GetLogs() const { return logs; }
    GLint GetUniformLocation(Uniform which) const { return uniforms[which]; }
    const ShaderProgram_cls& Phong() const { return phong; }
    const ShaderProgram_cls& AlphaClip() const { return alphaClip; }
    const ShaderProgram_cls& BaseColor() const { return baseColor; }

    // Custom fragment texts kept for a later shader editor; nothing builds
    // programs from them yet.
    ConfItemList_cls customShaderItems;
    ConfItemSTR_cls customShaderStrings[3];

    // The ensemble passes send their sample uniforms to Phong.
    bool ensembleEnabled = true;

private:
    bool available = false;
    std::vector<std::string> logs;
    GLuint currentProgram = 0;
    int fogMode = -1;
    ShaderProgram_cls phong;
    ShaderProgram_cls alphaClip;
    ShaderProgram_cls baseColor;
    GLint uniforms[UniformCount];
    // What Phong last received; kept with the programs they describe, so a
    // new manager (new program objects) sends its first values again.
    int lastFogModeSent = -1;
    int lastDissolveModeSent = -1;
};

// The process-wide manager (null until the first view sets OpenGL up).
ShaderManager_cls* GetShaderManager();
void SetShaderManager(ShaderManager_cls* manager);
