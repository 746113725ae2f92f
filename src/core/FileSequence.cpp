/*
 * Turns one file name into a numbered series and back into the names of its members, and splits
 * paths into their parts. SetFileName reduces a name to a pattern with a "%0Nd" field plus a start
 * number; GetFileName fills that pattern for an index, and CalcMaxOffset opens such names to find
 * how many members exist. The width -1 marks a name without a number, a series of one file. The
 * functions at the end test whether a file opens and word the reason when it does not.
 */
#include "core/FileSequence.h"

#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include <wx/translation.h>

#include "core/MessageBox.h"
#include "platform/RegularFile.h"

namespace {

// A longer run of trailing digits would overflow the 32-bit start number; the
// digits before the last nine stay part of the prefix.
constexpr size_t kMostNumberDigits = 9;
// Names with a longer stem are taken as they are, without a number.
constexpr size_t kLongestNumberedStem = 1000;
constexpr size_t kFieldLength = 4; // "%0Nd"

// `position` is the index of the percent sign, `width` the digit N. With a single digit for N,
// "%010d" is ordinary text and no field.
struct NumberField {
    size_t position;
    int width;
};

bool IsDigit(wxUniChar c) { return c >= wxT('0') && c <= wxT('9'); }

bool IsSeparator(wxUniChar c) { return c == wxT('/') || c == wxT('\\'); }

// Every "%0Nd" of the text, left to right, never overlapping.
std::vector<NumberField> FindNumberFields(const wxString& text)
{
    std::vector<NumberField> fields;
    const size_t length = text.length();
    // The bound keeps text[i + 3] inside the text, so a field cut off at the end is passed over.
    for (size_t i = 0; i + kFieldLength <= length;) {
        if (text[i] == wxT('%') && text[i + 1] == wxT('0') && text[i + 2] >= wxT('1') && text[i + 2] <= wxT('9') &&
            text[i + 3] == wxT('d')) {
            fields.push_back({i, static_cast<int>(text[i + 2].GetValue() - wxT('0'))});
            i += kFieldLength;
        } else {
            ++i;
        }
    }
    return fields;
}

// The width is a minimum, not a limit: 7 with 3 digits gives "007", 1234 gives "1234". The buffer
// holds any long long at the field widths of 1 to 9.
wxString ZeroPadded(long long number, int digits)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%0*lld", digits, number);
    return wxString::FromAscii(buffer);
}

// The doubled percent sign prints as one, so width 3 gives "%03d". FindNumberFields recognises the
// result only for widths 1 to 9, which kMostNumberDigits ensures for SetFileName.
wxString FieldText(int width) { return wxString::Format(wxT("%%0%dd"), width); }

// The counter stays one above the index it tests, so the unsigned value ends at 0 instead of
// wrapping.
size_t LastSeparator(const wxString& text)
{
    for (size_t i = text.length(); i > 0; --i)
        if (IsSeparator(text[i - 1])) return i - 1;
    return wxString::npos;
}

} // namespace

// ---- FileSequence_cls ------------------------------------------------------

FileSequence_cls::FileSequence_cls(const wxString& fileName) { SetFileName(fileName); }

// A field already written in the name wins over trailing digits. Otherwise "/d/scan007.tif"
// becomes prefix "/d/scan", start 7, width 3 and pattern "/d/scan%03d.tif", so that index 0 names
// the given file again. `count` is not touched here; CalcMaxOffset has to run afterwards to bring
// it up to date.
void FileSequence_cls::SetFileName(const wxString& fileName)
{
    name = fileName;
    const PathParts_cls parts(fileName);
    extension = parts.extension;
    start = 0;
    width = -1;

    const std::vector<NumberField> fields = FindNumberFields(fileName);
    // `start` stays 0 here, so an index is the file number itself.
    if (!fields.empty()) {
        width = fields.front().width;
        prefix = fileName.Left(fields.front().position);
        pattern = fileName;
        return;
    }

    const wxString stem = parts.withoutExtension;
    size_t digitsAt = stem.length();
    if (stem.length() <= kLongestNumberedStem) {
        while (digitsAt > 0 && stem.length() - digitsAt < kMostNumberDigits && IsDigit(stem[digitsAt - 1])) --digitsAt;
    }
    // No trailing digits: `width` stays -1, and the pattern is the plain name.
    if (digitsAt == stem.length()) {
        prefix = stem;
        pattern = fileName;
        return;
    }
    long long value = 0;
    for (size_t i = digitsAt; i < stem.length(); ++i) value = value * 10 + (stem[i].GetValue() - wxT('0'));
    start = static_cast<int32_t>(value);
    width = static_cast<int32_t>(stem.length() - digitsAt);
    prefix = stem.Left(digitsAt);
    pattern = prefix + FieldText(width) + extension;
}

