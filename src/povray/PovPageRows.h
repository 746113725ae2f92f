#pragma once
// Rows and wiring that the render-settings pages' panels share: a slider
// with its spin control or field on one row, the choice controls bound to
// unsigned items, and the end of every page builder (build the panel, route
// its choice selections to the page).
//
// GUI thread only; the panel must outlive nothing it is given here.
#include <cstdint>
#include <functional>
#include <initializer_list>

#include <wx/string.h>

#include "core/ConfItem.h"

class MultiNumericalInputsBase_cls;
class MultiNumericalInputsPanel_cls;
class PovValueBounds_cls;

// Group sizes of rows that hold two or three items; group headers keep
// pointers to them for the panel's life.
int32_t* PovPairRow();
int32_t* PovTripleRow();

// The choice controls bind 32-bit ints; an unsigned item shares their size.
int32_t* PovChoiceVar(ConfItemUINT_cls& item);

// A row of an integer slider and a spin control, both low..high; answers
// the row's header index.
int32_t AddPovIntSliderRow(MultiNumericalInputsPanel_cls& panel, int32_t* value, const wxString& label, int32_t low,
                           int32_t high);
// A row of a float slider over low..high at `ticks` positions per unit and a
// float field limited to fieldLow..fieldHigh (no limits when both are 0).
int32_t AddPovFloatSliderRow(MultiNumericalInputsPanel_cls& panel, float* value, const wxString& label, double low,
                             double high, int32_t ticks, double fieldLow = 0.0, double fieldHigh = 0.0);

// Every number field and spin control of the list bound to a value of
// `bounds` is limited to that value's range (sliders keep theirs, inside
// it); call before the list is realised.
void ApplyPovBounds(MultiNumericalInputsBase_cls& inputs, const PovValueBounds_cls& bounds);

// Limits the fields to the page's bounds, builds the panel and hands every
// choice selection's control id to the page.
void FinishPovPagePanel(MultiNumericalInputsPanel_cls& panel, const PovValueBounds_cls& bounds,
                        std::function<void(int controlId)> onChoice);

// Whether the control is the control of one of the rows.
bool IsPovRowControl(const MultiNumericalInputsPanel_cls& panel, int controlId, std::initializer_list<int32_t> rows);
