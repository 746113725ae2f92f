#pragma once
// The token reader under every mesh-file reader (mesh2, OBJ, MTL).
//
// LoadFile reads a whole regular file into one buffer with one spare byte, a
// NUL, after the data; the parsers then work on that memory with a cursor
// the caller owns, so several threads may walk one buffer at once (each with
// its own cursor). The object itself keeps nothing but the length of the
// data last loaded.
//
// Files come from anywhere, so every operation takes the end of the data and
// no scan ever passes it, whatever the bytes are: a missing delimiter leaves
// the cursor on the end (or makes it null where the operation says so), a
// NUL inside the data is an ordinary byte. Nothing is allocated beyond the
// file's own size.
//
// Numbers: integers are decimal digits after blanks and a sign, saturating at
// the 32-bit limits; floats are what the C library's atof reads in the "C"
// locale (leading white space, sign, point, exponent), whatever locale the
// user runs under, narrowed to float. A number that is malformed, or not
// finite once narrowed ("nan", "inf", 1e999), reads 0, so no NaN or infinity
// reaches normals, drawing or scene text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <wx/string.h>

// A loaded file's bytes. Large files go into pages of their own, asked to be
// large pages: on a virtual machine the page faults of a fresh buffer would
// cost more than reading it.
struct AsciiBufferRelease {
    std::size_t pageBytes = 0; // 0: allocated with new[]
    void operator()(char* bytes) const;
};
using AsciiBuffer = std::unique_ptr<char[], AsciiBufferRelease>;

class AsciiReader_cls {
public:
    // The file's bytes followed by a NUL, or null when the file is not a
    // readable regular file (a folder, a device, a missing file) or could not
    // be read to its end; the length is set only on success.
    AsciiBuffer LoadFile(const wxString& name);

    // True when the text from the cursor up to the delimiter is exactly "on"
    // or "1". The cursor ends on the delimiter (on end when there is none).
    static bool ParseBool(const char*& cursor, char delimiter, const char* end);
    // ToInt at the cursor; the cursor then moves to the first delimiter, line
    // feed or blank at or after where it stood (end when none comes).
    static std::int32_t ParseInt(const char*& cursor, char delimiter, const char* end);
    // The float at the cursor; the cursor then moves to the next delimiter
    // (end when none comes).
    static float ParseFloat(const char*& cursor, char delimiter, const char* end);
    // Copies the text up to the next line feed, less a carriage return before
    // it, into the line, and leaves the cursor on the line feed. Without a line
    // feed before the end the cursor becomes null and the line is untouched.
    static void ReadLine(const char*& cursor, std::string& line, const char* end);
    // True when the text from the cursor up to the next blank or tab equals
    // the keyword. With consume set a match leaves the cursor on that blank;
    // otherwise, and when no blank comes before the end, the cursor stays.
    static bool MatchWord(const char*& cursor, std::string_view keyword, const char* end, bool consume);
    // Moves the cursor onto the next `wanted` and answers true; when the end
    // comes first the cursor becomes null and the answer is false.
    static bool SkipTo(const char*& cursor, char wanted, const char* end);
    // True when `wanted` occurs from the position up to the first `stop` (or
    // the end).
    static bool HasCharBefore(const char* position, char stop, char wanted, const char* end);
    // The integer at the position: blanks and tabs, a sign, decimal digits;
    // no digit reads 0.
    static std::int32_t ToInt(const char* position, const char* end);
    // -1 when the number at the position is negative, else 0; `after` is put
    // behind the blanks and the sign.
    static int ReadSign(const char* position, const char*& after, const char* end);

    // The number parsers the readers use in their loops. Each passes over
    // blanks and tabs first and then over one number's characters; the
    // cursor ends on the first character that is not part of it (a malformed
    // number is passed over up to the next blank, tab, line end or `stop`).
    static float ScanFloat(const char*& cursor, const char* end, char stop = ' ');
    // The integer there, saturating; `valid` is false when no digit came.
    static std::int32_t ScanInt(const char*& cursor, const char* end, bool& valid);

    std::int64_t length = 0;
};
