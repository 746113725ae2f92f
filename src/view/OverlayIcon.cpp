/*
 * Turns icon files into textures, tests the mouse against their boxes and draws them as quads in
 * window coordinates. Load makes the texture and sets the size that Draw gives the quad, so it
 * comes first and needs a current OpenGL context. HitTest leaves its answer in hovered, which Draw
 * reads to put a backdrop behind the icon.
 */
#include "view/OverlayIcon.h"

#include <vector>

#include <wx/image.h>
#include <wx/log.h>

#include "core/ImageFile.h"
#include "view/GLTexture.h"

OverlayIcon_cls::OverlayIcon_cls(int anchorKind, int fromRight, int fromBottom)
    : anchor(anchorKind), xFromRight(fromRight), y(fromBottom)
{
}

void OverlayIcon_cls::Load(const std::string& file)
{
    if (!name) glGenTextures(1, &name);
    // A missing picture leaves it empty, without an error box.
    wxLogNull quiet;
    wxImage image;
    // On failure the texture name exists but has no image, and width and height keep their former
    // values, 0 at first.
    if (!LoadImageFile(image, wxString::FromUTF8(file))) return;
    // Flips top to bottom: OpenGL takes the first row as the bottom one, which Draw maps to
    // texture coordinate 0.
    image = image.Mirror(false);
    width = image.GetWidth();
    height = image.GetHeight();
    const std::vector<unsigned char> rgba = ImageToRgba(image);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

bool OverlayIcon_cls::HitTest(int viewWidth, int viewHeight, int mouseX, int mouseY)
{
    hovered = true;
    // Mouse rows count from the top, so the bottom offset is turned round here. In an 800 x 600
    // view, offsets 56 and 4 give left 744 and top 572, and x 745 to 767 with y 573 to 595 hit.
    const int left = viewWidth - xFromRight;
    const int top = viewHeight - y - kHitSize;
    if (anchor == 3 && left < mouseX && mouseX < left + kHitSize && top < mouseY && mouseY < viewHeight - y)
        return true;
    hovered = false;
    return false;
}

void OverlayIcon_cls::Draw(int viewWidth, bool bright)
{
    glPushAttrib(GL_TEXTURE_BIT);
    const int left = viewWidth - xFromRight;
    const int right = left + width;
    const int top = y + height;
    if (hovered) {
        glDisable(GL_TEXTURE_2D);
        glColor4f(0.2f, 0.2f, 0.3f, 1.0f);
        glBegin(GL_QUADS);
        glVertex2i(left, y);
        glVertex2i(right, y);
        glVertex2i(right, top);
        glVertex2i(left, top);
        glEnd();
        glColor4f(0.3f, 0.3f, 0.5f, 1.0f);
        glBegin(GL_LINE_LOOP);
        glVertex2i(left, y);
        glVertex2i(right, y);
        glVertex2i(right, top);
        glVertex2i(left, top);
        glEnd();
    }
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Modulating multiplies the texels by the colour set next, so one picture serves for both the
    // bright and the dimmed state.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (bright)
        glColor4f(0.9f, 0.9f, 1.0f, 1.0f);
    else
        glColor4f(0.4f, 0.4f, 0.4f, 1.0f);
    if (anchor == 3) {
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2i(left, y);
        glTexCoord2f(1, 0);
        glVertex2i(right, y);
        glTexCoord2f(1, 1);
        glVertex2i(right, top);
        glTexCoord2f(0, 1);
        glVertex2i(left, top);
        glEnd();
    }
    glPopAttrib();
}

void ManipulatorIcons::LoadAll()
{
    rotation.Load("ICONS/Rotation.png");
    translation.Load("ICONS/Translation.png");
    scale.Load("ICONS/Scale.png");
}

ManipulatorIcons& GetManipulatorIcons()
{
    static ManipulatorIcons icons;
    return icons;
}
