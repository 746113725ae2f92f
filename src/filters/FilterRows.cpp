/*
 * Fills the table of row factories, from which a filter panel gets the controls for an entry.
 * Every kind is first given the plain header row, then the kinds with controls of their own are
 * registered a second time. Such a factory casts the entry to its kind's class and builds the
 * matching row, or falls back to the header row when the cast fails. The order matters, because
 * the later registration of a kind is the one meant to hold.
 */
#include "filters/FilterRows.h"

#include <memory>

#include "filters/BlurGauss.h"
#include "filters/BlurGaussGUI.h"
#include "filters/BoxCopy.h"
#include "filters/DataRotate.h"
#include "filters/FilterCenterOfMass.h"
#include "filters/FilterClipping.h"
#include "filters/FilterFixPosition.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/InvDiffuse.h"
#include "filters/LayerColorCurve.h"
#include "filters/LevelAndGamma.h"
#include "filters/MorphOpenClose.h"
#include "filters/PovFog.h"
#include "filters/PovFogGUI.h"
#include "filters/PovVolume.h"
#include "filters/PovVolumeGUI.h"

void RegisterFilterRows()
{
    // This loop has to stay ahead of the calls below. It also covers the kinds that get their own
    // row, so after them it would put the header row back in their place.
    for (int32_t kind = 0; kind < kFilterKindCount; ++kind)
        RegisterFilterRowFactory(kind, [](FilterBase_cls& entry) { return std::make_unique<FilterGUI_cls>(&entry); });
    // The return type is spelled out because the two returns make different unique_ptr types,
    // which a lambda without it would not compile with. The lambdas capture nothing, so they can
    // be stored and called long after this function has returned.
    RegisterFilterRowFactory(kKindBlurGauss, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        // A stand-in entry of the kind (tests) gets the header row.
        if (auto* blur = dynamic_cast<BlurGauss_cls*>(&entry)) return std::make_unique<BlurGaussGUI_cls>(blur);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
    // A clipping entry makes its row itself; this one serves a row opened again.
    RegisterFilterRowFactory(kKindClipping, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        // The row's constructor wants the concrete class, and the kind number alone does not prove
        // it, hence the cast.
        if (auto* clipping = dynamic_cast<FilterClipping_cls*>(&entry))
            return std::make_unique<FilterClippingGUI_cls>(clipping);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
    RegisterFilterRowFactory(kKindBoxCopy, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        if (auto* boxCopy = dynamic_cast<BoxCopy_cls*>(&entry)) return std::make_unique<BoxCopyGUI_cls>(boxCopy);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
    RegisterFilterRowFactory(kKindCenterOfMass, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        if (auto* centre = dynamic_cast<FilterCenterOfMass_cls*>(&entry))
            return std::make_unique<FilterCenterOfMassGUI_cls>(centre);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
    RegisterFilterRowFactory(kKindFixPosition, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        if (auto* fixPosition = dynamic_cast<FilterFixPosition_cls*>(&entry))
            return std::make_unique<FilterFixPositionGUI_cls>(fixPosition);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
    RegisterFilterRowFactory(kKindLevelAndGamma, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        if (auto* level = dynamic_cast<LevelAndGamma_cls*>(&entry))
            return std::make_unique<LevelAndGammaGUI_cls>(level);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
    // The kind and the class bear different names here: entries of the density curve kind are
    // LayerColorCurve_cls objects.
    RegisterFilterRowFactory(kKindDensityCurve, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        if (auto* curve = dynamic_cast<LayerColorCurve_cls*>(&entry))
            return std::make_unique<LayerColorCurveGUI_cls>(curve);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
    RegisterFilterRowFactory(kKindMorphOpenClose, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        if (auto* morph = dynamic_cast<MorphOpenClose_cls*>(&entry))
            return std::make_unique<MorphOpenCloseGUI_cls>(morph);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
    RegisterFilterRowFactory(kKindInvDiffuse, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        if (auto* diffuse = dynamic_cast<InvDiffuse_cls*>(&entry)) return std::make_unique<InvDiffuseGUI_cls>(diffuse);
        // A new kind with its own row follows this same pattern; if the fallback were left out, an
        // entry of another class would end without a row.
        return std::make_unique<FilterGUI_cls>(&entry);
    });
    RegisterFilterRowFactory(kKindDataRotate, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        if (auto* rotate = dynamic_cast<DataRotate_cls*>(&entry)) return std::make_unique<DataRotateGUI_cls>(rotate);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
    RegisterFilterRowFactory(kKindFog, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        if (auto* fog = dynamic_cast<PovFog_cls*>(&entry)) return std::make_unique<PovFogGUI_cls>(fog);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
    // The same pairing of kind and class is tested by AsVolume in the list's scene text, so an
    // entry that gets only the header row here is also left out there.
    RegisterFilterRowFactory(kKindVolume, [](FilterBase_cls& entry) -> std::unique_ptr<FilterGUI_cls> {
        if (auto* volume = dynamic_cast<PovVolume_cls*>(&entry)) return std::make_unique<PovVolumeGUI_cls>(volume);
        return std::make_unique<FilterGUI_cls>(&entry);
    });
}
