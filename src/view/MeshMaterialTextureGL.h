#pragma once
// Gives the mesh materials (iso) their OpenGL textures: installed once at
// start-up, removed at exit.
void InstallMeshMaterialTextures(bool install);
