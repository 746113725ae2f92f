#include "povray/PovSkyPage.h"

PovSkyPage_cls::PovSkyPage_cls() {
    InitPovPageItems(*this);
    RegisterItems();
}

void PovSkyPage_cls::RegisterItems() { items.Clear(); }

void PovSkyPage_cls::UpdateVisibility() {
    if (!panel)
        return;
    BeginUpdate();
    EndUpdate();
}
