// The texture part of a frame: its jobs, names and the queries the memory
// policy and the time line make. The OpenGL work is the installed backend's;
// without one, texture steps complete at once and make no names.
#include "core/DF3Frame.h"

DF3Frame_cls::DF3Frame_cls(const DF3Frame_cls& other) : DF3FrameBase_cls(other)
{
    // Shared names would be deleted twice, the second time perhaps under
    // another texture that reused them; the copy starts without textures.
    // Jobs copied from another frame would still work on that one.
    AttachJobs();
}

void DF3Frame_cls::AttachJobs()
{
    DF3FrameBase_cls::AttachJobs(this);
    for (int axis = 0; axis < 3; ++axis) texGen[axis].frame = texBind[axis].frame = texDelete[axis].frame = this;
}

DF3Frame_cls::~DF3Frame_cls()
{
    // Names can outlive the textures' state: a 3D texture kept for reuse.
    if (HasTextureNames())
        if (FrameTextureBackend_cls* backend = GetFrameTextureBackend()) backend->DeleteTexturesStep(*this, true, false);
}

bool DF3Frame_cls::HasTextureNames() const
{
    return texture3D != 0 || !sliceTextures[0].empty() || !sliceTextures[1].empty() || !sliceTextures[2].empty();
}

bool DF3Frame_cls::HasTextures() const
{
    return texGen[0].IsFinished() && texGen[1].IsFinished() && texGen[2].IsFinished();
}

bool DF3Frame_cls::IsGeneratingTextures() const
{
    return texGen[0].IsRunning() && texGen[1].IsRunning() && texGen[2].IsRunning();
}

bool DF3Frame_cls::IsDeletingTextures() const
{
    return texDelete[0].IsRunning() && texDelete[1].IsRunning() && texDelete[2].IsRunning();
}

bool DF3Frame_cls::IsUploadDone() const
{
    return texBind[0].IsFinished() && texBind[1].IsFinished() && texBind[2].IsFinished();
}

bool DF3Frame_cls::GenTexturesStep(bool blocking, bool currentFrame)
{
    if (FrameTextureBackend_cls* backend = GetFrameTextureBackend())
        return backend->GenTexturesStep(*this, blocking, currentFrame);
    for (int axis = 0; axis < 3; ++axis) {
        texGen[axis].Start(GetDim(axis));
        texGen[axis].step = texGen[axis].total;
        texGen[axis].Finish();
    }
    textureAge = 1;
    return true;
}

bool DF3Frame_cls::UploadTexturesStep(bool blocking)
{
    if (FrameTextureBackend_cls* backend = GetFrameTextureBackend()) return backend->UploadTexturesStep(*this, blocking);
    for (int axis = 0; axis < 3; ++axis) {
        texBind[axis].Start(GetDim(axis));
        texBind[axis].step = texBind[axis].total;
        texBind[axis].Finish();
    }
    return true;
}

bool DF3Frame_cls::DeleteTexturesStep(bool blocking, bool currentFrame)
{
    if (FrameTextureBackend_cls* backend = GetFrameTextureBackend())
        return backend->DeleteTexturesStep(*this, blocking, currentFrame);
    for (int axis = 0; axis < 3; ++axis) {
        texGen[axis].Reset();
        texBind[axis].Reset();
        texDelete[axis].Reset();
    }
    textureAge = 0;
    ClearDataChanged();
    return true;
}

uint64_t DF3Frame_cls::GetTextureMemoryKB() const
{
    if (!HasTextures() && !IsGeneratingTextures()) return 0;
    const FrameTextureBackend_cls* backend = GetFrameTextureBackend();
    if (backend && backend->Uses3DTexture()) return textureSize / 1024;
    return GetVoxelCount() * 3 / 1024;
}

int DF3Frame_cls::GetTextureProgress(const DF3Frame_cls& frame)
{
    if (frame.IsDeletingTextures()) {
        int progress = 100;
        for (int axis = 0; axis < 3; ++axis) progress -= frame.texDelete[axis].GetPercent() * 33 / 100;
        return progress;
    }
    if (frame.HasTextures() && frame.IsUploadDone()) return 100;
    int progress = 0;
    for (int axis = 0; axis < 3; ++axis)
        progress += frame.texGen[axis].GetPercent() * 18 / 100 + frame.texBind[axis].GetPercent() * 15 / 100;
    return progress;
}
