#include "povray/PovFormatPage.h"

PovFormatPage_cls::PovFormatPage_cls(PovRay_cls* owner) : owner(owner) {
    InitPovPageItems(*this);
    RegisterItems();
}

void PovFormatPage_cls::RegisterItems() { items.Clear(); }

void PovFormatPage_cls::UpdateVisibility() {
    if (!panel)
        return;
    BeginUpdate();
    EndUpdate();
}