// The first field takes index + start, the second takes secondNumber if fillBoth is set, and
// further fields stay as text. With start 0, "a_%03d_%02d.raw" at index 5 and variant 1 gives
// "a_L005_%02d.raw"; with fillBoth and secondNumber 2 it gives "a_L005_02.raw".
wxString FileSequence_cls::GetFileName(int64_t index, int variant, bool fillBoth) const
{
    const std::vector<NumberField> fields = FindNumberFields(pattern);
    if (fields.empty()) return pattern;

    wxString result;
    size_t copied = 0;
    for (size_t k = 0; k < fields.size(); ++k) {
        const NumberField& field = fields[k];
        result += pattern.Mid(copied, field.position - copied);
        if (k == 0) {
            if (variant == 1) result += wxT("L");
            if (variant == 2) result += wxT("R");
            result += ZeroPadded(index + start, field.width);
        } else if (k == 1 && fillBoth) {
            result += ZeroPadded(secondNumber, field.width);
        } else {
            result += pattern.Mid(field.position, kFieldLength);
        }
        // `copied` is the end of the pattern text already dealt with; the next Mid resumes there,
        // and the one after the loop adds the tail.
        copied = field.position + kFieldLength;
    }
    result += pattern.Mid(copied);
    return result;
}

// The members are probed by a decimal search for the last one instead of one
// by one: from the last member found, try +100, +10, +1 (one digit at a time,
// after a hit the same digit again), so a sequence of n members costs about
// 10 * log10(n) probes. It assumes one unbroken run: a gap that no probe
// lands on is not seen, and the count ends before the first gap a probe hits.
void FileSequence_cls::CalcMaxOffset()
{
    // A name without a number counts as one member without being opened.
    if (width == -1) {
        count = 1;
        return;
    }
    count = 0;
    // Both fields are filled, since a leftover "%0Nd" would name no real member; the count
    // therefore holds for the current secondNumber.
    const wxString first = GetFileName(0, 0, true);
    if (!CanOpenForReading(first)) {
        ShowMessageBoxFW(nullptr, wxString::FromUTF8("ファイルが読めません"),
                         "FileSequence_cls::CalcMaxOffset\n%s\nFile open fails", first.utf8_str().data());
        return;
    }
    // With 12 members, offsets 0 to 11: 100 misses, 10 hits, 20 misses, 11 hits, 12 misses. That
    // leaves `last` at 11 and the count at 12.
    int64_t last = 0;
    int64_t step = 1000;
    for (;;) {
        bool found = false;
        do {
            step /= 10;
            found = CanOpenForReading(GetFileName(last + step, 0, true));
        } while (!found && step > 1);
        if (!found) break;
        last += step;
        // The inner loop divides before it probes, so this makes it try the step that just hit
        // once more.
        step *= 10;
    }
    count = static_cast<int32_t>(last + 1);
}

wxString FileSequence_cls::GetDisplayName() const
{
    if (width == -1) return pattern;
    return pattern + wxString::Format(wxT(" (%d-%d)"), start, start + count);
}

// The new name goes through the written-field branch, so "scan007.tif" turns into "scan%04d.tif"
// with start 0; the old number is dropped.
void FileSequence_cls::AppendNumberTag() { SetFileName(prefix + FieldText(4) + extension); }

wxString FileSequence_cls::GetChannelName() const
{
    switch (channel) {
    case 0: return wxT("Red");
    case 1: return wxT("Green");
    case 2: return wxT("Blue");
    case 3: return wxT("Alpha (not implemented)");
    default: return wxString();
    }
}

int FileSequence_cls::CountNumberFields(const wxString& text, std::vector<int>* widths)
{
    const std::vector<NumberField> fields = FindNumberFields(text);
    if (widths) {
        widths->clear();
        for (const NumberField& field : fields) widths->push_back(field.width);
    }
    return static_cast<int>(fields.size());
}

// ---- PathParts_cls ---------------------------------------------------------

