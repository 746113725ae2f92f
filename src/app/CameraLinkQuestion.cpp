/*
 * Builds the translated text of the question, one sentence to a line: the situation, the question,
 * then what Yes and No do.
 */
#include "app/CameraLinkQuestion.h"

#include <wx/translation.h>

wxString CameraLinkQuestion()
{
    return wxGetTranslation(wxT("Panel 0 is not linked to camera")) + wxT("\n") +
           wxGetTranslation(wxT("Link it to the render camera?")) + wxT("\n") +
           wxGetTranslation(wxT("Yes: panel 0 follows the render camera through the frames.")) + wxT("\n") +
           wxGetTranslation(wxT("No: panel 0 keeps its present view for every frame."));
}
