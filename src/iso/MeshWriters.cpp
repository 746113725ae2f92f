/*
 * Turns lists of coordinates and indices into the text of mesh sections, with a thread per
 * section. A Start method stores pointers to the caller's lists and calls Launch, whose thread
 * goes through Run into the class's Entry. Entry asks Reserve for room, formats an item there and
 * moves the write position with Commit. While the thread runs, the buffer's size is only the room
 * made so far and used_ marks the end of the text, so the caller may read the buffer only after
 * Wait.
 */
#include "iso/MeshWriters.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>

#include "core/FixedFormat.h"
#include "core/MessageBox.h"

namespace {

// First growth of an empty buffer; doubling from there keeps the copies few.
constexpr std::size_t kInitialBytes = 1 << 16;

} // namespace

ThreadMeshSectionWriter_cls::~ThreadMeshSectionWriter_cls()
{
    if (thread_.joinable()) thread_.join();
}

bool ThreadMeshSectionWriter_cls::Wait()
{
    // The join also makes the thread's last write to failed_ visible here, so no lock is needed. A
    // second Wait finds nothing to join and gives the same answer.
    if (thread_.joinable()) thread_.join();
    return !failed_;
}

void ThreadMeshSectionWriter_cls::Launch(std::string& buffer)
{
    buffer_ = &buffer;
    // Text already in the buffer counts as written, so items follow it. These fields must be set
    // before the thread is created, as Run reads them at once.
    used_ = buffer.size();
    failed_ = false;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        FatalErrorExit(nullptr, "Error!", "Can't create thread");
    }
}

void ThreadMeshSectionWriter_cls::Grow(std::size_t bytes)
{
    // A buffer holding a 40-byte header grows to max(80, 40 + bytes, 65536), so usually 65536,
    // then 131072. Growing may move the text: a pointer from Reserve is void after the next
    // Reserve.
    buffer_->resize(std::max({buffer_->size() * 2, used_ + bytes, kInitialBytes}));
}

void ThreadMeshSectionWriter_cls::Run()
{
    try {
        // Resized, not reserved, because Reserve compares with size() and not with the capacity.
        if (expectedBytes > 0) buffer_->resize(used_ + expectedBytes);
        Entry();
        // Cuts off the room that was made but not filled.
        buffer_->resize(used_);
    } catch (const std::bad_alloc&) {
        // An exception leaving a thread function would end the program, so it becomes a flag for
        // Wait.
        failed_ = true;
    } catch (const std::length_error&) {
        failed_ = true;
    }
    // Swapping gives the memory back, which clear() need not do; a header written before Start
    // goes too.
    if (failed_) std::string().swap(*buffer_);
}

void ThreadIsoWriterVectors3_cls::Start(std::string& buffer, const FloatBlockLists& lists, int decimals,
                                        double offset)
{
    lists_ = &lists;
    decimals_ = decimals;
    offset_ = offset;
    Launch(buffer);
}

void ThreadIsoWriterVectors3_cls::Entry()
{
    // The 8 bytes beyond the numbers cover five marks, a tab and a newline.
    WriteVectors(*lists_, offset_, 3 * kFixedCMaxChars + 8, [this](char* p, double x, double y, double z) {
        p = BeginItem(p);
        *p++ = '<';
        p = WriteFixedC(p, x, decimals_);
        *p++ = ',';
        p = WriteFixedC(p, y, decimals_);
        *p++ = ',';
        p = WriteFixedC(p, z, decimals_);
        *p++ = '>';
        *p++ = ',';
        return EndItem(p);
    });
}

void ThreadIsoWriterFaces_cls::Entry()
{
    WriteFaces(*lists_, *bases_, 3 * kIntCMaxChars + 8, [this](char* p, std::int64_t a, std::int64_t b, std::int64_t c) {
        p = BeginItem(p);
        *p++ = '<';
        p = WriteIntC(p, a);
        *p++ = ',';
        p = WriteIntC(p, b);
        *p++ = ',';
        p = WriteIntC(p, c);
        *p++ = '>';
        *p++ = ',';
        return EndItem(p);
    });
}

void ThreadWavefrontWriterVector3_cls::Start(std::string& buffer, const FloatBlockLists& lists, int decimals,
                                             const std::string& prefix, double offset)
{
    lists_ = &lists;
    decimals_ = decimals;
    // Copied, unlike the lists, so the caller's string need not outlive this call.
    prefix_ = prefix;
    offset_ = offset;
    Launch(buffer);
}

