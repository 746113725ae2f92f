#include "povray/PovRay.h"

#include "povray/PovFocalBlurPage.h"
#include "povray/PovFormatPage.h"
#include "povray/PovMethodPages.h"
#include "povray/PovPhotonPage.h"
#include "povray/PovRadiosityPage.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovSkyPage.h"

namespace {
PovRay_cls* thePovRay = nullptr;
}

PovRay_cls* GetPovRay() { return thePovRay; }

PovRay_cls::PovRay_cls(wxWindow* mainWindow, DF3SeqCtrl_cls* dataController) : mainWindow(mainWindow) {
    (void)dataController;
    thePovRay = this;
    radiosityPage = std::make_unique<PovRadiosityPage_cls>(this);
    renderTypePage = std::make_unique<PovRenderTypePage_cls>(this);
    volumePage = std::make_unique<PovVolumePage_cls>(this);
    isosurfacePage = std::make_unique<PovIsosurfacePage_cls>(this);
    photonPage = std::make_unique<PovPhotonPage_cls>();
    focalBlurPage = std::make_unique<PovFocalBlurPage_cls>();
    formatPage = std::make_unique<PovFormatPage_cls>(this);
    skyPage = std::make_unique<PovSkyPage_cls>();
    SetDefaults();
    UpdateGUI();
}

PovRay_cls::~PovRay_cls() {
    if (thePovRay == this)
        thePovRay = nullptr;
}

void PovRay_cls::CreateGUI(wxWindow* parent) { (void)parent; }

void PovRay_cls::UpdateGUI(bool force) { (void)force; }

void PovRay_cls::UpdateGUI() {
    skyPage->UpdateVisibility();
    focalBlurPage->UpdateVisibility();
    formatPage->UpdateVisibility();
    volumePage->UpdateVisibility();
    isosurfacePage->UpdateVisibility();
    photonPage->UpdateVisibility();
    radiosityPage->UpdateVisibility();
    renderTypePage->UpdateVisibility();
}

void PovRay_cls::SetDefaults() {
    snapCounter = 0;
    RegisterRadiosityConfig();
    RegisterRenderTypeConfig();
    RegisterPhotonConfig();
    RegisterFocalBlurConfig();
    RegisterFormatConfig();
    RegisterSkyConfig();
}

void PovRay_cls::RegisterRadiosityConfig() { radiosityPage->RegisterItems(); }
void PovRay_cls::RegisterRenderTypeConfig() { renderTypePage->RegisterItems(); }
void PovRay_cls::RegisterPhotonConfig() { photonPage->RegisterItems(); }
void PovRay_cls::RegisterFocalBlurConfig() { focalBlurPage->RegisterItems(); }
void PovRay_cls::RegisterFormatConfig() { formatPage->RegisterItems(); }
void PovRay_cls::RegisterSkyConfig() { skyPage->RegisterItems(); }
void PovRay_cls::RegisterVolumeConfig() { volumePage->RegisterItems(); }
void PovRay_cls::RegisterIsosurfaceConfig() { isosurfacePage->RegisterItems(); }
