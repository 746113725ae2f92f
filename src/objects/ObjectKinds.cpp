#include "objects/ObjectKinds.h"

#include "objects/PovCrossSection.h"
#include "objects/PovDiffObject.h"
#include "objects/PovObject.h"
#include "objects/PovThreeView.h"
#include "objects/StreamLine.h"

void RegisterObjectKinds()
{
    RegisterPovObjectKind();
    RegisterPovDiffObjectKind();
    RegisterStreamLineKind();
    RegisterCrossSectionKind();
    RegisterThreeViewKind();
}
