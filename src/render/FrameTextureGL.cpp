#include "render/FrameTextureGL.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

#include <GL/gl.h>
#include <GL/glext.h>

#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/MessageBox.h"
#include "core/SlotServices.h"
#include "platform/GLEntryPoints.h"
#include "render/PreviewProperty.h"
#include "render/TexelSlabs.h"
#include "render/VoxelColorLUT.h"

namespace {

// The slot's own filter list, when the frame belongs to a slot.
SlotFilterList_cls* OwnList(DF3Frame_cls& frame)
{
    auto* slot = dynamic_cast<DF3Seq_cls*>(&frame.Owner());
    return slot ? &slot->GetFilterList() : nullptr;
}

template <typename Job>
bool AnyBelowTotal(const Job (&jobs)[3])
{
    return jobs[0].step < jobs[0].total || jobs[1].step < jobs[1].total || jobs[2].step < jobs[2].total;
}

// One pass per axis over the frame's slice names, from where each tracker
// stopped; the whole step ends after the slice at which a tracker's time is
// up. `startAxis` runs before an axis's pass.
template <typename Job, typename StartAxis, typename Work>
void RunPasses(Job (&jobs)[3], DF3Frame_cls& frame, bool blocking, StartAxis startAxis, Work work)
{
    for (int axis = 0; axis < 3; ++axis) {
        startAxis(axis);
        Job& job = jobs[axis];
        const std::vector<uint32_t>& names = frame.sliceTextures[axis];
        for (uint32_t slice = job.step; slice < names.size();) {
            work(axis, slice);
            job.step = ++slice;
            if (job.IsTimeUp(blocking)) return;
        }
    }
}

// Level 0 of the bound 3D texture already has these sizes and this
// uncompressed format: new texels can go into it without a new allocation.
bool Holds3DImage(GLsizei width, GLsizei height, GLsizei depth, GLint internalFormat)
{
    GLint held[4] = {0, 0, 0, 0};
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_WIDTH, &held[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_HEIGHT, &held[1]);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &held[2]);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_INTERNAL_FORMAT, &held[3]);
    return held[0] == width && held[1] == height && held[2] == depth && held[3] == internalFormat;
}

void ClearGLErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Rows as the voxel blocks hold them: no skipped pixels, rows or images.
void SetTightUnpack(int alignment)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
    glPixelStorei(GL_UNPACK_SKIP_IMAGES, 0);
}

// What an upload changes, given back when it ends: the texture bindings of
// the active unit and the pixel-store state. Uploads need no texturing
// enabled, and saving just this is far cheaper than the whole attribute
// stack, which would cost as much as a small upload.
class UploadState {
public:
    UploadState()
    {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding2D);
        glGetIntegerv(GL_TEXTURE_BINDING_3D, &binding3D);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    }
    ~UploadState()
    {
        glPopClientAttrib();
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(binding2D));
        glBindTexture(GL_TEXTURE_3D, static_cast<GLuint>(binding3D));
    }
    UploadState(const UploadState&) = delete;
    UploadState& operator=(const UploadState&) = delete;

private:
    GLint binding2D = 0;
    GLint binding3D = 0;
};

} // namespace

FrameTextureGL_cls::FrameTextureGL_cls(DF3SeqCtrl_cls* controller) : dataControl(controller) {}

void FrameTextureGL_cls::SetContextActivator(ContextActivator newActivator) { activator = std::move(newActivator); }

int FrameTextureGL_cls::UnpackAlignment(uint32_t sizeX)
{
    if (sizeX % 8 == 0) return 8;
    if (sizeX % 4 == 0) return 4;
    if (sizeX % 2 == 0) return 2;
    return 1;
}

bool FrameTextureGL_cls::Uses3DTexture() const
{
    const PreviewProperty_cls* settings = GetPreviewProperty();
    if (!settings || !settings->use3DTexture) return false;
    // Before any context was asked, the flag alone tells: it is only set for
    // an OpenGL that has the entry points.
    return !platform::GLFacts().loaded || platform::HasTexImage3DEntryPoint();
}

