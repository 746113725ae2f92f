/*
 * Supplies a filter entry, a reader entry and the helpers that put them into a filter list and
 * check its results. Each entry class pairs with a settings class: CreateFilter on the settings
 * inserts an entry that copies them, while AddSmear and AddIso append one directly. When the list
 * runs, the smear writes its result and logs the buffers it was given, and the reader keeps a copy
 * of its input. The list takes ownership of the entries, so the references handed back last only
 * while it keeps them.
 */
#pragma once
// Stand-in entries for the filter-list tests: a voxel filter whose result
// depends on its neighbours (so running it in place gives another answer),
// and an isosurface-like reader bound to a parameter that records what it
// saw and can report itself dirty.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/TextCodec.h"
#include "filters/FilterBase.h"
#include "filters/FilterData.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterWithParameter.h"

namespace filtertest {

// Hands every line to the list as the project reader does: the list takes
// the lines of the blocks it reads from the stream itself. Answers the lines
// it left to the other readers.
inline std::vector<wxString> ReadInto(FilterParamList_cls& list, const wxString& text)
{
    FilterLoadGuard loading;
    std::istringstream stream(EncodeUtf8(text));
    std::vector<wxString> leftOver;
    std::string bytes;
    while (std::getline(stream, bytes)) {
        StripTrailingCR(bytes);
        const wxString line = DecodeLenient(bytes);
        if (!list.ReadSection(stream, line)) leftOver.push_back(line);
    }
    return leftOver;
}

// out[k] = (in[k - 1] + in[k]) / 2 + add along the whole block; in place the
// left neighbour would already be overwritten.
inline std::vector<uint8_t> SmearOutOfPlace(const std::vector<uint8_t>& in, int add)
{
    std::vector<uint8_t> out(in.size());
    for (size_t k = 0; k < in.size(); ++k) {
        // The first voxel is its own left neighbour. With in = {10, 20} and add = 3 the result is
        // {13, 18}; in place the second would be (13 + 20) / 2 + 3 = 19.
        const int left = in[k == 0 ? 0 : k - 1];
        out[k] = static_cast<uint8_t>(std::min(255, (left + in[k]) / 2 + add));
    }
    return out;
}

class SmearData : public FilterData_cls {
public:
    SmearData()
    {
        RegisterItems();
        items.useDefaults = false;
    }
    SmearData& operator=(const SmearData&) = default;
    void RegisterItems() override
    {
        FilterData_cls::RegisterItems();
        items.Add(&add, wxT("SmearAdd="), wxT("1"));
    }
    // Defined further down because it needs the complete SmearFilter.
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;

    ConfItemINT_cls add;
};

// Holds bare addresses for comparison; equal ones mean the filter ran in place. They do not keep
// the blocks alive.
struct SmearCall {
    const uint8_t* destination;
    const uint8_t* input;
};

class SmearFilter : public FilterBase_cls {
public:
    SmearFilter(FilterParamList_cls* list, const SmearData* settings, int32_t kindId = kKindBlurGauss)
        : FilterBase_cls(list)
    {
        // Settings are copied, so the caller's may be a local, as in AddSmear.
        if (settings) data = *settings;
        InitName(list, GetFilterDisplayName(kindId), kindId);
    }
    FilterData_cls* GetData() override { return &data; }
    wxString GetSignature() override
    {
        return wxString::Format(wxT("Smear::%d:%d"), data.IsValid() ? 1 : 0, data.add.value);
    }
    void ApplyToVoxels(uint8_t* destination, const uint8_t* input, const uint32_t dims[3]) override
    {
        calls.push_back({destination, input});
        // The cast widens the product before it is formed: 2048 cubed is 2^33, which would wrap to
        // 0 in 32 bits.
        const size_t n = static_cast<size_t>(dims[0]) * dims[1] * dims[2];
        for (size_t k = 0; k < n; ++k) {
            // Matches SmearOutOfPlace only while destination and input are different blocks.
            const int left = input[k == 0 ? 0 : k - 1];
            destination[k] = static_cast<uint8_t>(std::min(255, (left + input[k]) / 2 + data.add.value));
        }
    }

    SmearData data;
    std::vector<SmearCall> calls;
};

inline FilterBase_cls* SmearData::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<SmearFilter>(&list, this));
}

class IsoData : public FilterWithParameterData_cls {
public:
    IsoData(FilterParamList_cls* list, bool useDefaults) : FilterWithParameterData_cls(list, kKindIsosurface)
    {
        RegisterItems();
        items.useDefaults = false;
        // IsoEntry asks for defaults only when it is given no settings, so a record about to be
        // assigned from another reserves no parameter of its own here.
        if (useDefaults) {
            const double defaults[2] = {128.0, 0.0};
            ReserveParameter(defaults);
        }
    }
    IsoData& operator=(const IsoData&) = default;
    void RegisterItems() override
    {
        FilterData_cls::RegisterItems();
        items.Add(&closed, wxT("IsoClosed="), wxT("0"));
    }
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;

    ConfItemBOOL_cls closed;
};

class IsoEntry : public FilterWithParameter_cls {
public:
    IsoEntry(FilterParamList_cls* list, const IsoData* given) : FilterWithParameter_cls(list)
    {
        auto record = std::make_unique<IsoData>(list, given == nullptr);
        if (given) *record = *given;
        SetSettings(std::move(record));
        InitName(list, GetFilterDisplayName(kKindIsosurface), kKindIsosurface);
    }
    wxString GetSignature() override { return wxString::Format(wxT("Iso::%d"), IsValid() ? 1 : 0); }
    void ReadVoxels(const uint8_t* input, const uint32_t dims[3], int32_t) override
    {
        // A copy, replaced on each call: it shows the latest pass even after the block is
        // overwritten.
        seen.assign(input, input + static_cast<size_t>(dims[0]) * dims[1] * dims[2]);
    }
    bool IsDirty() override { return dirty; }

    std::vector<uint8_t> seen;
    bool dirty = false;
};

inline FilterBase_cls* IsoData::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<IsoEntry>(&list, this));
}

inline SmearFilter& AddSmear(FilterParamList_cls& list, int add = 1, bool valid = true, int32_t kind = kKindBlurGauss)
{
    // The cast below relies on Insert returning the entry it was passed.
    SmearData settings;
    settings.add.value = add;
    settings.SetValid(valid);
    return static_cast<SmearFilter&>(*list.Insert(-1, std::make_unique<SmearFilter>(&list, &settings, kind)));
}

inline IsoEntry& AddIso(FilterParamList_cls& list)
{
    return static_cast<IsoEntry&>(*list.Insert(-1, std::make_unique<IsoEntry>(&list, nullptr)));
}

} // namespace filtertest
