#pragma once
// The small tool icons of the 3D manipulator (translate, rotate, scale) that
// the active view draws in its lower right corner.
//
// An icon is placed from the right edge and the bottom of the view (anchor
// kind 3; other kinds are neither drawn nor hit). Its hit box is 24 x 24
// pixels whatever the image's size, tested with strict bounds in mouse
// coordinates (origin top left), and remembers whether the mouse was over it
// so the view repaints when that changes. An icon whose file is missing has
// an empty texture and still answers its hit box.
#include <string>

#include <GL/gl.h>

class OverlayIcon_cls {
public:
    static constexpr int kHitSize = 24;

    OverlayIcon_cls(int anchorKind, int fromRight, int fromBottom);

    void Load(const std::string& file);
    bool HitTest(int viewWidth, int viewHeight, int mouseX, int mouseY);
    // Needs a window-coordinate projection (origin lower left). Texturing and
    // blending stay enabled afterwards.
    void Draw(int viewWidth, bool bright);

    GLuint name = 0;
    bool hovered = false;
    int width = 0;
    int height = 0;
    int anchor;
    int xFromRight;
    int y;
};

// The three process-wide manipulator icons; each is drawn bright while the
// manipulator is in its mode (0 translate, 1 scale, 2 rotate).
struct ManipulatorIcons {
    OverlayIcon_cls translation{3, 80, 4};
    OverlayIcon_cls rotation{3, 56, 4};
    OverlayIcon_cls scale{3, 32, 4};

    static constexpr int kTranslationMode = 0;
    static constexpr int kScaleMode = 1;
    static constexpr int kRotationMode = 2;

    // Rotation, translation, scale, from "ICONS/".
    void LoadAll();
};

ManipulatorIcons& GetManipulatorIcons();
