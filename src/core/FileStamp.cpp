/*
 * Takes a file's identity, length and write time from one stat call, and judges a stamp's age
 * against the system clock. AppendTo flattens the same fields into doubles.
 */
#include "core/FileStamp.h"

#include <sys/stat.h>
#include <time.h>

FileStamp FileStamp::Of(const wxString& name)
{
    FileStamp stamp;
    struct stat status {};
    if (name.empty() || ::stat(name.fn_str(), &status) != 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.inode = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return stamp;
}

// A write time in the future gives a negative age, so such a file counts as unsettled, as does a
// missing one or a failed clock read.
bool FileStamp::IsSettled() const
{
    constexpr std::int64_t kCoarsestTickNs = 2'000'000'000;
    timespec now {};
    if (!exists || ::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    const std::int64_t nowNs = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    return nowNs - modifiedNs > kCoarsestTickNs;
}

void FileStamp::AppendTo(std::vector<double>& values) const
{
    constexpr std::uint64_t kExact = (std::uint64_t{1} << 52) - 1;
    values.push_back(exists ? 1.0 : 0.0);
    // For a modifiedNs of 1.7e18 the high part is 377 and the low 52 bits hold the rest.
    for (const std::uint64_t part : {device, inode, size, static_cast<std::uint64_t>(modifiedNs)}) {
        // Split in two, so no bit is lost to the double's mantissa.
        values.push_back(static_cast<double>(part & kExact));
        values.push_back(static_cast<double>(part >> 52));
    }
}
