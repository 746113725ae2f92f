/*
 * Gathers the registration calls of six scene-object kinds, cross sections and stream lines among
 * them, behind one function that runs them in turn.
 */
#include "objects/ObjectKinds.h"

#include "objects/PovCrossSection.h"
#include "objects/PovDiffObject.h"
#include "objects/PovObject.h"
#include "objects/PovThreeView.h"
#include "objects/StreamLine.h"
#include "objects/VelocityField.h"

void RegisterObjectKinds()
{
    RegisterPovObjectKind();
    RegisterPovDiffObjectKind();
    RegisterStreamLineKind();
    RegisterVelocityFieldKind();
    RegisterCrossSectionKind();
    RegisterThreeViewKind();
}
