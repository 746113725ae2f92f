#pragma once
// One number style and one string writer for all POV-Ray scene text.
//
// Every class that writes scene text derives from PovSerialize_cls, so the
// whole scene shares one way of writing numbers, vectors, colours, rotations,
// image maps and strings. The class holds no data and no virtual operations;
// its operations are static, read nothing but their arguments, and are safe
// to call from the GUI thread and writer threads at once.
//
// Numbers: the C library's "%f" (six decimals), "%g" (six significant
// digits) and fixed conversions with a caller-given count of decimals N,
// always in the "C" locale whatever LC_NUMERIC the user runs under. Floats
// are widened to double before formatting. Vectors are written in angle
// brackets with commas and no blanks: <x,y,z>. A "trimmed" number loses the
// trailing zeros after its point and then a bare point (2.500000 -> 2.5,
// 3.000000 -> 3, -0.000000 -> -0).
//
// Strings: a text string (an object's text, a #debug message) is written in
// double quotes with `\` and `"` escaped, so it reads back as it went in.
// A file name is written exactly as it stands, because POV-Ray 3.7 reads the
// backslashes of a file name literally ("C:\new\x.df3" stays as it is); a name
// that holds `"` or a control character cannot be written that way, nor one
// that ends in an odd run of backslashes (its last backslash would escape the
// closing quote). Such a name is refused with a message to the user.
//
// Every number the scene holds passes Writable on its way into the text:
// POV-Ray's parser knows no "nan" or "inf", so a number that is none becomes
// 0 and one beyond kPovLargestNumber (an infinity too) that bound. Values the
// program gives are far inside it and are written as they are; a value from a
// file, a key frame or a paste that no dialog would give still parses. What a
// kind of number needs beyond that (a colour channel above 0 under
// subsurface, a count of at least 1) its writer holds.
//
// Texts are UTF-8 std::string: scenes are large and go to files as bytes.
#include <string>
#include <string_view>
#include <type_traits>

#include "core/CFormat.h"

// A billion scene units: far beyond any data box, and its square still far
// inside what POV-Ray's double arithmetic holds.
inline constexpr double kPovLargestNumber = 1e9;

class PovSerialize_cls {
public:
    // x held to what POV-Ray parses (see above): NaN gives 0.
    static double Writable(double x);
    // x held to [low, high]; NaN gives `fallback`.
    static double Held(double x, double low, double high, double fallback);
    // FormatC with every floating-point argument made Writable. For scene text only.
    template <typename... Args> static std::string Format(const char* format, Args... args)
    {
        return FormatC(format, Hold(args)...);
    }

    // prefix + "<%.Nf,%.Nf,%.Nf>" appended to text.
    static void AppendVec3f(std::string& text, const std::string& prefix, const float v[3], unsigned decimals);
    // prefix + "<%.Nf,%.Nf,%.Nf>".
    static std::string AppendVec3fN(std::string prefix, const float v[3], unsigned decimals);
    static std::string AppendVec3dN(std::string prefix, const double v[3], unsigned decimals);
    // prefix + "<%.Nf,%.Nf,%.Nf,%.Nf>".
    static std::string AppendVec4f(std::string prefix, const float v[4], unsigned decimals);
    // prefix + "<x,y,z>" with each "%.Nf" number trimmed.
    static std::string AppendVec3fTrimmed(std::string prefix, const float v[3], unsigned decimals);
    static std::string Vec3dText(std::string prefix, const double v[3], unsigned decimals);
    // prefix + "<%g,%g,%g>".
    static std::string AppendVec3g(std::string prefix, float a, float b, float c);

    // "%.Nf" of x.
    static std::string FloatText(float x, unsigned decimals);
    static std::string AppendFloat(std::string prefix, float x, unsigned decimals);
    // The trimmed "%f" text of x.
    static std::string NumberText(float x);
    // Trailing zeros after a point, then a bare point, removed; a text without
    // a point is returned unchanged.
    static std::string TrimZeros(std::string number);
    // n tabs for n = 1..7, an empty text otherwise.
    static std::string Indent(int n);

    // One of, the first that applies (flags count only when they equal 1):
    //   filterAlpha: ["rgbt "]<r,g,b,1-a*FilterAlpha>  (FilterAlpha is a POV-Ray identifier)
    //   alpha not 1: ["rgbt "]<r,g,b,1-a>              (a NaN alpha counts as 1)
    //   otherwise:   ["rgb "]<r,g,b>
    // with N decimals; the keyword is written when `keyword` is 1, "rgbf" for
    // "rgbt" when `filtered`: the alpha filters the light through.
    static std::string ColorText(const float rgba[4], unsigned decimals, int keyword, int filterAlpha,
                                 bool filtered = false);
    // "rgbft <r,g,b,f,t>" with N decimals.
    static std::string ColorRgbftText(const float rgbft[5], unsigned decimals);

    // One line prefix + "rotate<...>\n" per angle that is neither zero nor NaN,
    // in the order angles[3] (about z), angles[2] (y), angles[1] (x), angles[0] (z).
    static std::string RotateText(const std::string& prefix, const double angles[4]);

    // Appends `uv_mapping image_map { TYPE "file" gamma G interpolate 2[ transmit all T]}`
    // with T = 1 - opacity when the opacity is not 1 and TYPE the word of the
    // file's extension, letter case aside ("png", "jpeg", ...: the program's
    // own side images, which may still be being written). An
    // empty name appends nothing. A name that cannot be written is refused with
    // a message, an extension without a type word without one; either way
    // nothing is appended and the answer is false.
    static bool AppendImageMap(std::string& text, const std::string& file, float opacity, float gamma);

    // indent + "texture {\n", the material body (form 1: the pigment-and-finish
    // body, then indent + second text when that is not empty; any other form:
    // the averaged texture map of both texts), indent + "}\n". The bodies come
    // from the installed PovMaterialTextBuilder (empty without one). With
    // `filtered` the alpha filters ("rgbf") rather than transmits.
    static void AppendTexture(std::string& text, const std::string& indent, int form, const float colours[12],
                              float roughness, const std::string& first, const std::string& second,
                              bool filterAlpha, bool noDiffuse, bool filtered = false);

    // A text as a POV-Ray string literal: in double quotes, `\` and `"` escaped.
    static std::string StringLiteral(std::string_view text);
    // True when the name can stand between double quotes as it is.
    static bool IsWritableFileName(std::string_view name);
    // The name between double quotes, as it stands; false (and a message to
    // the user, literal left empty) when it cannot be written.
    static bool FileNameLiteral(std::string_view name, std::string& literal);
    // Tells the user that this name cannot go into a scene; from any thread.
    static void ReportUnwritableFileName(std::string_view name);

private:
    template <typename T> static auto Hold(T value)
    {
        if constexpr (std::is_floating_point_v<T>) return Writable(static_cast<double>(value));
        else return value;
    }
};
