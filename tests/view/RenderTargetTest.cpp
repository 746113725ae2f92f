/*
 * Checks off-screen render targets against a live OpenGL context: how they are created and
 * resized, how drawing lands in them, and how the code does without them when the driver refuses.
 * Results are read from GL itself, through state queries and by fetching the target's texture, as
 * well as from the target's own fields. Refusals are played by replacing an entry in the shared
 * GLEntries() table after the context is open. The line scale test is plain arithmetic on a width
 * and opens no context.
 */
#include <vector>

#include <gtest/gtest.h>

#include "ViewGLFixture.h"
#include "view/RenderTarget.h"

namespace {

using platform::GLEntries;

// Suits only states that hold one value, because glGetIntegerv writes as many integers as the
// state has; GL_VIEWPORT, with four, needs an array instead.
GLint TargetInteger(GLenum what)
{
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

// Leaves the 2D binding at 0 rather than at what it was before, so a caller that relies on a bound
// texture must bind it again.
GLint TargetTextureLevel(GLuint name, GLenum what)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &value);
    glBindTexture(GL_TEXTURE_2D, 0);
    return value;
}

// The colour texture of a target as bytes, row 0 at the bottom.
std::vector<unsigned char> TargetPixel(const RenderTarget_cls& target, int x, int y)
{
    // glGetTexImage writes the whole level, so the buffer is sized from the allocated size, not
    // from the one wished for: a 32 x 32 target needs 4096 bytes.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(target.allocatedWidth) * target.allocatedHeight * 4);
    glBindTexture(GL_TEXTURE_2D, target.name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // In a target 32 wide, (4, 4) starts at byte (4 * 32 + 4) * 4 = 528. Alpha is left out of the
    // result, so one expected triple serves textures with and without it. The caller must keep x
    // and y inside the target.
    const std::size_t at = (static_cast<std::size_t>(y) * target.allocatedWidth + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

// With both matrices at identity the corners run from -1 to 1 across the current viewport,
// whatever its size. The matrices and switches are not put back here.
void FillRect(float x0, float y0, float x1, float y1, float red, float green, float blue)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glColor3f(red, green, blue);
    glRectf(x0, y0, x1, y1);
}

// A status function that fails the first `failures` questions about a
// target (never about the window), then asks the driver.
PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC realStatus = nullptr;
int failures = 0;
GLenum APIENTRY FailingStatus(GLenum which)
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &bound);
    // Binding 0 is the window's own framebuffer; asking about it goes straight to the driver and
    // uses up no failure.
    if (bound != 0 && failures > 0) {
        --failures;
        return GL_FRAMEBUFFER_UNSUPPORTED_EXT;
    }
    return realStatus(which);
}

class RenderTargetTest : public ViewGLTest {
protected:
    // The driver's entry is saved before it is replaced, so FailingStatus can still pass questions
    // on. Call it once per loaded table: a second call would save FailingStatus as the real
    // function, which would then call itself.
    void FailTargets(int count)
    {
        realStatus = GLEntries().glCheckFramebufferStatusEXT;
        failures = count;
        GLEntries().glCheckFramebufferStatusEXT = FailingStatus;
    }
};

TEST_F(RenderTargetTest, TargetsAreAvailableOnTheTestDriver)
{
    VX_OPEN_GL();
    EXPECT_TRUE(platform::HasFramebufferEntryPoints());
    EXPECT_TRUE(RenderTargetsAvailable());
}

TEST_F(RenderTargetTest, CreateKeepsItsObjectsUntilTheSizeChanges)
{
    VX_OPEN_GL();
    RenderTarget_cls target(64, 64);
    EXPECT_EQ(target.kind, 2);
    EXPECT_EQ(target.name, 0u) << "nothing is made before Create";
    target.Create(false);
    ASSERT_TRUE(target.IsCreated());
    const GLuint name = target.name;
    const GLuint framebuffer = target.framebuffer;
    EXPECT_EQ(TargetTextureLevel(name, GL_TEXTURE_INTERNAL_FORMAT), 0x881B) << "half-float RGB";

    target.Create(true); // same size: nothing is remade, not even for alpha
    EXPECT_EQ(target.name, name);
    EXPECT_EQ(target.framebuffer, framebuffer);
    EXPECT_EQ(TargetTextureLevel(name, GL_TEXTURE_INTERNAL_FORMAT), 0x881B);

    // A new size is only noted here; the texture keeps its 64 x 64 until the next Create sees the
    // difference, which is also when the wish for alpha counts.
    target.SetSize(32, 16);
    EXPECT_EQ(target.GetAllocatedWidth(), 64);
    target.Create(true);
    EXPECT_EQ(target.GetAllocatedWidth(), 32);
    EXPECT_EQ(target.GetAllocatedHeight(), 16);
    EXPECT_EQ(TargetTextureLevel(target.name, GL_TEXTURE_WIDTH), 32);
    EXPECT_EQ(TargetTextureLevel(target.name, GL_TEXTURE_HEIGHT), 16);
    EXPECT_EQ(TargetTextureLevel(target.name, GL_TEXTURE_INTERNAL_FORMAT), 0x881A) << "half-float RGBA";
    EXPECT_FALSE(glIsTexture(name)) << "the old texture went";

    target.Destroy();
    EXPECT_FALSE(target.IsCreated());
    EXPECT_EQ(target.name, 0u);
}

