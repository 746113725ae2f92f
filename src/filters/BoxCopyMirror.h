#pragma once
// What a Box Copy entry's settings tell the rest of the program about its
// mirroring, so the parts that follow it need not know the entry's kind: the
// DF3 export writes the volume mirrored along the same axes, and the box
// rescale of the main window makes room for the mirrored half. The Box Copy
// settings record implements it; a record that does not mirrors nothing.
class BoxCopyMirror_cls {
public:
    virtual ~BoxCopyMirror_cls() = default;
    // The entry's mirror switch is on and it mirrors this axis (0 x, 1 y, 2 z).
    virtual bool MirrorsAxis(int axis) const = 0;
};
