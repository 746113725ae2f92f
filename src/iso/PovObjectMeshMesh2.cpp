// The mesh2 reader of PovObjectMesh_cls.
#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

#include <wx/intl.h>

#include "core/MessageBox.h"
#include "iso/PovObjectMesh.h"

namespace {

// The separators of the words of a mesh2 text (the hints' "=" among them).
bool IsMesh2Separator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=' || c == ',' || c == '{' || c == '}';
}

std::string_view NextWord(const char*& cursor, const char* end)
{
    while (cursor < end && IsMesh2Separator(*cursor)) ++cursor;
    const char* start = cursor;
    while (cursor < end && !IsMesh2Separator(*cursor)) ++cursor;
    return {start, static_cast<std::size_t>(cursor - start)};
}

// A count word: its digits, else 0; never negative.
std::int64_t CountOf(std::string_view word)
{
    const char* cursor = word.data();
    bool valid = false;
    const std::int32_t count = AsciiReader_cls::ScanInt(cursor, word.data() + word.size(), valid);
    return valid && count > 0 ? count : 0;
}

// POV-Ray's identifiers: a letter or "_", then letters, digits and "_".
bool IsPovIdentifier(std::string_view word)
{
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (word.empty() || !letter(word.front())) return false;
    return std::all_of(word.begin(), word.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// A hint counts when it points inside the file at one of the keywords, with
// only separators before it.
const char* HintedSection(std::int64_t offset, const char* begin, const char* from, const char* end,
                          std::initializer_list<std::string_view> keywords)
{
    if (offset < from - begin || offset >= end - begin) return nullptr;
    const char* at = begin + offset;
    const char* cursor = at;
    const std::string_view word = NextWord(cursor, end);
    for (const std::string_view keyword : keywords)
        if (word == keyword) return at;
    return nullptr;
}


// Passes over blanks, list commas and comments, whose braces belong to no
// block.
const char* SkipFiller(const char* cursor, const char* end)
{
    while (cursor < end) {
        const char c = *cursor;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == '=') {
            ++cursor;
        } else if (c == '/' && end - cursor > 1 && cursor[1] == '/') {
            const void* lineEnd = std::memchr(cursor, '\n', static_cast<std::size_t>(end - cursor));
            cursor = lineEnd ? static_cast<const char*>(lineEnd) : end;
        } else if (c == '/' && end - cursor > 1 && cursor[1] == '*') {
            const std::string_view rest(cursor + 2, static_cast<std::size_t>(end - cursor - 2));
            const std::size_t close = rest.find("*/");
            cursor = close == std::string_view::npos ? end : cursor + 2 + close + 2;
        } else {
            break;
        }
    }
    return cursor;
}

// Where a section that starts at `from` ends: its closing brace (vectors
// and triples hold none; a brace in a comment among them is no end), else
// the end of the file.
const char* SectionEnd(const char* from, const char* end)
{
    const char* cursor = from;
    while ((cursor = SkipFiller(cursor, end)) < end) {
        if (*cursor == '}') return cursor;
        ++cursor;
    }
    return end;
}

// Past the string that opens at `quote`; POV-Ray's strings end with their
// line.
const char* SkipString(const char* quote, const char* end)
{
    const char* cursor = quote + 1;
    while (cursor < end && *cursor != '"' && *cursor != '\n') cursor += *cursor == '\\' && end - cursor > 1 ? 2 : 1;
    return cursor < end ? cursor + 1 : end;
}

// Past the block that opens at `open` ("{"): nested blocks, comments and
// strings (an image's file name may hold a brace) are passed over whole.
const char* SkipBlock(const char* open, const char* end)
{
    int depth = 0;
    const char* cursor = open;
    while (cursor < end) {
        cursor = SkipFiller(cursor, end);
        if (cursor >= end) break;
        const char c = *cursor++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) return cursor;
        } else if (c == '"') {
            cursor = SkipString(cursor - 1, end);
        }
    }
    return end;
}

// One word of a mesh2 body: a keyword, a number or a piece of a vector.
std::string_view BodyWord(const char*& cursor, const char* end)
{
    const char* start = cursor;
    while (cursor < end && !IsMesh2Separator(*cursor) && *cursor != '/' && *cursor != '"') ++cursor;
    if (cursor == start && cursor < end) ++cursor;
    return {start, static_cast<std::size_t>(cursor - start)};
}

