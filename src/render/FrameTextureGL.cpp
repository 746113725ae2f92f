#include "render/FrameTextureGL.h"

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

void Delete3DTexture(DF3Frame_cls& frame)
{
    glDeleteTextures(1, &frame.texture3D);
    frame.texture3D = 0;
    frame.keep3DName = false;
    frame.textureSize = 0;
    frame.compressed = 0;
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

// The texture state and the pixel-store state of one step; the pixel store
// is client state, which the attribute stack alone would not restore.
class StepState {
public:
    StepState()
    {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glEnable(GL_TEXTURE_2D);
    }
    ~StepState()
    {
        glPopClientAttrib();
        glPopAttrib();
    }
    StepState(const StepState&) = delete;
    StepState& operator=(const StepState&) = delete;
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
    // an OpenGL that has the entry point.
    return !platform::GLFacts().loaded || platform::HasTexImage3DEntryPoint();
}

bool FrameTextureGL_cls::MakeCurrent()
{
    const bool current = activator ? activator() : platform::HasCurrentGLContext();
    if (!current) return false;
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

void FrameTextureGL_cls::ForgetTextures(DF3Frame_cls& frame)
{
    for (std::vector<uint32_t>& names : frame.sliceTextures) {
        for (uint32_t& name : names) {
            if (name != 0) pendingNames.push_back(name);
            name = 0;
        }
    }
    if (frame.texture3D != 0) pendingNames.push_back(frame.texture3D);
    frame.texture3D = 0;
    frame.keep3DName = false;
    frame.compressed = 0;
    frame.textureSize = 0;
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

    frame.textureAge = 0;
    for (int axis = 0; axis < 3; ++axis) frame.texGen[axis].Start(frame.GetDim(axis));
    const bool use3D = Uses3DTexture();
    {
        StepState state;
        auto startAxis = [&](int axis) {
            if (frame.texGen[axis].step != 0) return;
            std::vector<uint32_t>& names = frame.sliceTextures[axis];
            // Names still held here would be lost by the resize.
            for (uint32_t name : names)
                if (name != 0) pendingNames.push_back(name);
            names.assign(frame.GetDim(axis), 0);
        };
        RunPasses(frame.texGen, frame, blocking, startAxis, [&](int axis, uint32_t slice) {
            if (!use3D) glGenTextures(1, &frame.sliceTextures[axis][slice]);
        });
    }
    if (AnyBelowTotal(frame.texGen)) return false;

    for (int axis = 0; axis < 3; ++axis) {
        frame.texDelete[axis].Reset();
        frame.texGen[axis].Finish();
    }
    if (use3D) {
        if (blocking && keep3D && frame.keep3DName && frame.texture3D != 0) {
            // The kept texture goes on showing its old image until the upload.
            frame.keep3DName = false;
        } else {
            // A kept texture not taken over would be lost with its name.
            const GLuint kept = frame.texture3D;
            glGenTextures(1, &frame.texture3D);
            if (kept != 0) glDeleteTextures(1, &kept);
            frame.keep3DName = false;
        }
    }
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
        StepState state;
        SetTightUnpack(1);
        RunPasses(frame.texBind, frame, blocking, [](int) {}, [&](int axis, uint32_t slice) {
            const GLuint name = frame.sliceTextures[axis][slice];
            if (use3D || name == 0) return;
            glBindTexture(GL_TEXTURE_2D, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
            if (const uint8_t* block = frame.GetSliceBlock(axis))
                glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, static_cast<GLsizei>(frame.GetSliceWidth(axis)),
                             static_cast<GLsizei>(frame.GetSliceHeight(axis)), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                             block + frame.GetSliceArea(axis) * slice);
        });
        if (AnyBelowTotal(frame.texBind)) return false;
        if (use3D && Upload3D(frame, GetVolumeDrawer().CompressesTextures()) == UploadResult::Retry) return false;
    }
    for (int axis = 0; axis < 3; ++axis) frame.texBind[axis].Finish();
    if (refusedNow) ReportRefusedUpload(frame);
    return true;
}

FrameTextureGL_cls::UploadResult FrameTextureGL_cls::Upload3D(DF3Frame_cls& frame, bool compress)
{
    VolumeDrawer_cls& drawer = GetVolumeDrawer();
    const int32_t slot = frame.Owner().GetSlotIndex();
    const GLsizei sizeX = static_cast<GLsizei>(frame.GetDim(0));
    const GLsizei sizeY = static_cast<GLsizei>(frame.GetDim(1));
    const GLsizei sizeZ = static_cast<GLsizei>(frame.GetDim(2));
    const uint64_t count = frame.GetVoxelCount();

    glEnable(GL_TEXTURE_3D);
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

    int bytesPerVoxel = 1;
    GLint internalFormat = GL_ALPHA;
    GLenum format = GL_ALPHA;
    GLint plainFormat = GL_ALPHA;
    const void* pixels = voxels;
    std::vector<uint8_t> texels;
    bool hasImage = voxels != nullptr;
    bool refused = false;
    try {
        switch (drawer.GetTextureType()) {
        case 0:
            internalFormat = compress ? GL_COMPRESSED_ALPHA : GL_ALPHA;
            break;
        case 1: {
            bytesPerVoxel = 2;
            internalFormat = compress ? GL_COMPRESSED_LUMINANCE_ALPHA : GL_LUMINANCE_ALPHA;
            format = plainFormat = GL_LUMINANCE_ALPHA;
            const PreviewProperty_cls* settings = GetPreviewProperty();
            if (voxels) {
                texels.resize(2 * count);
                FillLuminanceAlpha(texels.data(), voxels, count, settings ? settings->luminanceFactor.value : 1.0f);
            }
            break;
        }
        case 2: {
            bytesPerVoxel = 4;
            const bool s3tc = platform::HasGLExtension(platform::GLFacts().extensions, "GL_EXT_texture_compression_s3tc");
            internalFormat = compress && s3tc ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_RGBA;
            format = plainFormat = GL_RGBA;
            bool retry = false;
            const uint8_t* colourVoxels = FindColourSource(frame, retry);
            if (retry) return UploadResult::Retry;
            SlotFilterList_cls* list = OwnList(frame);
            const VoxelColorLUT table = BuildVoxelColorLUT(list ? list->GetVolumeColorMode() : 0);
            if (voxels) {
                texels.resize(4 * count);
                if (colourVoxels)
                    FillTwoSourceRGBA(texels.data(), colourVoxels, voxels, count, table);
                else
                    FillIndexedRGBA(texels.data(), voxels, count, table);
            }
            break;
        }
        default:
            hasImage = false;
            break;
        }
    } catch (const std::bad_alloc&) {
        hasImage = false;
        refused = true;
    }
    if (!texels.empty()) pixels = texels.data();

    if (hasImage) {
        GLint largest = 0;
        glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &largest);
        if (sizeX > largest || sizeY > largest || sizeZ > largest) {
            refused = true;
        } else {
            auto upload = [&](GLint internal) {
                while (glGetError() != GL_NO_ERROR) {
                }
                platform::GLEntries().glTexImage3D(GL_TEXTURE_3D, 0, internal, sizeX, sizeY, sizeZ, 0, format,
                                                   GL_UNSIGNED_BYTE, pixels);
                return glGetError() == GL_NO_ERROR;
            };
            // A driver may offer a compressed format for 2D textures only
            // (S3TC on Mesa): the volume then goes up uncompressed.
            refused = !upload(internalFormat) && !(internalFormat != plainFormat && upload(plainFormat));
        }
    }

    frame.compressed = 0;
    if (refused || !voxels) {
        frame.textureSize = 0;
        refusedNow = refused;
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
        frame.textureSize = count * static_cast<uint64_t>(bytesPerVoxel);
    }
    return UploadResult::Done;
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
    if (refusalReported) return;
    refusalReported = true;
    ShowMessageBox(GetTopLevelWindow(),
                   wxString::Format(wxT("OpenGL could not make a 3D texture of %u x %u x %u voxels; the volume is "
                                        "not shown."),
                                    frame.GetDim(0), frame.GetDim(1), frame.GetDim(2)),
                   wxT("Error!"));
}

