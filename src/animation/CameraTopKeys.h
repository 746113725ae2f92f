#pragma once
// Once a key of a camera position ("CamPos") is stored from the time line's
// key box, the key value dialog or the 3D manipulator, the active camera's
// top keys are made orthogonal to their view directions again, inside the
// same undo step as the key.
//
// Those editors sit below the camera list and the main window, so they call
// the function here and the main window installs what it does; with nothing
// installed (tests of the editors, a window being torn down) it does nothing.
// GUI thread only.
#include <functional>

class Parameter_cls;

// Null removes the hook.
void SetCameraTopKeysHook(std::function<void()> hook);
// Runs the hook when the edited parameter is a camera position.
void AfterCameraKeyStored(const Parameter_cls& edited);