// After a vector or index section that ends at `sectionEnd` (its closing
// brace, or where a hint points: at or just before the next keyword, the
// brace behind or ahead of it), the place after that brace.
const char* PastSection(const char* sectionEnd, const char* end)
{
    const char* cursor = SkipFiller(sectionEnd, end);
    return cursor < end && *cursor == '}' ? cursor + 1 : cursor;
}

// The smallest item, "<0,0,0>", has seven bytes: no count reserves more
// items than the section can hold.
std::size_t ItemsThatFit(std::int64_t count, const char* from, const char* sectionEnd)
{
    return static_cast<std::size_t>(std::min<std::int64_t>(count, (sectionEnd - from) / 7));
}

} // namespace

// Reads up to `count` vectors "<x,y,z>" of [from, sectionEnd) into its
// destination on a thread of its own. Only the caller's buffer is read.
class ThreadReadMesh2Sub : public AsciiReader_cls {
public:
    ThreadReadMesh2Sub() = default;
    ThreadReadMesh2Sub(const ThreadReadMesh2Sub&) = delete;
    ThreadReadMesh2Sub& operator=(const ThreadReadMesh2Sub&) = delete;
    ~ThreadReadMesh2Sub() { Wait(); }

    void Start(const char* from, const char* sectionEnd, std::int64_t count, std::vector<float>& destination)
    {
        from_ = from;
        end_ = sectionEnd;
        count_ = count;
        destination_ = &destination;
        MeshGeometry_cls::ReserveLarge(destination, static_cast<std::int64_t>(3 * ItemsThatFit(count, from, sectionEnd)));
        try {
            thread_ = std::thread([this] { Entry(); });
        } catch (const std::system_error&) {
            FatalErrorExit(nullptr, "Error!", "Can't create thread");
        }
    }
    void Wait()
    {
        if (thread_.joinable()) thread_.join();
    }

private:
    void Entry()
    {
        const char* cursor = from_;
        for (std::int64_t i = 0; i < count_; ++i) {
            if (!SkipTo(cursor, '<', end_)) break;
            ++cursor;
            float xyz[3];
            bool whole = true;
            for (int axis = 0; axis < 3 && whole; ++axis) {
                xyz[axis] = ParseFloat(cursor, axis < 2 ? ',' : '>', end_);
                whole = cursor < end_;
                if (whole && axis < 2) ++cursor;
            }
            if (!whole) break;
            destination_->insert(destination_->end(), xyz, xyz + 3);
        }
    }

    const char* from_ = nullptr;
    const char* end_ = nullptr;
    std::int64_t count_ = 0;
    std::vector<float>* destination_ = nullptr;
    std::thread thread_;
};

namespace {

// "<a,b,c>" triples of [from, sectionEnd), blanks allowed around the
// numbers; an unreadable one gives indices that the store drops.
void ReadTriangles(const char* from, const char* sectionEnd, std::int64_t count, MeshGeometry_cls& geometry)
{
    const std::size_t fits = ItemsThatFit(count, from, sectionEnd);
    MeshGeometry_cls::ReserveLarge(geometry.vertexIndices, static_cast<std::int64_t>(3 * fits));
    MeshGeometry_cls::ReserveLarge(geometry.faceList, static_cast<std::int64_t>(fits));
    const char* cursor = from;
    for (std::int64_t i = 0; i < count; ++i) {
        if (!AsciiReader_cls::SkipTo(cursor, '<', sectionEnd)) break;
        ++cursor;
        std::int32_t corners[3] = {-1, -1, -1};
        for (int c = 0; c < 3; ++c) {
            bool valid = false;
            const std::int32_t index = AsciiReader_cls::ScanInt(cursor, sectionEnd, valid);
            while (cursor < sectionEnd && (*cursor == ' ' || *cursor == '\t')) ++cursor;
            const char delimiter = c < 2 ? ',' : '>';
            if (!valid || cursor >= sectionEnd || *cursor != delimiter) {
                corners[0] = -1;
                break;
            }
            corners[c] = index;
            ++cursor;
        }
        geometry.vertexIndices.insert(geometry.vertexIndices.end(), corners, corners + 3);
        geometry.faceList.push_back(3);
    }
}

} // namespace

