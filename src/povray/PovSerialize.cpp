/*
 * Turns numbers, vectors, colours, rotations, image maps, textures and strings into POV-Ray scene
 * text. Numbers pass through Format, which bounds each floating-point argument before printing it;
 * the trimmed forms then hand the printed text to TrimZeros. File names are checked before an
 * image map is appended, so a refused one leaves the scene text as it was. The one piece of shared
 * state is the pointer to the material text builder, which supplies the texture bodies and has to
 * be installed before textures are written.
 */
#include "povray/PovSerialize.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <wx/intl.h>
#include <wx/thread.h>

#include "core/CFormat.h"
#include "core/FileSequence.h"
#include "core/MessageBox.h"
#include "core/TextCodec.h"
#include "core/UserPresenter.h"
#include "povray/PovImageFile.h"
#include "povray/PovMaterialText.h"

namespace {

// Atomic, so writer threads can load it while another thread installs a builder. That protects the
// pointer alone, not the lifetime of the builder behind it.
std::atomic<const PovMaterialTextBuilder*> materialTextBuilder{nullptr};

// A precision beyond int is not a count of decimals anyone asks for; as a
// negative precision printf falls back to six decimals instead of failing.
int Precision(unsigned decimals) { return static_cast<int>(decimals); }

// NaN compares unequal to everything, yet an unknown alpha is treated as opaque.
bool DiffersFromOne(double value) { return value < 1.0 || value > 1.0; }

} // namespace

double PovSerialize_cls::Writable(double x)
{
    // Tested first because every comparison with NaN is false, so clamp would hand it back
    // unchanged. An infinity needs no test: it ends at plus or minus 1e9.
    if (std::isnan(x)) return 0.0;
    return std::clamp(x, -kPovLargestNumber, kPovLargestNumber);
}

// low must not exceed high, since clamp is undefined otherwise. The fallback is returned as given,
// without being held to the range.
double PovSerialize_cls::Held(double x, double low, double high, double fallback)
{
    if (std::isnan(x)) return fallback;
    return std::clamp(x, low, high);
}

const PovMaterialTextBuilder* GetPovMaterialTextBuilder() { return materialTextBuilder.load(); }

// The builder is not owned. It must stay alive until no writer can still be using a pointer it
// loaded earlier, even after another builder or null is installed.
void SetPovMaterialTextBuilder(const PovMaterialTextBuilder* builder) { materialTextBuilder.store(builder); }

void PovSerialize_cls::AppendVec3f(std::string& text, const std::string& prefix, const float v[3], unsigned decimals)
{
    const int n = Precision(decimals);
    text += prefix;
    // Each "%.*f" consumes an int precision and then a value, which is why n is repeated. Format
    // bounds the values and passes the ints through untouched.
    text += Format("<%.*f,%.*f,%.*f>", n, v[0], n, v[1], n, v[2]);
}

std::string PovSerialize_cls::AppendVec3fN(std::string prefix, const float v[3], unsigned decimals)
{
    const int n = Precision(decimals);
    return prefix += Format("<%.*f,%.*f,%.*f>", n, v[0], n, v[1], n, v[2]);
}

std::string PovSerialize_cls::AppendVec3dN(std::string prefix, const double v[3], unsigned decimals)
{
    const int n = Precision(decimals);
    return prefix += Format("<%.*f,%.*f,%.*f>", n, v[0], n, v[1], n, v[2]);
}

std::string PovSerialize_cls::AppendVec4f(std::string prefix, const float v[4], unsigned decimals)
{
    const int n = Precision(decimals);
    return prefix += Format("<%.*f,%.*f,%.*f,%.*f>", n, v[0], n, v[1], n, v[2], n, v[3]);
}

// With 3 decimals, 2.5, 3 and 0.125 after the prefix give <2.5,3,0.125>.
std::string PovSerialize_cls::AppendVec3fTrimmed(std::string prefix, const float v[3], unsigned decimals)
{
    prefix += '<';
    prefix += TrimZeros(FloatText(v[0], decimals));
    prefix += ',';
    prefix += TrimZeros(FloatText(v[1], decimals));
    prefix += ',';
    prefix += TrimZeros(FloatText(v[2], decimals));
    return prefix += '>';
}

