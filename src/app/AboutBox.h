#pragma once
// The About box: the program's version, facts about the running system and
// a link to the home page, in a modal dialog closed by its OK button.
//
// The text is composed from AboutFacts apart from the dialog, so what it
// says for each fact (free memory beyond 4 GB, a driver without pixel or
// frame buffers) is checked without a window.
// GUI thread only.
#include <cstdint>

#include <wx/dialog.h>
#include <wx/string.h>

class wxWindow;

struct AboutFacts {
    wxString toolkit;
    wxString system;
    // Available physical memory in bytes; negative when unknown.
    int64_t freeBytes = -1;
    int32_t cores = 0;
    int glMajor = 0;
    int glMinor = 0;
    bool texture3D = false;
    bool pixelBuffers = false;
    bool frameBuffers = false;
    long processId = 0;
};

// The facts of this process and its OpenGL as the views found it.
AboutFacts GatherAboutFacts(int glMajor, int glMinor, bool texture3D, bool pixelBuffers, bool frameBuffers);
wxString ComposeAboutText(const AboutFacts& facts);

class AboutBox_cls : public wxDialog {
public:
    AboutBox_cls(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& text);
    ~AboutBox_cls() override;
};
