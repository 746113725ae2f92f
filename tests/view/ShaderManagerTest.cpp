/*
 * Exercises the shader manager and its programs: building them from files, logging what fails,
 * sending uniforms, switching programs and falling back to the fixed-function pipeline. Tests with
 * a context load the programs, call the Begin methods and then ask OpenGL for uniform values or
 * the current program. ShaderFolder lends a private copy of the sources to tests that change them.
 * Counting functions placed in the GLEntries() table record calls in global vectors, which the
 * fixture empties after each test. The parsing tests at the end need no context.
 */
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ViewGLFixture.h"
#include "view/ShaderManager.h"

namespace {

namespace fs = std::filesystem;
using platform::GLEntries;

// Runs a test from a folder of its own whose "GL/" holds the shipped sources,
// so a test can remove or break one of them.
class ShaderFolder {
public:
    // The manager looks for its sources under a relative "GL/", so changing the working directory
    // is enough to redirect it; the object must stay alive for as long as shaders are loaded.
    ShaderFolder() : previous_(fs::current_path())
    {
        // Copying before the directory changes lets a relative source path still resolve. Without
        // the recursive option only files directly in the folder are taken.
        fs::copy(fs::path(VOXLUME_SOURCE_DIR) / "runtime" / "GL", dir_ / "GL");
        fs::current_path(dir_.Path());
    }
    // A destructor's body runs before its members are destroyed, so the process has already left
    // the folder when dir_ goes.
    ~ShaderFolder() { fs::current_path(previous_); }
    void Write(const std::string& name, const std::string& text) { vxtest::WriteFileBytes(dir_ / "GL" / name, text); }
    void Remove(const std::string& name) { fs::remove(dir_ / "GL" / name); }

private:
    vxtest::TempDir dir_;
    fs::path previous_;
};

// Wrappers that count what reaches OpenGL through the table.
PFNGLUNIFORM1IPROC realUniform1i = nullptr;
std::vector<std::pair<GLint, GLint>> uniform1iCalls;
void APIENTRY CountingUniform1i(GLint location, GLint value)
{
    uniform1iCalls.emplace_back(location, value);
    realUniform1i(location, value);
}

PFNGLUSEPROGRAMPROC realUseProgram = nullptr;
std::vector<GLuint> useProgramCalls;
void APIENTRY CountingUseProgram(GLuint program)
{
    useProgramCalls.push_back(program);
    // The real function may be null: the test without OpenGL 2.0 sets it so, and then calls are
    // recorded and go no further.
    if (realUseProgram) realUseProgram(program);
}

// Locations are numbered per program, so the count is exact only while the recorded calls all go
// to one program. The test that counts uses nothing but Phong after installing the wrapper.
int CallsTo(GLint location)
{
    int count = 0;
    for (const auto& call : uniform1iCalls) count += call.first == location ? 1 : 0;
    return count;
}

class ShaderManagerTest : public ViewGLTest {
protected:
    // The vectors are global and outlive the fixture, so calls left in them would be counted by
    // the next test.
    void TearDown() override
    {
        uniform1iCalls.clear();
        useProgramCalls.clear();
        ViewGLTest::TearDown();
    }

    // Reads from the program object, which need not be current. The uniform must belong to the
    // program passed, as its location means nothing in another one. The start value -999 is
    // expected by no test, so a query that writes nothing shows up as a mismatch.
    GLint UniformValue(const ShaderProgram_cls& program, ShaderManager_cls::Uniform which)
    {
        GLint value = -999;
        GLEntries().glGetUniformiv(program.program, manager.GetUniformLocation(which), &value);
        return value;
    }

