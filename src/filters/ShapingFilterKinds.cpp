#include "filters/ShapingFilterKinds.h"

#include <memory>

#include "filters/DataRotate.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/InvDiffuse.h"
#include "filters/LayerColorCurve.h"
#include "filters/LevelAndGamma.h"
#include "filters/MorphOpenClose.h"

void RegisterShapingFilterKinds()
{
    // The level and curve records are bound to the list's slot and reserve
    // their parameters there, which the block's parameter lines then fill.
    RegisterFilterBlockReader(kKindLevelAndGamma, [](FilterParamList_cls& list) {
        return std::make_unique<LevelAndGammaData_cls>(&list, true);
    });
    RegisterFilterBlockReader(kKindDensityCurve, [](FilterParamList_cls& list) {
        return std::make_unique<LayerColorCurveData_cls>(&list, true);
    });
    RegisterFilterBlockReader(kKindMorphOpenClose,
                              [](FilterParamList_cls&) { return std::make_unique<MorphOpenCloseData_cls>(); });
    RegisterFilterBlockReader(kKindInvDiffuse,
                              [](FilterParamList_cls&) { return std::make_unique<InvDiffuseData_cls>(); });
    RegisterFilterBlockReader(kKindDataRotate, [](FilterParamList_cls& list) {
        return std::make_unique<DataRotateData_cls>(&list, true);
    });
}
