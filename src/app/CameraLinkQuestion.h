#pragma once
// The question the image sequence and the POV-Ray sequence export ask when
// view 0 shows a view of its own: the box says what each answer does, so a
// user need not know what "linked" means here.
#include <wx/string.h>

wxString CameraLinkQuestion();
