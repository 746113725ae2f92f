// JPEG through libjpeg: the size, components and coding from jpeg_read_header,
// then the rows through the same handle.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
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
};

// The warnings libjpeg gives for data it skipped or made up: a file ending
// early is filled with grey, row by row, and a bad code resynchronises.
bool TellsOfCorruptData(int code)
{
    switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_TOO_MUCH_DATA: return true;
    default: return false;
    }
}

[[noreturn]] void JpegFails(j_common_ptr common)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->jump, 1);
}

// A header's corrupt data is counted, so that its size can be named first;
// while pixels are decoded it ends the decode at once.
void JpegTells(j_common_ptr common, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(common->err);
    if (level >= 0 || !TellsOfCorruptData(errors->manager.msg_code)) return;
    ++errors->corrupt;
    if (errors->decoding) std::longjmp(errors->jump, 1);
}

void JpegQuiet(j_common_ptr) {}

// A progressive file may hold any number of scans, each a pass over the
// whole picture; real files hold a dozen.
constexpr int kMostScans = 1000;
void JpegProgress(j_common_ptr common)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(common);
    if (decompress->input_scan_number > kMostScans) std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->jump, 1);
}

// The fewest bits a JPEG frame's scans can be coded in, per block, as the
// reciprocal for an arithmetic coder: its likeliest decision costs at least
// log2(65536 / 65535) bits, 1 / 45426 of a bit.
constexpr uint64_t kArithmeticBlocksPerBit = 45426;

uint64_t JpegLeastBytes(const jpeg_decompress_struct& info)
{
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
    const uint64_t leastBits = info.arith_code         ? fewestBlocks / kArithmeticBlocksPerBit
                               : info.progressive_mode ? fewestBlocks
                                                       : Times(fewestBlocks, 2);
    return leastBits / 8;
}

struct JpegRead {
    std::vector<uint8_t> row;
    std::unique_ptr<RowSink> sink;
};

} // namespace

ImageCheck DecodeJpeg(std::string_view bytes, DecodedImage* out)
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
        check.verdict = ImageVerdict::Damaged;
        if (info.image_width != 0 && info.image_height != 0 && info.comp_info && info.num_components > 0) {
            check.claim.width = info.image_width;
            check.claim.height = info.image_height;
            check.claim.leastBytes = JpegLeastBytes(info);
            if (ClaimHolds(check, bytes.size())) check.verdict = ImageVerdict::Damaged;
        }
        jpeg_destroy_decompress(&info);
        return check;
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
    if (errors.corrupt > 0 || !out) {
        jpeg_destroy_decompress(&info);
        check.verdict = errors.corrupt > 0 ? ImageVerdict::Damaged : ImageVerdict::Decoded;
        return check;
    }
    errors.decoding = true;
    const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = inks ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const uint32_t width = info.output_width;
    read.sink = std::make_unique<RowSink>(width, info.output_height, false);
    RowSink& sink = *read.sink;
    read.row.resize(uint64_t{width} * static_cast<uint64_t>(info.output_components));
    while (info.output_scanline < info.output_height) {
        const uint32_t y = info.output_scanline;
        if (!sink.Reserve(y + 1)) JpegFails(reinterpret_cast<j_common_ptr>(&info));
        JSAMPROW rows[1] = {read.row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) JpegFails(reinterpret_cast<j_common_ptr>(&info));
        uint8_t* rgb = sink.Rgb(y);
        if (inks) {
            // Adobe's inverted inks, as their writers store them.
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* ink = read.row.data() + 4 * uint64_t{x};
                for (int c = 0; c < 3; ++c) rgb[3 * uint64_t{x} + c] = static_cast<uint8_t>(ink[c] * ink[3] / 255);
            }
        } else {
            std::copy(read.row.begin(), read.row.end(), rgb);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    sink.MoveTo(*out);
    check.verdict = ImageVerdict::Decoded;
    return check;
}

} // namespace imagedecode
