#pragma once
// The shared state of the filter framework.
//
// InitFilterGlobals runs once while the program's core object is built. It
// stores the objects the entries reach (the SIMD switch, data controller and its
// time-line window, POV-Ray controller, drawing-box rule, preview settings),
// prepares the parameter tables of the twelve parameter-bound kinds for each
// of the four slots, fills the table of frame numbers of the stream lines,
// and gives every data slot its own filter list (FilterParamList.h): the
// slot-list factory is installed for slots made later, and a data controller
// built earlier has its slots' lists replaced.
//
// Parameter tables (SlotParameterTable): one per parameter-bound kind and
// slot. Settings records refer to their parameter by table and index, so all
// copies of a record share one parameter; a parameter is appended when a
// record is made with default values and is never removed while the program
// runs. Time-line rows, the 3D manipulator and key commands hold direct
// pointers to parameters, so the tables are deques: appending never moves an
// element, however many there are.
//
// The rest are process-wide values of the filter chapter: the busy flag that
// views and idle handlers test while filter workers run (atomic: the workers'
// starter writes it, the paint handlers read it), the mean tracking offset,
// the fresh-add flag, the half extents of the data box and the camera record
// of the current render pass. GUI thread only, except FilterBusyFlag.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include <wx/string.h>

#include "core/Parameter.h"

class DF3SeqCtrl_cls;
class ParametersPanel_cls;
class PovRay_cls;
class ConfItemBOOL_cls;
class PreviewProperty_cls;
class TreeBoxRule_cls;

// What the entries ask of the time-line window: one row per parameter-bound
// entry, labelled with its name. The window implements it; without one the
// entries have no rows.
class FilterTimeLine_cls {
public:
    virtual ~FilterTimeLine_cls() = default;
    virtual ParametersPanel_cls* AddPanel(Parameter_cls& parameter, const wxString& label) = 0;
    virtual void RemovePanel(const wxString& label) = 0;
    // Removes that row alone when the window still has it, else the rows
    // that bear the label.
    virtual void RemoveFilterRow(ParametersPanel_cls* row, const wxString& label) { RemovePanel(label); }
    virtual void ConnectRowEvents() = 0;
    // Whether a row bears the label; names read from a project must not
    // pair with another entry's row.
    virtual bool HasRow(const wxString& label) { return false; }
    // Rows pair with entries by their label, the entry's FilterName: the
    // full name would miss every renamed or loaded entry.
    virtual void ClearRowSelection() {}
    // Selects the row without selecting its entry back.
    virtual void SelectFilterRow(const wxString& label, bool clearOthers) {}
    virtual void RelayoutFilterRows() {}
    virtual void RelabelFilterRow(const wxString& oldLabel, const wxString& newLabel) {}
    // Opens the key-value dialog of the row, offset by (dx, dy) from the
    // screen point (x, y).
    virtual void EditFilterKeyValues(const wxString& label, int dx, int dy, int x, int y) {}
};

// The copy of the current render pass's camera that object previews read.
struct FilterCameraRecord {
    double position[3] = {0.0, 0.0, 0.0};
    double anchor[3] = {0.0, 0.0, 0.0};
    double direction[3] = {0.0, 0.0, -1.0};
    double up[3] = {0.0, 1.0, 0.0};
    double side[3] = {1.0, 0.0, 0.0};
};

struct FilterGlobals {
    static constexpr int32_t kStreamFrameCount = 2400;

    // The preferences' "SSEFilter=" (not owned).
    const ConfItemBOOL_cls* sseFilter = nullptr;
    DF3SeqCtrl_cls* dataController = nullptr;
    FilterTimeLine_cls* timeLine = nullptr;
    PovRay_cls* povRay = nullptr;
    TreeBoxRule_cls* boxRule = nullptr;
    PreviewProperty_cls* previewSettings = nullptr;
    // Above 0 while a project or settings file is read.
    int32_t loadCounter = 0;
    // 0..2399, the frame numbers the stream-line kind hands out.
    std::vector<int32_t> frameNumbers;
    FilterCameraRecord camera;
};

FilterGlobals& GetFilterGlobals();

void InitFilterGlobals(const ConfItemBOOL_cls* sseFilter, DF3SeqCtrl_cls* dataController, PovRay_cls* povRay,
                       TreeBoxRule_cls* boxRule, PreviewProperty_cls* previewSettings);
// Makes every data slot built from now on own a FilterParamList_cls.
void InstallFilterListFactory();
// The preferences' "SSEFilter=", false without one.
bool IsSSEFilterOn();
// The time-line window (not owned); null removes it.
void SetFilterTimeLine(FilterTimeLine_cls* timeLine);

// Raise and lower the load counter; when it is back at 0 the kinds whose
// blocks were dropped while reading are named in one message.
void BeginFilterLoad();
void EndFilterLoad();

// Keeps the load counter raised for its lifetime, so it is back down after
// every read, one that fails or throws too.
class FilterLoadGuard {
public:
    FilterLoadGuard() { BeginFilterLoad(); }
    ~FilterLoadGuard() { EndFilterLoad(); }
    FilterLoadGuard(const FilterLoadGuard&) = delete;
    FilterLoadGuard& operator=(const FilterLoadGuard&) = delete;
};

extern std::atomic<uint8_t> FilterBusyFlag;

// Raises FilterBusyFlag while a filter pass runs, and lowers it however the
// pass ends.
class FilterBusyScope {
public:
    FilterBusyScope() { FilterBusyFlag.store(1); }
    ~FilterBusyScope() { FilterBusyFlag.store(0); }
    FilterBusyScope(const FilterBusyScope&) = delete;
    FilterBusyScope& operator=(const FilterBusyScope&) = delete;
};
// Shift of the active slot's fix-position entry, in units of the data box.
extern double MeanTrackingOffset[3];
// Raised only while the main window runs a menu add command the first time.
extern bool FreshAddFlag;
// Half the extents of the data box per axis, 1 at start.
extern double BoxHalfExtents[3];
// A chosen project is being read: the views do not paint until the main
// window's idle handler has shown its full refresh and clears the flag.
extern bool ProjectLoadPending;
// The project's full refresh has been requested; the next idle event after
// it clears ProjectLoadPending.
extern bool ProjectLoadFinished;
// Set by the reload commands: the isosurface entries rebuild on their next
// update; the data controller clears it.
extern bool DataReloadFlag;
// Counts the reload requests, so that an isosurface rebuilds once for each
// however long the flag stays raised.
extern uint64_t DataReloadCount;
// Raises DataReloadFlag for a new request.
void RaiseDataReload();

class SlotParameterTable {
public:
    static constexpr int32_t kSlotCount = 4;
    static constexpr size_t kReservedCount = 12;

    // Appends a copy of the parameter to the kind's table of the slot and
    // answers its index; -1 for a kind that has no table.
    static int32_t Append(int32_t kind, int32_t slot, const Parameter_cls& parameter);
    // The parameter, or null for an index outside the table or a kind without one.
    static Parameter_cls* At(int32_t kind, int32_t slot, int32_t index);
    static int32_t Size(int32_t kind, int32_t slot);
    // Makes sure the table exists; the deque needs no room set aside, since
    // its elements never move.
    static void ReserveStatic(int32_t kind, int32_t slot);

private:
    static std::deque<Parameter_cls>* Table(int32_t kind, int32_t slot);
};
