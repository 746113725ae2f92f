/*
 * Turns GLSL sources into a linked OpenGL program, or leaves the object marked invalid. Setup
 * settles the file names and calls Build, which loads the sources, compiles them stage by stage
 * and links them. For a geometry stage, ReadGeometryParameters scans the geometry file a second
 * time for its primitive types before the link. Compile and link diagnostics go through Log to the
 * owning manager while the failing object still exists. Setup needs a current OpenGL context and a
 * filled entry table.
 */
#include "view/ShaderProgram.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <new>

#include "platform/GLEntryPoints.h"
#include "view/ShaderManager.h"

int LoadShaderSource(GLuint shader, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::perror(path.c_str());
        return -1;
    }
    // A failed seek or ftell leaves size at -1. The buffer then stays empty, nothing is read, and
    // the function ends at the return of 1 below instead of passing for an empty file.
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // glShaderSource takes an int length; a size it cannot take is as good as
    // a buffer that cannot be had.
    std::vector<char> buffer;
    if (size > INT_MAX) {
        std::fputs("Could not allocate read buffer.\n", stderr);
        std::fclose(file);
        return -1;
    }
    try {
        buffer.resize(static_cast<std::size_t>(size < 0 ? 0 : size));
    } catch (const std::bad_alloc&) {
        std::fputs("Could not allocate read buffer.\n", stderr);
        std::fclose(file);
        return -1;
    }
    const std::size_t read = buffer.empty() ? 0 : std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    if (size < 0 || read < buffer.size()) {
        std::fprintf(stderr, "Could not read file: %s.\n", path.c_str());
        return 1;
    }
    // An empty file is accepted, but data() of an empty vector may be null. The static character
    // gives glShaderSource a real pointer, and the length of 0 keeps it from being read.
    static const char empty = '\0';
    const GLchar* text = buffer.empty() ? &empty : buffer.data();
    const GLint length = static_cast<GLint>(buffer.size());
    // The buffer has no terminating zero, so the length must go along. OpenGL copies the source
    // during the call, which lets the buffer die on return.
    platform::GLEntries().glShaderSource(shader, 1, &text, &length);
    return 0;
}

GLenum ParsePrimitiveType(std::string_view text)
{
    if (text == "GL_TRIANGLES") return GL_TRIANGLES;
    if (text == "GL_TRIANGLE_STRIP") return GL_TRIANGLE_STRIP;
    if (text == "GL_POINTS") return GL_POINTS;
    if (text == "GL_LINES") return GL_LINES;
    return GL_TRIANGLES;
}

void ShaderProgram_cls::Setup(ShaderManager_cls* manager, const std::string& vertexName,
                              const std::string& geometryName, const std::string& fragmentSource, bool fromFile)
{
    owner = manager;
    // Cleared first so that a second Setup keeps nothing of the first. An empty geometryFile is
    // how Build knows there is no geometry stage, so "GL/" must not be put before an empty name.
    vertexFile.clear();
    geometryFile.clear();
    fragment.clear();
    if (!vertexName.empty()) vertexFile = "GL/" + vertexName;
    if (!geometryName.empty()) geometryFile = "GL/" + geometryName;
    if (fromFile) {
        if (!fragmentSource.empty()) fragment = "GL/" + fragmentSource;
    } else {
        fragment = fragmentSource;
    }
    Build(fromFile);
}

void ShaderProgram_cls::Log(GLuint object, const std::string& name)
{
    if (owner) owner->AddLog(object, name);
}

void ShaderProgram_cls::ParseParameterLine(std::string_view line)
{
    // Lines are cut at the line feed of a file read as binary, so CR LF endings leave a carriage
    // return here. Left on, it would make "GL_POINTS" match nothing and fall back to GL_TRIANGLES.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t keyword = line.find("SetParameter");
    const std::size_t equals = line.find('=');
    if (keyword == std::string_view::npos || equals == std::string_view::npos) return;
    // 13 is the 12 letters of "SetParameter" plus one separator. In "//SetParameter
    // GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS" the keyword is at 2, the name starts at 15, the "=" is
    // at 41, and the name is the 26 characters between.
    const std::size_t nameStart = keyword + 13;
    // An "=" ahead of the name's start, as in "SetParameter=3", would make the unsigned length
    // below wrap around; such a line is ignored.
    if (equals < nameStart) return;
    const std::string_view name = line.substr(nameStart, equals - nameStart);
    const std::string_view value = line.substr(equals + 1);
    if (name == "GL_GEOMETRY_INPUT_TYPE_EXT") {
        geometryInputType = ParsePrimitiveType(value);
    } else if (name == "GL_GEOMETRY_OUTPUT_TYPE_EXT") {
        geometryOutputType = ParsePrimitiveType(value);
    } else if (name == "GL_GEOMETRY_VERTICES_OUT_EXT") {
        // std::from_chars skips no blanks and takes no plus sign, so both are removed by hand. It
        // stops at the first character that is no digit ("4 max" gives 4). Without digits, or with
        // a value too large for int, the earlier count stays.
        std::string_view digits = value;
        while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        int count = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        if (error == std::errc()) geometryVerticesOut = count;
    }
}

