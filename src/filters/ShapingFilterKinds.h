#pragma once
// Makes the voxel filters that reshape densities known to the list's text
// reader: Level Gamma (kind 6), Inverse Diffuse (7), Data Rotate (9),
// Density Curve (10) and Morph Filter (15). The program calls it once at
// start-up; tests that read these blocks call it too.
void RegisterShapingFilterKinds();
