// Writes the views' run-time files under runtime/Resource:
//
//   make_view_resources [output folder]      (default: runtime/Resource)
//
// DefaultMask.png  the view mask: a white disc filling a black square, its
//                  rim smoothed over one pixel.
// White.png        the texture of mesh materials without an image: white,
//                  so the material's colours show as they are.
// distortion.obj   the lens-distortion mesh in the layout the views read:
//                  three header lines, the "v", "vt" and "vn" lines, "s off",
//                  one line the reader skips, then one "f" line per quad.
//                  The vertices are a regular grid filling the view (x and z
//                  from -1 to 1, seen from -y with z down the screen); the
//                  texture coordinates carry the distortion, a radial one
//                  that keeps the centre and the middles of the edges in
//                  place and stays inside the image everywhere.
//
// The output is committed; run this again only to change it.
#include <cmath>
#include <cstdio>
#include <string>

#include <wx/image.h>
#include <wx/init.h>

namespace {

constexpr int kMaskSize = 512;
constexpr int kGridQuads = 32;
constexpr double kDistortion = 0.2;

bool WriteMask(const std::string& path)
{
    wxImage image(kMaskSize, kMaskSize);
    const double centre = kMaskSize / 2.0;
    for (int row = 0; row < kMaskSize; ++row) {
        for (int column = 0; column < kMaskSize; ++column) {
            const double distance = std::hypot(column + 0.5 - centre, row + 0.5 - centre);
            const double cover = std::fmin(1.0, std::fmax(0.0, centre - distance + 0.5));
            const unsigned char level = static_cast<unsigned char>(std::lround(255 * cover));
            image.SetRGB(column, row, level, level, level);
        }
    }
    if (!image.SaveFile(path, wxBITMAP_TYPE_PNG)) return false;
    std::printf("%s (%d x %d)\n", path.c_str(), kMaskSize, kMaskSize);
    return true;
}

bool WriteWhite(const std::string& path)
{
    constexpr int kWhiteSize = 8;
    wxImage image(kWhiteSize, kWhiteSize);
    image.SetRGB(wxRect(0, 0, kWhiteSize, kWhiteSize), 255, 255, 255);
    if (!image.SaveFile(path, wxBITMAP_TYPE_PNG)) return false;
    std::printf("%s (%d x %d)\n", path.c_str(), kWhiteSize, kWhiteSize);
    return true;
}

// Where the view point p (each coordinate in -1..1) takes its picture from.
void Distort(double px, double pz, double& qx, double& qz)
{
    const double scale = (1 + kDistortion) / (1 + kDistortion * (px * px + pz * pz));
    qx = px * scale;
    qz = pz * scale;
}

bool WriteMesh(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const int points = kGridQuads + 1;
    std::fprintf(file, "# Voxlume lens distortion mesh\n");
    std::fprintf(file, "# %d x %d quads over x and z in -1..1, seen from -y; the texture coordinates distort\n",
                 kGridQuads, kGridQuads);
    std::fprintf(file, "o distortion\n");
    for (int row = 0; row < points; ++row) {
        for (int column = 0; column < points; ++column) {
            const double x = -1 + 2.0 * column / kGridQuads;
            const double z = -1 + 2.0 * row / kGridQuads;
            std::fprintf(file, "v %.6f %.6f %.6f\n", x, 0.0, z);
        }
    }
    for (int row = 0; row < points; ++row) {
        for (int column = 0; column < points; ++column) {
            double qx = 0;
            double qz = 0;
            Distort(-1 + 2.0 * column / kGridQuads, -1 + 2.0 * row / kGridQuads, qx, qz);
            // z grows down the screen, the texture's v up.
            std::fprintf(file, "vt %.6f %.6f\n", 0.5 + 0.5 * qx, 0.5 - 0.5 * qz);
        }
    }
    std::fprintf(file, "vn 0.000000 -1.000000 0.000000\n");
    std::fprintf(file, "s off\n");
    std::fprintf(file, "g distortion\n");
    for (int row = 0; row < kGridQuads; ++row) {
        for (int column = 0; column < kGridQuads; ++column) {
            // Counter-clockwise on the screen: lower left, lower right, upper
            // right, upper left (the lower row has the larger z).
            const int upperLeft = row * points + column + 1;
            const int upperRight = upperLeft + 1;
            const int lowerLeft = upperLeft + points;
            const int lowerRight = lowerLeft + 1;
            std::fprintf(file, "f %d/%d/1 %d/%d/1 %d/%d/1 %d/%d/1\n", lowerLeft, lowerLeft, lowerRight, lowerRight,
                         upperRight, upperRight, upperLeft, upperLeft);
        }
    }
    const bool ok = std::fclose(file) == 0;
    if (ok) std::printf("%s (%d quads)\n", path.c_str(), kGridQuads * kGridQuads);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk()) return 2;
    wxInitAllImageHandlers();
    const std::string folder = argc > 1 ? argv[1] : "runtime/Resource";
    bool ok = WriteMask(folder + "/DefaultMask.png");
    ok = WriteWhite(folder + "/White.png") && ok;
    ok = WriteMesh(folder + "/distortion.obj") && ok;
    if (!ok) std::fprintf(stderr, "make_view_resources: cannot write into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
