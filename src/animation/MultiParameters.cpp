/*
 * Keeps the item deque, its count and the time-line rows in step while items are inserted,
 * removed, read and written. AddNewItem and RemoveCurrentItem push a command pair whose Execute
 * comes back to InsertItem or RemoveItem; ReadConfig calls those two directly. Both grow or shrink
 * the deque only at its end and shift contents in between, so an address stands for a place in the
 * list, not for a particular item. All lists share the one registered rows pointer.
 */
#include "animation/MultiParameters.h"

#include <algorithm>

#include "core/AnimationContext.h"
#include "core/MessageBox.h"
#include "core/TextCodec.h"

namespace {

MultiParameterRows_cls* timeLineRows = nullptr;

const wxString kSectionPrefix = wxT("--MultiParameter:");

// `start` receives the position of the line, so that a caller finding a line that is not its own
// can give it back with HandBackLine.
bool ReadSectionLine(std::istream& stream, wxString& line, std::streampos& start)
{
    std::string bytes;
    if (!ReadLineMarked(stream, bytes, start)) return false;
    line = DecodeLenient(bytes);
    return true;
}

bool IsSectionHeader(const wxString& line, const wxString& itemName)
{
    return IsTagLine(line, kSectionPrefix + itemName);
}

} // namespace

void SetTimeLineGUI(MultiParameterRows_cls* rows) { timeLineRows = rows; }
MultiParameterRows_cls* GetTimeLineRows() { return timeLineRows; }

MultiParameters_cls::MultiParameters_cls(const wxString& countKey, const wxString& name, uint32_t dim, bool rows)
    : rowsFlag(rows ? 1 : 0), itemName(name.ToStdWstring()), itemNameWx(name), dimension(dim),
      defaultValues(dim, 0.0)
{
    count.Init(countKey, wxT("0"));
}

MultiParameters_cls::~MultiParameters_cls() = default;

void MultiParameters_cls::OnRead() { ShowMessageBoxStd(nullptr, "!!", "!!"); }

void MultiParameters_cls::SetDefaultValues(const double* values)
{
    std::copy(values, values + dimension, defaultValues.begin());
}

wxString MultiParameters_cls::RowLabel(int32_t index) const
{
    return wxT("[") + itemNameWx + wxT("]") + wxString::Format(wxT("%d"), index);
}

void MultiParameters_cls::InsertItem(const Parameter_cls* source, int32_t index)
{
    MultiParameterRows_cls* rows = rowsFlag ? timeLineRows : nullptr;
    const int32_t n = count.value;
    if (index < 0 || index > n) return;
    items.emplace_back(static_cast<int32_t>(dimension), itemNameWx);
    // The object at the end gets back the identity its place had before, last removed first, so
    // key commands made for that place still find it after an undo and redo.
    if (!vacatedIdentities.empty()) {
        items.back().SetIdentity(vacatedIdentities.back());
        vacatedIdentities.pop_back();
    }
    count.value = n + 1;
    // Runs from the end down so that nothing is overwritten before it is copied. With 3 items and
    // index 1, item 2 goes to 3, then 1 to 2. The labels move in the same order, so the new label
    // is free at each rename.
    for (int32_t i = n; i > index; --i) {
        items[i].Assign(items[i - 1]);
        if (rows) {
            rows->SetPanelParameter(RowLabel(i - 1), items[i]);
            rows->RenamePanel(RowLabel(i - 1), RowLabel(i));
        }
    }
    // Without a source, an item added at the end stays fresh, while a place in the middle keeps
    // the contents it had before the shift. ReadConfig passes null but only appends.
    if (source) items[index].Assign(*source);
    if (rows) {
        rows->ClearSelection(true);
        rows->AddPanel(items[index], RowLabel(index));
        rows->ConnectRowEvents();
        rows->RelayoutRows();
    }
    ItemInsertedAt(index);
    OnItemInserted();
}

void MultiParameters_cls::RemoveItem(int32_t index)
{
    MultiParameterRows_cls* rows = rowsFlag ? timeLineRows : nullptr;
    const int32_t n = count.value;
    if (index < 0 || index >= n) return;
    if (rows) {
        rows->RemovePanel(RowLabel(index));
        // Bound to the addresses where the shifted items will stand.
        for (int32_t i = index + 1; i < n; ++i) {
            // Runs upwards, since the removed row freed the label below. Removing index 1 of 4
            // turns label 2 into 1, then 3 into 2. Afterwards no row is bound to the last object,
            // which is destroyed below.
            rows->SetPanelParameter(RowLabel(i), items[i - 1]);
            rows->RenamePanel(RowLabel(i), RowLabel(i - 1));
        }
        rows->RelayoutRows();
    }
    for (int32_t j = index + 1; j < n; ++j) items[j - 1].Assign(items[j]);
    // Whichever index was removed, it is the last object that goes, so its identity is the one to
    // keep.
    vacatedIdentities.push_back(items.back().GetIdentity());
    items.pop_back();
    count.value = n - 1;
    // Done before the two hooks, so they see a current index that fits the shorter list.
    ClampCurrent();
    ItemRemovedAt(index);
    OnItemRemoved();
}

void MultiParameters_cls::StartNewReading()
{
    // New items from here on: no command made before applies to them.
    ++reading;
    vacatedIdentities.clear();
}

void MultiParameters_cls::HideItemRow(int32_t index)
{
    MultiParameterRows_cls* rows = rowsFlag ? timeLineRows : nullptr;
    if (!rows) return;
    rows->ClearSelection(true);
    rows->SelectPanel(RowLabel(index));
    rows->HideSelectedPanels();
}