    // 0 means the fixed-function pipeline, so the start value is -1, which cannot be mistaken for
    // it.
    static GLint CurrentProgram()
    {
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    // GoogleTest builds a new fixture object for each test, so no cached fog mode, log or program
    // carries over. The manager is constructed before the test body opens its context.
    ShaderManager_cls manager;
};

TEST_F(ShaderManagerTest, ShippedProgramsBuildWithEveryUniform)
{
    VX_OPEN_GL();
    // Returns true when entry points are missing, hence the check for false.
    ASSERT_FALSE(LoadGL20Functions());
    manager.LoadBuiltinShaders(true);

    EXPECT_TRUE(manager.IsAvailable());
    EXPECT_TRUE(manager.Phong().IsValid());
    EXPECT_TRUE(manager.AlphaClip().IsValid());
    EXPECT_TRUE(manager.BaseColor().IsValid());
    // The message is evaluated only when the check fails, that is when there is an entry, so
    // front() is not called on an empty list.
    EXPECT_TRUE(manager.GetLogs().empty()) << manager.GetLogs().front();
    // OpenGL gives -1 for a uniform that is not active, including one the linker dropped because
    // the shader never uses it. Every uniform listed must therefore matter to its program.
    for (int u = 0; u < ShaderManager_cls::UniformCount; ++u)
        EXPECT_NE(manager.GetUniformLocation(static_cast<ShaderManager_cls::Uniform>(u)), -1) << "uniform " << u;
    EXPECT_EQ(CurrentProgram(), 0);
}

TEST_F(ShaderManagerTest, MissingFragmentFileInvalidatesOnlyItsProgram)
{
    VX_OPEN_GL();
    ShaderFolder folder;
    folder.Remove("Phong.frag");
    testing::internal::CaptureStderr();
    manager.LoadBuiltinShaders(true);
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(manager.Phong().IsValid());
    EXPECT_TRUE(manager.AlphaClip().IsValid());
    EXPECT_TRUE(manager.BaseColor().IsValid());
    // A file that cannot be opened is reported on stderr, once, and leaves the logs empty; the
    // logs are for what the driver says about compiling and linking.
    EXPECT_EQ(errors, "GL/Phong.frag: No such file or directory\n");
    EXPECT_TRUE(manager.GetLogs().empty());

    // Phong's users fall back to the fixed-function pipeline; the others work.
    manager.BeginPhong(1, 0);
    EXPECT_EQ(CurrentProgram(), 0);
    manager.BeginBaseColor();
    EXPECT_EQ(CurrentProgram(), static_cast<GLint>(manager.BaseColor().program));
    manager.UseFixedFunction();
}

TEST_F(ShaderManagerTest, CompileAndLinkFailuresAreLoggedUnderTheirNames)
{
    VX_OPEN_GL();
    ShaderFolder folder;
    // The semicolon missing after vec4(1.0) is what makes this source fail to compile.
    folder.Write("Phong.frag", "#version 120\nvoid main() { gl_FragColor = vec4(1.0) }\n");
    // Compiles, but a program without a fragment main does not link.
    folder.Write("AlphaClip.frag", "#version 120\nuniform float clipThreshold;\n");
    manager.LoadBuiltinShaders(true);

    EXPECT_FALSE(manager.Phong().IsValid());
    EXPECT_FALSE(manager.AlphaClip().IsValid());
    EXPECT_TRUE(manager.BaseColor().IsValid());
    ASSERT_EQ(manager.GetLogs().size(), 1u) << "short entries share one text";
    const std::string& text = manager.GetLogs()[0];
    const std::string compileHead = "Logs in GL/Phong.frag\n";
    const std::string linkHead = "Logs in Link:GL/AlphaClip.vertAnd Other\n";
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    ASSERT_EQ(text.rfind(compileHead, 0), 0u) << text;
    const std::size_t link = text.find(linkHead);
    ASSERT_NE(link, std::string::npos) << text;
    // The driver's wording differs between systems, so only the presence of some text after each
    // head is checked. A position equal to the head's length would mean an empty compile log.
    EXPECT_GT(link, compileHead.size()) << "the driver's compile log sits between the heads";
    EXPECT_GT(text.size(), link + linkHead.size()) << "the link log follows its head";
}

TEST_F(ShaderManagerTest, LogTextsStartAnewPast1024Characters)
{
    VX_OPEN_GL();
    // No shader or program has this name, so each entry is "Unrecognized Error" plus the text. The
    // first makes 20 characters, so the second joins it and brings the text to 1139; only the
    // third finds it past 1024 and starts a new one. The length is judged before adding, so a text
    // can grow well beyond the limit.
    manager.AddLog(static_cast<GLuint>(-1), "A");
    manager.AddLog(static_cast<GLuint>(-1), std::string(1100, 'b'));
    manager.AddLog(static_cast<GLuint>(-1), "C");
    ASSERT_EQ(manager.GetLogs().size(), 2u);
    EXPECT_EQ(manager.GetLogs()[0], "Unrecognized ErrorA\nUnrecognized Error" + std::string(1100, 'b') + "\n");
    EXPECT_EQ(manager.GetLogs()[1], "Unrecognized ErrorC\n");
}

TEST_F(ShaderManagerTest, FragmentTextGoesToTheCompilerWhateverItsLength)
{
    VX_OPEN_GL();
    // Far longer than any fixed source buffer would be.
    const std::string source = "#version 120\n// " + std::string(40000, 'x') +
                               "\nvoid main() { gl_FragColor = gl_Color; }\n";
    ShaderProgram_cls program;
    // The last argument tells whether the fragment string is a file name; with false it is the
    // source itself. The vertex shader is named by file either way.
    program.Setup(&manager, "BaseColor.vert", "", source, false);
    EXPECT_TRUE(program.IsValid());
    EXPECT_EQ(program.fragment, source);

    ShaderProgram_cls broken;
    broken.Setup(&manager, "BaseColor.vert", "", "#version 120\nvoid main() {", false);
    EXPECT_FALSE(broken.IsValid());
    ASSERT_FALSE(manager.GetLogs().empty());
    // Source passed as text has no file name to log under, so the head names the stage instead.
    EXPECT_EQ(manager.GetLogs().back().rfind("Logs in Fragment Shader\n", 0), 0u);
}

TEST_F(ShaderManagerTest, PhongSendsFogAndDissolveOnlyWhenTheyChange)
{
    VX_OPEN_GL();
    manager.LoadBuiltinShaders(true);
    // The wrapper goes in after loading, so only what the Begin calls send is counted.
    realUniform1i = GLEntries().glUniform1i;
    GLEntries().glUniform1i = CountingUniform1i;
    const GLint fog = manager.GetUniformLocation(ShaderManager_cls::PhongFogMode);
    const GLint dissolve = manager.GetUniformLocation(ShaderManager_cls::PhongDissolveMode);
    const GLint lights = manager.GetUniformLocation(ShaderManager_cls::PhongLightNumber);

    glDisable(GL_FOG);
    manager.ResetFogCache();
    manager.BeginPhong(1, 2);
    manager.BeginPhong(1, 2);
    // The first BeginPhong after the reset sends fog and dissolve; the second finds both unchanged
    // and sends neither.
    EXPECT_EQ(CallsTo(fog), 1);
    EXPECT_EQ(CallsTo(dissolve), 1);
    EXPECT_EQ(CallsTo(lights), 2) << "the light count goes every time";

    // Dissolve goes from 2 to 1, which adds one call, and the values read back show that the new
    // ones reached the program.
    manager.BeginPhong(3, 1);
    EXPECT_EQ(CallsTo(dissolve), 2);
    EXPECT_EQ(UniformValue(manager.Phong(), ShaderManager_cls::PhongDissolveMode), 1);
    EXPECT_EQ(UniformValue(manager.Phong(), ShaderManager_cls::PhongLightNumber), 3);
    manager.UseFixedFunction();
}

TEST_F(ShaderManagerTest, FogModeIsReadOncePerFrame)
{
    VX_OPEN_GL();
    manager.LoadBuiltinShaders(true);
    glEnable(GL_FOG);
    // The uniform holds the manager's own numbers, not OpenGL's constants: 0 for no fog, 2 for
    // GL_EXP2 and 3 for GL_LINEAR.
    glFogi(GL_FOG_MODE, GL_EXP2);
    manager.ResetFogCache();
    manager.BeginPhong(1, 0);
    EXPECT_EQ(UniformValue(manager.Phong(), ShaderManager_cls::PhongFogMode), 2);
    manager.BeginAlphaClip();
    EXPECT_EQ(UniformValue(manager.AlphaClip(), ShaderManager_cls::AlphaClipFogMode), 2);

    glFogi(GL_FOG_MODE, GL_LINEAR);
    manager.BeginAlphaClip();
    EXPECT_EQ(UniformValue(manager.AlphaClip(), ShaderManager_cls::AlphaClipFogMode), 2) << "cached in the frame";
    // After one reset both programs must receive the new mode. Phong picks it up first, and that
    // must not make AlphaClip's Begin believe its own uniform is up to date.
    manager.ResetFogCache();
    manager.BeginPhong(1, 0);
    EXPECT_EQ(UniformValue(manager.Phong(), ShaderManager_cls::PhongFogMode), 3);
    manager.BeginAlphaClip();
    EXPECT_EQ(UniformValue(manager.AlphaClip(), ShaderManager_cls::AlphaClipFogMode), 3);

    glDisable(GL_FOG);
    manager.ResetFogCache();
    EXPECT_EQ(manager.GetFogMode(), 0);
    manager.UseFixedFunction();
}

TEST_F(ShaderManagerTest, TextureModeChoosesTheSamplerUnits)
{
    VX_OPEN_GL();
    manager.LoadBuiltinShaders(true);
    GLuint textures[2];
    glGenTextures(2, textures);
    // This texture stays bound in every case, so for 1D only the switch varies. The second name
    // gets its target when the loop first binds it as 2D, so it must not be bound as 1D before
    // that.
    glBindTexture(GL_TEXTURE_1D, textures[0]);
    glBindTexture(GL_TEXTURE_2D, 0);

    struct Case {
        bool enable1D;
        bool enable2D;
        GLuint bound2D;
        int mode;
    };
    // A bound and enabled 2D texture wins over 1D, giving mode 2 with both on. Mode 1 needs 1D on
    // and no usable 2D texture; otherwise the mode is 0.
    const Case cases[] = {
        {true, false, 0, 1},
        {false, false, 0, 0},
        {false, true, 0, 0}, // 2D on but nothing bound
        {true, true, textures[1], 2},
        {false, true, textures[1], 2},
    };
    for (const Case& c : cases) {
        c.enable1D ? glEnable(GL_TEXTURE_1D) : glDisable(GL_TEXTURE_1D);
        c.enable2D ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, c.bound2D);
        EXPECT_EQ(manager.GetTextureMode(), c.mode);
        manager.BeginPhong(1, 0);
        const ShaderProgram_cls& phong = manager.Phong();
        EXPECT_EQ(UniformValue(phong, ShaderManager_cls::PhongTextureMode), c.mode);
        // The sampler in use reads unit 0 and the other is parked on unit 1. They must differ even
        // when one is idle, because OpenGL refuses to draw while samplers of different types point
        // to the same unit.
        EXPECT_EQ(UniformValue(phong, ShaderManager_cls::PhongTextureImage2D), c.mode == 1 ? 1 : 0);
        EXPECT_EQ(UniformValue(phong, ShaderManager_cls::PhongTextureImage1D), c.mode == 1 ? 0 : 1);
    }
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    manager.UseFixedFunction();
    glDeleteTextures(2, textures);
}

TEST_F(ShaderManagerTest, BaseColorAndEnsembleUniforms)
{
    VX_OPEN_GL();
    manager.LoadBuiltinShaders(true);
    manager.BeginBaseColor();
    EXPECT_EQ(UniformValue(manager.BaseColor(), ShaderManager_cls::BaseColorTextureImage), 0);
    EXPECT_EQ(UniformValue(manager.BaseColor(), ShaderManager_cls::BaseColorTextureMode), 2);
    EXPECT_EQ(UniformValue(manager.BaseColor(), ShaderManager_cls::BaseColorUseTexAlpha), 0);

    // The values go to Phong although BaseColor was current, and afterwards no program is. Drawing
    // with a shader again therefore needs another Begin call.
    manager.SetEnsembleSample(3);
    EXPECT_EQ(CurrentProgram(), 0);
    GLfloat paramA[2] = {};
    GLfloat paramB = 0;
    const GLuint phong = manager.Phong().program;
    GLEntries().glGetUniformfv(phong, manager.GetUniformLocation(ShaderManager_cls::PhongEnsembleParamA), paramA);
    GLEntries().glGetUniformfv(phong, manager.GetUniformLocation(ShaderManager_cls::PhongEnsembleParamB), &paramB);
    // Sample 3 arrives as 3 and its half, 1.5. The other parameter is summed in double and then
    // rounded to float, so the expected value is cast the same way.
    EXPECT_FLOAT_EQ(paramA[0], 3.0f);
    EXPECT_FLOAT_EQ(paramA[1], 1.5f);
    EXPECT_FLOAT_EQ(paramB, static_cast<GLfloat>(43758.5453 + 3));
}

TEST_F(ShaderManagerTest, ProgramSwitchesOnlyOnChange)
{
    VX_OPEN_GL();
    manager.LoadBuiltinShaders(true);
    realUseProgram = GLEntries().glUseProgram;
    GLEntries().glUseProgram = CountingUseProgram;
    manager.BeginAlphaClip();
    manager.BeginAlphaClip();
    manager.UseFixedFunction();
    manager.UseFixedFunction();
    // Four calls make two switches: to the program once, then to 0 once. Repeating the current
    // state reaches OpenGL no second time.
    EXPECT_EQ(useProgramCalls, (std::vector<GLuint>{manager.AlphaClip().program, 0}));
}

TEST_F(ShaderManagerTest, WithoutOpenGL20NothingCallsAShaderFunction)
{
    VX_OPEN_GL();
    const PlayedDriver drivers[] = {
        {"version 1.4", [] { platform::LoadGLEntryPoints("1.4 Mesa", platform::GLFacts().extensions); }},
        {"one entry cleared", [] { GLEntries().glCreateShader = nullptr; }},
    };
    for (const PlayedDriver& driver : drivers) {
        SCOPED_TRACE(driver.what);
        Reload();
        driver.play();
        // A counting stand-in notices any call that slips through.
        useProgramCalls.clear();
        realUseProgram = nullptr;
        GLEntries().glUseProgram = CountingUseProgram;

        testing::internal::CaptureStderr();
        const bool missing = LoadGL20Functions();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not obtain all of entry points.\n");
        ASSERT_TRUE(missing);

        // A separate manager for each driver keeps anything from the previous round out of this
        // one.
        ShaderManager_cls fixedOnly;
        fixedOnly.LoadBuiltinShaders(!missing);
        // These calls must all return quietly without programs. In the second case glCreateShader
        // is null, so reaching it would crash the test instead of being counted.
        fixedOnly.BeginPhong(1, 1);
        fixedOnly.BeginAlphaClip();
        fixedOnly.BeginBaseColor();
        fixedOnly.SetEnsembleSample(1);
        fixedOnly.UseFixedFunction();
        EXPECT_FALSE(fixedOnly.IsAvailable());
        EXPECT_FALSE(fixedOnly.Phong().IsValid());
        EXPECT_TRUE(useProgramCalls.empty());

        // The fixed-function pipeline draws as before.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor3f(0, 1, 0);
        glRectf(-1, -1, 1, 1);
        EXPECT_EQ(window->Pixel(10, 10), (vxtest::Rgb{0, 255, 0}));
    }
}

TEST_F(ShaderManagerTest, GeometryStageBuildsWithItsParameterLines)
{
    VX_OPEN_GL();
    ShaderFolder folder;
    // Geometry shaders are part of the language from version 150, and ftransform() is available
    // there only in the compatibility profile.
    const std::string head = "#version 150 compatibility\n";
    folder.Write("Pass.vert", head + "void main() { gl_Position = ftransform(); }\n");
    folder.Write("Pass.frag", head + "void main() { gl_FragColor = vec4(1.0); }\n");
    // The geometry's own layout decides on drivers without the parameter
    // entry point; the comment lines are read either way. The piece after
    // the last line break is not a line that is offered.
    folder.Write("Pass.geom", head +
                                  "//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_TRIANGLES\n"
                                  "//SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP\n"
                                  "layout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n"
                                  "void main() { for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; "
                                  "EmitVertex(); } EndPrimitive(); }\n"
                                  "//SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=9");
    ShaderProgram_cls program;
    // With true the fragment argument is a file name too, and "GL/" is put in front of the names,
    // as the stored geometry file shows.
    program.Setup(&manager, "Pass.vert", "Pass.geom", "Pass.frag", true);
    EXPECT_TRUE(program.IsValid()) << (manager.GetLogs().empty() ? "" : manager.GetLogs().front());
    EXPECT_EQ(program.geometryFile, "GL/Pass.geom");
    EXPECT_EQ(program.geometryInputType, static_cast<GLenum>(GL_TRIANGLES));
    EXPECT_EQ(program.geometryOutputType, static_cast<GLenum>(GL_TRIANGLE_STRIP));
    // A 9 here would mean that the unterminated last piece had been parsed.
    EXPECT_EQ(program.geometryVerticesOut, 3);
}

TEST(ShaderProgram, GeometryParameterLines)
{
    // Every case starts from input GL_LINES, output GL_TRIANGLES, 5 vertices.
    struct Case {
        const char* line;
        GLenum input;
        GLenum output;
        int verticesOut;
    };
    // The parameter's name is compared from a fixed place, one character after "SetParameter", up
    // to the first "=", so a second blank spoils it. A type that is not recognised becomes
    // GL_TRIANGLES instead of leaving the field alone; a trailing blank is enough for that, but a
    // "\r" from a Windows line end is tolerated. The vertex count skips leading blanks and ignores
    // text after the digits, and stays as it was when there is no number or it does not fit.
    const Case cases[] = {
        {"//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS", GL_POINTS, GL_TRIANGLES, 5},
        {"//SetParameter  GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS", GL_LINES, GL_TRIANGLES, 5}, // two blanks
        {"//SetParameterXGL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS", GL_POINTS, GL_TRIANGLES, 5}, // any one character
        {"//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=gl_points", GL_TRIANGLES, GL_TRIANGLES, 5},
        {"//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS ", GL_TRIANGLES, GL_TRIANGLES, 5},
        {"//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS\r", GL_POINTS, GL_TRIANGLES, 5},
        {"//SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_TRIANGLE_STRIP", GL_LINES, GL_TRIANGLE_STRIP, 5},
        {"//SetParameter GL_GEOMETRY_OUTPUT_TYPE_EXT=GL_LINES", GL_LINES, GL_LINES, 5},
        {"//SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=12", GL_LINES, GL_TRIANGLES, 12},
        {"//SetParameter GL_GEOMETRY_VERTICES_OUT_EXT= 7 vertices", GL_LINES, GL_TRIANGLES, 7},
        {"//SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=many", GL_LINES, GL_TRIANGLES, 5},
        {"//SetParameter GL_GEOMETRY_VERTICES_OUT_EXT=99999999999", GL_LINES, GL_TRIANGLES, 5},
        {"//SetParameter GL_GEOMETRY_INPUT_TYPE_EXT", GL_LINES, GL_TRIANGLES, 5},               // no "="
        {"x=1 SetParameter GL_GEOMETRY_INPUT_TYPE_EXT=GL_POINTS", GL_LINES, GL_TRIANGLES, 5}, // "=" first
        {"//SetParameter GL_GEOMETRY_INPUT_TYPE=GL_POINTS", GL_LINES, GL_TRIANGLES, 5},
    };
    for (const Case& c : cases) {
        ShaderProgram_cls program;
        // GL_LINES lets the fallback to GL_TRIANGLES be told from a field left untouched. The
        // output type is not set here, so the table relies on a new program starting with
        // GL_TRIANGLES.
        program.geometryInputType = GL_LINES;
        program.geometryVerticesOut = 5;
        program.ParseParameterLine(c.line);
        EXPECT_EQ(program.geometryInputType, c.input) << c.line;
        EXPECT_EQ(program.geometryOutputType, c.output) << c.line;
        EXPECT_EQ(program.geometryVerticesOut, c.verticesOut) << c.line;
    }
}

TEST(ShaderProgram, PrimitiveTypeNames)
{
    // Names must match exactly, and whatever is not known gives GL_TRIANGLES. That includes
    // GL_LINE_STRIP, a real OpenGL primitive, and a known name with a blank in front.
    const std::pair<const char*, GLenum> cases[] = {
        {"GL_TRIANGLES", GL_TRIANGLES}, {"GL_TRIANGLE_STRIP", GL_TRIANGLE_STRIP}, {"GL_POINTS", GL_POINTS},
        {"GL_LINES", GL_LINES},         {"GL_LINE_STRIP", GL_TRIANGLES},          {" GL_POINTS", GL_TRIANGLES},
        {"", GL_TRIANGLES},
    };
    for (const auto& [text, type] : cases) EXPECT_EQ(ParsePrimitiveType(text), type) << text;
}

} // namespace
