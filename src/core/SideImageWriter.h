#pragma once
// Images that a scene file refers to: the height fields of cross sections
// and of three-view faces. POV-Ray must never read one half-written, stale
// or missing, so the exporter hands every image here while it builds the
// text and waits for all of them, with their results, before it reports
// success or starts a render.
//
// The installed writer may encode on worker threads; until one is
// installed, images are written on the calling thread.
#include <cstdint>
#include <filesystem>
#include <vector>

class SideImageWriter_cls {
public:
    virtual ~SideImageWriter_cls() = default;
    // Takes an RGB buffer of width x height pixels whose first row is the
    // image's bottom row (as OpenGL reads a picture back): the file gets the
    // rows in reverse order. The type follows the name's extension. False
    // when the image could not even be queued.
    virtual bool SaveBuffer(int32_t width, int32_t height, const std::filesystem::path& file,
                            std::vector<uint8_t> rgb) = 0;
    // Waits until every image handed over since the last call is written;
    // answers the files that failed, in the order they were handed over.
    virtual std::vector<std::filesystem::path> WaitForBuffers() = 0;
};

// The writer images go to.
SideImageWriter_cls& GetSideImageWriter();
// Installs another writer (not owned); nullptr restores the one that writes
// on the calling thread.
void InstallSideImageWriter(SideImageWriter_cls* writer);

// Encodes the buffer (rows reversed, type by extension, JPEG at
// snapshotJpegQuality) and replaces the file only when every byte was
// written. Safe to call from any thread once the image handlers are
// registered.
bool WriteSideImageFile(int32_t width, int32_t height, const std::filesystem::path& file,
                        const std::vector<uint8_t>& rgb);

// Hands the image to the installed writer; one it refuses at once is kept
// for WaitForSideImages, so a scene never reports success without it.
void SaveSideImage(int32_t width, int32_t height, const std::filesystem::path& file, std::vector<uint8_t> rgb);
// The images refused since the last call, then those the installed writer's
// wait reports as failed.
std::vector<std::filesystem::path> WaitForSideImages();
