#include "povray/PovFocalBlurPage.h"

PovFocalBlurPage_cls::PovFocalBlurPage_cls() {
    InitPovPageItems(*this);
    RegisterItems();
}

void PovFocalBlurPage_cls::RegisterItems() { items.Clear(); }

void PovFocalBlurPage_cls::UpdateVisibility() {
    if (!panel)
        return;
    BeginUpdate();
    EndUpdate();
}
