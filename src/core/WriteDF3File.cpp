/*
 * Writes a frame's voxels as a DF3 file: three sizes in six bytes, then one byte per voxel,
 * mirrored along chosen axes on request. WriteDF3File checks the sizes, picks the filtered or the
 * raw block, has BuildMirrored make a doubled copy if needed, and then takes one of two ways out.
 * Either the whole file is assembled in memory for SaveFileReplacing, or it is streamed into a
 * file that must not exist yet. Failures found here are shown to the user before false is
 * returned.
 */
#include "core/WriteDF3File.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include <wx/translation.h>

#include "core/DF3Frame.h"
#include "core/MessageBox.h"
#include "core/ReplaceFile.h"

namespace {

void ReportWriteError(const wxString& text)
{
    ShowMessageBox(GetTopLevelWindow(), text, wxGetTranslation(wxT("Write Error")));
}

// Builds the mirrored volume: the source goes into the upper half of every
// mirrored axis, then x, y and z are reflected in that order, so each pass
// reads only what the previous passes have filled.
std::unique_ptr<uint8_t[]> BuildMirrored(const uint8_t* source, const uint64_t size[3], const uint64_t out[3],
                                         const uint8_t mirror[3])
{
    const uint64_t count = out[0] * out[1] * out[2];
    // Does not throw when memory runs out, so the caller can report a null result. At least one
    // byte is requested even for an empty volume.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[count > 0 ? count : 1]);
    if (!buffer) return nullptr;
    uint8_t* data = buffer.get();
    // Where the source starts on each axis: past the lower half when the axis is mirrored, else at
    // 0.
    const uint64_t offset[3] = {mirror[0] ? size[0] : 0, mirror[1] ? size[1] : 0, mirror[2] ? size[2] : 0};
    const uint64_t rowOut = out[0];
    const uint64_t sliceOut = out[0] * out[1];

    for (uint64_t k = 0; k < size[2]; ++k)
        for (uint64_t j = 0; j < size[1]; ++j)
            std::memcpy(data + offset[0] + rowOut * (j + offset[1]) + sliceOut * (k + offset[2]),
                        source + size[0] * (j + size[1] * k), size[0]);

    if (mirror[0]) {
        for (uint64_t k = offset[2]; k < out[2]; ++k)
            for (uint64_t j = offset[1]; j < out[1]; ++j) {
                uint8_t* row = data + rowOut * j + sliceOut * k;
                // Reflects about the middle of the row: a source row a b c sits at 3..5 and the
                // result is c b a a b c, with the first voxel doubled at the seam.
                for (uint64_t i = 0; i < size[0]; ++i) row[size[0] - 1 - i] = row[size[0] + i];
            }
    }
    // Copies whole output rows, so the x reflection made above is carried along. Only slices from
    // offset[2] on are filled yet.
    if (mirror[1]) {
        for (uint64_t k = offset[2]; k < out[2]; ++k)
            for (uint64_t j = 0; j < size[1]; ++j)
                std::memcpy(data + rowOut * (size[1] - 1 - j) + sliceOut * k, data + rowOut * (size[1] + j) + sliceOut * k,
                            rowOut);
    }
    // By now the upper slices are complete in x and y, so each can be copied whole to its mirror
    // place.
    if (mirror[2]) {
        for (uint64_t k = 0; k < size[2]; ++k)
            std::memcpy(data + sliceOut * (size[2] - 1 - k), data + sliceOut * (size[2] + k), sliceOut);
    }
    return buffer;
}

} // namespace

