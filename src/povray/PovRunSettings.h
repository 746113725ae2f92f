#pragma once
// The render settings an export works from.
//
// An export writes its frames one after the other and serves the window's
// events between them (its stop command comes that way), so the render
// settings window stays open and editable while it runs. The export takes
// the settings as they stand at its click (the name patterns, the working
// directory, the executable, the fifteen global items, every page's lines
// and the volume and isosurface settings all entries share) and works from
// that copy
// alone: while the program writes a frame the copy stands in the controller;
// while events are served (a UserTurn) the user's own values stand there, so
// whatever the user changes meanwhile shows in the window and reaches the
// next export, never a frame of this one. When the export ends, the user's
// values stand again.
//
// The values move through the controller's own settings lines, which read
// back exactly what they wrote; the lines do not touch the dialog's
// controls. GUI thread only.
#include <wx/string.h>

class PovRay_cls;

class PovRunSettings {
public:
    // Takes the copy; it stands from now on.
    explicit PovRunSettings(PovRay_cls& povRay);
    ~PovRunSettings();
    PovRunSettings(const PovRunSettings&) = delete;
    PovRunSettings& operator=(const PovRunSettings&) = delete;

    // The user's values stand for as long as it lives; then the copy again,
    // and what the user changed is kept for the end.
    class UserTurn {
    public:
        explicit UserTurn(PovRunSettings* settings);
        ~UserTurn();
        UserTurn(const UserTurn&) = delete;
        UserTurn& operator=(const UserTurn&) = delete;

    private:
        PovRunSettings* settings;
    };

private:
    void Put(const wxString& text);

    PovRay_cls& povRay;
    wxString runText;
    wxString userText;
    bool userStands = false;
};
