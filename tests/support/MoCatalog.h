#pragma once
// Gettext catalogs made in a test: the bytes of a ".mo" file holding the
// given pairs of original and translated text (UTF-8), for a loader in
// memory or written where the program looks for its catalogues.
#include <string>
#include <utility>
#include <vector>

namespace vxtest {

std::string BuildMoCatalog(std::vector<std::pair<std::string, std::string>> entries);

// Puts a German catalogue of the bytes (BuildMoCatalog) in force as the
// program's translations for its lifetime; `loaded` tells whether it took.
class ScopedTranslations {
public:
    explicit ScopedTranslations(const std::string& catalog);
    ~ScopedTranslations();
    ScopedTranslations(const ScopedTranslations&) = delete;
    ScopedTranslations& operator=(const ScopedTranslations&) = delete;
    bool loaded = false;
};

} // namespace vxtest
