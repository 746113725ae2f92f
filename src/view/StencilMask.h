#pragma once
// Masks drawn into the stencil buffer alone (reference 1), through which the
// composition and the stereo output draw: the disc that a fish-eye image
// fills, the band that the four faces of a panorama cover at every azimuth,
// and every second pixel row for interlaced stereo (PixelBuffer_cls).
// Used with the stencil function "equal to 1". DiscMask and BandMask write
// the stencil alone (BeginStencilWrite ... EndStencilWrite).

// Stencil always passes and replaces with 1; colour and depth writes off.
void BeginStencilWrite();
// Colour and depth writes on, stencil operations keep.
void EndStencilWrite();
// A fan over the disc of radius 0.5 about the origin.
void DiscMask();
// The quad of the full 360 degrees of width and +-35.28 degrees of
// elevation, in the panorama's screen units (degrees / angle).
void BandMask(double angle);
