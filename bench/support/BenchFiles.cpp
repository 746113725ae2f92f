/*
 * Moves whole files through C stdio in binary mode, aborting the process on a failed open or a
 * short transfer.
 */
#include "support/BenchFiles.h"

#include <cstdio>
#include <cstdlib>

namespace vxbench {

std::string ReadAll(const std::string& path)
{
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) std::abort();
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
    return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // The close is checked too: it flushes stdio's buffer, so a full disk may show only there.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
        std::abort();
}

} // namespace vxbench
