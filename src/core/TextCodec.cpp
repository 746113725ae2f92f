/*
 * Turns bytes into text and back, and reads lines from streams so that a reader can return one.
 * Decoding tries one encoding after another and takes an empty result as failure; encoding checks
 * the characters before the encoder sees them, with the same test the decoder uses for
 * replacements. A block reader keeps the start that ReadLineMarked gives it and passes it to
 * HandBackLine when the line belongs to someone else.
 */
#include "core/TextCodec.h"

#include <wx/strconv.h>

#include "core/RefusedLines.h"

namespace {

constexpr wxUint32 kLastCodePoint = 0x10FFFF;
constexpr wxUint32 kReplacementCharacter = 0xFFFD;

bool IsWritable(const wxUniChar c) { return static_cast<wxUint32>(c.GetValue()) <= kLastCodePoint; }

bool AllWritable(const wxString& text)
{
    for (const wxUniChar c : text)
        if (!IsWritable(c)) return false;
    return true;
}

} // namespace

wxString WithWritableCharacters(const wxString& text)
{
    if (AllWritable(text)) return text;
    wxString writable;
    writable.reserve(text.length());
    for (const wxUniChar c : text) writable += IsWritable(c) ? c : wxUniChar(kReplacementCharacter);
    return writable;
}

wxString DecodeLenient(std::string_view bytes)
{
    if (bytes.empty()) return wxString();
    // The input is not empty here, so an empty result can only mean that the bytes are not valid
    // UTF-8.
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!text.empty()) return WithWritableCharacters(text);
    // Built once, at the first line that is not UTF-8, and kept; where the platform has no such
    // code page, IsOk is false and Latin-1 takes over.
    static wxCSConv cp932(wxT("CP932"));
    if (cp932.IsOk()) {
        text = wxString(bytes.data(), cp932, bytes.size());
        if (!text.empty()) return text;
    }
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

std::string EncodeUtf8(const wxString& text)
{
    std::string bytes;
    EncodeUtf8(text, bytes);
    return bytes;
}

bool EncodeUtf8(const wxString& text, std::string& bytes)
{
    bytes.clear();
    // Looked at first: the encoder would give nothing, after an assertion.
    if (!AllWritable(text)) return false;
    const wxScopedCharBuffer utf8 = text.utf8_str();
    bytes.assign(utf8.data(), utf8.length());
    // Empty bytes are right only for an empty text; from any other text they mean that the encoder
    // failed.
    return bytes.empty() == text.empty();
}

std::string_view WholeUtf8Prefix(std::string_view bytes)
{
    // Walk back over continuation bytes (10xxxxxx) to the lead byte of the
    // last sequence; a sequence is at most four bytes long.
    size_t lead = bytes.size();
    while (lead > 0 && bytes.size() - lead < 3 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead == 0) return bytes;
    const unsigned char first = static_cast<unsigned char>(bytes[lead - 1]);
    // The lead byte tells the length the sequence should have. For the bytes 61 E3 81, lead stops
    // at 2, E3 asks for three bytes and only two are there, so just 61 is returned.
    const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return bytes.size() - (lead - 1) < length ? bytes.substr(0, lead - 1) : bytes;
}

void StripTrailingCR(std::string& line)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

void StripTrailingCR(std::wstring& line)
{
    if (!line.empty() && line.back() == L'\r') line.pop_back();
}

bool ReadLineMarked(std::istream& stream, std::string& line, std::streampos& start)
{
    // Taken before the read, since getline moves the position past the line.
    start = stream.tellg();
    if (!std::getline(stream, line)) return false;
    StripTrailingCR(line);
    return true;
}

void HandBackLine(std::istream& stream, std::streampos start)
{
    // The error flags go first: after a failed read, seekg would not move the stream.
    stream.clear();
    // A stream that cannot tell its place keeps going: the line is lost to
    // the other readers, never read twice.
    if (start != std::streampos(-1)) stream.seekg(start);
}

bool IsTagLine(const wxString& line, const wxString& tag)
{
    wxString trimmed = line;
    trimmed.Trim(true).Trim(false);
    if (trimmed != tag) return false;
    NoteLineTaken();
    return true;
}

bool HasControlCharacter(const wxString& text)
{
    for (const wxUniChar c : text) {
        const auto code = c.GetValue();
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return true;
    }
    return false;
}
