#pragma once
// What the list's text form and the filter panel know of each kind of entry
// beyond the fixed table of FilterKinds.h.
//
// Block readers. Each kind that can be read from a project registers the
// factory of its settings record: a plain kind answers a record with
// default values, a parameter-bound kind one bound to the list's slot that
// has reserved its parameter. The list fills the record from the block's
// lines and lets it make the entry. A tag whose kind has no reader (a kind
// not built into this program) has its block read to "--END" and dropped,
// so its lines reach no other reader; the kinds dropped while files are read
// are named in one message when the reading ends, so that a later save does
// not lose them unseen.
//
// Rows. The filter panel registers a row factory per kind; an entry asks it
// for its row of controls. Without one (no panel built, tests, tools) the
// entry has no row.
//
// Global lines. Kinds whose settings are shared by the whole scene (the
// isosurface settings, the volume media) register a writer; the list text
// ends with their lines, in kind order, outside any block.
//
// Volume, Fog, Gauss Blur, Clipping and Fix Position readers, and the volume
// media's global lines, are registered from the start.
// GUI thread only.
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>

#include <wx/string.h>

class FilterBase_cls;
class FilterData_cls;
class FilterGUI_cls;
class FilterParamList_cls;

using FilterRecordFactory = std::function<std::unique_ptr<FilterData_cls>(FilterParamList_cls& list)>;
using FilterRowFactory = std::function<std::unique_ptr<FilterGUI_cls>(FilterBase_cls& entry)>;
using FilterGlobalWriter = std::function<wxString()>;

// An empty factory or writer removes the registration.
void RegisterFilterBlockReader(int32_t kind, FilterRecordFactory factory);
void RegisterFilterRowFactory(int32_t kind, FilterRowFactory factory);
void RegisterFilterGlobalWriter(int32_t kind, FilterGlobalWriter writer);

// A record of default settings to read a block of the kind into; null when
// the kind has no reader.
std::unique_ptr<FilterData_cls> MakeFilterRecord(int32_t kind, FilterParamList_cls& list);
// The row of the entry's kind; null without a row factory.
std::unique_ptr<FilterGUI_cls> MakeFilterRow(FilterBase_cls& entry);
// The registered writers' lines in kind order.
wxString WriteFilterGlobalLines();

// Offers the lines after a block's tag to the record (null: drops them) up
// to its "--END". A block that the text ends, or that another tag line cuts
// off, ends there; that tag line is left in the stream for the next block.
void ReadFilterBlock(std::istream& stream, FilterData_cls* record);

// The kind whose tag the line is, blanks around it ignored; kNoKind when it
// is not a whole tag line.
int32_t FindFilterTagKind(const wxString& line);

// Remembers a kind whose block was dropped; shown by the next report.
void NoteSkippedFilterKind(int32_t kind);
// One message naming every kind noted since the last report, if any.
void ReportSkippedFilterKinds();
