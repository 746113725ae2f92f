#pragma once
// An ordered, undoable list of key-framed parameters of one dimension and one
// name: the hot spots ("HSpot"), the light positions ("Light") and the custom
// colour maps ("Color").
//
// Items are added and removed through do/undo command pairs on the history;
// InsertItem and RemoveItem are the plain operations those commands (and the
// text reader) run. Rows, the 3D manipulator and key commands hold item
// addresses, so the items live in a deque and never move when the list grows
// or shrinks at its end; inserting in the middle shifts the contents (by
// Assign) instead of the objects, and the rows are rebound accordingly.
//
// Lists with the rows flag give every item a row on the time line, labelled
// "[<name>]<index>". The list reaches the time-line window only through
// MultiParameterRows_cls, registered once with SetTimeLineGUI; without one
// the rows are skipped.
//
// Text form: "--MultiParameter:<name>" (the whole trimmed line), the count
// line, then count parameter blocks; there is no closing line. A header not
// followed by its count line leaves that line to the other readers. Reading
// is not undoable: it replaces every item, so the commands made before it (of
// the list and of its old items) do nothing afterwards. The list's commands
// also check their index when they run.
// GUI thread only.
#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/CommandHistory.h"
#include "core/ConfItem.h"
#include "core/Parameter.h"

// What a list asks of the time-line window's row list.
class MultiParameterRows_cls {
public:
    virtual ~MultiParameterRows_cls() = default;
    virtual void ClearSelection(bool exclusive) = 0;
    // The row is shown or hidden by the parameter's "show" setting.
    virtual void AddPanel(Parameter_cls& parameter, const wxString& label) = 0;
    virtual void RemovePanel(const wxString& label) = 0;
    virtual void SetPanelParameter(const wxString& label, Parameter_cls& parameter) = 0;
    virtual void RenamePanel(const wxString& oldLabel, const wxString& newLabel) = 0;
    virtual void SelectPanel(const wxString& label) = 0;
    virtual void HideSelectedPanels() = 0;
    virtual void ConnectRowEvents() = 0;
    virtual void RelayoutRows() = 0;
};

// Registers the time-line window's rows (not owned); null removes them.
void SetTimeLineGUI(MultiParameterRows_cls* rows);
MultiParameterRows_cls* GetTimeLineRows();

// The empty base of drawable things.
class DrawItem_cls {};

// The base of owners of key-framed point parameters (cameras, point lists,
// scene objects): shared drawing code places a marker at any key of their
// parameters through it, and the owner decides how the marker is oriented.
// Owners are deleted through their own type, never through this base.
class DrawPath_cls {
public:
    // Multiplies the current modelview by the placement of key keyIndex of
    // the parameter, moved by offset (three values); positionOnly non-zero
    // asks for the position alone. The caller pushes and pops the matrix.
    virtual void SetKeyTransform(const Parameter_cls& parameter, int32_t keyIndex, const double* offset,
                                 int32_t positionOnly) = 0;

protected:
    DrawPath_cls() = default;
    DrawPath_cls(const DrawPath_cls&) = default;
    DrawPath_cls& operator=(const DrawPath_cls&) = default;
    ~DrawPath_cls() = default;
};

class MultiParameters_cls : public DrawItem_cls {
public:
    static constexpr size_t kReservedItems = 64;

    MultiParameters_cls(const wxString& countKey, const wxString& itemName, uint32_t dimension, bool rows);
    MultiParameters_cls(const MultiParameters_cls&) = delete;
    MultiParameters_cls& operator=(const MultiParameters_cls&) = delete;
    virtual ~MultiParameters_cls();

    // Runs after every ReadConfig call, whether or not the line opened a
    // list; every list read from a file overrides it.
    virtual void OnRead();
    virtual void OnItemInserted() = 0;
    virtual void OnItemRemoved() = 0;
    // Lists that keep state of their own beside each item move it here, before
    // OnItemInserted / OnItemRemoved run.
    virtual void ItemInsertedAt(int32_t /*index*/) {}
    virtual void ItemRemovedAt(int32_t /*index*/) {}
    // After an add command put its item in (an add, its redo, the undo of a
    // removal), not after a reading: lists that keep their current item in
    // step with the time line select it again here.
    virtual void OnItemAdded() {}

    void SetDefaultValues(const double* values);
    // Not undoable. index 0..count (nothing otherwise); a source is copied
    // in with Assign.
    void InsertItem(const Parameter_cls* source, int32_t index);
    // Not undoable. index 0..count-1 (nothing otherwise).
    void RemoveItem(int32_t index);
    void HideItemRow(int32_t index);
    // Undoable append of an item holding the default values; the current
    // index becomes the new count, which ClampCurrent turns into the new item.
    void AddNewItem();
    // Undoable; its undo puts back a full copy at the same index.
    void RemoveCurrentItem();
    void ClampCurrent();
    Parameter_cls* GetCurrent();
    int32_t GetCurrentKeyCount() const;
    void RecomputeAllTangents();

    // Offers one line of a settings or project file; the section's further
    // lines come from the stream.
    void ReadConfig(std::istream& stream, const wxString& line);
    wxString WriteConfig();

    // "[<name>]<index>".
    wxString RowLabel(int32_t index) const;

    int32_t GetCount() const { return count.value; }
    Parameter_cls& GetItem(int32_t index) { return items[static_cast<size_t>(index)]; }
    int32_t GetCurrentIndex() const { return currentIndex; }
    void SetCurrentIndex(int32_t index) { currentIndex = index; }
    int32_t* GetCurrentIndexVariable() { return &currentIndex; }
    uint32_t GetDimension() const { return dimension; }
    const wxString& GetItemName() const { return itemNameWx; }
    bool HasRows() const { return rowsFlag != 0; }
    // Moves on whenever the list is re-read; a command made for an older
    // reading does nothing.
    uint64_t GetReading() const { return reading; }
    // Starts a new reading once the old items are removed: ReadConfig does,
    // and so must a section reader that refills the list itself.
    void StartNewReading();

protected:
    uint8_t rowsFlag;
    std::wstring itemName;
    wxString itemNameWx;
    uint32_t dimension;
    std::vector<double> defaultValues;
    ConfItemINT_cls count;
    int32_t currentIndex = 0;
    std::deque<Parameter_cls> items;
    uint64_t reading = 0;
    // Identities of the objects of the places past the end, last removed
    // last: a place that is filled again is the same place to the key
    // commands made for it (see Parameter_cls's identity).
    std::vector<uint64_t> vacatedIdentities;
};

class ComMultiParamBase_cls {
public:
    explicit ComMultiParamBase_cls(MultiParameters_cls* list) : target(list), reading(list->GetReading()) {}

protected:
    // Whether the list is still the reading the command was made for.
    bool SameReading() const { return target->GetReading() == reading; }

    MultiParameters_cls* target;
    uint64_t reading;
};

class ComMultiParamAdd_cls : public CommandItem_cls, public ComMultiParamBase_cls {
public:
    ComMultiParamAdd_cls(MultiParameters_cls* list, const Parameter_cls& source, int32_t index);
    bool Execute(bool undo) override;

private:
    int32_t index;
    std::unique_ptr<Parameter_cls> copy;
};

class ComMultiParamRemove_cls : public CommandItem_cls, public ComMultiParamBase_cls {
public:
    ComMultiParamRemove_cls(MultiParameters_cls* list, int32_t index);
    bool Execute(bool undo) override;

private:
    int32_t index;
};
