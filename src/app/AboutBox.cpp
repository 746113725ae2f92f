/*
 * Collects facts about the process and its machine, turns them into the text of the box, and lays
 * that text out with a link and an OK button. The three steps meet only in AboutFacts and the
 * finished string: GatherAboutFacts asks the system, ComposeAboutText reads nothing of the system
 * itself, and the constructor shows whatever text it is given. A caller therefore runs them in
 * that order, or fills the facts by hand.
 */
#include "app/AboutBox.h"

#include <unistd.h>

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "core/ProgramTitle.h"

namespace {

// Shared by the text and the link, so both start at the same left edge and wrap at the same width.
constexpr int kAboutWidth = 480;

// Built on first use and kept: the words follow the language the program
// started in.
const wxString& YesWord()
{
    static const wxString word = wxGetTranslation(wxT("yes"));
    return word;
}

const wxString& NoWord()
{
    static const wxString word = wxGetTranslation(wxT("no"));
    return word;
}

// Returns a reference to one of the two kept words, so no string is copied here.
const wxString& YesNo(bool flag) { return flag ? YesWord() : NoWord(); }

} // namespace

AboutFacts GatherAboutFacts(int glMajor, int glMinor, bool texture3D, bool pixelBuffers, bool frameBuffers)
{
    AboutFacts facts;
    facts.toolkit = wxVERSION_STRING;
    facts.system = wxGetOsDescription();
    // wxWidgets reports -1 when it can't tell the free memory; ComposeAboutText then prints 0 MB.
    facts.freeBytes = wxGetFreeMemory().GetValue();
    facts.cores = wxThread::GetCPUCount();
    facts.glMajor = glMajor;
    facts.glMinor = glMinor;
    facts.texture3D = texture3D;
    facts.pixelBuffers = pixelBuffers;
    facts.frameBuffers = frameBuffers;
    facts.processId = static_cast<long>(getpid());
    return facts;
}

wxString ComposeAboutText(const AboutFacts& facts)
{
    // Megabytes as an unsigned 64-bit count: more than 4 GB free is shown whole.
    const uint64_t megabytes = facts.freeBytes < 0 ? 0 : static_cast<uint64_t>(facts.freeBytes) / 1024 / 1024;
    wxString text = wxString::FromUTF8(kProgramTitle) + wxT("\n\n");
    text += wxGetTranslation(wxT("Powered by")) + wxT(" ") + facts.toolkit + wxT("\n");
    text += wxGetTranslation(wxT("running under")) + wxT(" ") + facts.system + wxT("\n");
    // The cast matches %llu, since uint64_t is a plain unsigned long on some platforms. As an
    // example, 6442450944 free bytes divided twice by 1024 print as 6144 MB.
    text += wxGetTranslation(wxT("free memory")) + wxString::Format(wxT(" %llu MB\n"), static_cast<unsigned long long>(megabytes));
    text += wxString::Format(wxT("CoreNumber: %d\n"), facts.cores);
    text += wxString::Format(wxT("OpenGL: %d.%d.x\n"), facts.glMajor, facts.glMinor);
    text += wxT("3DTexture Support: ") + YesNo(facts.texture3D) + wxT("\n");
    text += wxT("PBO Supported: ") + YesNo(facts.pixelBuffers) + wxT("\n");
    text += wxT("FBO Supported: ") + YesNo(facts.frameBuffers) + wxT("\n");
    text += wxString::Format(wxT("pid %ld\n\n"), facts.processId);
    text += wxGetTranslation(wxT("Volumes rendered with POV-Ray, shown with OpenGL.")) + wxT("\n");
    text += wxGetTranslation(wxT("Thanks to the wxWidgets and POV-Ray teams."));
    return text;
}

AboutBox_cls::AboutBox_cls(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& text)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, wxT("dialog"))
{
    // Only the width is fixed; the height of -1 leaves the control to take what the text needs.
    auto* label = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxSize(kAboutWidth, -1), 0,
                                   wxT("staticText"));
    const wxString url = wxString::FromUTF8(kHomePageUrl);
    auto* link = new wxHyperlinkCtrl(this, wxID_ANY, url, url, wxDefaultPosition, wxSize(kAboutWidth, -1),
                                     wxHL_ALIGN_LEFT | wxNO_BORDER | wxHL_CONTEXTMENU, wxT("hyperlink"));
    link->SetNormalColour(wxColour(255, 32, 32));
    link->SetVisitedColour(wxColour(32, 32, 255));
    // The standard wxID_OK lets wxDialog close itself on a press, so no handler is bound here.
    auto* ok = new wxButton(this, wxID_OK, wxT("OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            wxT("button"));

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    // Equal stretch on both sides keeps the button centred at its own width.
    buttonRow->AddStretchSpacer(1);
    buttonRow->Add(ok, 0, wxEXPAND);
    buttonRow->AddStretchSpacer(1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(30);
    column->Add(label, 0, wxEXPAND);
    column->AddSpacer(10);
    column->Add(link, 0, wxEXPAND);
    column->AddSpacer(10);
    column->Add(buttonRow, 0, wxEXPAND);
    column->AddSpacer(10);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->AddSpacer(50);
    outer->Add(column, 1, wxEXPAND);
    outer->AddSpacer(50);
    // Comes last because it sizes the dialog from the complete sizer tree.
    SetSizerAndFit(outer);
}

AboutBox_cls::~AboutBox_cls() = default;
