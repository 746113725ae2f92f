// JPEG through libjpeg: the size, components and coding from jpeg_read_header,
// then the rows through the same handle.
#include <algorithm>
#include <csetjmp>
#include <cctype>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include <jerror.h>

#include "core/ImageDecodeParts.h"

namespace imagedecode {

namespace {

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    int corrupt = 0;
    bool decoding = false;
    // The data ended without an end marker (libjpeg then reads one of its
    // own making); the components the scans so far coded, a bit each.
    bool endMissing = false;
    uint32_t componentsScanned = 0;
    // The first message that refuses the file, in libjpeg's words.
    std::string failure;
    int failureCode = 0;
};

void NoteFailure(j_common_ptr common)
{
    auto* errors = reinterpret_cast<JpegErrors*>(common->err);
    if (!errors->failure.empty()) return;
    char text[JMSG_LENGTH_MAX] = "";
    errors->manager.format_message(common, text);
    errors->failure = text;
    errors->failureCode = errors->manager.msg_code;
}

// The warnings libjpeg gives for data it lost or made up: a file ending
// early is filled with grey, row by row, and a bad code resynchronises.
// Bytes between segments that are no marker ("extraneous bytes before
// marker") are skipped whole, and the pixels with them: a file of many
// writers has some before its end marker.
bool TellsOfLostData(int code)
{
    switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_TOO_MUCH_DATA: return true;
    default: return false;
    }
}

} // namespace

bool JpegWarningOfBytesBeforeItsEnd(std::string_view text)
{
    // libjpeg's own words for the warning, its numbers any digits; the last
    // is the marker's.
    jpeg_error_mgr manager{};
    jpeg_std_error(&manager);
    if (JWRN_EXTRANEOUS_DATA > manager.last_jpeg_message) return false;
    const std::string_view words = manager.jpeg_message_table[JWRN_EXTRANEOUS_DATA];
    size_t at = 0;
    std::string_view number;
    for (size_t w = 0; w < words.size(); ++w) {
        if (words[w] != '%') {
            if (at >= text.size() || text[at] != words[w]) return false;
            ++at;
            continue;
        }
        while (w + 1 < words.size() && !std::isalpha(static_cast<unsigned char>(words[w + 1]))) ++w;
        ++w;
        const size_t digits = at;
        while (at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]))) ++at;
        if (at == digits) return false;
        number = text.substr(digits, at - digits);
    }
    return at == text.size() && (number == "d9" || number == "D9");
}

namespace {

[[noreturn]] void JpegFails(j_common_ptr common)
{
    NoteFailure(common);
    std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->jump, 1);
}

// A header's lost data is counted, so that its size can be named first;
// while pixels are decoded it ends the decode at once. The end of the data
// without an end marker is not lost data by itself: many writers leave the
// marker out. A Huffman decoder that then needs bits it has not got says so
// (JWRN_HIT_MARKER), and scans missing whole are seen when the rows are
// done. An arithmetic decoder stuffs zeros for the bits it has not got
// without a word, so there the end is taken for lost data.
void JpegTells(j_common_ptr common, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(common->err);
    if (level >= 0 || !TellsOfLostData(errors->manager.msg_code)) return;
    NoteFailure(common);
    if (errors->decoding && errors->manager.msg_code == JWRN_JPEG_EOF &&
        !reinterpret_cast<j_decompress_ptr>(common)->arith_code) {
        errors->endMissing = true;
        return;
    }
    ++errors->corrupt;
    if (errors->decoding) std::longjmp(errors->jump, 1);
}

// Whether the scans read so far code the whole picture: every coefficient of
// a progressive one to its last bit, every component of a sequential one.
// Only while libjpeg still holds the picture (before the decode finishes).
bool ScansComplete(const jpeg_decompress_struct& info, const JpegErrors& errors)
{
    if (info.progressive_mode) {
        if (!info.coef_bits) return false;
        for (int c = 0; c < info.num_components; ++c)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (info.coef_bits[c][k] != 0) return false;
        return true;
    }
    for (int c = 0; c < info.num_components; ++c)
        if (!(errors.componentsScanned >> c & 1u)) return false;
    return true;
}

