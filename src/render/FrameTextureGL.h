#pragma once
// The OpenGL textures of volume frames: the texture half of DF3Frame_cls,
// installed as the frames' FrameTextureBackend_cls.
//
// Modes. One 3D texture per frame when the preview settings' use3DTexture is
// set (an OpenGL above 1.1 was seen, once, at the first idle event) and the
// entry-point table holds glTexImage3D; otherwise three stacks of 2D alpha
// textures, one per slice across x, y and z, uploaded from the frame's
// x-ordered copy, y-ordered copy and volume block. Deletion releases every
// name a frame holds whatever the mode, so even a frame named before the
// first idle event leaves none behind.
//
// Steps. Names, upload and deletion are three resumable steps, each with one
// tracker per axis. A step starts its three trackers, then passes over the
// slices of axis 0, 1 and 2 from where each tracker stopped, and ends the
// whole step once 25 ms have passed since the tracker's start (never in
// blocking mode). In 3D mode the passes only count; the 3D texture is named
// at the end of generation and uploaded in one call at the end of the upload.
//
// The 3D texture takes its format from "PreviewTextureType=":
//   0 ALPHA             the voxels
//   1 LUMINANCE_ALPHA   L = trunc((255 - v) x "PreviewLuminanceFactor="), A = v
//   2 RGBA              the slot's colour table (VoxelColorLUT.h) at each voxel,
//                       or the colour at another slot's voxel with the alpha
//                       of this one ("VolumeDataForColoring=")
// from the filtered block when the slot shows filtered data, else the volume
// block; compressed formats are asked for when "CompressTexture=" is 1 (DXT5
// only where the driver offers S3TC), and the frame counts the bytes OpenGL
// reports for a compressed image. The unpack alignment follows X (8, 4, 2
// or 1), so rows of any width are read as tightly packed.
//
// Names. A blocking deletion of the current frame keeps its textures (names
// and images); the current frame's next generation takes them over, and its
// upload writes into the images it finds of the right sizes and format
// instead of allocating new ones, so the view shows the old image until then.
// A generation of another frame, or a deletion that need not keep, releases
// kept textures, so no name outlives its frame.
//
// Made ahead. A non-blocking upload of a frame whose texels are made from its
// voxels (luminance-alpha, RGBA from its own table; more than a few slabs)
// starts the frame's texel job (core/FrameTexelJob.h) and answers "not done"
// until the job is complete; its next step copies the made texels in one
// call, so the GUI thread does only OpenGL's copy. A blocking upload waits
// for a job made for the same voxels and settings, and uploads as below when
// there is none. The texels go with the upload, with any deletion of the
// frame's textures, and when its voxels are freed or refiltered.
//
// Uploads. Texels made from the voxels (luminance-alpha, RGBA) are built slab
// by slab of z slices on the worker pool (TexelSlabs.h) into a small ring of
// buffers and written with glTexSubImage3D into the level-0 image as each
// slab is ready; the ring stays in the cache and needs no second copy of the
// volume. The GUI thread waits for the whole image, so the voxels and tables
// it made them from cannot change meanwhile. A compressed image is made in
// one call from the whole volume.
//
// Failures. A compressed format OpenGL refuses for 3D textures (Mesa takes
// S3TC for 2D only) gives way to the plain one. An image OpenGL refuses
// (beyond its 3D size limit, out of memory) counts no bytes, leaves the frame
// without a 3D name (the renderers skip it) and is reported once for each
// size of each data a slot opens. A colour source whose current frame has no voxels yet leaves the
// upload unfinished, to be tried again; a colour source that has no
// sequence, or whose frame has other sizes, gives way to the slot's own
// table.
//
// Context. All OpenGL work runs on the GUI thread with the views' shared
// context current: a step first asks the installed activator, and when it cannot
// make the context current (no view is shown) the step answers "not done"
// and leaves its trackers as they were. A blocking deletion without a
// context (a frame destroyed or evicted then) forgets the frame's textures
// and deletes the names at the next step that has the context.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "core/FrameServices.h"

class DF3Frame_cls;
class DF3SeqCtrl_cls;

class FrameTextureGL_cls : public FrameTextureBackend_cls {
public:
    // Makes the shared context current; false when it cannot.
    using ContextActivator = std::function<bool()>;

    // The data controller gives the colour sources; null means none.
    explicit FrameTextureGL_cls(DF3SeqCtrl_cls* dataControl);

    // The default activator only checks that a context is current.
    void SetContextActivator(ContextActivator activator);

    bool GenTexturesStep(DF3Frame_cls& frame, bool blocking, bool keep3D) override;
    bool UploadTexturesStep(DF3Frame_cls& frame, bool blocking) override;
    bool DeleteTexturesStep(DF3Frame_cls& frame, bool blocking, bool keep3D) override;
    bool Uses3DTexture() const override;
    // Asks the activator, so the shared context is current afterwards when true.
    bool CanMakeTextures() const override;

    // The unpack alignment of rows X voxels wide: 8, 4, 2 or 1.
    static int UnpackAlignment(uint32_t sizeX);

private:
    enum class UploadResult { Done, Retry };

    // The texels of a 3D image: the voxels themselves (one byte each), or
    // made from them by `fill` (texels for `count` voxels from `first` on).
    struct ImageSource {
        unsigned format = 0x1906; // GL_ALPHA
        int bytesPerVoxel = 1;
        const uint8_t* voxels = nullptr;
        std::function<void(uint8_t* texels, uint64_t first, uint64_t count)> fill;
    };
    // The most bytes of texels in one slab of an uncompressed 3D image (one
    // slice at least): a ring of them stays in the cores' caches.
    static constexpr uint64_t kSlabBytes = uint64_t{512} << 10;

    bool MakeCurrent();
    void DeletePendingNames();
    // Hands every name of the frame to the pending list.
    void ReleaseNames(DF3Frame_cls& frame);
    // Releases the names and resets the texture state, as a completed
    // deletion would.
    void ForgetTextures(DF3Frame_cls& frame);
    // A non-blocking upload of made texels starts the frame's texel job and
    // answers Retry until the job is complete.
    UploadResult Upload3D(DF3Frame_cls& frame, bool compress, bool blocking);
    // Level 0 of the bound 3D texture from the source; false when OpenGL
    // refused it. An image of the same sizes and format is overwritten.
    bool UploadImage(const ImageSource& source, int internalFormat, const int sizes[3]);
    // The voxels of the slot that colours this frame's RGBA texels, or null
    // for the frame's own table; retry when that slot's frame has none yet.
    const uint8_t* FindColourSource(DF3Frame_cls& frame, bool& retry);
    void ReportRefusedUpload(const DF3Frame_cls& frame);
    // A frame whose 3D image was refused, or that had no voxels to make one
    // from, keeps no texture name.
    void ReleaseImagelessName(DF3Frame_cls& frame);

    DF3SeqCtrl_cls* dataControl;
    ContextActivator activator;
    // The refusals told: a slot's data open now (its data generation) and the
    // sizes. A size is told once for each data opened, not for each frame
    // drawn or refiltered.
    using RefusalKey = std::tuple<int, uint64_t, std::array<uint32_t, 3>>;
    std::set<RefusalKey> refusalsTold;
    bool refusedNow = false;
    std::vector<uint32_t> pendingNames;
    std::vector<uint8_t> staging;
};
