#pragma once
// Gettext catalogs made in a test: the bytes of a ".mo" file holding the
// given pairs of original and translated text (UTF-8), for a loader in
// memory or written where the program looks for its catalogues.
#include <string>
#include <utility>
#include <vector>

namespace vxtest {

std::string BuildMoCatalog(std::vector<std::pair<std::string, std::string>> entries);

} // namespace vxtest