void JpegQuiet(j_common_ptr) {}

// A progressive file may hold any number of scans, each a pass over its
// components' blocks, and a scan that codes nothing takes a few bytes; real
// files hold a dozen. Some 700 valid scans (each coefficient refined bit by
// bit), 300 KB of them, took 22 s where the same picture in ten scans takes
// 5: a file is held to the hundred scans libtiff allows a strip's JPEG data.
constexpr int kMostScans = 100;
void JpegProgress(j_common_ptr common)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(common);
    auto* errors = reinterpret_cast<JpegErrors*>(common->err);
    // Each scan is under way at one call at least.
    for (int i = 0; i < decompress->comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i)
        if (const jpeg_component_info* component = decompress->cur_comp_info[i];
            component && component->component_index >= 0 && component->component_index < 32)
            errors->componentsScanned |= 1u << component->component_index;
    if (decompress->input_scan_number <= kMostScans) return;
    if (errors->failure.empty()) errors->failure = "more than " + std::to_string(kMostScans) + " scans";
    std::longjmp(errors->jump, 1);
}

// The picture's samples: every component at the full size.
uint64_t JpegSamples(const jpeg_decompress_struct& info)
{
    return Times(Times(info.image_width, info.image_height), static_cast<uint64_t>(std::max(info.num_components, 1)));
}

// The fewest bytes a JPEG frame's scans can be coded in: a bit per block of
// the component with the fewest blocks in a progressive scan (its DC code),
// two in a sequential one. An arithmetic coder reaches no useful bound (its
// decoder stuffs zeros after the data), and is held to the samples over
// 2^20. Only for a frame whose component table libjpeg made for it.
uint64_t JpegLeastBytes(const jpeg_decompress_struct& info)
{
    if (info.arith_code) return JpegSamples(info) / kUnboundedRatio;
    const uint64_t maxH = std::max(info.max_h_samp_factor, 1);
    const uint64_t maxV = std::max(info.max_v_samp_factor, 1);
    uint64_t fewestBlocks = kSaturated;
    for (int c = 0; c < info.num_components; ++c) {
        const uint64_t h = std::max(info.comp_info[c].h_samp_factor, 1);
        const uint64_t v = std::max(info.comp_info[c].v_samp_factor, 1);
        const uint64_t blocks = Times(CeilDiv(CeilDiv(Times(info.image_width, h), maxH), 8),
                                      CeilDiv(CeilDiv(Times(info.image_height, v), maxV), 8));
        fewestBlocks = std::min(fewestBlocks, blocks);
    }
    const uint64_t leastBits = info.progressive_mode ? fewestBlocks : Times(fewestBlocks, 2);
    return leastBits / 8;
}

// The same bound after a failure, from the frame's size alone: a second
// frame header overwrites the size and the component count before libjpeg
// refuses it, while the component table stays the first frame's, so the
// table is not read. Sampling factors reach 4, so a component has at least
// the blocks of a quarter of the picture each way.
uint64_t JpegLeastBytesOfSize(const jpeg_decompress_struct& info)
{
    if (info.arith_code) return Times(info.image_width, info.image_height) / kUnboundedRatio;
    const uint64_t blocks =
        Times(CeilDiv(CeilDiv(info.image_width, 4), 8), CeilDiv(CeilDiv(info.image_height, 4), 8));
    return (info.progressive_mode ? blocks : Times(blocks, 2)) / 8;
}

// What libjpeg may hold at once: a multi-scan file keeps every
// coefficient, two bytes a sample of each component at its own size, which
// is at most two bytes a sample of the picture; rows and tables take little
// beside them.
uint64_t JpegMemoryBudget(const jpeg_decompress_struct& info)
{
    return Plus(Times(JpegSamples(info), 2), uint64_t{16} << 20);
}

// Everything the decode touches after libjpeg may jump back: it lives
// before the jump point, so the jump destroys nothing half made.
struct JpegRead {
    std::vector<uint8_t> row;
    std::vector<uint8_t> rgb;
    bool targetRefused = false;
    bool targetFull = false;
};

} // namespace

