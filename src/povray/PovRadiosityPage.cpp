#include "povray/PovRadiosityPage.h"

PovRadiosityPage_cls::PovRadiosityPage_cls(PovRay_cls* owner) : owner(owner) {
    InitPovPageItems(*this);
    RegisterItems();
}

void PovRadiosityPage_cls::RegisterItems() { items.Clear(); }

void PovRadiosityPage_cls::UpdateVisibility() {
    if (!panel)
        return;
    BeginUpdate();
    EndUpdate();
}
