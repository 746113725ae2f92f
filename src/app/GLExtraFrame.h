#pragma once
// The extra view window: a second top-level window holding view 4, to show
// it on another screen or in full screen while the main window keeps its
// four views. The main window creates it hidden and shows it on "Extra
// Panel" (6088). Closing it by the user only hides it, so view 4 keeps its
// settings and its place among the linked views for the whole run; it is
// destroyed with the main window.
//
// Full screen is a state of the shown window only: "Full Screen" while it is
// hidden does nothing, a second "Full Screen" leaves it, and leaving brings
// the view's tool row back. Keys typed in the view go on to the main
// window's shortcuts, so Escape leaves full screen. GUI thread only.
#include <wx/frame.h>

class GLCanvasCtrl_cls;
class ViewHost_cls;
class wxGLContext;

class GLExtraFrame_cls : public wxFrame {
public:
    GLExtraFrame_cls(wxWindow* mainFrame, ViewHost_cls* host, wxGLContext* sharedContext);

    GLCanvasCtrl_cls* GetPanel() const { return panel; }
    void EnterFullScreen();
    void LeaveFullScreen();

private:
    void OnClose(wxCloseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    GLCanvasCtrl_cls* panel;
};