bool FrameTextureGL_cls::CanMakeTextures() const { return activator ? activator() : platform::HasCurrentGLContext(); }

bool FrameTextureGL_cls::MakeCurrent()
{
    if (!CanMakeTextures()) return false;
    platform::EnsureGLEntryPoints();
    DeletePendingNames();
    return true;
}

void FrameTextureGL_cls::DeletePendingNames()
{
    if (pendingNames.empty()) return;
    glDeleteTextures(static_cast<GLsizei>(pendingNames.size()), pendingNames.data());
    pendingNames.clear();
}

void FrameTextureGL_cls::ReleaseNames(DF3Frame_cls& frame)
{
    for (std::vector<uint32_t>& names : frame.sliceTextures) {
        for (uint32_t& name : names) {
            if (name != 0) pendingNames.push_back(name);
            name = 0;
        }
    }
    if (frame.texture3D != 0) pendingNames.push_back(frame.texture3D);
    frame.texture3D = 0;
    frame.keepTextures = false;
    frame.compressed = 0;
    frame.textureSize = 0;
}

void FrameTextureGL_cls::ForgetTextures(DF3Frame_cls& frame)
{
    ReleaseNames(frame);
    for (int axis = 0; axis < 3; ++axis) {
        frame.texGen[axis].Reset();
        frame.texBind[axis].Reset();
        frame.texDelete[axis].Reset();
    }
    frame.textureAge = 0;
    frame.ClearDataChanged();
}

bool FrameTextureGL_cls::GenTexturesStep(DF3Frame_cls& frame, bool blocking, bool keep3D)
{
    if (frame.HasTextures() && !frame.IsDeletingTextures()) return true;
    if (!MakeCurrent()) return false;
    if (frame.IsDeletingTextures()) DeleteTexturesStep(frame, true, false);

    // Only the current frame takes kept textures over; any other generation
    // releases them, so none is left without its frame knowing.
    const bool takeOver = frame.keepTextures && keep3D;
    frame.textureAge = 0;
    for (int axis = 0; axis < 3; ++axis) frame.texGen[axis].Start(frame.GetDim(axis));
    const bool use3D = Uses3DTexture();
    auto startAxis = [&](int axis) {
        if (frame.texGen[axis].step != 0) return;
        std::vector<uint32_t>& names = frame.sliceTextures[axis];
        if (takeOver && names.size() == frame.GetDim(axis)) return;
        for (uint32_t name : names)
            if (name != 0) pendingNames.push_back(name);
        names.assign(frame.GetDim(axis), 0);
    };
    RunPasses(frame.texGen, frame, blocking, startAxis, [&](int axis, uint32_t slice) {
        uint32_t& name = frame.sliceTextures[axis][slice];
        if (!use3D && name == 0) glGenTextures(1, &name);
    });
    if (AnyBelowTotal(frame.texGen)) return false;

    for (int axis = 0; axis < 3; ++axis) {
        frame.texDelete[axis].Reset();
        frame.texGen[axis].Finish();
    }
    if (use3D && !(takeOver && frame.texture3D != 0)) {
        // The new name first, so it cannot be the released one again.
        const GLuint released = frame.texture3D;
        glGenTextures(1, &frame.texture3D);
        if (released != 0) pendingNames.push_back(released);
    }
    // A kept texture shows its old image until the upload replaces it.
    frame.keepTextures = false;
    DeletePendingNames();
    frame.textureAge = 1;
    return true;
}

