#pragma once
// Gives the user objects' preview (objects) the views' shader programs,
// pictures, shared solids and drawing textures. The shared OpenGL set-up
// installs the links when it has built its lists and removes them (and the
// pictures' textures) when it frees them.
void InstallPovObjectDrawLinks(bool install);