void ThreadWavefrontWriterVector3_cls::Entry()
{
    WriteVectors(*lists_, offset_, prefix_.size() + 3 * kFixedCMaxChars + 4,
                 [this](char* p, double x, double y, double z) {
                     std::memcpy(p, prefix_.data(), prefix_.size());
                     p += prefix_.size();
                     *p++ = ' ';
                     p = WriteFixedC(p, x, decimals_);
                     *p++ = ' ';
                     p = WriteFixedC(p, y, decimals_);
                     *p++ = ' ';
                     p = WriteFixedC(p, z, decimals_);
                     *p++ = '\n';
                     return p;
                 });
}

void ThreadWavefrontWriterFaces_cls::Entry()
{
    WriteFaces(*lists_, *bases_, 3 * kIntCMaxChars + 8, [](char* p, std::int64_t a, std::int64_t b, std::int64_t c) {
        *p++ = 'f';
        *p++ = ' ';
        p = WriteIntC(p, a);
        *p++ = ' ';
        p = WriteIntC(p, b);
        *p++ = ' ';
        p = WriteIntC(p, c);
        *p++ = '\n';
        return p;
    });
}

template <int Dimension> void ThreadWriterVectors_cls<Dimension>::Entry()
{
    const std::vector<float>& source = *source_;
    // A trailing group that is too short is dropped: 7 floats in threes give two items.
    for (std::size_t i = 0; i + Dimension <= source.size(); i += Dimension) {
        char* p = BeginItem(Reserve(Dimension * kFixedCMaxChars + 8));
        *p++ = '<';
        for (int k = 0; k < Dimension; ++k) {
            if (k > 0) *p++ = ',';
            p = WriteFixedC(p, source[i + static_cast<std::size_t>(k)], decimals_);
        }
        *p++ = '>';
        *p++ = ',';
        Commit(EndItem(p));
    }
    Close();
}

template class ThreadWriterVectors_cls<2>;
template class ThreadWriterVectors_cls<3>;

// Positive entries are polygons with that many corners, -1 sets the material, and -2 announces a
// run by type and count. With two materials, the list -1, 1, 4, -2, 4, 2 gives a quad of corners 0
// to 3 and triangles of corners 4 to 6 and 7 to 9, all with material 1.
void ThreadWriterFaces_cls::Entry()
{
    // An int32 with its sign is at most 11 characters.
    constexpr std::size_t kItemBytes = 4 * 12 + 8;
    const std::vector<std::int32_t>& faces = *faceList_;
    const std::int32_t* corners = corners_->data();
    const bool withMaterial = materialCount_ >= 2;
    std::int32_t material = 0;
    std::size_t p = 0;
    const auto triangle = [&](std::size_t a, std::size_t b, std::size_t c) {
        char* out = BeginItem(Reserve(kItemBytes));
        *out++ = '<';
        out = WriteIntC(out, corners[a]);
        *out++ = ',';
        out = WriteIntC(out, corners[b]);
        *out++ = ',';
        out = WriteIntC(out, corners[c]);
        *out++ = '>';
        *out++ = ',';
        if (withMaterial) {
            out = WriteIntC(out, material);
            *out++ = ',';
        }
        Commit(EndItem(out));
    };
    const auto face = [&](std::size_t k) {
        // Fans around the first corner: k = 5 gives (0,1,2), (0,2,3), (0,3,4). One or two corners
        // give no triangle but are still stepped over.
        for (std::size_t l = 1; l + 1 < k; ++l) triangle(p, p + l, p + l + 1);
        p += k;
    };
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const std::int32_t entry = faces[f];
        if (entry == -1) {
            if (f + 1 >= faces.size()) break;
            material = faces[++f];
            if (material < 0 || material >= materialCount_) material = 0;
        } else if (entry == -2) {
            if (f + 2 >= faces.size()) break;
            const std::size_t k = faces[f + 1] == 7 ? 4 : 3;
            for (std::int32_t n = 0; n < faces[f + 2]; ++n) face(k);
            // Skips type and count; the loop's own step skips the -2.
            f += 2;
        } else if (entry > 0) {
            face(static_cast<std::size_t>(entry));
        }
    }
    Close();
}