std::string PovSerialize_cls::Vec3dText(std::string prefix, const double v[3], unsigned decimals)
{
    const int n = Precision(decimals);
    prefix += '<';
    prefix += TrimZeros(Format("%.*f", n, v[0]));
    prefix += ',';
    prefix += TrimZeros(Format("%.*f", n, v[1]));
    prefix += ',';
    prefix += TrimZeros(Format("%.*f", n, v[2]));
    return prefix += '>';
}

std::string PovSerialize_cls::AppendVec3g(std::string prefix, float a, float b, float c)
{
    return prefix += Format("<%g,%g,%g>", a, b, c);
}

std::string PovSerialize_cls::FloatText(float x, unsigned decimals) { return Format("%.*f", Precision(decimals), x); }

std::string PovSerialize_cls::AppendFloat(std::string prefix, float x, unsigned decimals)
{
    return prefix += FloatText(x, decimals);
}

std::string PovSerialize_cls::NumberText(float x) { return TrimZeros(Format("%f", x)); }

// Meant for plain fixed-point text. An exponent would be damaged: "1.5e+10" would lose its last
// zero and become "1.5e+1".
std::string PovSerialize_cls::TrimZeros(std::string number)
{
    const size_t point = number.find('.');
    // Without a point the zeros are part of the whole number, so "100", printed with no decimals,
    // stays "100".
    if (point == std::string::npos) return number;
    // Stops at the point at the latest, so no digit before it is ever lost.
    size_t end = number.size();
    while (end > point + 1 && number[end - 1] == '0') --end;
    // Reached when only zeros followed the point: "3.000000" has shrunk to "3." and now loses the
    // point, while "2.500000" has already stopped at "2.5".
    if (end == point + 1) --end;
    number.resize(end);
    return number;
}

std::string PovSerialize_cls::Indent(int n)
{
    if (n < 1 || n > 7) return std::string();
    return std::string(static_cast<size_t>(n), '\t');
}

// The vector has three or four components depending on the alpha and filterAlpha, so a caller that
// leaves the keyword out has to cope with both lengths.
std::string PovSerialize_cls::ColorText(const float rgba[4], unsigned decimals, int keyword, int filterAlpha,
                                        bool filtered)
{
    const int n = Precision(decimals);
    const bool withKeyword = keyword == 1;
    const char* const alphaKeyword = filtered ? "rgbf " : "rgbt ";
    // Comes before the alpha test, so even an opaque colour gets a fourth component, such as
    // 1-1.000*FilterAlpha, which POV-Ray works out when it parses the scene.
    if (filterAlpha == 1) {
        return (withKeyword ? alphaKeyword : "") +
               Format("<%.*f,%.*f,%.*f,1-%.*f*FilterAlpha>", n, rgba[0], n, rgba[1], n, rgba[2], n, rgba[3]);
    }
    if (DiffersFromOne(rgba[3])) {
        // POV-Ray counts transparency where the program holds opacity: an alpha of 0.25 is written
        // as 0.75.
        const float transmit = 1.0f - rgba[3];
        return (withKeyword ? alphaKeyword : "") +
               Format("<%.*f,%.*f,%.*f,%.*f>", n, rgba[0], n, rgba[1], n, rgba[2], n, transmit);
    }
    return (withKeyword ? "rgb " : "") + Format("<%.*f,%.*f,%.*f>", n, rgba[0], n, rgba[1], n, rgba[2]);
}

// The filter and transmit values are written as given, without the one-minus conversion ColorText
// applies to its alpha.
std::string PovSerialize_cls::ColorRgbftText(const float rgbft[5], unsigned decimals)
{
    const int n = Precision(decimals);
    return Format("rgbft <%.*f,%.*f,%.*f,%.*f,%.*f>", n, rgbft[0], n, rgbft[1], n, rgbft[2], n, rgbft[3], n,
                   rgbft[4]);
}

std::string PovSerialize_cls::RotateText(const std::string& prefix, const double angles[4])
{
    struct Axis {
        int index;
        int component; // 0 x, 1 y, 2 z
    };
    // Rotations do not commute and POV-Ray applies them in the order written, so reordering this
    // table turns the object differently. Angles {10, 0, 30, 0} give rotate<0,30,0> and then
    // rotate<0,0,10>.
    static constexpr Axis order[] = {{3, 2}, {2, 1}, {1, 0}, {0, 2}};
    std::string text;
    for (const Axis& axis : order) {
        const double angle = angles[axis.index];
        if (angle == 0.0 || std::isnan(angle)) continue;
        // One axis per line, because a single rotate with several angles is always applied about
        // x, then y, then z, which cannot express this order.
        float vector[3] = {0.0f, 0.0f, 0.0f};
        vector[axis.component] = static_cast<float>(angle);
        text += AppendVec3g(prefix + "rotate", vector[0], vector[1], vector[2]);
        text += '\n';
    }
    return text;
}

