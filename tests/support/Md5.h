#pragma once
// MD5 of a byte string as 32 lower-case hex digits, for checking constant
// tables against their published digests.
#include <string>

namespace vxtest {

std::string Md5Hex(const std::string& bytes);

} // namespace vxtest