bool FrameTextureGL_cls::UploadTexturesStep(DF3Frame_cls& frame, bool blocking)
{
    if (frame.IsUploadDone()) return true;
    // Nothing to upload into before the names exist.
    if (!frame.HasTextures()) return false;
    if (!MakeCurrent()) return false;

    const bool use3D = Uses3DTexture();
    if (!use3D && !frame.IsXYFinished()) {
        // Slices across x and y come from the ordered copies; a frame read
        // while 3D textures were expected has none yet.
        if (!frame.HasXY()) frame.AllocXY();
        if (frame.HasXY()) frame.ConstructXY(true);
    }
    for (int axis = 0; axis < 3; ++axis)
        frame.texBind[axis].Start(static_cast<uint32_t>(frame.sliceTextures[axis].size()));

    refusedNow = false;
    {
        UploadState state;
        SetTightUnpack(1);
        RunPasses(frame.texBind, frame, blocking, [](int) {}, [&](int axis, uint32_t slice) {
            const GLuint name = frame.sliceTextures[axis][slice];
            const uint8_t* block = frame.GetSliceBlock(axis);
            if (use3D || name == 0 || !block) return;
            const auto width = static_cast<GLsizei>(frame.GetSliceWidth(axis));
            const auto height = static_cast<GLsizei>(frame.GetSliceHeight(axis));
            const uint8_t* texels = block + frame.GetSliceArea(axis) * slice;
            glBindTexture(GL_TEXTURE_2D, name);
            // Slice names hold alpha images only: a kept one of the same
            // sizes is written over, with the parameters it has.
            GLint held[2] = {0, 0};
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &held[0]);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &held[1]);
            if (held[0] == width && held[1] == height) {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_ALPHA, GL_UNSIGNED_BYTE, texels);
                return;
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels);
        });
        if (AnyBelowTotal(frame.texBind)) return false;
        if (use3D && Upload3D(frame, GetVolumeDrawer().CompressesTextures(), blocking) == UploadResult::Retry)
            return false;
    }
    for (int axis = 0; axis < 3; ++axis) frame.texBind[axis].Finish();
    if (refusedNow) ReportRefusedUpload(frame);
    return true;
}

