#pragma once
// Gives the mesh materials (iso) their OpenGL textures: installed once at
// start-up, removed at exit.
#include <cstddef>

void InstallMeshMaterialTextures(bool install);
// Textures whose material went without a current context and that wait for
// the next bind to be deleted.
size_t CountOrphanMeshMaterialTextures();
