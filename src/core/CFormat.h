#pragma once
// Number formatting and parsing that ignore the user's locale.
//
// Settings, projects, POV-Ray text and mesh files always use a point as the
// decimal separator, whatever LC_NUMERIC the user runs under. FormatC gives the
// exact bytes the C library gives in the "C" locale ("%f", "%g", "%.9g", ...);
// the parsers follow the C library's conversions (leading blanks skipped,
// optional sign, digits up to the first other character, no digits give 0).
//
// FormatC's format is always a literal of the program, never outside text.
#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatC(const char* format, va_list args);

// atof(): digits with optional point and exponent; "inf"/"nan" as strtod reads them.
double ParseDoubleC(std::string_view text);
double ParseDoubleC(std::wstring_view text);

// strtol in base 10, saturated to the 32-bit signed range.
int32_t ParseInt32C(std::string_view text);
int32_t ParseInt32C(std::wstring_view text);

// Unsigned decimal conversion saturated at 4294967295; a negative number is
// taken modulo 2^32 as the C library's unsigned conversions do ("-1" gives
// 4294967295), so every printed "%u" value reads back as itself.
uint32_t ParseUInt32C(std::string_view text);
uint32_t ParseUInt32C(std::wstring_view text);

// Numbers are ASCII: any other wide character becomes a byte no number
// contains, so it ends the number where the C conversion would.
std::string NarrowAscii(std::wstring_view text);