bool PovSerialize_cls::AppendImageMap(std::string& text, const std::string& file, float opacity, float gamma)
{
    // Having no image is not a failure, so the caller gets true and the text stays unchanged.
    if (file.empty()) return true;
    // POV-Ray reads the image by the type word, not by the file: a JPEG named
    // as "png" stops the parse.
    const std::string type = PovImageTypeOfExtension(PathParts_cls(wxString::FromUTF8(file)).extension);
    if (type.empty()) return false;
    std::string literal;
    // The last check that can fail; appending starts only after it, so no half-written image map
    // is left behind.
    if (!FileNameLiteral(file, literal)) return false;
    text += "uv_mapping image_map { ";
    text += type;
    text += ' ';
    text += literal;
    text += Format(" gamma %.2f", gamma);
    text += " interpolate 2";
    if (DiffersFromOne(opacity)) {
        // An opacity of 0.8 is written as "transmit all 0.200".
        const float transmit = static_cast<float>(1.0 - static_cast<double>(opacity));
        text += Format(" transmit all %.3f", transmit);
    }
    text += '}';
    return true;
}

void PovSerialize_cls::AppendTexture(std::string& text, const std::string& indent, int form, const float colours[12],
                                     float roughness, const std::string& first, const std::string& second,
                                     bool filterAlpha, bool noDiffuse, bool filtered)
{
    // Loaded once, so the null check and the call below see the same builder even if another is
    // installed meanwhile.
    const PovMaterialTextBuilder* builder = GetPovMaterialTextBuilder();
    text += indent;
    text += "texture {\n";
    if (form == 1) {
        if (builder) text += builder->PigmentFinish(indent, colours, roughness, first, filterAlpha, noDiffuse, filtered);
        if (!second.empty()) {
            text += indent;
            // No line end is added after this text, so it must bring its own for the closing brace
            // to start a new line.
            text += second;
        }
    } else if (builder) {
        text += builder->AverageTexture(indent, colours, roughness, first, second, filterAlpha, noDiffuse, filtered);
    }
    text += indent;
    text += "}\n";
}

std::string PovSerialize_cls::StringLiteral(std::string_view text)
{
    std::string literal;
    literal.reserve(text.size() + 2);
    literal += '"';
    for (char c : text) {
        // Escaping in one pass keeps the added backslashes from being escaped again: a"b becomes
        // "a\"b".
        if (c == '\\' || c == '"') literal += '\\';
        literal += c;
    }
    literal += '"';
    return literal;
}

bool PovSerialize_cls::IsWritableFileName(std::string_view name)
{
    for (char c : name) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 character are negative and would
        // pass for control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || byte < 0x20 || byte == 0x7f) return false;
    }
    // POV-Ray's tokenizer reads a backslash before a quote as an escaped quote
    // even in a file name, so an odd run at the end would swallow the closing one.
    size_t trailing = 0;
    while (trailing < name.size() && name[name.size() - 1 - trailing] == '\\') ++trailing;
    // One backslash at the end is refused and two are accepted, since a pair leaves the closing
    // quote unescaped.
    return trailing % 2 == 0;
}

bool PovSerialize_cls::FileNameLiteral(std::string_view name, std::string& literal)
{
    // Cleared before the check, so a refusal never leaves an earlier name in the caller's string.
    literal.clear();
    if (!IsWritableFileName(name)) {
        ReportUnwritableFileName(name);
        return false;
    }
    literal.reserve(name.size() + 2);
    literal += '"';
    literal += name;
    literal += '"';
    return true;
}

void PovSerialize_cls::ReportUnwritableFileName(std::string_view name)
{
    const wxString text = wxString::Format(
        _("This file name cannot be written into a POV-Ray scene, because it holds a double quote or a control "
          "character, or ends in a backslash:\n%s"),
        DecodeLenient(name));
    const wxString caption = _("POV-Ray");
    // Windows may be opened on the main thread only, so a writer thread hands its message over to
    // be shown later.
    if (wxThread::IsMain()) {
        ShowMessageBox(nullptr, text, caption);
    } else {
        ShowMessageBoxLater(nullptr, text, caption);
    }
}
