// The text form of keys and parameters: the key line, the "Parameter_" block
// of settings and project files, and the clipboard text of selected keys.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include <wx/translation.h>

#include "core/AnimationContext.h"
#include "core/CFormat.h"
#include "core/MessageBox.h"
#include "core/ParamCommands.h"
#include "core/RefusedLines.h"
#include "core/Parameter.h"
#include "core/TextCodec.h"

namespace {

const wxString kHeaderPrefix = wxT("Parameter_");
constexpr size_t kDimensionPrefixLength = 10; // "dimension "
constexpr size_t kCountPrefixLength = 8;      // "itemnum "

std::vector<std::string> SplitFields(const wxString& line)
{
    const std::string text = NarrowAscii(line.ToStdWstring());
    std::vector<std::string> fields;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        const size_t start = pos;
        while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos > start) fields.push_back(text.substr(start, pos - start));
    }
    return fields;
}

// A field is a number when it reads as one as a whole.
template <typename T>
bool ParseNumber(const std::string& field, T& out)
{
    const char* first = field.data();
    const char* last = first + field.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last;
}

// A field counts as read only when it is a number as a whole, and a finite
// one: an infinite time or value would poison every evaluation.
template <typename T>
bool ReadField(const std::string& field, T& out)
{
    T parsed{};
    if (!ParseNumber(field, parsed)) return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(parsed)) return false;
    }
    out = parsed;
    return true;
}

bool IsNonFiniteNumber(const std::string& field)
{
    double parsed = 0.0;
    return ParseNumber(field, parsed) && !std::isfinite(parsed);
}

// A key line starts with its time, dimension and type and holds no number
// that is not finite; other fields that cannot be read leave the key's as
// allocated.
bool LeadsAsKeyLine(const std::wstring& line)
{
    const std::vector<std::string> fields = SplitFields(line);
    double time = 0.0;
    uint32_t lineDimension = 0;
    int32_t type = 0;
    if (fields.size() < 3 || !ReadField(fields[0], time) || !ReadField(fields[1], lineDimension) ||
        !ReadField(fields[2], type))
        return false;
    return std::none_of(fields.begin(), fields.end(), IsNonFiniteNumber);
}

bool IsHeader(const wxString& line, const wxString& name) { return IsTagLine(line, kHeaderPrefix + name); }

// The next line of a settings stream, decoded, without its line end, and
// where it started; false at end of file.
bool ReadLine(std::istream& stream, std::wstring& line, std::streampos& start)
{
    std::string bytes;
    if (!ReadLineMarked(stream, bytes, start)) return false;
    line = DecodeLenient(bytes).ToStdWstring();
    return true;
}

int32_t CountAfterPrefix(const std::wstring& line, size_t prefixLength)
{
    if (line.size() <= prefixLength) return 0;
    return std::max(ParseInt32C(std::wstring_view(line).substr(prefixLength)), 0);
}

wxString Ascii(const std::string& text) { return wxString::FromAscii(text.c_str()); }

// The number a key line gives back for a value written into it.
double AsWrittenInKeyLine(double value)
{
    double read = value;
    ParseNumber(FormatC("%.9g", value), read);
    return read;
}

} // namespace

// ---- key line

wxString KeyFrame_cls::ToText() const
{
    std::string line = FormatC("%.9g %u %d", time, dimension, static_cast<int32_t>(type));
    for (const std::vector<double>* array : {&values, &tangent1, &tangent2}) {
        for (uint32_t c = 0; c < dimension && c < array->size(); ++c) line += FormatC(" %.9g", (*array)[c]);
    }
    line += "\r\n";
    return Ascii(line);
}