ImageCheck DecodeJpeg(std::string_view bytes, ImageRowTarget* out)
{
    ImageCheck check;
    check.claim.format = "JPEG";
    jpeg_decompress_struct info{};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFails;
    errors.manager.emit_message = JpegTells;
    errors.manager.output_message = JpegQuiet;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = JpegProgress;
    JpegRead read;
    if (setjmp(errors.jump)) {
        // A frame read before the failure still names its claim: libjpeg
        // refuses sizes above its own limit only when the scan begins.
        if (info.image_width != 0 && info.image_height != 0 && check.claim.width == 0) {
            check.claim.width = info.image_width;
            check.claim.height = info.image_height;
            check.claim.leastBytes = JpegLeastBytesOfSize(info);
        }
        jpeg_destroy_decompress(&info);
        if (check.claim.width != 0 && !ClaimHolds(check, bytes.size())) return check;
        if (read.targetRefused) {
            check.verdict = ImageVerdict::Refused;
            return check;
        }
        if (errors.failureCode == JERR_OUT_OF_MEMORY || errors.failureCode == JERR_NO_BACKING_STORE) {
            check.verdict = ImageVerdict::DecoderMemory;
            check.detail = errors.failure;
            return check;
        }
        const bool ended = errors.failureCode == JWRN_JPEG_EOF || errors.failureCode == JWRN_HIT_MARKER;
        return Fail(check, read.targetFull ? ImageFault::OutOfMemory
                           : ended         ? ImageFault::DataEndEarly
                                           : ImageFault::PixelsDoNotDecode,
                    errors.failure);
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) JpegFails(reinterpret_cast<j_common_ptr>(&info));
    check.claim.width = info.image_width;
    check.claim.height = info.image_height;
    check.claim.leastBytes = JpegLeastBytes(info);
    if (!ClaimHolds(check, bytes.size())) {
        jpeg_destroy_decompress(&info);
        return check;
    }
    if (errors.corrupt > 0) {
        jpeg_destroy_decompress(&info);
        const bool ended = errors.failureCode == JWRN_JPEG_EOF || errors.failureCode == JWRN_HIT_MARKER;
        return Fail(check, ended ? ImageFault::DataEndEarly : ImageFault::PixelsDoNotDecode, errors.failure);
    }
    if (!out) {
        jpeg_destroy_decompress(&info);
        check.verdict = ImageVerdict::Decoded;
        return check;
    }
    errors.decoding = true;
    const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space = inks ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
    info.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(JpegMemoryBudget(info), LONG_MAX));
    // The sizes of the rows to come, before libjpeg allocates for them.
    jpeg_calc_output_dimensions(&info);
    const uint32_t width = info.output_width;
    const int channels = inks ? 3 : info.output_components;
    if (!out->Begin(width, info.output_height, channels, false)) {
        read.targetRefused = true;
        JpegFails(reinterpret_cast<j_common_ptr>(&info));
    }
    jpeg_start_decompress(&info);
    read.row.resize(uint64_t{width} * static_cast<uint64_t>(info.output_components));
    read.rgb.resize(inks ? uint64_t{width} * 3 : 0);
    while (info.output_scanline < info.output_height) {
        const uint32_t y = info.output_scanline;
        JSAMPROW rows[1] = {read.row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) JpegFails(reinterpret_cast<j_common_ptr>(&info));
        const uint8_t* samples = read.row.data();
        if (inks) {
            // Adobe's inverted inks, as their writers store them.
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* ink = read.row.data() + 4 * uint64_t{x};
                for (int c = 0; c < 3; ++c)
                    read.rgb[3 * uint64_t{x} + c] = static_cast<uint8_t>(ink[c] * ink[3] / 255);
            }
            samples = read.rgb.data();
        }
        if (!out->Row(y, samples)) {
            read.targetFull = true;
            JpegFails(reinterpret_cast<j_common_ptr>(&info));
        }
    }
    // Every row is decoded; scans missing whole leave no other trace.
    if (errors.endMissing && !ScansComplete(info, errors)) JpegFails(reinterpret_cast<j_common_ptr>(&info));
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out->End();
    check.verdict = ImageVerdict::Decoded;
    return check;
}

} // namespace imagedecode