bool FrameTextureGL_cls::DeleteTexturesStep(DF3Frame_cls& frame, bool blocking, bool keep3D)
{
    const bool generating = frame.IsGeneratingTextures();
    const bool releasesKept = !keep3D && frame.texture3D != 0;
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
        // A 3D texture kept for the current frame that is no longer wanted.
        if (!keep3D && frame.texture3D != 0) Delete3DTexture(frame);
        frame.textureAge = 0;
        frame.ClearDataChanged();
        return true;
    }

    for (int axis = 0; axis < 3; ++axis)
        frame.texDelete[axis].Start(static_cast<uint32_t>(frame.sliceTextures[axis].size()));
    // No attributes are pushed here: popping them would bind a texture
    // deleted meanwhile again by its name, which makes it anew.
    RunPasses(frame.texDelete, frame, blocking, [](int) {}, [&](int axis, uint32_t slice) {
        uint32_t& name = frame.sliceTextures[axis][slice];
        if (name != 0) glDeleteTextures(1, &name);
        name = 0;
    });
    if (AnyBelowTotal(frame.texDelete)) return false;

    if (blocking && keep3D && frame.texture3D != 0) {
        frame.keep3DName = true;
    } else if (frame.texture3D != 0) {
        Delete3DTexture(frame);
    }
    for (int axis = 0; axis < 3; ++axis) {
        frame.texGen[axis].Reset();
        frame.texBind[axis].Reset();
    }
    frame.ClearDataChanged();
    for (int axis = 0; axis < 3; ++axis) frame.texDelete[axis].Finish();
    return true;
}