bool KeyFrame_cls::FromText(const wxString& line)
{
    const std::vector<std::string> fields = SplitFields(line);
    size_t next = 0;
    auto field = [&fields, &next]() -> const std::string* { return next < fields.size() ? &fields[next] : nullptr; };

    double readTime = 0.0;
    if (!field() || !ReadField(*field(), readTime)) return false;
    time = readTime;
    ++next;
    uint32_t lineDimension = 0;
    if (!field() || !ReadField(*field(), lineDimension)) return false;
    ++next;
    int32_t readType = 0;
    if (!field() || !ReadField(*field(), readType)) return false;
    type = static_cast<KeyFrameType>(readType);
    ++next;

    // The line's layout follows the dimension it claims; only the components
    // this key holds are stored.
    const uint64_t stored = std::min<uint64_t>(lineDimension, values.size());
    std::vector<double>* arrays[] = {&values, &tangent1, &tangent2};
    for (size_t a = 0; a < 3; ++a) {
        for (uint64_t c = 0; c < stored; ++c) {
            const size_t index = 3 + a * lineDimension + c;
            double component = 0.0;
            if (index >= fields.size() || !ReadField(fields[index], component)) return false;
            if (c < arrays[a]->size()) (*arrays[a])[c] = component;
        }
    }
    return lineDimension == dimension && fields.size() >= 3 + 3 * static_cast<uint64_t>(lineDimension);
}

// ---- parameter block

wxString Parameter_cls::WriteConfig()
{
    wxString text = kHeaderPrefix + name + wxT("\n");
    text += items.ToText();
    text += Ascii(FormatC("itemnum %d\n", GetKeyCount()));
    // The reader takes times and values to the nine digits written and
    // computes the automatic tangents anew from those; the tangents written
    // are the ones it will compute, so an opened file saves the same bytes.
    std::vector<KeyFrame_cls> asRead = keys;
    for (KeyFrame_cls& key : asRead) {
        key.time = AsWrittenInKeyLine(key.time);
        for (double& component : key.values) component = AsWrittenInKeyLine(component);
    }
    RecomputeAutoTangentsOf(asRead, ComponentCount());
    for (const KeyFrame_cls& key : asRead) text += key.ToText();
    return text;
}

void Parameter_cls::ReadConfig(std::istream& stream, const wxString& line)
{
    if (!IsHeader(line, name)) return;
    const int32_t ownDimension = static_cast<int32_t>(ComponentCount());
    const bool settings[4] = {timeDepend.flag, visible.flag, show.flag, selectable.flag};
    int32_t blockLines = 1;
    std::wstring next;
    std::wstring countLine;
    std::streampos countStart;
    while (ReadLine(stream, next, countStart)) {
        if (!items.ParseLine(next)) {
            countLine = next;
            break;
        }
        ++blockLines;
    }
    // A truncated block (no count line) ends at end of file with no keys; a
    // line that is no count line ends it too and belongs to the other readers.
    if (!countLine.empty() && countLine.compare(0, kCountPrefixLength, L"itemnum ") != 0) {
        HandBackLine(stream, countStart);
        countLine.clear();
    }
    if (!countLine.empty()) ++blockLines;
    const int32_t count = CountAfterPrefix(countLine, kCountPrefixLength);

    // The arrays are sized by construction: a block of another size is
    // refused as a whole, settings and keys, and the parameter stays as it was.
    const bool refused = dimension.value != ownDimension;
    if (refused) {
        dimension.value = ownDimension;
        timeDepend.flag = settings[0];
        visible.flag = settings[1];
        show.flag = settings[2];
        selectable.flag = settings[3];
    }
    // The count is not trusted: the keys end at the first line that is not
    // one, which is left to the readers after this block (and counted there
    // when none of them takes it either).
    std::vector<KeyFrame_cls> read;
    bool unreadable = false;
    for (int32_t k = 0; k < count; ++k) {
        std::streampos start;
        if (!ReadLine(stream, next, start)) break;
        if (!LeadsAsKeyLine(next)) {
            HandBackLine(stream, start);
            unreadable = true;
            break;
        }
        ++blockLines;
        if (refused) continue;
        KeyFrame_cls key(static_cast<uint32_t>(ownDimension));
        key.FromText(next);
        read.push_back(std::move(key));
    }
    if (refused) {
        if (!CountRefusedLines(blockLines))
            ShowMessageBox(nullptr, kHeaderPrefix + name + wxT(": ") + _("dimension discrepancy"), _("read error"));
        return;
    }
    if (unreadable && !IsCountingRefusedLines())
        ShowMessageBox(nullptr, kHeaderPrefix + name + wxT(": ") + _("unreadable key line"), _("read error"));
    // A block whose keys were all lost (refused, or cut off before its count
    // line) would leave the parameter without a value: a level curve at all
    // zeros, a volume gone. It keeps the keys it had; only a block that says
    // it has none ("itemnum 0") empties it.
    if (read.empty() && !(count == 0 && !countLine.empty())) return;
    keys = std::move(read);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const KeyFrame_cls& a, const KeyFrame_cls& b) { return b.IsLaterThan(a); });
    RecomputeAutoTangents();
}

