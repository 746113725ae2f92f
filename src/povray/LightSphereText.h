#pragma once
// The small spheres at the scene's lights, as the last scene's light text
// listed them ("\tsphere { <x,y,z>,r}\n" per lit, non-parallel light). The
// light writer replaces it on every scene it writes; the fog and volume
// writers, which run after it in the same scene, call the LIGHTSRC_SPHERE()
// macro when it is not empty. GUI thread (or the one scene writer) only.
#include <string>

std::string& LightSphereText();