void ShaderProgram_cls::ReadGeometryParameters()
{
    // Defaults come first, so a line missing from the file cannot leave a value from an earlier
    // build. A file that cannot be opened reads as empty text and yields the defaults too.
    geometryInputType = GL_TRIANGLES;
    geometryOutputType = GL_TRIANGLES;
    geometryVerticesOut = 3;
    std::ifstream file(geometryFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The piece after the last line break is the last "line" and is not
    // offered: a file that ends with a line break loses nothing.
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        ParseParameterLine(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
}

void ShaderProgram_cls::Build(bool fromFile)
{
    const platform::GLEntryTable& gl = platform::GLEntries();
    const GLuint vertexShader = gl.glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragmentShader = gl.glCreateShader(GL_FRAGMENT_SHADER);
    GLuint geometryShader = 0;
    valid = true;

    // Loading goes on after a failure, so each file that cannot be opened is named on standard
    // error in the same run.
    if (LoadShaderSource(vertexShader, vertexFile) == -1) valid = false;
    if (!geometryFile.empty()) {
        geometryShader = gl.glCreateShader(GL_GEOMETRY_SHADER_EXT);
        if (LoadShaderSource(geometryShader, geometryFile) == -1) valid = false;
    }
    if (fromFile) {
        if (LoadShaderSource(fragmentShader, fragment) == -1) valid = false;
    } else {
        const GLchar* text = fragment.c_str();
        const GLint length = static_cast<GLint>(fragment.size());
        gl.glShaderSource(fragmentShader, 1, &text, &length);
    }

    auto deleteShaders = [&] {
        gl.glDeleteShader(vertexShader);
        gl.glDeleteShader(fragmentShader);
        if (geometryShader) gl.glDeleteShader(geometryShader);
    };
    auto compiles = [&](GLuint shader, const std::string& name) {
        gl.glCompileShader(shader);
        GLint status = GL_FALSE;
        gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        if (status == GL_TRUE) return true;
        // The diagnostics belong to the shader object, so they are fetched before deleteShaders
        // runs.
        Log(shader, name);
        return false;
    };
    if (valid) {
        valid = compiles(vertexShader, vertexFile) && (!geometryShader || compiles(geometryShader, geometryFile)) &&
                compiles(fragmentShader, fromFile ? fragment : std::string("Fragment Shader"));
    }
    if (!valid) {
        deleteShaders();
        return;
    }

    program = gl.glCreateProgram();
    gl.glAttachShader(program, vertexShader);
    if (geometryShader) {
        ReadGeometryParameters();
        gl.glAttachShader(program, geometryShader);
        // Geometry parameters take effect at the next link, hence their place before
        // glLinkProgram. When the entry is null, the link goes ahead without them.
        if (gl.glProgramParameteri) {
            // This is state of the context, not of the program: Build does not turn it off again,
            // so it also holds for programs used later.
            glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
            gl.glProgramParameteri(program, GL_GEOMETRY_VERTICES_OUT_EXT, geometryVerticesOut);
            gl.glProgramParameteri(program, GL_GEOMETRY_INPUT_TYPE_EXT, static_cast<GLint>(geometryInputType));
            gl.glProgramParameteri(program, GL_GEOMETRY_OUTPUT_TYPE_EXT, static_cast<GLint>(geometryOutputType));
        }
    }
    gl.glAttachShader(program, fragmentShader);
    gl.glLinkProgram(program);
    GLint linked = GL_FALSE;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // Deleting attached shaders only flags them; they go with the program.
    deleteShaders();
    if (linked != GL_TRUE) {
        // Logging needs the program object alive, so it precedes the delete. The 0 stored
        // afterwards is the id that UseFixedFunction passes as well.
        Log(program, "Link:" + vertexFile + "And Other");
        gl.glDeleteProgram(program);
        program = 0;
        valid = false;
    }
}
