/*
 * Parses Wavefront MTL text into a list of materials. LoadLibrary settles the path, notes the
 * file's stamp, passes over a file it has already loaded and walks the rest with one cursor. At
 * each named "newmtl" it lends that cursor to the MeshMaterial_cls constructor, which reads
 * statements up to the next "newmtl" and leaves the cursor at the start of that line. The meshtext
 * helpers copy nothing: the lines and tokens they return point into the loaded buffer and hold
 * only while it lives.
 */
#include "iso/MeshMaterial.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

#include <wx/filename.h>

#include "core/TextCodec.h"

namespace meshtext {

std::string_view TakeLine(const char*& cursor, const char* end)
{
    const char* start = cursor;
    // At the end the result is an empty line and the cursor stays. The cursor is left on the line
    // feed, not behind it, so a caller that loops must step over it, or the next call returns an
    // empty line without end.
    const void* found =
        cursor < end ? std::memchr(cursor, '\n', static_cast<std::size_t>(end - cursor)) : nullptr;
    cursor = found ? static_cast<const char*>(found) : end;
    std::string_view line(start, static_cast<std::size_t>(cursor - start));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view FirstToken(std::string_view line, std::string_view& rest)
{
    line = Trimmed(line);
    std::size_t cut = 0;
    while (cut < line.size() && line[cut] != ' ' && line[cut] != '\t') ++cut;
    // "Kd  0.8 0.1" gives "Kd" and the rest "0.8 0.1"; a blank line gives two empty views.
    rest = Trimmed(line.substr(cut));
    return line.substr(0, cut);
}

wxString FileName(std::string_view bytes)
{
    wxString name = DecodeLenient(bytes);
    name.Replace(wxT("\\"), wxT("/"));
    return name;
}

} // namespace meshtext

namespace {

constexpr std::size_t kWatchedLibraries = 16;

bool IsFile(const wxString& path) { return !path.empty() && wxFileName::FileExists(path); }

// The scene is rendered in POV-Ray's working folder, not in ours.
wxString AbsoluteName(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    return name.GetFullPath(wxPATH_UNIX);
}

// "K? r g b": one number stands for all three.
void ReadColour(std::string_view numbers, float colour[4])
{
    const char* cursor = numbers.data();
    const char* end = cursor + numbers.size();
    float values[3] = {0.0f, 0.0f, 0.0f};
    int count = 0;
    for (; count < 3; ++count) {
        while (cursor < end && (*cursor == ' ' || *cursor == '\t')) ++cursor;
        if (cursor == end) break;
        values[count] = AsciiReader_cls::ScanFloat(cursor, end);
    }
    // "0.8" gives 0.8 0.8 0.8 and "0.8 0.2" gives 0.8 0.2 0; without a number the colour keeps
    // what it had. The fourth component is never written here, since the constructor fills it from
    // the dissolve.
    if (count == 0) return;
    if (count == 1) values[1] = values[2] = values[0];
    std::copy(values, values + 3, colour);
}

float ReadNumber(std::string_view text)
{
    const char* cursor = text.data();
    return AsciiReader_cls::ScanFloat(cursor, cursor + text.size());
}

} // namespace

MeshMaterial_cls::MeshMaterial_cls(const wxString& materialName, const wxString& directory, const char*& cursor,
                                   const char* end)
    : name(materialName)
{
    if (name.empty()) return;
    dissolve = 1.0f;
    while (cursor < end) {
        // Kept so that a "newmtl" can be given back: LoadLibrary has to read that line again to
        // get the next material's name.
        const char* lineStart = cursor;
        std::string_view rest;
        const std::string_view statement = meshtext::FirstToken(meshtext::TakeLine(cursor, end), rest);
        if (statement == "newmtl") {
            cursor = lineStart;
            break;
        }
        if (statement == "Kd") ReadColour(rest, diffuse);
        else if (statement == "Ka") ReadColour(rest, ambient);
        else if (statement == "Ks") ReadColour(rest, specular);
        else if (statement == "d" || statement == "Tr") dissolve = ReadNumber(rest);
        else if ((statement == "map_Kd" || (statement == "map_Ka" && textureFile.empty())) && !rest.empty()) {
            const wxString image = meshtext::FileName(rest);
            // A map_Kd drops an image found earlier, even when its own name is then found nowhere.
            // A map_Ka comes here only while no image is held, so it never replaces one.
            textureFile.clear();
            missingImage.clear();
            for (const wxString& candidate : {directory + wxT("textures/") + image, directory + image, image}) {
                // A relative name as written would be looked up wherever the
                // program or POV-Ray happens to run.
                if (candidate == image && !image.StartsWith(wxT("/"))) continue;
                if (!IsFile(candidate)) continue;
                textureFile = AbsoluteName(candidate);
                break;
            }
            if (textureFile.empty()) missingImage = image;
        }
        if (cursor < end) ++cursor;
    }
    // Done after the last statement, because "d" or "Tr" may stand behind the colours it applies
    // to.
    diffuse[3] = ambient[3] = specular[3] = dissolve;
}

void MeshMaterialList_cls::LoadLibrary(const wxString& folder, const wxString& name)
{
    const bool absolute = name.StartsWith(wxT("/"));
    directory = folder.empty() ? wxString() : folder + wxT("/");
    const wxString path = absolute ? name : directory + name;
    // Folder "m" with "a.mtl" gives the path "m/a.mtl" and the directory "m/"; the name
    // "/lib/a.mtl" ignores the folder and gives "/lib/". The constructor puts image names straight
    // behind this, so the separator at the end must stay.
    if (absolute) directory = wxFileName(path).GetPath(wxPATH_GET_SEPARATOR, wxPATH_UNIX);
    // Looked at again before every paint: a file naming thousands of
    // libraries must not cost thousands of looks per paint.
    if (libraryStamps.size() < kWatchedLibraries &&
        std::none_of(libraryStamps.begin(), libraryStamps.end(), [&](const auto& named) { return named.first == path; }))
        libraryStamps.emplace_back(path, FileStamp::Of(path));
    // The stamp is taken before this test, so a library that does not exist yet is watched as
    // well.
    struct stat status {};
    if (::stat(path.fn_str(), &status) != 0) return;
    // The file is marked before it is read: one that LoadFile cannot deliver is not tried again
    // until Clear.
    if (!loadedFiles.emplace(static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)).second)
        return;
    const AsciiBuffer buffer = LoadFile(path);
    if (!buffer) return;
    const char* cursor = buffer.get();
    const char* end = cursor + length;
    while (cursor < end) {
        std::string_view rest;
        const std::string_view statement = meshtext::FirstToken(meshtext::TakeLine(cursor, end), rest);
        // Without this step over the line feed the loop would stand still on it.
        if (cursor < end) ++cursor;
        // A "newmtl" without a name makes no material, and the statements below it are passed
        // over, as this loop acts on "newmtl" alone.
        if (statement == "newmtl" && !rest.empty())
            materials.emplace_back(DecodeLenient(rest), directory, cursor, end);
    }
}

std::int32_t MeshMaterialList_cls::FindByName(const wxString& wanted) const
{
    for (std::size_t i = 0; i < materials.size(); ++i)
        if (materials[i].name == wanted) return static_cast<std::int32_t>(i);
    // The caller cannot tell this from a match at index 0; faces with an unknown name take the
    // first material.
    return 0;
}

void MeshMaterialList_cls::AddDefault()
{
    if (materials.empty()) materials.emplace_back();
}