FrameTextureGL_cls::UploadResult FrameTextureGL_cls::Upload3D(DF3Frame_cls& frame, bool compress, bool blocking)
{
    VolumeDrawer_cls& drawer = GetVolumeDrawer();
    const int32_t slot = frame.Owner().GetSlotIndex();
    const uint64_t count = frame.GetVoxelCount();

    // Named while slice textures were made (before the first idle event).
    if (frame.texture3D == 0) glGenTextures(1, &frame.texture3D);
    glBindTexture(GL_TEXTURE_3D, frame.texture3D);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GL_CLAMP);
    SetTightUnpack(UnpackAlignment(frame.GetDim(0)));

    frame.ApplyFilters();
    const uint8_t* voxels = drawer.UsesFilteredData(slot) ? frame.filtered.get() : frame.volume.get();

    ImageSource source;
    source.voxels = voxels;
    GLint internalFormat = GL_ALPHA;
    const uint8_t* colourVoxels = nullptr;
    // Everything the made texels depend on besides the voxels.
    uint64_t digest = 0;
    bool hasImage = voxels != nullptr;
    switch (drawer.GetTextureType()) {
    case 0:
        internalFormat = compress ? GL_COMPRESSED_ALPHA : GL_ALPHA;
        break;
    case 1: {
        source.format = GL_LUMINANCE_ALPHA;
        source.bytesPerVoxel = 2;
        internalFormat = compress ? GL_COMPRESSED_LUMINANCE_ALPHA : GL_LUMINANCE_ALPHA;
        const PreviewProperty_cls* settings = GetPreviewProperty();
        const float factor = settings ? settings->luminanceFactor.value : 1.0f;
        source.fill = [voxels, factor](uint8_t* texels, uint64_t first, uint64_t n) {
            FillLuminanceAlpha(texels, voxels + first, n, factor);
        };
        digest = DigestBytes(&factor, sizeof factor, GL_LUMINANCE_ALPHA);
        break;
    }
    case 2: {
        source.format = GL_RGBA;
        source.bytesPerVoxel = 4;
        const bool s3tc = platform::HasGLExtension(platform::GLFacts().extensions, "GL_EXT_texture_compression_s3tc");
        internalFormat = compress && s3tc ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_RGBA;
        bool retry = false;
        colourVoxels = FindColourSource(frame, retry);
        if (retry) return UploadResult::Retry;
        SlotFilterList_cls* list = OwnList(frame);
        const VoxelColorLUT table = BuildVoxelColorLUT(list ? list->GetVolumeColorMode() : 0);
        digest = DigestBytes(table.entries, sizeof table.entries, GL_RGBA);
        // The table expands the voxels on the CPU: the same texels as
        // OpenGL's colour-index upload through pixel maps, and faster on Mesa.
        // The fill owns its table: it may run on the texel job's thread.
        source.fill = [voxels, colourVoxels, table](uint8_t* texels, uint64_t first, uint64_t n) {
            if (colourVoxels)
                FillTwoSourceRGBA(texels, colourVoxels + first, voxels + first, n, table);
            else
                FillIndexedRGBA(texels, voxels + first, n, table);
        };
        break;
    }
    default:
        hasImage = false;
        break;
    }

    frame.compressed = 0;
    if (!voxels) {
        ReleaseImagelessName(frame);
        return UploadResult::Done;
    }
    bool refused = false;
    if (hasImage) {
        const GLsizei sizes[3] = {static_cast<GLsizei>(frame.GetDim(0)), static_cast<GLsizei>(frame.GetDim(1)),
                                  static_cast<GLsizei>(frame.GetDim(2))};
        GLint largest = 0;
        glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &largest);
        if (sizes[0] > largest || sizes[1] > largest || sizes[2] > largest) {
            refused = true;
        } else {
            // Texels a preparation made ahead go up as they are. Those made
            // with another slot's colours are not: that slot's voxels can
            // change or go while the job would read them.
            // A few slabs are made at once; a thread of their own would only
            // cost another step.
            const bool worthAJob = count * static_cast<uint64_t>(source.bytesPerVoxel) > 4 * kSlabBytes;
            if (worthAJob && source.fill && !colourVoxels && internalFormat == static_cast<GLint>(source.format)) {
                const FrameTexelJob_cls::Recipe recipe{voxels, count, static_cast<uint32_t>(source.bytesPerVoxel),
                                                       digest};
                FrameTexelJob_cls& job = frame.texelJob;
                // A step that may come back later starts the job and leaves
                // the GUI thread free until the texels are complete.
                if (!blocking && (job.IsFor(recipe) || job.Start(recipe, source.fill)) && !job.IsReady())
                    return UploadResult::Retry;
                if (job.IsFor(recipe)) {
                    if (const uint8_t* made = job.Wait()) {
                        source.voxels = made;
                        source.fill = nullptr;
                    }
                }
            }
            // A driver may offer a compressed format for 2D textures only
            // (S3TC on Mesa): the volume then goes up uncompressed.
            const GLint plainFormat = static_cast<GLint>(source.format);
            refused = !UploadImage(source, internalFormat, sizes) &&
                      !(internalFormat != plainFormat && UploadImage(source, plainFormat, sizes));
        }
    }
    // Made texels are used once: the memory goes back now.
    frame.texelJob.Stop();
    if (refused) {
        ReleaseImagelessName(frame);
        refusedNow = true;
        return UploadResult::Done;
    }
    GLint compressed = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    frame.compressed = compressed;
    if (compressed == 1) {
        GLint imageBytes = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &imageBytes);
        frame.textureSize = static_cast<uint64_t>(imageBytes);
    } else {
        frame.textureSize = count * static_cast<uint64_t>(source.bytesPerVoxel);
    }
    return UploadResult::Done;
}

void FrameTextureGL_cls::ReleaseImagelessName(DF3Frame_cls& frame)
{
    // A name without an image draws as an untextured box in the layer
    // colour; without a name the renderers skip the frame. The name goes
    // with the next step that has the context, after the upload's bindings
    // were given back.
    if (frame.texture3D != 0) pendingNames.push_back(frame.texture3D);
    frame.texture3D = 0;
    frame.textureSize = 0;
}

