#pragma once
// The reference grids of the views, drawn in the current colour about the
// origin; the scale sets the size of one unit.
//  - Square grid: lines every tenth of a unit across -1..1 in the xy plane
//    with arrow heads at the ends of +x and +y, drawn three times, at the
//    scale and at 10 and 100 times it; the largest adds its border lines and
//    the three axes.
//  - Polar grid: circles of radius 0.5 and 1, then every whole unit up to 9,
//    and stippled radial lines from 0.1 to 10 every 30 degrees off the axes.
//  - Sphere grid: parallels every 10 degrees of latitude (+-80, just outside
//    the unit sphere) and meridians every 10 degrees of longitude, z up.
// Each is one or two display lists built on first use and never deleted.
// GUI thread, with a context current.

void EnsureSquareGridLists();
void DrawSquareGrid(double scale);
void DrawPolarGrid(double scale);
void DrawSphereGrid(double scale);
