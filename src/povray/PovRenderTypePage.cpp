#include "povray/PovRenderTypePage.h"

PovRenderTypePage_cls::PovRenderTypePage_cls(PovRay_cls* owner) : owner(owner) {
    InitPovPageItems(*this);
    RegisterItems();
}

void PovRenderTypePage_cls::RegisterItems() { items.Clear(); }

void PovRenderTypePage_cls::UpdateVisibility() {
    if (!panel)
        return;
    BeginUpdate();
    EndUpdate();
}
