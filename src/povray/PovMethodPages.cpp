#include "povray/PovMethodPages.h"

PovVolumePage_cls::PovVolumePage_cls(PovRay_cls* owner) : owner(owner) {
    InitPovPageItems(*this);
    RegisterItems();
}

PovIsosurfacePage_cls::PovIsosurfacePage_cls(PovRay_cls* owner) : owner(owner) {
    InitPovPageItems(*this);
    RegisterItems();
}