TEST_F(RenderTargetTest, BeginClearsOrKeepsAndEndRestoresTheWindow)
{
    VX_OPEN_GL(64, 48);
    RenderTarget_cls target(32, 32);
    target.Create(false);
    ASSERT_TRUE(target.IsCreated());
    // Chosen to differ from the black that Begin(1) clears to, so the texels show which colour was
    // used and the check at the end shows that the caller's colour came back.
    glClearColor(0.2f, 0.4f, 0.6f, 1);
    // Begin saves state on the attribute stack, so an equal depth at the end shows that each push
    // met its pop.
    const GLint depthBefore = TargetInteger(GL_ATTRIB_STACK_DEPTH);

    target.Begin(1);
    EXPECT_EQ(GetOpenRenderTarget(), &target);
    EXPECT_EQ(TargetInteger(GL_FRAMEBUFFER_BINDING_EXT), static_cast<GLint>(target.framebuffer));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32);
    EXPECT_EQ(viewport[3], 32);
    // In a 32 x 32 viewport this covers pixels 0 to 15 both ways, so (4, 4) turns red and (28, 28)
    // keeps the clear colour.
    FillRect(-1, -1, 0, 0, 1, 0, 0); // lower left quarter red
    EndRenderTarget(&target);
    EXPECT_EQ(TargetPixel(target, 4, 4), (std::vector<unsigned char>{255, 0, 0}));
    EXPECT_EQ(TargetPixel(target, 28, 28), (std::vector<unsigned char>{0, 0, 0}));

    // Clear mode 0 keeps what earlier passes drew.
    target.Begin(0);
    FillRect(0, 0, 1, 1, 0, 0, 1);
    EndRenderTarget(&target);
    EXPECT_EQ(TargetPixel(target, 4, 4), (std::vector<unsigned char>{255, 0, 0}));
    EXPECT_EQ(TargetPixel(target, 28, 28), (std::vector<unsigned char>{0, 0, 255}));

    target.Begin(1);
    EndRenderTarget(&target);
    EXPECT_EQ(TargetPixel(target, 4, 4), (std::vector<unsigned char>{0, 0, 0}));

    EXPECT_EQ(GetOpenRenderTarget(), nullptr);
    EXPECT_EQ(TargetInteger(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(TargetInteger(GL_ATTRIB_STACK_DEPTH), depthBefore);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 48);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[1], 0.4f);
    target.Destroy();
}

TEST_F(RenderTargetTest, OneTargetIsOpenAtATime)
{
    VX_OPEN_GL();
    RenderTarget_cls first(16, 16);
    RenderTarget_cls second(16, 16);
    first.Create(false);
    second.Create(false);
    const GLint depthBefore = TargetInteger(GL_ATTRIB_STACK_DEPTH);

    first.Begin(1);
    second.Begin(1); // ends the first
    EXPECT_EQ(GetOpenRenderTarget(), &second);
    // Had the first target stayed open, two pushes would be outstanding and the depth would be two
    // higher.
    EXPECT_EQ(TargetInteger(GL_ATTRIB_STACK_DEPTH), depthBefore + 1);
    EndRenderTarget(&first); // not open: nothing
    EXPECT_EQ(TargetInteger(GL_FRAMEBUFFER_BINDING_EXT), static_cast<GLint>(second.framebuffer));
    EndRenderTarget(&second);
    // Ending a target that is already closed must do nothing; another pop would take a level that
    // belongs to the caller.
    EndRenderTarget(&second);
    EXPECT_EQ(TargetInteger(GL_ATTRIB_STACK_DEPTH), depthBefore);
    EXPECT_EQ(TargetInteger(GL_FRAMEBUFFER_BINDING_EXT), 0);

    second.Begin(1);
    second.Destroy(); // an open target is closed first
    EXPECT_EQ(GetOpenRenderTarget(), nullptr);
    EXPECT_EQ(TargetInteger(GL_ATTRIB_STACK_DEPTH), depthBefore);
    first.Destroy();
}

