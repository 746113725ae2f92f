#pragma once
// Configuration items: the one line format of every settings and project file.
//
// An item knows its key (separator included, as in "ThreadNumFilter=" or the
// blank-ended "dimension "), the text of its value and, for the typed kinds,
// the value. Its line is the key, the value and "\n". Reading offers each line
// to the items of the block being read:
//  - a key matches only at the start of its line (leading blanks allowed), so
//    "Jitter=" never takes a "PovJitter=" line and no name, path or memo
//    stored in a value can steal another setting;
//  - a string value is written with its backslashes doubled, its line
//    breaks as a backslash and "n" and the carriage returns that end it as a
//    backslash and "r" (a raw one there would pass for a CR LF line end), so
//    no value becomes another line and every value reads back as written; a
//    single backslash before any other letter (older files did not double
//    them) reads as itself; "!!SKIP!!" as a string value prints nothing;
//  - numbers are printed and read with a point whatever the user's locale
//    ("%d", "%u", "%f", "%g"); an unsigned value reads back as itself;
//  - an array has at most four elements, their count fixed by the default text.
// Nothing is range-checked here: owners clamp what sizes, indexes or loops.
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

// Holds a number a file brought to the closed range of the control that
// edits it, as the owners' readers do; a value that is no number or an
// infinite one takes the fallback.
void HoldInRange(int32_t& value, int32_t low, int32_t high);
void HoldInRange(uint32_t& value, uint32_t low, uint32_t high);
void HoldInRange(float& value, double low, double high, double fallback);
void HoldInRange(double& value, double low, double high, double fallback);
// Only no number: any finite value stays.
void HoldFinite(float& value, double fallback);

class ConfItem_cls {
public:
    ConfItem_cls();
    ConfItem_cls(const ConfItem_cls&) = default;
    ConfItem_cls& operator=(const ConfItem_cls&) = default;

    // Sets the key and, for a non-empty default, the value; an empty default
    // renames the item and keeps its value.
    virtual void Init(const wxString& key, const wxString& defaultText) = 0;
    // Takes the line when it starts with the key; answers true even when the
    // value is not a number.
    virtual bool Parse(std::wstring line) = 0;
    // The item's line, "\n" included (empty for a skipped string).
    virtual wxString ToLine() = 0;
    virtual wxString GetValueStr() = 0;

    // Finds the key at the start of the line; on a match the value text
    // becomes the rest of the line, each backslash-n turned into a line break
    // and each doubled backslash into one.
    bool MatchLine(const std::wstring& line);

    const wxString& GetKey() const { return key; }
    const wxString& GetValueText() const { return valueText; }

protected:
    ~ConfItem_cls() = default; // items live in their owners, never deleted through the base

    wxString key;
    wxString valueText;
};

class ConfItemBOOL_cls : public ConfItem_cls {
public:
    ConfItemBOOL_cls() = default;
    ConfItemBOOL_cls(const wxString& key, const wxString& defaultText) { Init(key, defaultText); }
    void Init(const wxString& key, const wxString& defaultText) override;
    bool Parse(std::wstring line) override;
    wxString ToLine() override;
    wxString GetValueStr() override;

    bool flag = false;
};

class ConfItemINT_cls : public ConfItem_cls {
public:
    ConfItemINT_cls() = default;
    ConfItemINT_cls(const wxString& key, const wxString& defaultText) { Init(key, defaultText); }
    void Init(const wxString& key, const wxString& defaultText) override;
    bool Parse(std::wstring line) override;
    wxString ToLine() override;
    wxString GetValueStr() override;

    int32_t value = 0;
};

class ConfItemUINT_cls : public ConfItem_cls {
public:
    ConfItemUINT_cls() = default;
    ConfItemUINT_cls(const wxString& key, const wxString& defaultText) { Init(key, defaultText); }
    void Init(const wxString& key, const wxString& defaultText) override;
    bool Parse(std::wstring line) override;
    wxString ToLine() override;
    wxString GetValueStr() override;

    uint32_t value = 0;
};

