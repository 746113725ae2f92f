/*
 * Holds the process-wide defaults and registrations that frames rely on: a pass-through filter,
 * one shared default owner, and atomic pointers to the texture backend and top-level window.
 * Neither pointer is owned.
 */
#include "core/FrameServices.h"

#include <atomic>
#include <cstring>

void FrameOwner_cls::ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t sizeX, uint32_t sizeY,
                                  uint32_t sizeZ, bool, double, const uint8_t*)
{
    // Widening before the multiplication keeps volumes over 4 GiB from wrapping in 32 bits.
    const uint64_t count = static_cast<uint64_t>(sizeX) * sizeY * sizeZ;
    if (output && input && count) std::memcpy(output, input, count);
}

FrameOwner_cls& DefaultFrameOwner()
{
    static FrameOwner_cls owner;
    return owner;
}

namespace {
std::atomic<FrameTextureBackend_cls*> textureBackend{nullptr};
std::atomic<wxWindow*> topLevelWindow{nullptr};
} // namespace

FrameTextureBackend_cls* GetFrameTextureBackend() { return textureBackend.load(); }
void SetFrameTextureBackend(FrameTextureBackend_cls* backend) { textureBackend.store(backend); }

wxWindow* GetTopLevelWindow() { return topLevelWindow.load(); }
void SetTopLevelWindow(wxWindow* window) { topLevelWindow.store(window); }
