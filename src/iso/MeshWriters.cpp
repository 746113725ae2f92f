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
    if (thread_.joinable()) thread_.join();
    return !failed_;
}

void ThreadMeshSectionWriter_cls::Launch(std::string& buffer)
{
    buffer_ = &buffer;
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
    buffer_->resize(std::max({buffer_->size() * 2, used_ + bytes, kInitialBytes}));
}

void ThreadMeshSectionWriter_cls::Run()
{
    try {
        Entry();
        buffer_->resize(used_);
    } catch (const std::bad_alloc&) {
        failed_ = true;
    } catch (const std::length_error&) {
        failed_ = true;
    }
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
