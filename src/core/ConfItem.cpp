/*
 * Turns settings lines into typed values and back. A line travels from ConfItemList_cls::ParseLine
 * to the Parse of the items; MatchLine strips the key and leaves the decoded rest in valueText,
 * and the item's kind then converts that text into its own field. Writing runs the other way and
 * starts from the typed field, so for the numeric kinds valueText may lag behind a value changed
 * in place. Init has to come before Parse, because it supplies the key to match and, for arrays,
 * the element count. Only string values are escaped when written, while decoding is done for all
 * kinds.
 */
#include "core/ConfItem.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include "core/CFormat.h"
#include "core/RefusedLines.h"

namespace {

const wxString kNone = wxT("NONE");
const wxString kSkip = wxT("!!SKIP!!");

wxString FromAscii(const std::string& text) { return wxString::FromAscii(text.c_str()); }

// A backslash is written doubled and a line break as a backslash and "n", so
// no value becomes another line and every value reads back as written. The
// carriage returns that end a value are written as a backslash and "r": the
// line readers take one at the end of a line for a CR LF line end, so a raw
// one there would be lost. One inside a value is no line end and stays raw,
// as older files hold it.
wxString EscapeValue(const wxString& text)
{
    // Index of the first of the carriage returns that end the value; the text's length when it
    // ends otherwise. "x", return, return gives 1, so both returns are written as pairs, while in
    // "x", return, line break the return stays raw.
    size_t tail = text.length();
    while (tail > 0 && text[tail - 1] == wxT('\r')) --tail;
    wxString escaped;
    escaped.reserve(text.length());
    size_t i = 0;
    for (const wxUniChar c : text) {
        if (c == wxT('\\'))
            escaped += wxT("\\\\");
        else if (c == wxT('\n'))
            escaped += wxT("\\n");
        else if (i >= tail)
            escaped += wxT("\\r");
        else
            escaped += c;
        ++i;
    }
    return escaped;
}

// Where the run of backslash-r pairs that ends the text starts (the carriage
// returns that ended a value); the text's size when there is none.
size_t EscapedReturnTail(const std::wstring& text)
{
    size_t tail = text.size();
    while (tail >= 2 && text[tail - 2] == L'\\' && text[tail - 1] == L'r') tail -= 2;
    return tail;
}

// The reverse of EscapeValue. Older files wrote backslashes single, so a
// backslash before any other character (as in "C:\data") stays as it is.
std::wstring UnescapeValue(const std::wstring& text)
{
    // Fixed before decoding, because a backslash and "r" mean a carriage return only in the
    // closing run. In an older "C:\run" the pair lies before that run and stays two characters.
    const size_t returns = EscapedReturnTail(text);
    std::wstring plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Stays null unless a backslash with a follower stands here, so a lone backslash at the
        // very end is copied as it is.
        const wchar_t next = text[i] == L'\\' && i + 1 < text.size() ? text[i + 1] : L'\0';
        if (next == L'\\' || next == L'n') {
            plain += next == L'n' ? L'\n' : L'\\';
            // Steps over the second character of the pair. This keeps a doubled backslash from
            // lending its second half to the next letter: backslash, backslash, "r" reads as one
            // backslash and "r", not as a carriage return.
            ++i;
        } else if (next == L'r' && i >= returns && (i - returns) % 2 == 0) {
            plain += L'\r';
            ++i;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

std::wstring ToWide(const wxString& text) { return text.ToStdWstring(); }

// Six decimals, so a smaller fraction is lost in the file: 0.25 is written as "0.250000",
// 0.0000001 as "0.000000".
wxString FormatFloat(float value) { return FromAscii(FormatC("%f", static_cast<double>(value))); }

// Reads up to count elements with classic stream extraction; the first element
// that cannot be read keeps its value and ends the reading.
template <typename T>
void ReadElements(const wxString& valueText, uint32_t count, T* elements)
{
    std::wistringstream stream(ToWide(valueText));
    // A new stream takes the program's global locale, which may expect a decimal comma; the
    // classic one reads the point that the writers print.
    stream.imbue(std::locale::classic());
    for (uint32_t i = 0; i < count; ++i) {
        // Read into a temporary, since a failed extraction may overwrite its target with zero.
        // With the line "5 x 7" on an item holding 1 2 3 the result is 5 2 3. For bool elements
        // the stream accepts just 0 and 1, so a 2 ends the reading too.
        T element{};
        if (!(stream >> element)) break;
        elements[i] = element;
    }
}

// Blanks stand only between elements, never at the end, so CountTokens finds the same count in the
// joined text.
template <typename T, typename Format>
wxString JoinElements(uint32_t count, const T* elements, Format format)
{
    wxString text;
    for (uint32_t i = 0; i < count; ++i) {
        if (i) text += wxT(' ');
        text += format(elements[i]);
    }
    return text;
}

uint32_t ArrayCount(const wxString& defaultText)
{
    // The upper bound is the size of the elements arrays in the array items; a larger count would
    // let the read and join loops run past them.
    return static_cast<uint32_t>(std::clamp(ConfArray_cls::CountTokens(defaultText), 0, 4));
}

} // namespace

// Until Init gives a key the item answers to "NONE". An Init with an empty default leaves the
// value text at "NONE" as well, which a string item would then print as its value.
ConfItem_cls::ConfItem_cls() : key(kNone), valueText(kNone) {}

bool ConfItem_cls::MatchLine(const std::wstring& line)
{
    const std::wstring wideKey = ToWide(key);
    size_t start = 0;
    while (start < line.size() && (line[start] == L' ' || line[start] == L'\t')) ++start;
    // The blanks before the key are skipped first, so a key that itself begins with a blank or tab
    // could never match. A line of blanks alone is compared as empty text and refused.
    if (line.compare(start, wideKey.size(), wideKey) != 0) return false;
    std::wstring value = line.substr(start + wideKey.size());
    // A raw one at the end is what is left of a CR LF line end.
    if (!value.empty() && value.back() == L'\r') value.pop_back();
    // Decoding comes after the raw carriage return is dropped. In the other order a return that
    // belongs to the value, decoded from its escaped pair, would be taken for the line end and
    // lost.
    valueText = wxString(UnescapeValue(value));
    NoteLineTaken();
    return true;
}

// ---- bool

void ConfItemBOOL_cls::Init(const wxString& newKey, const wxString& defaultText)
{
    key = newKey;
    if (defaultText.empty()) return;
    valueText = defaultText;
    flag = ParseInt32C(ToWide(valueText)) != 0;
}

bool ConfItemBOOL_cls::Parse(std::wstring line)
{
    if (!MatchLine(line)) return false;
    // Any number but 0 counts as true, so "2" sets the flag and is written back as "1".
    flag = ParseInt32C(ToWide(valueText)) != 0;
    return true;
}

wxString ConfItemBOOL_cls::ToLine() { return key + GetValueStr() + wxT("\n"); }
// Built from the flag and not from the value text, so a flag the owner sets directly reaches the
// file.
wxString ConfItemBOOL_cls::GetValueStr() { return flag ? wxT("1") : wxT("0"); }

// ---- int

void ConfItemINT_cls::Init(const wxString& newKey, const wxString& defaultText)
{
    key = newKey;
    if (defaultText.empty()) return;
    valueText = defaultText;
    value = ParseInt32C(ToWide(valueText));
}

bool ConfItemINT_cls::Parse(std::wstring line)
{
    if (!MatchLine(line)) return false;
    value = ParseInt32C(ToWide(valueText));
    return true;
}

wxString ConfItemINT_cls::ToLine() { return key + GetValueStr() + wxT("\n"); }
wxString ConfItemINT_cls::GetValueStr() { return FromAscii(FormatC("%d", value)); }

// ---- unsigned

void ConfItemUINT_cls::Init(const wxString& newKey, const wxString& defaultText)
{
    key = newKey;
    if (defaultText.empty()) return;
    valueText = defaultText;
    value = ParseUInt32C(ToWide(valueText));
}

bool ConfItemUINT_cls::Parse(std::wstring line)
{
    if (!MatchLine(line)) return false;
    value = ParseUInt32C(ToWide(valueText));
    return true;
}

wxString ConfItemUINT_cls::ToLine() { return key + GetValueStr() + wxT("\n"); }
wxString ConfItemUINT_cls::GetValueStr() { return FromAscii(FormatC("%u", value)); }

// ---- float

void ConfItemFLOAT_cls::Init(const wxString& newKey, const wxString& defaultText)
{
    key = newKey;
    if (defaultText.empty()) return;
    valueText = defaultText;
    value = static_cast<float>(ParseDoubleC(ToWide(valueText)));
}

bool ConfItemFLOAT_cls::Parse(std::wstring line)
{
    if (!MatchLine(line)) return false;
    value = static_cast<float>(ParseDoubleC(ToWide(valueText)));
    return true;
}

wxString ConfItemFLOAT_cls::ToLine() { return key + GetValueStr() + wxT("\n"); }
wxString ConfItemFLOAT_cls::GetValueStr() { return FormatFloat(value); }

// ---- double

void ConfItemDOUBLE_cls::Init(const wxString& newKey, const wxString& defaultText)
{
    key = newKey;
    if (defaultText.empty()) return;
    valueText = defaultText;
    value = ParseDoubleC(ToWide(valueText));
}

bool ConfItemDOUBLE_cls::Parse(std::wstring line)
{
    if (!MatchLine(line)) return false;
    value = ParseDoubleC(ToWide(valueText));
    return true;
}

wxString ConfItemDOUBLE_cls::ToLine() { return key + GetValueStr() + wxT("\n"); }
// Six significant digits, with an exponent where that is shorter: 1234567 is written as
// "1.23457e+06" and reads back as 1234570.
wxString ConfItemDOUBLE_cls::GetValueStr() { return FromAscii(FormatC("%g", value)); }

// ---- string

void ConfItemSTR_cls::Init(const wxString& newKey, const wxString& defaultText)
{
    key = newKey;
    if (defaultText.empty()) return;
    valueText = defaultText;
}

// Nothing to convert: MatchLine has already stored the decoded value.
bool ConfItemSTR_cls::Parse(std::wstring line) { return MatchLine(line); }

wxString ConfItemSTR_cls::ToLine()
{
    // Answers no text at all, not even the key, so the line is absent from the block.
    if (valueText == kSkip) return wxString();
    return key + EscapeValue(valueText) + wxT("\n");
}

// The plain value without escaping, unlike the one in ToLine; it may hold real line breaks.
wxString ConfItemSTR_cls::GetValueStr() { return valueText; }

// ---- arrays

int32_t ConfArray_cls::CountTokens(const wxString& text)
{
    // Counts blanks, not words: "0 0 1" gives 3, two blanks in a row count an extra element, and a
    // blank in first place is passed over. Empty text gives 1, but Init returns before asking.
    int32_t count = 1;
    for (size_t i = 1; i < text.length(); ++i) {
        if (text[i] == wxT(' ')) ++count;
    }
    return count;
}

// The array kinds differ only in element type and format. Init sets the count before it feeds key
// and default through Parse, because ReadElements stops at the count. Lines read later never
// change the count: "1 2" on an item of three elements replaces two and keeps the third. An item
// that never had a default has count 0 and reads and prints no elements.
#define VOXLUME_CONF_ARRAY(Class, elements, Format)                                                  \
    void Class::Init(const wxString& newKey, const wxString& defaultText)                            \
    {                                                                                                \
        key = newKey;                                                                                \
        if (defaultText.empty()) return;                                                             \
        count = ArrayCount(defaultText);                                                             \
        Parse(ToWide(key + defaultText));                                                            \
    }                                                                                                \
    bool Class::Parse(std::wstring line)                                                             \
    {                                                                                                \
        if (!MatchLine(line)) return false;                                                          \
        ReadElements(valueText, count, elements);                                                    \
        return true;                                                                                 \
    }                                                                                                \
    wxString Class::ToLine() { return key + GetValueStr() + wxT("\n"); }                             \
    wxString Class::GetValueStr() { return JoinElements(count, elements, Format); }

namespace {
const auto formatBool = [](bool b) { return b ? wxString(wxT("1")) : wxString(wxT("0")); };
const auto formatInt = [](int32_t v) { return FromAscii(FormatC("%d", v)); };
const auto formatUInt = [](uint32_t v) { return FromAscii(FormatC("%u", v)); };
const auto formatFloat = [](float v) { return FormatFloat(v); };
} // namespace

VOXLUME_CONF_ARRAY(ConfItemBOOLARRAY_cls, flags, formatBool)
VOXLUME_CONF_ARRAY(ConfItemINTARRAY_cls, values, formatInt)
VOXLUME_CONF_ARRAY(ConfItemUINTARRAY_cls, values, formatUInt)
VOXLUME_CONF_ARRAY(ConfItemFLOATARRAY_cls, values, formatFloat)

#undef VOXLUME_CONF_ARRAY

// ---- list

void ConfItemList_cls::Add(ConfItem_cls* item, const wxString& newKey, const wxString& defaultText)
{
    // An empty default makes Init set the key alone, so a copied owner keeps its values and array
    // counts.
    item->Init(newKey, useDefaults ? defaultText : wxString());
    // Stores the bare address, so the item must outlive the list. Copying a list copies these
    // addresses, which still point into the old owner; the new owner has to Clear and Add its own
    // items.
    items.push_back(item);
}

wxString ConfItemList_cls::ToText()
{
    wxString text;
    for (ConfItem_cls* item : items) text += item->ToLine();
    return text;
}

bool ConfItemList_cls::ParseLine(const std::wstring& line)
{
    bool taken = false;
    // The |= has no short circuit, so each item sees the line even after one took it, and two
    // items with the same key are both set.
    for (ConfItem_cls* item : items) taken |= item->Parse(line);
    return taken;
}

void HoldInRange(int32_t& value, int32_t low, int32_t high) { value = std::clamp(value, low, high); }

void HoldInRange(uint32_t& value, uint32_t low, uint32_t high) { value = std::clamp(value, low, high); }

void HoldInRange(double& value, double low, double high, double fallback)
{
    // Tested before the clamp, which would hand a NaN through unchanged and turn an infinity into
    // a bound instead of the fallback. The fallback is clamped as well.
    if (!std::isfinite(value)) value = fallback;
    value = std::clamp(value, low, high);
}

void HoldInRange(float& value, double low, double high, double fallback)
{
    // The double copy selects the overload above, so both widths follow one rule.
    double wide = value;
    HoldInRange(wide, low, high, fallback);
    value = static_cast<float>(wide);
}

void HoldFinite(float& value, double fallback)
{
    if (!std::isfinite(value)) value = static_cast<float>(fallback);
}
