#pragma once
// The program's name and version as the main window and the files it
// writes show it.
inline constexpr char kProgramTitle[] = "Voxlume Nimbra v 0.774";
