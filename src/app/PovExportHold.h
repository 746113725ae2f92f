#pragma once
// What the main window takes while an animation export writes its frames.
//
// The export serves pending events between frames, so the user can stop it
// with the command that started it (6072 or 6074, from the POV-Ray menu).
// Disabling the whole window would grey out that menu too; instead the
// window's panels and every other menu item are disabled, and given back as
// they were when the export ends. Keys and update-UI handlers that would
// reach other commands check FrameMain_cls::IsPovExportBusy.
class wxFrame;

void HoldWindowForPovExport(wxFrame* frame, bool hold);
