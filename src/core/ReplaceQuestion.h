#pragma once
// The one question a writer asks before it replaces files whose names it
// derives itself: an extension added to the name typed, the "L" and "R" of
// a stereo pair, frame numbers, entry ids. A file dialog can only ask about
// the name typed in it, which is often not a name written at all; so the
// writer lists the names it will really write, and this asks once, before
// the first byte, about those among them that exist:
//   "These files exist already:" / the names (at most kListedNames, then
//   "... and N more") / "Replace them?"
// No answer but Yes writes anything.
#include <cstddef>
#include <vector>

#include <wx/string.h>

class wxWindow;

// The names that stand as files now, in the order given, each once.
std::vector<wxString> ExistingFiles(const std::vector<wxString>& names);

// The question's text for the existing names.
wxString ReplaceQuestionText(const std::vector<wxString>& existing);

// True when none of the names exists, or when the user answered Yes.
bool ConfirmReplacing(wxWindow* parent, const wxString& caption, const std::vector<wxString>& names);

inline constexpr std::size_t kListedNames = 8;
