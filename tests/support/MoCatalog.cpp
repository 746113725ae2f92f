/*
 * Lays out a gettext catalogue in memory and feeds it to wxWidgets through a loader that needs no
 * file. The bytes from BuildMoCatalog go to ScopedTranslations, which installs them as the global
 * translations and removes them when destroyed.
 */
#include "support/MoCatalog.h"

#include <algorithm>
#include <cstdint>

#include <wx/arrstr.h>
#include <wx/translation.h>

namespace vxtest {

namespace {

class MemoryCatalogLoader : public wxTranslationsLoader {
public:
    explicit MemoryCatalogLoader(std::string data) : data_(std::move(data)) {}
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString&) override
    {
        // The buffer only points into data_, so the loader has to outlive the catalogue's use of
        // it.
        return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(data_.data(), data_.size()), domain);
    }
    wxArrayString GetAvailableTranslations(const wxString&) const override
    {
        wxArrayString languages;
        languages.Add(wxT("de"));
        return languages;
    }

private:
    std::string data_;
};

} // namespace

ScopedTranslations::ScopedTranslations(const std::string& catalog)
{
    auto* translations = new wxTranslations;
    translations->SetLoader(new MemoryCatalogLoader(catalog));
    translations->SetLanguage(wxT("de"));
    // Set takes ownership, as SetLoader does of the loader, so the destructor's Set(nullptr) frees
    // both.
    wxTranslations::Set(translations);
    loaded = translations->AddCatalog(wxT("voxlume"));
}

ScopedTranslations::~ScopedTranslations() { wxTranslations::Set(nullptr); }

std::string BuildMoCatalog(std::vector<std::pair<std::string, std::string>> entries)
{
    // The entry with the empty original is the catalogue's header, which names the charset; it
    // sorts first.
    entries.emplace_back("", "Content-Type: text/plain; charset=UTF-8\n");
    // Gettext readers may search the originals by bisection, so they must be in order.
    std::sort(entries.begin(), entries.end());
    const uint32_t count = static_cast<uint32_t>(entries.size());
    std::string strings;
    auto put = [](std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); };
    // A 28-byte header, then two tables of 8 bytes an entry: one given pair and the header entry
    // make 28 + 16 * 2 = 60.
    const uint32_t stringsStart = 28 + 16 * count;
    std::string originals, translations;
    for (int side = 0; side < 2; ++side) {
        std::string& out = side == 0 ? originals : translations;
        for (const auto& [original, translated] : entries) {
            const std::string& text = side == 0 ? original : translated;
            // The length leaves out the closing NUL, but the next offset counts it.
            put(out, static_cast<uint32_t>(text.size()));
            put(out, stringsStart + static_cast<uint32_t>(strings.size()));
            strings += text;
            strings += '\0';
        }
    }
    std::string mo;
    for (const uint32_t word : {0x950412deu, 0u, count, 28u, 28u + 8 * count, 0u, stringsStart}) put(mo, word);
    return mo + originals + translations + strings;
}

} // namespace vxtest