bool FrameTextureGL_cls::UploadImage(const ImageSource& source, GLint internalFormat, const GLsizei sizes[3])
{
    const platform::GLEntryTable& gl = platform::GLEntries();
    const GLsizei width = sizes[0], height = sizes[1], depth = sizes[2];
    const bool plain = internalFormat == static_cast<GLint>(source.format);
    ClearGLErrors();
    try {
        if (!source.fill) {
            if (plain && Holds3DImage(width, height, depth, internalFormat))
                gl.glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, 0, width, height, depth, source.format, GL_UNSIGNED_BYTE,
                                   source.voxels);
            else
                gl.glTexImage3D(GL_TEXTURE_3D, 0, internalFormat, width, height, depth, 0, source.format,
                                GL_UNSIGNED_BYTE, source.voxels);
            return glGetError() == GL_NO_ERROR;
        }
        const uint64_t sliceTexels = uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height);
        const uint64_t sliceBytes = sliceTexels * static_cast<uint64_t>(source.bytesPerVoxel);
        if (!plain) {
            // A compressed image is made from the whole volume in one call.
            std::vector<uint8_t> whole(sliceBytes * static_cast<uint32_t>(depth));
            source.fill(whole.data(), 0, sliceTexels * static_cast<uint32_t>(depth));
            gl.glTexImage3D(GL_TEXTURE_3D, 0, internalFormat, width, height, depth, 0, source.format,
                            GL_UNSIGNED_BYTE, whole.data());
            return glGetError() == GL_NO_ERROR;
        }
        // Texels are made slab by slab on the worker pool, in buffers that
        // stay in the cache, not in one buffer as large as the texture; this
        // thread writes each slab into the texture while the next are made.
        if (!Holds3DImage(width, height, depth, internalFormat)) {
            gl.glTexImage3D(GL_TEXTURE_3D, 0, internalFormat, width, height, depth, 0, source.format,
                            GL_UNSIGNED_BYTE, nullptr);
            if (glGetError() != GL_NO_ERROR) return false;
        }
        const uint64_t slabSlices = std::clamp<uint64_t>(kSlabBytes / std::max<uint64_t>(sliceBytes, 1), 1,
                                                         static_cast<uint64_t>(depth));
        const auto slabCount = static_cast<uint32_t>((static_cast<uint64_t>(depth) + slabSlices - 1) / slabSlices);
        auto slicesOf = [&](uint32_t slab) {
            return std::min<uint64_t>(slabSlices, static_cast<uint64_t>(depth) - slab * slabSlices);
        };
        RunTexelSlabs(
            TexelThreadCount(), slabCount, slabSlices * sliceBytes, staging,
            [&](uint32_t slab, uint8_t* texels) {
                source.fill(texels, sliceTexels * slabSlices * slab, sliceTexels * slicesOf(slab));
            },
            [&](uint32_t slab, const uint8_t* texels) {
                gl.glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, static_cast<GLint>(slab * slabSlices), width, height,
                                   static_cast<GLsizei>(slicesOf(slab)), source.format, GL_UNSIGNED_BYTE, texels);
            });
        return glGetError() == GL_NO_ERROR;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

const uint8_t* FrameTextureGL_cls::FindColourSource(DF3Frame_cls& frame, bool& retry)
{
    retry = false;
    SlotFilterList_cls* list = OwnList(frame);
    if (!list || !dataControl) return nullptr;
    const int32_t other = list->GetVolumeDataForColoring() - 1;
    if (other < 0 || other >= DF3SeqCtrl_cls::kSlotCount) return nullptr;
    DF3Seq_cls& source = dataControl->GetSlot(other);
    // A slot without data can never colour: the frame's own table instead.
    if (source.GetSequences().empty()) return nullptr;
    DF3Frame_cls& sourceFrame = source.GetCurrentFrame();
    const uint8_t* colourVoxels =
        GetVolumeDrawer().UsesFilteredData(other) ? sourceFrame.filtered.get() : sourceFrame.volume.get();
    std::printf("pProcessTarget2=%p\n%p\n%p\ntotalSize=%d\n", static_cast<const void*>(colourVoxels),
                static_cast<const void*>(sourceFrame.filtered.get()), static_cast<const void*>(sourceFrame.volume.get()),
                static_cast<int>(frame.GetVoxelCount()));
    if (!colourVoxels) {
        retry = true;
        return nullptr;
    }
    // Voxel i of another size is not voxel i here, and reading it could run
    // past the source's block.
    for (int axis = 0; axis < 3; ++axis)
        if (sourceFrame.GetDim(axis) != frame.GetDim(axis)) return nullptr;
    return colourVoxels;
}

