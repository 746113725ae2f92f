/*
 * Puts one free-mode view panel, built on the shared GL context, into a top-level frame of its
 * own. After the constructor has bound the two handlers, keys go on to the parent window and an
 * ordinary close becomes a hide. EnterFullScreen works as a toggle by calling LeaveFullScreen,
 * which undoes its change to the tool row.
 */
#include "app/GLExtraFrame.h"

#include "view/GLCanvasCtrl.h"
#include "widgets/WidgetCommon.h"
#include "view/MainGLCanvas.h"

GLExtraFrame_cls::GLExtraFrame_cls(wxWindow* mainFrame, ViewHost_cls* host, wxGLContext* sharedContext)
    : wxFrame(mainFrame, wxID_ANY, wxT("Extra"), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, wxT("frame"))
{
    panel = new GLCanvasCtrl_cls(this, host, wxWANTS_CHARS, wxT("Extra"), sharedContext,
                                 MainGLCanvas_cls::kExtraViewIndex, MainGLCanvas_cls::kModeFree);
    Bind(wxEVT_CLOSE_WINDOW, &GLExtraFrame_cls::OnClose, this);
    Bind(wxEVT_KEY_DOWN, &GLExtraFrame_cls::OnKeyDown, this);
}

void GLExtraFrame_cls::OnKeyDown(wxKeyEvent& event)
{
    // The view panel hands its keys to its top-level window, which is this
    // one; the shortcuts, Escape out of full screen among them, are the main
    // window's.
    wxWindow* mainFrame = GetParent();
    if (!mainFrame) {
        event.Skip();
        return;
    }
    event.SetId(mainFrame->GetId());
    PostToWindow(mainFrame, event);
}

void GLExtraFrame_cls::OnClose(wxCloseEvent& event)
{
    // Without Skip, a vetoable close never reaches the default wxWidgets handler, which would
    // destroy the frame; a forced close is passed on to it.
    if (event.CanVeto()) {
        Hide();
        return;
    }
    event.Skip();
}

void GLExtraFrame_cls::EnterFullScreen()
{
    if (!IsShown()) return;
    if (IsFullScreen()) {
        LeaveFullScreen();
        return;
    }
    ShowFullScreen(true, wxFULLSCREEN_ALL);
    panel->HideToolRow();
    panel->Layout();
    Layout();
    Refresh(true);
}

void GLExtraFrame_cls::LeaveFullScreen()
{
    if (!IsShown()) return;
    ShowFullScreen(false, wxFULLSCREEN_ALL);
    panel->ShowToolRow();
    panel->Layout();
    Layout();
    Refresh(true);
}
