#pragma once
// The values POV-Ray accepts for the numeric render settings.
//
// POV-Ray refuses a scene or an .ini value outside its range with a parse
// error (a radiosity pretrace end of 0, a count below 1) or renders
// something nobody meant. Each settings record lists here, for each of its
// numeric settings, the closed range the program holds it to; one list
// serves all who may bring a value in: the dialog's fields clamp to it when
// the user commits (PovPageRows.h applies it to the fields), a value read
// from a settings or project file is brought into it (Hold), and the
// writers may rely on it. An open bound of POV-Ray's ("greater than 0") is
// held at the smallest value that still renders in reasonable time.
//
// The list points at its values: it lives inside the record that owns them.
// No wx GUI here; GUI thread only, as the records it serves.
#include <cstdint>
#include <vector>

#include "core/ConfItem.h"

struct PovValueBound {
    void* value = nullptr;
    bool integer = false; // an int32_t, else a float
    double low = 0.0;
    double high = 0.0;
};

class PovValueBounds_cls {
public:
    void Add(ConfItemINT_cls& item, int32_t low, int32_t high);
    void Add(ConfItemUINT_cls& item, int32_t low, int32_t high);
    void Add(ConfItemFLOAT_cls& item, double low, double high) { Add(item.value, low, high); }
    void Add(float& value, double low, double high);
    void Clear() { bounds.clear(); }

    // Brings every value into its range; a float that is no number takes
    // the low end.
    void Hold() const;
    // The bound of that value; null when it has none.
    const PovValueBound* Find(const void* value) const;

    std::vector<PovValueBound> bounds;
};
