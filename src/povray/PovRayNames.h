#pragma once
// Output names of the POV-Ray files and the stereo passes of an export.
//
// A name pattern ("povsnap%04d", "frame_%d") holds one number field: "%0Nd"
// (N one digit, 1..9: zero-padded to N digits) or a plain "%d". The first
// such field is the number; every other "%" is an ordinary character, so
// "100%_%04d" names «100%_0007». A name is made by putting the number into
// the field, never by handing the pattern to printf, and is never cut: two
// frames must not share a file. The eye letter of a stereo pass ("L" left,
// "R" right) goes just before the field, or at the end of a pattern without
// one, so the two eyes never write one file.
//
// A pattern that cannot name files is reset to its default with a warning
// (PovRay_cls::CheckNamePatterns): one that holds "/", "\", a double quote or
// a control character (the name would leave the working directory or break
// the .ini and scene lines), an animation pattern without a number field
// (every frame would overwrite the last), and one whose name for the current
// snapshot counter is longer than 62 characters.
//
// Passes by the stereo-eye choice (pass 0, pass 1; -1: no such pass):
//   choice  eyes    export flags
//   0       0, -1   3, 0
//   1       1, -1   3, 0
//   2       2, -1   3, 0
//   3       1, 2    1, 2
// PovPassExportFlags holds the flags of the pass being written (3 outside an
// export). Bit 0: the side-image writers write their image files in this pass;
// bit 1: they list those files for removal after the render. A stereo pair
// writes the images in its first pass and removes them after its second.
//
// Side files. The images a scene reads beside it (slices, three-view faces)
// start with the scene's output name, PovSideFileStem, then "_" and their
// own name ("povsnap0003_Frame_0_GEOM_C_SECTION_000.png"): two scenes of one
// frame never share an image, so a render that removes its images leaves
// every other scene's in place. A stereo pair's two scenes read the images
// of its first pass, which alone writes them: the stem is the first pass's
// name in both passes. Outside an export the stem is empty and a side file
// keeps its own name.
#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

extern int32_t PovPassExportFlags;
// Where the scene being exported renders its pictures (PovRay_cls::GetOutputDir).
extern wxString PovOutputDir;
// The output name the side files of the scene being written start with.
extern wxString PovSideFileStem;

constexpr size_t kMaxPovNameLength = 62;

// A path as the folder or file the system takes it for, whole: a relative one
// from the program's current folder. A ".." goes up from where the system
// stands after the components before it, which after a symbolic link is the
// link target's parent, so a path holding one is resolved on disk, never as
// text; empty stays empty.
std::string WholePathOnDisk(const std::string& text);

struct PovNameField {
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t position = kNone;
    size_t length = 0;
    int width = 0; // 0 for "%d"
    bool Found() const { return position != kNone; }
};

// The pattern's number field (the first one).
PovNameField FindPovNameField(const wxString& pattern);
// The pattern with the number in its field; the pattern itself without one.
wxString FormatPovName(const wxString& pattern, int32_t number);
// The pattern with the letter before its field, or at its end without one.
wxString InsertPovEyeLetter(const wxString& pattern, const wxString& letter);
// Whether the pattern can name files (see above); the animation pattern also
// needs a number field.
bool IsUsablePovNamePattern(const wxString& pattern, bool needsNumber, int32_t counter);
// The name of a side file of the frame: the stem and "_" (nothing for an
// empty stem), "Frame_", the frame number, "_" and the file's own name.
// Joined, never formatted: the stem is the user's text.
std::string PovSideFileName(const wxString& stem, int32_t frame, const std::string& ownName);