PathParts_cls::PathParts_cls(const wxString& path) : full(path)
{
    const size_t slash = LastSeparator(path);
    size_t dot = path.rfind(wxT('.'));
    // A dot before the last separator belongs to a folder: "/data.v2/scan" has no extension.
    if (dot != wxString::npos && slash != wxString::npos && dot < slash) dot = wxString::npos;

    const size_t nameStart = slash == wxString::npos ? 0 : slash + 1;
    // "/d/scan.tif" gives directory "/d", base "scan", extension ".tif" with its dot, and
    // separator 2.
    const size_t nameEnd = dot == wxString::npos ? path.length() : dot;
    if (dot != wxString::npos) extension = path.Mid(dot);
    withoutExtension = path.Left(nameEnd);
    if (slash != wxString::npos) {
        directory = path.Left(slash);
        separator = static_cast<int>(slash);
    }
    base = path.Mid(nameStart, nameEnd - nameStart);
}

wxString PathParts_cls::GetPart(int code) const
{
    switch (code) {
    // Puts back the separator character the path came with, slash or backslash.
    case 0: return separator < 0 ? base + extension : directory + full[separator] + base + extension;
    case 3: return directory;
    case 4: return base;
    case 7: return withoutExtension;
    case 8: return extension;
    case 12: return base + extension;
    default: return full;
    }
}

// Gives the innermost folder with both its separators: "/a/b/c.tif" yields "/b/". A path such as
// "a/c.tif", whose directory holds no separator, yields an empty text.
wxString PathParts_cls::GetLastDir() const
{
    const size_t inner = LastSeparator(directory);
    if (separator < 0 || inner == wxString::npos) return wxString();
    return full.Mid(inner, static_cast<size_t>(separator) - inner + 1);
}

wxString GetPathPart(const wxString& path, int code) { return PathParts_cls(path).GetPart(code); }

wxString EscapeBackslashes(const wxString& text)
{
    wxString result(text);
    result.Replace(wxT("\\"), wxT("\\\\"));
    return result;
}

wxString EscapePathBackslashes(const wxString& text) { return EscapeBackslashes(text); }

wxString GetPovImageType(const PathParts_cls& path)
{
    static const struct {
        const wchar_t* extension;
        const wchar_t* type;
    } kTypes[] = {
        {L".jpeg", L"jpeg"}, {L".jpg", L"jpeg"}, {L".JPEG", L"jpeg"}, {L".JPG", L"jpeg"}, {L".png", L"png"},
        {L".PNG", L"png"},   {L".gif", L"gif"},  {L".GIF", L"gif"},   {L".tga", L"tga"},  {L".TGA", L"tga"},
        {L".tiff", L"tiff"}, {L".tif", L"tiff"}, {L".TIFF", L"tiff"}, {L".TIF", L"tiff"}, {L".hdr", L"hdr"},
        {L".HDR", L"hdr"},   {L".exr", L"exr"},  {L".EXR", L"exr"},
    };
    // The comparison includes the dot and is case-sensitive; a spelling not in the table, such as
    // ".Png", ends as "unknown_format".
    for (const auto& entry : kTypes)
        if (path.extension == entry.extension) return entry.type;
    return wxT("unknown_format");
}

bool CanOpenForReading(const wxString& fileName)
{
    if (fileName.empty()) return false;
    // The descriptor belongs to this function and is closed before returning; CalcMaxOffset comes
    // here for each probe and would otherwise use up the process's descriptors.
    const int fd = platform::OpenRegularFile(fileName.fn_str().data());
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

wxString NoRegularFileText()
{
    return wxGetTranslation(wxT("is no regular file (a folder, a named pipe or a device) and is not read"));
}

wxString ReadProblemOf(const wxString& fileName)
{
    if (!fileName.empty() && platform::KindOfFile(fileName.fn_str().data()) == platform::FileKind::Other)
        return NoRegularFileText();
    return CannotOpenText(fileName);
}

wxString CannotOpenText(const wxString& fileName)
{
    const wxString text = wxGetTranslation(wxT("can not open"));
    std::error_code error;
    // The overload with an error code reports a failed query through `status` instead of throwing.
    // Only a definite not_found adds the second half of the message.
    const std::filesystem::file_status status =
        std::filesystem::status(std::filesystem::path(fileName.utf8_string()), error);
    if (fileName.empty() || status.type() != std::filesystem::file_type::not_found) return text;
    return text + wxT("; ") + wxGetTranslation(wxT("the file does not exist"));
}
