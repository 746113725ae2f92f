#pragma once
// Makes the scene-object kinds known to the filter list's text reader. The
// program calls it once at start-up; tests that read these blocks call it too.
void RegisterObjectKinds();
