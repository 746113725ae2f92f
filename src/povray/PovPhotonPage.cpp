#include "povray/PovPhotonPage.h"

PovPhotonPage_cls::PovPhotonPage_cls() {
    InitPovPageItems(*this);
    RegisterItems();
}

void PovPhotonPage_cls::RegisterItems() { items.Clear(); }

void PovPhotonPage_cls::UpdateVisibility() {
    if (!panel)
        return;
    BeginUpdate();
    EndUpdate();
}
