/*
 * Checks a DF3 file's header against its length and loads its voxels into a frame as bytes. Header
 * reading and the standalone test share one check and one set of refusal texts, so they agree on
 * what is acceptable. Body reading relies on source sizes already in the frame and on a volume
 * already allocated for the effective sizes; it tests the length again, then hands one of four
 * slice loops a bundle of sizes, steps and pointers. Those loops share the inherited step counter,
 * which carries the position from one call to the next.
 */
#include "core/ReadBodyDF3.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <wx/translation.h>

#include "core/DF3Frame.h"
#include "core/FileSequence.h"
#include "core/MessageBox.h"
#include "core/VoxelBlock.h"
#include "platform/RegularFile.h"

// A DF3 body may pass 2 GB, also for the 32-bit program: file positions are
// 64-bit there too (_FILE_OFFSET_BITS=64, which the wxWidgets flags set).
static_assert(sizeof(off_t) == 8, "DF3 bodies need 64-bit file offsets");

namespace {

constexpr uint64_t kHeaderBytes = 6;
// Both chunk sizes count slices, not bytes. The clock is looked at after a whole chunk, so a
// larger value lengthens the shortest possible non-blocking step.
constexpr uint32_t kChunk8 = 8;
constexpr uint32_t kChunk16 = 16;
// The buffer a 16-bit chunk is read through, piece by piece: small enough to
// stay in the cache between the read and the conversion.
constexpr uint64_t kPieceBytes16 = uint64_t{1} << 20;

// Closes the descriptor on every way out of a step. Only a regular file is
// opened: a named pipe would hold the open until some writer came.
class FileHandle {
public:
    explicit FileHandle(const wxString& name) : fd(platform::OpenRegularFile(name.fn_str().data(), &kind)) {}
    ~FileHandle()
    {
        if (fd >= 0) ::close(fd);
    }
    // A copy would hold the same descriptor, and the second destructor would close a number that
    // may by then belong to another file.
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return fd >= 0; }
    bool IsNoRegularFile() const { return kind == platform::FileKind::Other; }
    // Reads exactly `bytes` at `offset`; pread may return less than asked
    // (signals, reads above 2 GB), so it loops.
    bool ReadAt(uint64_t offset, uint8_t* buffer, uint64_t bytes) const
    {
        // EINTR means nothing was transferred, so the same request is repeated. A result of 0 is
        // the end of the file and counts as failure: the caller gets all the bytes or false,
        // though the buffer may already be partly filled.
        while (bytes > 0) {
            const ssize_t got = ::pread(fd, buffer, bytes, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            buffer += got;
            offset += static_cast<uint64_t>(got);
            bytes -= static_cast<uint64_t>(got);
        }
        return true;
    }
    // Gives -1 when the length cannot be found, which callers must test before converting to
    // unsigned.
    int64_t Length() const
    {
        struct stat info;
        return ::fstat(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
    }

    // Must stay declared before fd. Members are initialised in declaration order, and opening the
    // file writes through the address of kind; in the reverse order this default would overwrite
    // the result.
    platform::FileKind kind = platform::FileKind::Missing;
    int fd;
};

// Only Fits permits use of the sizes. With Empty and Mismatch they are filled in as well, but just
// for the message; the earlier outcomes leave the caller's array as it was.
enum class HeaderCheck { Fits, CannotOpen, NoRegularFile, TooShort, Empty, Mismatch };

// The header of an opened file, and whether the file's length is what its
// sizes give for 8-bit or 16-bit voxels. A header is never trusted before
// that: a six-byte file may claim 65535 cubed voxels, and the volume is
// allocated from these sizes.
HeaderCheck CheckHeader(const FileHandle& file, uint16_t sizes[3], int64_t& length)
{
    length = -1;
    if (!file.IsOpen()) return file.IsNoRegularFile() ? HeaderCheck::NoRegularFile : HeaderCheck::CannotOpen;
    uint8_t header[kHeaderBytes];
    length = file.Length();
    // A length of -1 from a failed fstat also lands here, since it is below six.
    if (length < static_cast<int64_t>(kHeaderBytes) || !file.ReadAt(0, header, kHeaderBytes))
        return HeaderCheck::TooShort;
    // Three 16-bit sizes: the product stays far inside 64 bits.
    uint64_t voxelCount = 1;
    for (int axis = 0; axis < 3; ++axis) {
        // The high byte comes first, so the bytes 0x01 0x02 give 258 on a processor of either byte
        // order.
        sizes[axis] = static_cast<uint16_t>((header[2 * axis] << 8) | header[2 * axis + 1]);
        voxelCount *= sizes[axis];
    }
    // A zero size fits a file of six bytes, but there is nothing to show,
    // and the other two sizes would still drive every loop over rows.
    if (voxelCount == 0) return HeaderCheck::Empty;
    const uint64_t bytes = static_cast<uint64_t>(length);
    // With 4 x 4 x 4 voxels the accepted lengths are 70 and 134 bytes. As the count is above zero
    // here, the two can never coincide.
    if (bytes == kHeaderBytes + voxelCount || bytes == kHeaderBytes + 2 * voxelCount) return HeaderCheck::Fits;
    return HeaderCheck::Mismatch;
}

// Sizes and length must come from the same check as the verdict, because the texts quote them. The
// result is empty for Fits.
wxString HeaderProblem(HeaderCheck check, const uint16_t sizes[3], int64_t length, const wxString& name)
{
    switch (check) {
    case HeaderCheck::Fits: return wxString();
    case HeaderCheck::CannotOpen: return CannotOpenText(name);
    case HeaderCheck::NoRegularFile: return NoRegularFileText();
    case HeaderCheck::TooShort: return wxGetTranslation(wxT(" is too short for a DF3 header"));
    case HeaderCheck::Empty:
        return wxString::Format(wxGetTranslation(wxT("holds no voxels: its header gives %d x %d x %d voxels")),
                                sizes[0], sizes[1], sizes[2]);
    case HeaderCheck::Mismatch: break;
    }
    return wxString::Format(wxGetTranslation(wxT("is no DF3 file: its header gives %d x %d x %d voxels, which do "
                                                 "not fit its %lld bytes")),
                            sizes[0], sizes[1], sizes[2], static_cast<long long>(length));
}

void ShowBodyError(wxWindow* parent, const wxString& text)
{
    ShowMessageBox(parent, text, wxGetTranslation(wxT("read Error Main")));
}

} // namespace

bool DF3FileFitsItsHeader(const wxString& name, wxString& problem)
{
    uint16_t sizes[3] = {0, 0, 0};
    int64_t length = -1;
    // The temporary handle lives until the end of this statement, so the file is closed again
    // before the text is made.
    const HeaderCheck check = CheckHeader(FileHandle(name), sizes, length);
    problem = HeaderProblem(check, sizes, length, name);
    return check == HeaderCheck::Fits;
}

// Holds references to the handle and the name, so it must not outlive the ReadBody call that
// builds it. The src members describe the file, the size members the effective volume, and the
// step members the distance between sampled voxels on each axis.
struct ReadBodyDF3_cls::Source {
    const FileHandle& file;
    const wxString& name;
    uint64_t srcX, srcY;
    uint64_t sizeX, sizeY, sizeZ;
    uint64_t stepX, stepY, stepZ;
    uint8_t* volume;
};

bool ReadBodyDF3_cls::ReadHeader(wxWindow* parent, bool quiet)
{
    const wxString name = frame->GetFileName();
    uint16_t sizes[3] = {0, 0, 0};
    int64_t length = -1;
    const HeaderCheck check = CheckHeader(FileHandle(name), sizes, length);
    if (check != HeaderCheck::Fits) {
        if (!quiet) {
            // The texts that start with a blank or none follow the name directly.
            const wxString problem = HeaderProblem(check, sizes, length, name);
            const bool joined = check == HeaderCheck::CannotOpen || check == HeaderCheck::TooShort;
            ShowMessageBox(parent, name + (joined ? wxString() : wxString(wxT("\n"))) + problem,
                           wxGetTranslation(wxT("read error Header DF3")));
        }
        return false;
    }
    // Reached only after a fit, so a refused file leaves the frame's earlier source sizes
    // untouched.
    for (int axis = 0; axis < 3; ++axis) frame->srcSize[axis] = sizes[axis];
    return true;
}

bool ReadBodyDF3_cls::ReadBody(bool blocking, wxWindow* parent)
{
    DF3Frame_cls& target = *frame;
    Start(target.dim[2]);
    target.memoryAge = 10;

    const wxString name = target.GetFileName();
    FileHandle file(name);
    if (!file.IsOpen()) {
        ShowBodyError(parent, file.IsNoRegularFile() ? name + wxT("\n") + NoRegularFileText()
                                                     : name + CannotOpenText(name));
        return false;
    }

    // Going through the unsigned 32-bit type widens the value without sign extension, and makes
    // the product below a 64-bit one.
    const uint64_t srcX = static_cast<uint32_t>(target.srcSize[0]);
    const uint64_t srcY = static_cast<uint32_t>(target.srcSize[1]);
    const uint64_t srcZ = static_cast<uint32_t>(target.srcSize[2]);
    const uint64_t voxelCount = srcX * srcY * srcZ;
    // The file has been opened anew and may have changed since its header was read, so each step
    // compares the length with the frame's sizes again.
    const int64_t length = file.Length();
    bool sixteenBit = false;
    if (length >= 0 && static_cast<uint64_t>(length) == kHeaderBytes + 2 * voxelCount) {
        sixteenBit = true;
    } else if (length < 0 || static_cast<uint64_t>(length) != kHeaderBytes + voxelCount) {
        ShowBodyError(parent, wxString::Format(wxT("%s\n%s\n%s\n%d x %d x %d"),
                                               wxGetTranslation(wxT("File Size Inconsistency")), name,
                                               wxString::Format(wxGetTranslation(wxT("Filesize = %ld : Expected size = %ld")),
                                                                static_cast<long>(length),
                                                                static_cast<long>(kHeaderBytes + voxelCount)),
                                               target.srcSize[0], target.srcSize[1], target.srcSize[2]));
        return false;
    }

    // Reading into a volume that was never allocated, or allocated for other
    // sizes, would write outside it.
    if (!target.volume || target.allocatedCount != target.GetVoxelCount()) return false;

    // The values are matched to the members by position, so their order must follow the struct.
    Source source{file,
                  name,
                  srcX,
                  srcY,
                  target.dim[0],
                  target.dim[1],
                  target.dim[2],
                  target.reduction[0],
                  target.reduction[1],
                  target.reduction[2],
                  target.volume.get()};
    // One factor above 1 is enough. The unreduced loops compute file offsets from the effective
    // sizes, which is right only where these equal the source sizes.
    const bool reduced = source.stepX > 1 || source.stepY > 1 || source.stepZ > 1;
    bool ok;
    if (reduced)
        ok = sixteenBit ? ReadSlicesReduced16(source, blocking, parent) : ReadSlicesReduced8(source, blocking, parent);
    else
        ok = sixteenBit ? ReadSlices16(source, blocking, parent) : ReadSlices8(source, blocking, parent);
    if (!ok) return false;

    // A step that ran out of time also returns true, but leaves dataChanged alone until the last
    // slice is in.
    if (IsDone()) {
        Finish();
        target.dataChanged.store(1);
    }
    return true;
}

bool ReadBodyDF3_cls::ReadSlices8(Source& source, bool blocking, wxWindow* parent)
{
    const uint64_t sliceBytes = source.sizeX * source.sizeY;
    for (uint32_t s = step; s < total;) {
        // The last chunk may be shorter: with 20 slices the chunks hold 8, 8 and 4.
        const uint64_t slices = std::min<uint64_t>(kChunk8, total - s);
        if (!source.file.ReadAt(kHeaderBytes + s * sliceBytes, source.volume + s * sliceBytes, slices * sliceBytes)) {
            ShowBodyError(parent, source.name + wxGetTranslation(wxT(" read failed")));
            return false;
        }
        s += kChunk8;
        // Moves on only after the whole chunk has been read, so slices before step are complete.
        // It may end beyond total, at 24 for 20 slices.
        step = s;
        if (IsTimeUp(blocking)) break;
    }
    return true;
}

bool ReadBodyDF3_cls::ReadSlices16(Source& source, bool blocking, wxWindow* parent)
{
    const uint64_t sliceVoxels = source.sizeX * source.sizeY;
    // For 512 x 512 slices a chunk has 4194304 voxels and is read in 8 pieces of 524288; for 64 x
    // 64 the whole chunk of 65536 fits in one. The lower bound of 1 keeps the buffer from having
    // no bytes when a slice is empty.
    const uint64_t pieceVoxels = std::max<uint64_t>(std::min(kPieceBytes16 / 2, kChunk16 * sliceVoxels), 1);
    VoxelBlock pairs = AllocateVoxelBlock(2 * pieceVoxels);
    if (!pairs) {
        ShowBodyError(parent, source.name + wxGetTranslation(wxT(" not enough memory to read")));
        return false;
    }
    for (uint32_t s = step; s < total;) {
        const uint64_t first = s * sliceVoxels;
        const uint64_t end = first + std::min<uint64_t>(kChunk16, total - s) * sliceVoxels;
        // Pieces may begin and end in the middle of a slice, since file and volume hold the voxels
        // in the same order.
        for (uint64_t voxel = first; voxel < end; voxel += pieceVoxels) {
            const uint64_t count = std::min(pieceVoxels, end - voxel);
            if (!source.file.ReadAt(kHeaderBytes + 2 * voxel, pairs.get(), 2 * count)) {
                ShowBodyError(parent, source.name + wxGetTranslation(wxT(" read failed")));
                return false;
            }
            KeepHighBytes(pairs.get(), source.volume + voxel, count);
        }
        s += kChunk16;
        step = s;
        if (IsTimeUp(blocking)) break;
    }
    return true;
}

bool ReadBodyDF3_cls::ReadSlicesReduced8(Source& source, bool blocking, wxWindow* parent)
{
    const uint64_t sourceSlice = source.srcX * source.srcY;
    VoxelBlock slice = AllocateVoxelBlock(sourceSlice);
    if (!slice) {
        ShowBodyError(parent, source.name + wxGetTranslation(wxT(" not enough memory to read")));
        return false;
    }
    for (uint32_t k = step; k < total;) {
        // With a z factor of 3, effective slice 2 is source slice 6, and slices 4 and 5 are never
        // read.
        if (!source.file.ReadAt(kHeaderBytes + k * source.stepZ * sourceSlice, slice.get(), sourceSlice)) {
            ShowBodyError(parent, source.name + wxGetTranslation(wxT(" read failed")));
            return false;
        }
        uint8_t* out = source.volume + k * source.sizeX * source.sizeY;
        for (uint64_t j = 0; j < source.sizeY; ++j) {
            // Sampling stays inside the buffer only while (sizeY - 1) * stepY is below srcY, and
            // likewise for x.
            const uint8_t* row = slice.get() + j * source.stepY * source.srcX;
            for (uint64_t i = 0; i < source.sizeX; ++i) *out++ = row[i * source.stepX];
        }
        // Here the clock is tested after each effective slice, not after a chunk.
        step = ++k;
        if (IsTimeUp(blocking)) break;
    }
    return true;
}

bool ReadBodyDF3_cls::ReadSlicesReduced16(Source& source, bool blocking, wxWindow* parent)
{
    const uint64_t sourceSlice = source.srcX * source.srcY;
    VoxelBlock slice = AllocateVoxelBlock(2 * sourceSlice);
    if (!slice) {
        ShowBodyError(parent, source.name + wxGetTranslation(wxT(" not enough memory to read")));
        return false;
    }
    for (uint32_t k = step; k < total;) {
        if (!source.file.ReadAt(kHeaderBytes + 2 * k * source.stepZ * sourceSlice, slice.get(), 2 * sourceSlice)) {
            ShowBodyError(parent, source.name + wxGetTranslation(wxT(" read failed")));
            return false;
        }
        uint8_t* out = source.volume + k * source.sizeX * source.sizeY;
        for (uint64_t j = 0; j < source.sizeY; ++j) {
            const uint8_t* row = slice.get() + 2 * j * source.stepY * source.srcX;
            // With an x factor of 2, i = 3 takes byte 12, the high byte of source voxel 6. The
            // samples are not adjacent, so KeepHighBytes cannot do this.
            for (uint64_t i = 0; i < source.sizeX; ++i) *out++ = row[2 * i * source.stepX]; // high byte first
        }
        step = ++k;
        if (IsTimeUp(blocking)) break;
    }
    return true;
}

// ---- conversion -------------------------------------------------------------

void KeepHighBytes(const uint8_t* pairs, uint8_t* target, uint64_t count)
{
    // Shared by both loops: for 35 voxels the vector loop converts 32 and the plain loop the last
    // 3. Without SSE2 the plain loop does them all.
    uint64_t i = 0;
#if defined(__SSE2__)
    // Sixteen voxels at a time: read as little-endian 16-bit lanes, the high
    // byte of a big-endian pair is the lane's low byte; masking and packing
    // gathers them in order.
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    for (; i + 16 <= count; i += 16) {
        // The unaligned forms are needed because a piece can start at any voxel of the volume.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2 * i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2 * i + 16));
        // The bytes 0x12 0x34 load as 0x3412 and are masked to 0x0012. Packing saturates, so
        // without the mask that lane would become 255 instead of 0x12. The voxels of a fill the
        // lower eight bytes and those of b the upper eight.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i),
                         _mm_packus_epi16(_mm_and_si128(a, lowByte), _mm_and_si128(b, lowByte)));
    }
#endif
    for (; i < count; ++i) target[i] = pairs[2 * i];
}
