#pragma once
// One key of an animated parameter: a normalised scene time (0..1), the
// interpolation type of the segment that starts here, and three arrays of
// `dimension` doubles: the values, the tangents (slope per unit of normalised
// time) and a second tangent array of which only element 0 means something
// (the user's scale of a SEMIAUTO tangent; an AUTO key keeps a copy of
// tangent1 there). A key owns its arrays; copies are deep.
//
// Writing a key over a key of another dimension throws KeyDimensionError
// ("dimension discrepancy"); the editing commands check dimensions before
// they are built, so the error never reaches the user from the history.
//
// Text form (settings, projects, clipboard): one line of blank-separated
// fields, time, dimension, type, then the values, tangent1 and tangent2
// components, doubles with nine significant digits, ended by CR LF. The
// selection is not written. Reading never stores more components than the
// key holds, whatever dimension the line claims.
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <wx/string.h>

class wxDC;

// Stored as a 32-bit integer: values outside the five kinds are kept as they
// are and interpolate linearly.
enum class KeyFrameType : int32_t {
    LINEAR = 0,
    HERMITE_AUTO = 1,     // both tangents recomputed after every edit
    HERMITE_SEMIAUTO = 2, // tangent1 recomputed, tangent2[0] scales it
    HERMITE = 3,          // tangents as stored
    STEP = 4,             // the value is held until the next key
};

constexpr int kKeyFrameTypeCount = 5;

class KeyDimensionError : public std::runtime_error {
public:
    KeyDimensionError() : std::runtime_error("dimension discrepancy") {}
};

class KeyFrame_cls {
public:
    KeyFrame_cls() { Init(); }
    explicit KeyFrame_cls(uint32_t dim) { Alloc(dim); }
    KeyFrame_cls(const KeyFrame_cls& other) = default;
    KeyFrame_cls& operator=(const KeyFrame_cls& other) = default;

    // Dimension, type HERMITE (AUTO), not selected, zeroed arrays; the time
    // and contents are set afterwards.
    void Alloc(uint32_t dim);
    // Empty key: dimension 0, no arrays.
    void Init();
    void CopyConstruct(const KeyFrame_cls& other) { *this = other; }
    // Takes over the other key's dimension and everything it holds.
    void Assign(const KeyFrame_cls& other) { *this = other; }
    // Copies selection, type, time and arrays into this key's own arrays.
    void AssignSameDim(const KeyFrame_cls& other);
    // Fills the key; a tangent array not given (null) becomes zeros. Every
    // given array holds at least `dimension` values.
    void Set(double newTime, KeyFrameType newType, const double* newValues, const double* newTangent1,
             const double* newTangent2, bool isSelected);
    void SetValues(const double* newValues);
    // Releases the arrays; the key is then of dimension 0.
    void Free();

    uint32_t GetDimension() const { return dimension; }

    // Both bounds open; a hit selects the key unless keepSelection is set.
    bool HitTest(double t, double tolerance, bool keepSelection);
    // The sorting order: true when the other key lies earlier.
    bool IsLaterThan(const KeyFrame_cls& other) const { return other.time < time; }

    // The key line, CR LF included.
    wxString ToText() const;
    // Reads a key line into this key (allocated by the caller). Reading stops
    // at the first field that cannot be read (a number that is not finite
    // counts as unreadable); the fields from there on keep what they held.
    // True when the line fits: every field read and the line's dimension is
    // this key's.
    bool FromText(const wxString& line);

    // The key's time-line marker centred at (x, 8) in strip pixels. Mode 0
    // fills selected keys yellow and others grey with the caller's pen;
    // mode 1 draws grey in the active row and an outline elsewhere; other
    // modes keep the caller's pen and brush.
    void DrawMarker(wxDC& dc, int x, int mode, bool activeRow) const;

    uint32_t dimension = 0;
    uint8_t selected = 0;
    KeyFrameType type = KeyFrameType::HERMITE_AUTO;
    double time = 0.0;
    std::vector<double> values;
    std::vector<double> tangent1;
    std::vector<double> tangent2;
};
