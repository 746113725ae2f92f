#pragma once
// What the driver says of itself: the version and extension strings and the
// version number read from the start of the version text ("4.5 (Compatibility
// Profile) Mesa ..." gives 4 and 5). The view's one-time set-up queries it;
// pixel-buffer objects need a version above 1.4, 3D textures one above 1.1.
#include <string>

class GLVersionInfo_cls {
public:
    // GUI thread, with a context current. Without one (no strings) the
    // texts are empty and the version 0.0.
    void Query();
    // True when the version is above major.minor.
    bool IsAbove(int major, int minor) const;

    std::string versionText;
    std::string extensionText;
    int majorVersion = 0;
    int minorVersion = 0;
};
