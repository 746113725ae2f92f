#pragma once
// One GLSL program built from source files under "GL/".
//
// A program has a vertex and a fragment stage and, optionally, a geometry
// stage whose primitive types and vertex count come from comment lines of the
// geometry file ("//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS"). The
// fragment stage is read from a file or given as text; either way the source
// goes to glShaderSource with its explicit length, so no text is ever copied
// into a fixed buffer.
//
// Build stops at the first failure and leaves the program invalid for good:
// a file that cannot be read stops it before anything compiles, a compile
// failure records the shader's log under its file name, a link failure under
// "Link:" + vertex file + "And Other". Nothing is shown to the user; the
// program's users draw with the fixed-function pipeline instead.
//
// All OpenGL 2.0 calls go through the platform entry table; the caller has
// made sure the table holds them (ShaderManager_cls does).
#include <string>
#include <string_view>

#include <GL/gl.h>

class ShaderManager_cls;

// Reads a whole file and hands it to glShaderSource: -1 when the file cannot
// be opened or no buffer can hold it, 1 when fewer bytes came than the file
// holds (nothing handed over), 0 on success. Failures go to standard error.
int LoadShaderSource(GLuint shader, const std::string& path);

// "GL_TRIANGLES", "GL_TRIANGLE_STRIP", "GL_POINTS", "GL_LINES" (exact case,
// nothing around them); anything else is GL_TRIANGLES.
GLenum ParsePrimitiveType(std::string_view text);

class ShaderProgram_cls {
public:
    // Stores the owner, prefixes the non-empty names with "GL/" and builds.
    // With fromFile false the fragment argument is the source text itself.
    void Setup(ShaderManager_cls* owner, const std::string& vertexName, const std::string& geometryName,
               const std::string& fragment, bool fromFile);
    void Build(bool fromFile);

    // A geometry parameter line: "SetParameter", one character, a name, "=",
    // and the value up to the end of the line, untrimmed.
    void ParseParameterLine(std::string_view line);

    GLuint GetProgram() const { return program; }
    bool IsValid() const { return valid; }

    std::string vertexFile;
    std::string geometryFile;
    std::string fragment;
    ShaderManager_cls* owner = nullptr;
    GLuint program = 0;
    bool valid = false;
    GLenum geometryInputType = GL_TRIANGLES;
    GLenum geometryOutputType = GL_TRIANGLES;
    int geometryVerticesOut = 3;

private:
    void Log(GLuint object, const std::string& name);
    void ReadGeometryParameters();
};
