#pragma once
// Small pictures that carry transparency, in every form a format holds it,
// written byte by byte here so that each file is exactly the form it is
// named after, together with the texels the file means (colours as they are,
// not weighed by alpha; rows top first), as any viewer shows them.
//
//   for (const vxtest::AlphaPicture& picture : vxtest::AlphaPictures())
//       ... picture.name, picture.bytes, picture.meant[y * picture.width + x]
//
// Most are the picture of four texels: red opaque, green at alpha 128,
// white fully clear and yellow at alpha 64; greys in grey forms, and a
// format of one-bit transparency (a GIF's index, a TGA's alpha bit) keeps
// only the clear ones clear. Where the transparency lies in a sample the
// file does not mark as alpha, the meant picture is opaque.
#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

struct AlphaTexel {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct AlphaPicture {
    std::string name; // a file name with its format's extension
    std::string type; // POV-Ray's type word of the format
    std::string bytes;
    uint32_t width = 2, height = 2;
    std::vector<AlphaTexel> meant;
    bool LetsLightThrough() const;
};

std::vector<AlphaPicture> AlphaPictures();

// A TIFF written by hand, uncompressed in one strip: `samples` of `bits`
// (8 or 16) a pixel, the photometric kind, the ExtraSamples kind of the last
// sample (-1 none) and the orientation tag; `values` are the samples in
// storage order, 8-bit values widened to 16 bits as v * 257.
std::string HandTiff(uint32_t width, uint32_t height, uint16_t samples, uint16_t bits, uint16_t photometric,
                     int extraSample, uint16_t orientation, const std::vector<uint8_t>& values);

} // namespace vxtest
