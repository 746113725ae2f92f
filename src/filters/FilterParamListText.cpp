// The text form of a filter list: one block per entry, opened by the kind's
// tag and closed by "--END", then the kinds' global lines.
#include <string>

#include "core/RefusedLines.h"
#include "core/TextCodec.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"

void ReadFilterBlock(std::istream& stream, FilterData_cls* record)
{
    const wxString end = wxT("--END");
    std::string bytes;
    std::streampos start;
    while (ReadLineMarked(stream, bytes, start)) {
        const wxString line = DecodeLenient(bytes);
        if (IsTagLine(line, end)) return;
        if (FindFilterTagKind(line) != kNoKind) {
            HandBackLine(stream, start);
            return;
        }
        // A line no item or parameter of the entry takes is lost to it. (The
        // lines of a kind that is not known are reported with the kind.)
        if (!record) continue;
        const RefusedLineWatch watch;
        record->ParseLine(stream, line);
        watch.CountIfRefused(line);
    }
}

wxString FilterParamList_cls::ToText()
{
    wxString text;
    for (auto& entry : entries) text += entry->ToText();
    return text + WriteFilterGlobalLines();
}

bool FilterParamList_cls::ReadSection(std::istream& stream, const wxString& line)
{
    const int32_t kind = FindFilterTagKind(line);
    if (kind == kNoKind) return false;
    std::unique_ptr<FilterData_cls> record = MakeFilterRecord(kind, *this);
    ReadFilterBlock(stream, record.get());
    if (!record) {
        NoteSkippedFilterKind(kind);
        if (GetFilterGlobals().loadCounter <= 0) ReportSkippedFilterKinds();
        return true;
    }
    // Entries and time-line rows pair by FilterName: a name read into a
    // scene that already bears it (an import) must not pair with the other.
    // A name with a line break or another control character is no name a
    // user gave (a damaged file): the entry gets its default name instead.
    const wxString name = record->GetName();
    if (HasControlCharacter(name)) {
        record->SetName(wxT("NONE"));
        CountRefusedLines();
    } else if (!name.empty() && name != wxT("NONE")) {
        record->SetName(MakeNameUnique(name, nullptr));
    }
    record->CreateFilter(-1, *this);
    return true;
}
