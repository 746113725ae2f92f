#pragma once
// Gives the user objects' preview (objects) the views' shader programs,
// shared solids and drawing textures. The shared OpenGL set-up installs the
// links when it has built its lists and removes them when it frees them.
void InstallPovObjectDrawLinks(bool install);