bool WriteDF3File(DF3Frame_cls& frame, const wxString& name, const uint8_t mirror[3], bool replaceExisting)
{
    const uint64_t size[3] = {frame.GetDim(0), frame.GetDim(1), frame.GetDim(2)};
    uint64_t out[3];
    for (int axis = 0; axis < 3; ++axis) out[axis] = mirror[axis] == 1 ? 2 * size[axis] : size[axis];
    // Brought to 0 or 1 by the same test as the sizes: BuildMirrored takes any nonzero value as
    // mirrored, and a 2 would shift the source in a block that was not doubled.
    const uint8_t mirrored[3] = {static_cast<uint8_t>(mirror[0] == 1), static_cast<uint8_t>(mirror[1] == 1),
                                 static_cast<uint8_t>(mirror[2] == 1)};

    // Each size has two bytes in the header. The doubled size counts: 40000 voxels mirrored make
    // 80000 and are refused. The limit also keeps the product of the three within 64 bits.
    if (out[0] > 0xFFFF || out[1] > 0xFFFF || out[2] > 0xFFFF) {
        ReportWriteError(wxString::Format(wxGetTranslation(wxT("%s\nDF3 sizes are limited to 65535: %llu x %llu x %llu")),
                                          name, static_cast<unsigned long long>(out[0]),
                                          static_cast<unsigned long long>(out[1]),
                                          static_cast<unsigned long long>(out[2])));
        return false;
    }

    const uint8_t* source = nullptr;
    const uint64_t count = frame.GetVoxelCount();
    if (frame.Owner().UsesFilteredData() && frame.filtered) {
        // Filters again when the block is not of the frame's data now.
        frame.ApplyFilters();
        // Without a valid result source stays null and the write is refused below; the raw volume
        // is not written in its place.
        if (frame.filteredValid) source = frame.filtered.get();
    } else {
        source = frame.volume.get();
    }
    // A missing block is accepted when there are no voxels; the bodyBytes checks below then keep
    // the null pointer out of the writes.
    if (!source && count > 0) {
        ReportWriteError(name + wxGetTranslation(wxT(" has no volume to write")));
        return false;
    }

    // Lives to the end of the function, because body may point into it.
    std::unique_ptr<uint8_t[]> mirroredVolume;
    const uint8_t* body = source;
    if (mirrored[0] || mirrored[1] || mirrored[2]) {
        mirroredVolume = BuildMirrored(source, size, out, mirrored);
        if (!mirroredVolume) {
            ReportWriteError(name + wxGetTranslation(wxT(" not enough memory for the mirrored volume")));
            return false;
        }
        body = mirroredVolume.get();
    }

    // High byte first: a size of 300 is written as 1, 44.
    const unsigned char header[6] = {
        static_cast<unsigned char>(out[0] >> 8), static_cast<unsigned char>(out[0] & 0xFF),
        static_cast<unsigned char>(out[1] >> 8), static_cast<unsigned char>(out[1] & 0xFF),
        static_cast<unsigned char>(out[2] >> 8), static_cast<unsigned char>(out[2] & 0xFF)};
    const uint64_t bodyBytes = out[0] * out[1] * out[2];

    if (replaceExisting) {
        // One block for the replacing writer: header and body side by side.
        std::string bytes;
        try {
            // The only allocation for bytes: both appends below fit in the reserved room, so a
            // shortage shows up here.
            bytes.reserve(sizeof header + bodyBytes);
        } catch (const std::exception&) {
            ReportWriteError(name + wxGetTranslation(wxT(" not enough memory to write")));
            return false;
        }
        bytes.append(reinterpret_cast<const char*>(header), sizeof header);
        if (bodyBytes > 0) bytes.append(reinterpret_cast<const char*>(body), bodyBytes);
        return SaveFileReplacing(std::string(name.utf8_str()), bytes);
    }

    // "x": the file must be new; an existing one is refused, never replaced.
    const auto path = name.fn_str();
    const std::filesystem::path target(std::string(name.utf8_str()));
    std::FILE* file = std::fopen(path.data(), "wbx");
    if (!file) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        if (error == EEXIST)
            ReportWriteError(wxString::Format(wxT("%s %s"), name, wxGetTranslation(wxT("overwrite forbidden"))));
        else
            ReportWriteError(wxString::Format(wxGetTranslation(wxT("%s can not open")), name) + wxT("\n") +
                             WriteFailureReason(target, error));
        return false;
    }

    // The first failure's reason is the one told: a later call may set errno anew.
    int error = 0;
    const auto failed = [&error](bool ok) {
        if (!ok && error == 0) error = errno;
        return !ok;
    };
    // A short count is a failure too, and the body is not tried after a failed header.
    bool ok = !failed(std::fwrite(header, 1, sizeof header, file) == sizeof header);
    if (ok && bodyBytes > 0) ok = !failed(std::fwrite(body, 1, bodyBytes, file) == bodyBytes);
    // The calls stand left of && so that they run even after an earlier failure; the other way
    // round, a failed write would leave the file open. Buffered data may reach the disk only here,
    // so a full disk can first show up in these two.
    ok = !failed(std::fflush(file) == 0) && ok;
    ok = !failed(std::fclose(file) == 0) && ok;
    if (!ok) {
        // The exclusive open means this call created the file, so removing it cannot delete an
        // older one, and no partial file stays behind to block the next attempt.
        std::remove(path.data());
        ReportWriteError(wxString::Format(wxGetTranslation(wxT("%s write failed")), name) + wxT("\n") +
                         WriteFailureReason(target, error));
        return false;
    }
    return true;
}