void MultiParameters_cls::AddNewItem()
{
    const int32_t index = count.value;
    {
        Parameter_cls fresh(static_cast<int32_t>(dimension), itemNameWx);
        fresh.ClearKeys(defaultValues.data());
        CommandHistory_cls& history = GetCommandHistory();
        // The first command is the action and the second its undo; Redo then carries out the
        // action. The add command takes its own copy, so `fresh` may end with this block.
        history.Push(std::make_unique<ComMultiParamAdd_cls>(this, fresh, index),
                     std::make_unique<ComMultiParamRemove_cls>(this, index));
        history.Redo();
    }
    currentIndex = count.value;
}

void MultiParameters_cls::RemoveCurrentItem()
{
    if (currentIndex < 0 || currentIndex >= count.value) return;
    CommandHistory_cls& history = GetCommandHistory();
    history.Push(std::make_unique<ComMultiParamRemove_cls>(this, currentIndex),
                 std::make_unique<ComMultiParamAdd_cls>(this, items[currentIndex], currentIndex));
    history.Redo();
}

void MultiParameters_cls::ClampCurrent()
{
    if (count.value <= 0) {
        currentIndex = 0;
    } else if (currentIndex >= count.value) {
        currentIndex = count.value - 1;
    } else if (currentIndex < 0) {
        currentIndex = 0;
    }
}

Parameter_cls* MultiParameters_cls::GetCurrent()
{
    if (count.value <= 0) return nullptr;
    ClampCurrent();
    return &items[currentIndex];
}

int32_t MultiParameters_cls::GetCurrentKeyCount() const
{
    // Being const, this cannot clamp as GetCurrent does: an index equal to the count, as
    // AddNewItem leaves it, gives 0 until something clamps it.
    if (count.value <= 0 || currentIndex < 0 || currentIndex >= count.value) return 0;
    return items[currentIndex].GetKeyCount();
}

void MultiParameters_cls::RecomputeAllTangents()
{
    for (Parameter_cls& item : items) item.RecomputeAutoTangents();
}

void MultiParameters_cls::ReadConfig(std::istream& stream, const wxString& line)
{
    if (IsSectionHeader(line, itemNameWx)) {
        wxString countLine;
        std::streampos countStart;
        const int32_t oldCount = count.value;
        const bool haveLine = ReadSectionLine(stream, countLine, countStart);
        // Parse overwrites the live count, which RemoveItem needs to match the items. With 3 items
        // and a 5 in the file, `wanted` becomes 5 and the count goes back to 3 before the
        // removals.
        if (haveLine && count.Parse(countLine.ToStdWstring())) {
            // A negative count reads as an empty list.
            const int32_t wanted = std::max(count.value, 0);
            count.value = oldCount;
            // From the back, so that no removal has contents or rows to shift.
            for (int32_t i = count.value - 1; i >= 0; --i) RemoveItem(i);
            // Must follow the removals: each one stores an identity, and the new items would
            // otherwise take these over and answer to old key commands.
            StartNewReading();
            // The count is not trusted: the items end at the first line that
            // is not an item's header, which is left to the other readers.
            const wxString itemHeader = wxT("Parameter_") + itemNameWx;
            for (int32_t i = 0; i < wanted; ++i) {
                wxString header;
                std::streampos headerStart;
                // A truncated section ends at end of file: the items read so far stay.
                if (!ReadSectionLine(stream, header, headerStart)) break;
                if (!IsTagLine(header, itemHeader)) {
                    HandBackLine(stream, headerStart);
                    break;
                }
                InsertItem(nullptr, i);
                items[i].ReadConfig(stream, header);
                // InsertItem added the row before the item's settings were read, so a hidden
                // item's row is hidden afterwards.
                if (!items[i].IsShown()) HideItemRow(i);
            }
            ClampCurrent();
        } else {
            // A failed parse must not leave the count out of step with the items, which are all
            // kept.
            count.value = oldCount;
            if (haveLine) HandBackLine(stream, countStart);
        }
        if (timeLineRows) timeLineRows->ClearSelection(true);
    }
    OnRead();
}

wxString MultiParameters_cls::WriteConfig()
{
    // Header, count and items stand in the order in which ReadConfig takes them.
    wxString text = kSectionPrefix + itemNameWx + wxT("\n");
    text += count.ToLine();
    for (int32_t i = 0; i < count.value; ++i) text += items[i].WriteConfig();
    return text;
}

ComMultiParamAdd_cls::ComMultiParamAdd_cls(MultiParameters_cls* list, const Parameter_cls& source, int32_t at)
    : ComMultiParamBase_cls(list), index(at),
      copy(std::make_unique<Parameter_cls>(source.GetDimension(), wxT("Untitled")))
{
    // The command owns this copy, so later edits or removal of the source do not change what it
    // puts in, however often it is redone.
    copy->Assign(source);
}

bool ComMultiParamAdd_cls::Execute(bool)
{
    if (!SameReading()) return false;
    target->InsertItem(copy.get(), index);
    target->OnItemAdded();
    return false;
}

ComMultiParamRemove_cls::ComMultiParamRemove_cls(MultiParameters_cls* list, int32_t at)
    : ComMultiParamBase_cls(list), index(at)
{
}

bool ComMultiParamRemove_cls::Execute(bool)
{
    // The index was fixed when the command was made; RemoveItem ignores it if it no longer fits.
    if (SameReading()) target->RemoveItem(index);
    return false;
}
