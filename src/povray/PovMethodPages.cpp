#include "povray/PovMethodPages.h"

PovVolumePage_cls::PovVolumePage_cls(PovRay_cls* owner) : owner(owner) {
    InitPovPageItems(*this);
    RegisterItems();
}

void PovVolumePage_cls::UpdateVisibility() {
    if (!panel)
        return;
    BeginUpdate();
    EndUpdate();
}

PovIsosurfacePage_cls::PovIsosurfacePage_cls(PovRay_cls* owner) : owner(owner) {
    InitPovPageItems(*this);
    RegisterItems();
}

void PovIsosurfacePage_cls::UpdateVisibility() {
    if (!panel)
        return;
    BeginUpdate();
    EndUpdate();
}