TEST_F(RenderTargetTest, AnIncompleteHalfFloatTargetFallsBackToEightBits)
{
    VX_OPEN_GL();
    ASSERT_TRUE(RenderTargetsAvailable());
    // The single refusal is spent on the half-float texture, so the question about the 8-bit one
    // reaches the driver.
    FailTargets(1);
    RenderTarget_cls target(32, 32);
    target.Create(false);
    ASSERT_TRUE(target.IsCreated());
    EXPECT_EQ(target.bitsPerChannel, 8);
    // The fallback format has alpha although Create was told false.
    EXPECT_EQ(TargetTextureLevel(target.name, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_TRUE(RenderTargetsAvailable());

    target.Begin(1);
    FillRect(-1, -1, 1, 1, 0, 1, 0);
    EndRenderTarget(&target);
    EXPECT_EQ(TargetPixel(target, 16, 16), (std::vector<unsigned char>{0, 255, 0}));
    target.Destroy();
}

TEST_F(RenderTargetTest, TargetsThatStayIncompleteTurnTargetsOff)
{
    VX_OPEN_GL();
    ASSERT_TRUE(RenderTargetsAvailable());
    // Two refusals cover both the half-float and the 8-bit attempt, after which Create gives up
    // and leaves no texture name behind.
    FailTargets(2);
    RenderTarget_cls target(32, 32);
    target.Create(false);
    EXPECT_FALSE(target.IsCreated());
    EXPECT_EQ(target.name, 0u);
    EXPECT_FALSE(RenderTargetsAvailable());

    RenderTarget_cls later(32, 32);
    // With the failures used up, a new question would go to the real driver and could succeed, so
    // a target that still is not created shows that the earlier decision was kept.
    later.Create(false);
    EXPECT_FALSE(later.IsCreated()) << "the decision holds for the process";
    EXPECT_EQ(failures, 0) << "and nobody asks again";
}

TEST_F(RenderTargetTest, DriversWithoutFramebufferObjectsHaveNoTargets)
{
    VX_OPEN_GL();
    const PlayedDriver drivers[] = {
        {"no extension", [] { platform::LoadGLEntryPoints(platform::GLFacts().version, "GL_ARB_multitexture"); }},
        {"ARB only", [] { platform::LoadGLEntryPoints(platform::GLFacts().version, "GL_ARB_framebuffer_object"); }},
        {"status entry cleared", [] { GLEntries().glCheckFramebufferStatusEXT = nullptr; }},
    };
    for (const PlayedDriver& driver : drivers) {
        SCOPED_TRACE(driver.what);
        // The order matters: the table is loaded afresh, then altered by the played driver, and
        // only then is the kept decision dropped, so that it is taken again from the altered
        // table.
        Reload();
        driver.play();
        ResetFramebufferExt();
        RenderTarget_cls target(16, 16);
        target.Create(false);
        const bool expected = std::string(driver.what) == "ARB only";
        EXPECT_EQ(RenderTargetsAvailable(), expected);
        EXPECT_EQ(target.IsCreated(), expected);
        target.Destroy();
    }
}

TEST(RenderTarget, LineScaleFollowsTheTargetWidth)
{
    struct Case {
        int width;
        int reference;
        float scale;
    };
    // The values fit the whole quotient plus one: 1024 / 800 gives 1 and so 2, while 4096 / 1024
    // gives exactly 4 and so 5, which rounding up would not. A reference of 0 yields 1 instead of
    // a division.
    const Case cases[] = {
        {1024, 800, 2.0f}, {256, 768, 1.0f}, {512, 480, 2.0f}, {2048, 1280, 2.0f},
        {4096, 1024, 5.0f}, {300, 800, 1.0f}, {1024, 0, 1.0f},
    };
    for (const Case& c : cases) {
        RenderTarget_cls target(c.width, c.width); // no context needed before Create
        EXPECT_FLOAT_EQ(target.GetLineScale(c.reference), c.scale) << c.width << " / " << c.reference;
    }
}

} // namespace