class ConfItemFLOAT_cls : public ConfItem_cls {
public:
    ConfItemFLOAT_cls() = default;
    ConfItemFLOAT_cls(const wxString& key, const wxString& defaultText) { Init(key, defaultText); }
    void Init(const wxString& key, const wxString& defaultText) override;
    bool Parse(std::wstring line) override;
    wxString ToLine() override;
    wxString GetValueStr() override;

    float value = 0.0f;
};

class ConfItemDOUBLE_cls : public ConfItem_cls {
public:
    ConfItemDOUBLE_cls() = default;
    ConfItemDOUBLE_cls(const wxString& key, const wxString& defaultText) { Init(key, defaultText); }
    void Init(const wxString& key, const wxString& defaultText) override;
    bool Parse(std::wstring line) override;
    wxString ToLine() override;
    wxString GetValueStr() override;

    double value = 0.0;
};

class ConfItemSTR_cls : public ConfItem_cls {
public:
    ConfItemSTR_cls() = default;
    ConfItemSTR_cls(const wxString& key, const wxString& defaultText) { Init(key, defaultText); }
    void Init(const wxString& key, const wxString& defaultText) override;
    bool Parse(std::wstring line) override;
    wxString ToLine() override;
    wxString GetValueStr() override;

    // The value is the value text itself.
    void SetValue(const wxString& text) { valueText = text; }
    const wxString& GetValue() const { return valueText; }
    // For a form's text field that edits the value in place.
    wxString* GetValuePointer() { return &valueText; }
};

// The element count of an array item, fixed by its default text.
class ConfArray_cls {
public:
    static int32_t CountTokens(const wxString& text);

    uint32_t count = 0;
};

class ConfItemBOOLARRAY_cls : public ConfItem_cls, public ConfArray_cls {
public:
    ConfItemBOOLARRAY_cls() = default;
    ConfItemBOOLARRAY_cls(const wxString& key, const wxString& defaultText) { Init(key, defaultText); }
    void Init(const wxString& key, const wxString& defaultText) override;
    bool Parse(std::wstring line) override;
    wxString ToLine() override;
    wxString GetValueStr() override;

    bool flags[4] = {false, false, false, false};
};

class ConfItemINTARRAY_cls : public ConfItem_cls, public ConfArray_cls {
public:
    ConfItemINTARRAY_cls() = default;
    ConfItemINTARRAY_cls(const wxString& key, const wxString& defaultText) { Init(key, defaultText); }
    void Init(const wxString& key, const wxString& defaultText) override;
    bool Parse(std::wstring line) override;
    wxString ToLine() override;
    wxString GetValueStr() override;

    int32_t values[4] = {0, 0, 0, 0};
};

class ConfItemUINTARRAY_cls : public ConfItem_cls, public ConfArray_cls {
public:
    ConfItemUINTARRAY_cls() = default;
    ConfItemUINTARRAY_cls(const wxString& key, const wxString& defaultText) { Init(key, defaultText); }
    void Init(const wxString& key, const wxString& defaultText) override;
    bool Parse(std::wstring line) override;
    wxString ToLine() override;
    wxString GetValueStr() override;

    uint32_t values[4] = {0, 0, 0, 0};
};

class ConfItemFLOATARRAY_cls : public ConfItem_cls, public ConfArray_cls {
public:
    ConfItemFLOATARRAY_cls() = default;
    ConfItemFLOATARRAY_cls(const wxString& key, const wxString& defaultText) { Init(key, defaultText); }
    void Init(const wxString& key, const wxString& defaultText) override;
    bool Parse(std::wstring line) override;
    wxString ToLine() override;
    wxString GetValueStr() override;

    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// A component's items in the order they appear in its block. The list does
// not own the items; they are members of the same owner.
class ConfItemList_cls {
public:
    ConfItemList_cls() = default;
    ConfItemList_cls(const ConfItemList_cls&) = default;
    ConfItemList_cls& operator=(const ConfItemList_cls&) = default;

    // Registers the item; with the use-defaults flag off only the key is set
    // and the item keeps its value (owners copied from another do this).
    void Add(ConfItem_cls* item, const wxString& key, const wxString& defaultText);
    wxString ToText();
    // Offers the line to every item; true when at least one took it.
    bool ParseLine(const std::wstring& line);
    void Clear() { items.clear(); }

    std::vector<ConfItem_cls*> items;
    bool useDefaults = true;
};
