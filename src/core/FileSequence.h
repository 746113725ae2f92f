#pragma once
// Numbered file names, and the parts of a path.
//
// A numbered sequence (DF3 files, slice images, snapshots, meshes, pictures)
// is described by one member's name. FileSequence_cls turns that name into a
// pattern with number fields, written "%0Nd" (N one digit, 1..9: the number
// zero-padded to N digits):
//   vol0012.df3        -> vol%04d.df3, start 12, width 4
//   slice7.png         -> slice%01d.png, start 7, width 1
//   out%03d.bmp        -> out%03d.bmp, start 0, width 3 (the name is a pattern)
//   head.df3           -> head.df3, width -1 (no number: one member)
// A pattern may hold a second field, as in d%04d/img%03d.png, images numbered
// by directory: the first field numbers the member (the directory), the second
// the slice within it, filled from the second number on request and otherwise
// kept as field text so that the name can become a slice pattern itself.
//
// Only "%0Nd" is a field. Every other "%" of a name is an ordinary character
// ("100%.df3" names itself), and names are built by substituting the numbers
// into the fields, never by handing the pattern to printf.
//
// Paths are split at "/" and, for names from older files, at "\"; the
// extension starts at the last dot after the last separator.
#include <cstdint>
#include <vector>

#include <wx/string.h>

class FileSequence_cls {
public:
    FileSequence_cls() = default;
    explicit FileSequence_cls(const wxString& fileName);

    // Stores the name and derives pattern, prefix, extension, start and width.
    void SetFileName(const wxString& fileName);
    // Stores the name text only.
    void SetName(const wxString& text) { name = text; }
    wxString GetName() const { return name; }
    wxString GetPattern() const { return pattern; }
    wxString GetPrefix() const { return prefix; }
    wxString GetExtension() const { return extension; }

    // Member `index` (its number is index + start). Variant 1 and 2 put "L"
    // or "R" before the number (stereo pairs). A second field is filled with
    // the second number when `fillBoth` is set, else kept as field text.
    wxString GetFileName(int64_t index, int variant = 0, bool fillBoth = true) const;
    // Counts the members on disk from the start number on (see the .cpp).
    void CalcMaxOffset();
    // The pattern, followed by " (start-start+count)" for a numbered name.
    wxString GetDisplayName() const;
    // Gives a number-less name a four-digit field before its extension.
    void AppendNumberTag();
    // "Red", "Green", "Blue", "Alpha (not implemented)", or empty.
    wxString GetChannelName() const;

    // The number fields of a pattern, left to right: their count, and each
    // field's width into `widths` when given.
    static int CountNumberFields(const wxString& pattern, std::vector<int>* widths = nullptr);

    wxString name;
    wxString prefix;
    wxString pattern;
    wxString extension;
    uint32_t channel = 0; // 0 red, 1 green, 2 blue, 3 alpha
    int32_t start = 0;
    int32_t width = -1;
    int32_t count = 0;
    uint32_t secondNumber = 0;
};

// A path split into directory, name and extension.
class PathParts_cls {
public:
    explicit PathParts_cls(const wxString& path);

    // 0: directory, separator, name and extension (name and extension when
    // the path has no directory); 3: directory; 4: name; 7: path without
    // extension; 8: extension; 12: name and extension; else the full path.
    wxString GetPart(int code) const;
    // The directory's last component between separators ("/data/" for
    // /work/data/x.df3); empty when the directory has no separator.
    wxString GetLastDir() const;

    wxString full;
    wxString withoutExtension;
    wxString directory; // without the trailing separator
    wxString base;      // name without extension
    wxString extension; // with its dot; empty when there is none
    int separator = -1; // position of the last separator, -1 when none
};

wxString GetPathPart(const wxString& path, int code);

// Doubles every backslash (names written into POV-Ray strings).
wxString EscapeBackslashes(const wxString& text);
wxString EscapePathBackslashes(const wxString& text);

// POV-Ray's image type word ("png", "jpeg", ...) for the extension as
// written; "unknown_format" for any other.
wxString GetPovImageType(const PathParts_cls& path);

// True when the name is a regular file that can be opened for reading; a
// folder, a named pipe or a device does not count and is never opened (see
// platform/RegularFile.h). Opens and closes the file at once.
bool CanOpenForReading(const wxString& fileName);
// What a message says after the name of something that is not a regular file.
wxString NoRegularFileText();
// Why a file cannot be read, for a message after its name on a line of its
// own: that it is no regular file, or that it cannot be opened.
wxString ReadProblemOf(const wxString& fileName);
// "can not open", and that the file does not exist when it is not there: a
// user who mistyped a name learns it is the name, not the file.
wxString CannotOpenText(const wxString& fileName);