void FrameTextureGL_cls::ReportRefusedUpload(const DF3Frame_cls& frame)
{
    // Once for each data a slot opens (a reload or another open is new data,
    // and told again), not once for the session: the view stays empty either way.
    const RefusalKey key{frame.Owner().GetSlotIndex(), frame.Owner().GetDataGeneration(),
                         {frame.GetDim(0), frame.GetDim(1), frame.GetDim(2)}};
    if (!refusalsTold.insert(key).second) return;
    ShowMessageBox(GetTopLevelWindow(),
                   wxString::Format(wxT("OpenGL could not make a 3D texture of %u x %u x %u voxels; the volume is "
                                        "not shown."),
                                    frame.GetDim(0), frame.GetDim(1), frame.GetDim(2)),
                   wxT("Error!"));
}

bool FrameTextureGL_cls::DeleteTexturesStep(DF3Frame_cls& frame, bool blocking, bool keep3D)
{
    // Texels made for the textures that go are not uploaded any more.
    frame.texelJob.Stop();
    const bool generating = frame.IsGeneratingTextures();
    // Kept textures stay for the current frame; any other deletion releases them.
    const bool releasesKept = frame.keepTextures && !keep3D;
    if (!generating && !frame.HasTextures() && !releasesKept) {
        frame.textureAge = 0;
        frame.ClearDataChanged();
        return true;
    }
    if (!MakeCurrent()) {
        if (!blocking) return false;
        // A blocking caller (a frame going away, an eviction) cannot wait
        // for a view to be shown: the names go when the context is back.
        ForgetTextures(frame);
        return true;
    }
    if (generating) {
        GenTexturesStep(frame, true, false);
        blocking = true;
    }
    if (!frame.HasTextures()) {
        if (frame.keepTextures && !keep3D) {
            ReleaseNames(frame);
            DeletePendingNames();
        }
        frame.textureAge = 0;
        frame.ClearDataChanged();
        return true;
    }

    for (int axis = 0; axis < 3; ++axis)
        frame.texDelete[axis].Start(static_cast<uint32_t>(frame.sliceTextures[axis].size()));
    if (blocking && keep3D) {
        // The current frame keeps names and images for its next generation,
        // which uploads into them instead of allocating anew.
        frame.keepTextures = true;
        for (int axis = 0; axis < 3; ++axis) frame.texDelete[axis].step = frame.texDelete[axis].total;
    } else {
        // No attributes are pushed here: popping them would bind a texture
        // deleted meanwhile again by its name, which makes it anew.
        RunPasses(frame.texDelete, frame, blocking, [](int) {}, [&](int axis, uint32_t slice) {
            uint32_t& name = frame.sliceTextures[axis][slice];
            if (name != 0) glDeleteTextures(1, &name);
            name = 0;
        });
        if (AnyBelowTotal(frame.texDelete)) return false;
        if (frame.texture3D != 0) {
            glDeleteTextures(1, &frame.texture3D);
            frame.texture3D = 0;
            frame.textureSize = 0;
            frame.compressed = 0;
        }
        frame.keepTextures = false;
    }
    for (int axis = 0; axis < 3; ++axis) {
        frame.texGen[axis].Reset();
        frame.texBind[axis].Reset();
        frame.texDelete[axis].Finish();
    }
    frame.ClearDataChanged();
    return true;
}
