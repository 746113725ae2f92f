#pragma once
// The one OpenGL context of the process, shared by every view.
//
// Display lists, textures and programs are built once and used by all views,
// so all draw with one context. It is made on the first canvas that asks and
// lives until the process ends: the shared lists that drawing builds on first
// use must never outlive their context. Every canvas that uses it is created
// with the same attribute list, so the context may be made current on any of
// them. GUI thread only.
class wxGLCanvas;
class wxGLContext;

// Double buffer, RGBA, a stencil buffer and a 24-bit depth buffer, ended by 0.
const int* ViewGLAttributes();
// Made on the canvas when it does not exist yet.
wxGLContext* AcquireSharedGLContext(wxGLCanvas& canvas);
// Null before the first canvas asked.
wxGLContext* GetSharedGLContext();
// Makes the context current on the canvas when the canvas has a window on the
// X server (realised, shown or not); false otherwise.
bool MakeSharedContextCurrent(wxGLCanvas& canvas);
// Leaves no drawable current when the canvas's window is the current one, so
// the context does not stay bound to a window about to go.
void UnbindSharedContextFrom(wxGLCanvas& canvas);
