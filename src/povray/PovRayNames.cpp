// PovRay_cls: output names, the output directory and the stereo passes.
#include "povray/PovRayNames.h"

#include <filesystem>
#include <system_error>

#include <wx/intl.h>

#include "core/CFormat.h"
#include "core/MessageBox.h"
#include "povray/PovFormatPage.h"
#include "povray/PovRay.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovSceneLink.h"

int32_t PovPassExportFlags = 3;
wxString PovOutputDir;
wxString PovSideFileStem;

std::string WholePathOnDisk(const std::string& text)
{
    // Returned before the absolute call, which would otherwise have to make something of an empty
    // path.
    if (text.empty()) return text;
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(std::filesystem::path(text), error);
    if (error) return text;
    // Normalising as text is right only when no component is "..": with /a/link pointing to /x/y,
    // "/a/link/../b" means /x/b on disk, while the text form would give /a/b. Such a path goes
    // through weakly_canonical, which follows links and accepts a tail that does not exist yet. If
    // that fails, the absolute path is returned with its ".." still in place.
    bool goesUp = false;
    for (const std::filesystem::path& part : whole) goesUp = goesUp || part == "..";
    if (!goesUp) return whole.lexically_normal().string();
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(whole, error);
    return error ? whole.string() : resolved.string();
}

namespace {

constexpr int32_t kPassCount = 2;
// Both tables are indexed by the stereo-eye choice, then the pass, and must change together: an
// eye of -1 stands beside flags of 0.
constexpr int32_t kPassEyes[PovRenderTypePage_cls::kEyeCount][kPassCount] = {{0, -1}, {1, -1}, {2, -1}, {1, 2}};
constexpr int32_t kPassFlags[PovRenderTypePage_cls::kEyeCount][kPassCount] = {{3, 0}, {3, 0}, {3, 0}, {1, 2}};

const wxString kSnapDefault = wxT("povsnap%04d");
const wxString kAnimDefault = wxT("povanim%04d");

// ASCII digits only, since the field's width is computed by subtracting '0'.
bool IsNameDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

void CheckNamePattern(ConfItemSTRWXGUI_cls& pattern, const wxString& defaultPattern, bool animation,
                      int32_t counter) {
    if (IsUsablePovNamePattern(pattern.GetValue(), animation, counter))
        return;
    PovPagesDialogLink_cls* dialog = GetPovPagesDialog();
    ShowMessageBox(dialog ? dialog->GetWindow() : nullptr, _("Illegal File Format. Reset to default"), _("Warning"));
    pattern.SetValue(defaultPattern);
    pattern.UpdateText();
}

} // namespace

// Scans from the left and stops at the first field. In "100%_%04d" the "%" at index 3 is followed
// by "_" and skipped; the one at index 5 gives position 5, length 4, width 4.
PovNameField FindPovNameField(const wxString& pattern) {
    PovNameField field;
    const size_t length = pattern.length();
    for (size_t i = 0; i + 1 < length; ++i) {
        if (pattern[i] != '%')
            continue;
        if (pattern[i + 1] == 'd') {
            field.position = i;
            field.length = 2;
            return field;
        }
        // The bound i + 3 < length keeps all three look-aheads inside the text. "%00d", "%4d" and
        // "%012d" match neither form and stay ordinary text.
        if (i + 3 < length && pattern[i + 1] == '0' && IsNameDigit(pattern[i + 2]) && pattern[i + 2] != '0' &&
            pattern[i + 3] == 'd') {
            field.position = i;
            field.length = 4;
            field.width = static_cast<int>(pattern[i + 2].GetValue() - '0');
            return field;
        }
    }
    return field;
}

wxString FormatPovName(const wxString& pattern, int32_t number) {
    const PovNameField field = FindPovNameField(pattern);
    if (!field.Found())
        return pattern;
    // A width of 0 pads nothing, so "%d" needs no branch of its own. The width is a minimum: 7 at
    // width 4 gives "0007", 12345 stays "12345".
    const wxString digits = wxString::FromAscii(FormatC("%0*d", field.width, number).c_str());
    return pattern.Left(field.position) + digits + pattern.Mid(field.position + field.length);
}

