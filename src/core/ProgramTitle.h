#pragma once
// The program's name and version as the main window and the files it
// writes show it.
inline constexpr char kProgramTitle[] = "Voxlume Nimbra v 0.774";
// The program's documentation on the web: the About box links it, and Help
// falls back on it when the local help page is missing.
inline constexpr char kHomePageUrl[] = "https://voxlume.org/docs/#index";
