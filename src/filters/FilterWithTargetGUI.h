#pragma once
// The row of an entry that acts on a target named in a choice: a clipping
// entry chooses what it clips, a fog entry where its fog lies, an isosurface
// entry which volume it is drawn from or whether it is solid or empty.
//
// The choice shows labels; settings store names (FilterBase_cls::
// TargetNameToLabel and TargetLabelToName). Its texts depend on the row's
// kind and on the other entries of the same list, in list order:
//   clipping    "All", "Volume", "Object", then each isosurface, fix
//               position, centre of mass and velocity field entry by its
//               FilterName, and each stream line twice, with "_Root" and
//               with "_Clip" appended;
//   fog         "Volume", "Global", then each isosurface and object entry;
//   isosurface  "Solid", "Empty", then each volume entry by its full name.
// Other kinds get an empty choice. "Volume", "Object", "Global", "Solid" and
// "Empty" are shown translated; names and suffixes never are.
//
// The selection is the position of the shown text. A refill after the list
// changed keeps the text shown while it is still offered, so an entry added,
// removed or moved ahead of the target does not retarget the row; only when
// the text has gone (its entry renamed or removed) does the held position
// decide, and a position past the new end falls back to the first text.
//
// Reading a stored target back tries its label first, then the name as it
// stands: the conversion between names and labels replaces the words
// wherever they occur, so a user's entry name holding one of them would
// otherwise never be found again.
//
// Constructing a target row marks its entry as having a target choice.
// GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "filters/FilterWithTextureGUI.h"

class AtoiComboCtrl_cls;

class FilterWithTargetGUI_cls : public FilterWithTextureGUI_cls {
public:
    explicit FilterWithTargetGUI_cls(FilterBase_cls* owner);

    // Empties the choice and fills it by the row's kind.
    void FillTargetChoice();
    // Fills the choice again after the list changed (see above).
    void RefreshTargetChoice();
    // The text the choice shows now; "" when it shows none.
    wxString GetTarget();
    // Shows the label when the choice offers it, else keeps what it showed;
    // the selection becomes the position of the last text equal to what is
    // shown, or 0 when none is.
    void SetTarget(const wxString& label);
    // Selects a stored target: its label, or the name as it stands when only
    // that is offered (an entry's own name holding one of the translated
    // words, such as "Iso Volume" under a catalogue that translates
    // "Volume"); else as SetTarget with the label.
    void SetTargetFromName(const wxString& name);

    // The texts FillTargetChoice offers for the row's kind and list.
    std::vector<wxString> CollectTargetTexts();

    int32_t GetTargetItem() const { return targetItem; }
    int32_t GetTargetSelection() const { return targetSelection; }

protected:
    // Adds the target choice, bound to the selection, with a single text for
    // now (FillTargetChoice replaces it once the row stands).
    int32_t AddTargetChoice(MultiNumericalInputsPanel_cls* panel, const wxString& label);
    AtoiComboCtrl_cls* TargetControl() const;

    int32_t targetItem = 0;
    int32_t targetSelection = 0;

private:
    // The choice item keeps a pointer to its texts.
    std::vector<wxString> targetTexts;
};