wxString InsertPovEyeLetter(const wxString& pattern, const wxString& letter) {
    const PovNameField field = FindPovNameField(pattern);
    if (!field.Found())
        return pattern + letter;
    // The field itself stays intact, so the result is still a pattern: "povsnap%04d" with "L"
    // becomes "povsnapL%04d", ready for FormatPovName.
    return pattern.Left(field.position) + letter + pattern.Mid(field.position);
}

bool IsUsablePovNamePattern(const wxString& pattern, bool needsNumber, int32_t counter) {
    for (const wxUniChar c : pattern) {
        const auto code = c.GetValue();
        if (c == '/' || c == '\\' || c == '"' || code < 0x20 || code == 0x7f)
            return false;
    }
    if (needsNumber && !FindPovNameField(pattern).Found())
        return false;
    // Measures the finished name, so the verdict can change with the counter: 58 characters plus
    // "%04d" make 62 at 9999 and pass, but 63 at 10000 and fail.
    return FormatPovName(pattern, counter).length() <= kMaxPovNameLength;
}

std::string PovSideFileName(const wxString& stem, int32_t frame, const std::string& ownName) {
    const std::string frameName = "Frame_" + std::to_string(frame) + "_" + ownName;
    return stem.empty() ? frameName : stem.utf8_string() + "_" + frameName;
}

// Asks for pass 0 whichever pass is being written, which keeps the stem equal for both scenes of a
// pair: for choice 3, "povsnap%04d" and number 3 it is "povsnapL0003".
wxString PovRay_cls::GetSideFileStem(bool animation, int32_t number) {
    return FormatName(GetFilePattern(animation, GetPassEye(0)), number);
}

int32_t PovRay_cls::GetPassEye(int32_t pass) {
    if (pass < 0 || pass >= kPassCount)
        return -1;
    // The row needs no check here because GetStereoEye never returns more than 3.
    return kPassEyes[renderTypePage->GetStereoEye()][pass];
}

int32_t PovRay_cls::GetPassExportFlags(int32_t pass) {
    if (pass < 0 || pass >= kPassCount)
        return 0;
    return kPassFlags[renderTypePage->GetStereoEye()][pass];
}

// The letter depends on the eye, not on there being a pair: a left-only export is also named with
// "L". Eye 0 and the -1 of a missing pass leave the pattern as it is.
wxString PovRay_cls::GetFilePattern(bool animation, int32_t eye) {
    const wxString pattern = animation ? animPattern.GetValue() : snapPattern.GetValue();
    if (eye == 1)
        return InsertPovEyeLetter(pattern, wxT("L"));
    if (eye == 2)
        return InsertPovEyeLetter(pattern, wxT("R"));
    return pattern;
}

wxString PovRay_cls::FormatName(const wxString& pattern, int32_t number) { return FormatPovName(pattern, number); }

// Both answers end in "/", since callers append the file name directly. Passing true for absolute
// overrides the format page's choice.
wxString PovRay_cls::GetOutputDir(bool absolute) {
    if (!absolute && !formatPage->IsFileAbsolute())
        return wxT("./");
    const wxString dir = wxString::FromUTF8(GetWorkingFolder());
    if (dir.EndsWith(wxT("/")))
        return dir;
    return dir + wxT("/");
}

void PovRay_cls::CheckNamePatterns() {
    CheckNamePattern(snapPattern, kSnapDefault, false, snapCounter);
    // The animation pattern's length is measured with the snapshot counter too, not with a frame
    // number.
    CheckNamePattern(animPattern, kAnimDefault, true, snapCounter);
}

bool PovRay_cls::ReadNamePatternLine(const wxString& line) {
    const std::wstring text = line.ToStdWstring();
    // An item without its key yet would take every line.
    if (!snapPattern.GetKey().empty() && snapPattern.Parse(text)) {
        // Checked as soon as the line is taken, so an unusable pattern from a file is replaced
        // before it names anything.
        CheckNamePattern(snapPattern, kSnapDefault, false, snapCounter);
        return true;
    }
    if (!animPattern.GetKey().empty() && animPattern.Parse(text)) {
        CheckNamePattern(animPattern, kAnimDefault, true, snapCounter);
        return true;
    }
    return false;
}

void PovRay_cls::ApplyStereoEye() { GetPovSceneLink().SetStereoEye(renderTypePage->GetStereoEye()); }
