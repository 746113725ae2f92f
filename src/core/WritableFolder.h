#pragma once
// Whether a run of many files can write into its folder at all.
//
// A run that draws or reads a frame before writing each file (the image
// sequence plays the work area, the exports read every frame) would do all
// that work only to fail on every file when the folder is missing, read-only
// or full. It asks here before its first frame and stops with one message.
//
// The test is a real write: a small file of our own is created in the
// folder, a few kilobytes are written and flushed to the disk, and it is
// removed again. Permission bits alone would not do: they say nothing of a
// read-only mount or a full disk, and root passes them all. A folder with
// some room left passes even when the run will need more; the run then
// reports the files it could not write, as before.
#include <wx/string.h>

// Empty when a file can be written into the folder of `target`; else the
// target's name and the reason line of WriteFailureReason (ReplaceFile.h),
// with the system's error.
wxString FolderWriteFailure(const wxString& target);