// ---- clipboard text

wxString Parameter_cls::CopyKeysText()
{
    const int32_t selectedCount = CountSelectedKeys();
    if (selectedCount == 0) return wxString();
    wxString text = kHeaderPrefix + name + wxT("\n");
    text += Ascii(FormatC("dimension %d\nitemnum %d\n", static_cast<int32_t>(ComponentCount()), selectedCount));
    for (const KeyFrame_cls& key : keys) {
        if (!key.selected) continue;
        text += key.ToText();
        if (!partner) continue;
        // The partner's key at the same time; its curve there when it has none.
        const int32_t partnerIndex = partner->FindKeyAt(key.time, GetFrameStep());
        const KeyFrame_cls* partnerKey = partner->GetKey(partnerIndex);
        if (partnerKey) {
            text += partnerKey->ToText();
        } else {
            KeyFrame_cls made(static_cast<uint32_t>(partner->GetDimension()));
            partner->MakeKeyAt(made, key.time);
            text += made.ToText();
        }
    }
    return text;
}

void Parameter_cls::PasteKeysText(const wxString& text, double now)
{
    std::vector<wxString> lines;
    const std::wstring whole = text.ToStdWstring();
    for (size_t start = 0; start < whole.size();) {
        size_t end = whole.find(L'\n', start);
        if (end == std::wstring::npos) end = whole.size();
        std::wstring line = whole.substr(start, end - start);
        StripTrailingCR(line);
        lines.emplace_back(line);
        start = end + 1;
    }
    if (lines.size() < 3 || !IsHeader(lines[0], name)) return;
    // The dimension line says what the copying parameter held; keys are read
    // with this parameter's own dimension and lines of another are skipped.
    const int32_t count = CountAfterPrefix(lines[2].ToStdWstring(), kCountPrefixLength);

    ParamEditBlock block;
    size_t next = 3;
    bool haveBase = false;
    double shift = 0.0;
    for (int32_t k = 0; k < count && next < lines.size(); ++k) {
        KeyFrame_cls key(static_cast<uint32_t>(ComponentCount()));
        bool fits = key.FromText(lines[next++]);
        KeyFrame_cls partnerKey;
        if (partner) {
            // The partner line belongs to its lead whatever happens to the lead.
            partnerKey.Alloc(static_cast<uint32_t>(partner->GetDimension()));
            fits = next < lines.size() && partnerKey.FromText(lines[next++]) && fits;
        }
        if (!fits) continue;
        if (!haveBase) {
            shift = now - key.time;
            haveBase = true;
        }
        key.time += shift;
        partnerKey.time += shift;
        if (key.time > 1.0 || key.time < 0.0) continue;
        if (partner)
            ReplaceKey(std::move(key), std::move(partnerKey), 0.0);
        else
            ReplaceKey(key, key, 0.0);
    }
    RecomputeAutoTangents();
}