bool PovObjectMesh_cls::ReadMesh2(const wxString& name)
{
    if (name == sourceFile) return false;
    const AsciiBuffer buffer = AsciiReader_cls::LoadFile(name);
    Clear();
    if (!buffer) {
        sourceFile.clear();
        NoteFailure(name, wxGetTranslation(wxT("The mesh file cannot be read:")));
        return false;
    }
    const char* begin = buffer.get();
    const char* end = begin + AsciiReader_cls::length;
    const auto notAMesh = [&] {
        Clear();
        sourceFile = name;
        NoteFailure(name, wxGetTranslation(wxT("The file holds no mesh2 object declared with #declare:")));
        return false;
    };

    const char* cursor = begin;
    std::int64_t normalHint = -1;
    std::int64_t indexHint = -1;
    std::string_view word;
    // The mesh is the first identifier declared as a mesh2: textures and
    // numbers a file declares ahead of it are no mesh to name in a scene.
    std::string_view meshName;
    while (!(word = NextWord(cursor, end)).empty()) {
        if (word == "//normal_start_at") {
            normalHint = CountOf(NextWord(cursor, end));
        } else if (word == "//index_start_at") {
            indexHint = CountOf(NextWord(cursor, end));
        } else if (word == "#declare") {
            meshName = NextWord(cursor, end);
            const char* after = cursor;
            if (NextWord(after, end) == "mesh2") break;
            meshName = {};
        }
    }
    if (!IsPovIdentifier(meshName)) return notAMesh();
    while (!(word = NextWord(cursor, end)).empty() && word != "vertex_vectors") {}
    if (word != "vertex_vectors") return notAMesh();
    sourceMeshName = wxString::FromAscii(meshName.data(), meshName.size());

    // Vertices on one thread, normals on another, triangles here.
    const std::int64_t vertexCount = CountOf(NextWord(cursor, end));
    const char* vertexEnd = HintedSection(normalHint, begin, cursor, end, {"normal_vectors", "face_indices"});
    if (!vertexEnd) vertexEnd = SectionEnd(cursor, end);
    ThreadReadMesh2Sub vertexReader;
    vertexReader.Start(cursor, vertexEnd, vertexCount, geometry.vertices);

    cursor = PastSection(vertexEnd, end);

    // The other sections stand in any order, POV-Ray's putting uv_vectors and
    // texture_list before the faces and the per-face indices behind them; the
    // ones the view has no use for are passed over, brace for brace, up to
    // the brace that closes the mesh.
    ThreadReadMesh2Sub normalReader;
    bool normalsRead = false, facesRead = false, normalsIndexed = false;
    while ((cursor = SkipFiller(cursor, end)) < end && *cursor != '}') {
        if (*cursor == '{' || *cursor == '"') {
            cursor = *cursor == '{' ? SkipBlock(cursor, end) : SkipString(cursor, end);
            continue;
        }
        word = BodyWord(cursor, end);
        if (word == "normal_vectors" && !normalsRead) {
            normalsRead = true;
            const std::int64_t normalCount = CountOf(NextWord(cursor, end));
            const char* normalEnd = HintedSection(indexHint, begin, cursor, end, {"face_indices"});
            if (!normalEnd) normalEnd = SectionEnd(cursor, end);
            normalReader.Start(cursor, normalEnd, normalCount, geometry.normals);
            cursor = PastSection(normalEnd, end);
        } else if (word == "face_indices" && !facesRead) {
            facesRead = true;
            const std::int64_t triangleCount = CountOf(NextWord(cursor, end));
            const char* facesEnd = SectionEnd(cursor, end);
            ReadTriangles(cursor, facesEnd, triangleCount, geometry);
            cursor = PastSection(facesEnd, end);
        } else if (word == "normal_indices") {
            normalsIndexed = true;
        }
    }
    vertexReader.Wait();
    normalReader.Wait();
    // Normals with indices of their own do not belong to the vertices: the
    // view makes its own from the faces rather than shading with wrong ones.
    if (normalsIndexed) geometry.normals.clear();

    sourceFile = name;
    const bool heldFaces = !geometry.vertexIndices.empty();
    const std::int64_t dropped = geometry.Keep();
    materials.AddDefault();
    NoteRead(name, dropped, heldFaces);
    return true;
}
