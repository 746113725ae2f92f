/*
 * Holds the photon settings and turns them into POV-Ray scene text. The constructor registers the
 * items with defaults and bounds, HoldChoices caps the on/off choice at 1, and both writers return
 * an empty string while it is 0. The global block takes its count and trace depth from the items,
 * while an object's modifier depends on the arguments alone once photons are on.
 */
#include "povray/PovPhotonPage.h"

#include <algorithm>

#include "core/CFormat.h"

PovPhotonPage_cls::PovPhotonPage_cls()
{
    InitPovPageItems(*this);
    RegisterItems();
}

void PovPhotonPage_cls::RegisterItems()
{
    items.Clear();
    items.Add(&type, wxT("PovPhotonsType="), wxT("0"));
    items.Add(&count, wxT("PovPhotonsCount="), wxT("20"));
    items.Add(&maxTrace, wxT("PovPhotonsMaxTrace="), wxT("5"));
    bounds.Clear();
    bounds.Add(count, 2, 2500);
    bounds.Add(maxTrace, 2, 10);
}

void PovPhotonPage_cls::HoldChoices() { type.value = std::min(type.value, 1u); }

std::string PovPhotonPage_cls::WritePhotons() const
{
    if (!IsOn())
        return std::string();
    std::string text = "\tphotons {\n";
    // The value is in thousands: the default 20 writes 20000, the upper bound 2500 writes 2500000.
    text += FormatC("\t\tcount %d\n", 1000 * count.value);
    text += FormatC("\t\tautostop %d\n", 0);
    text += FormatC("\t\tjitter %g\n", 0.4);
    text += FormatC("\t\tmax_trace_level %d\n", maxTrace.value);
    text += "\t}\n";
    return text;
}

std::string PovPhotonPage_cls::WriteObjectPhotons(double alpha, double reflection, double reflectionAlt,
                                                  bool noTarget) const
{
    if (!IsOn())
        return std::string();
    const bool refracts = !(alpha > 0.8);
    const bool reflects = reflection >= 0.1 || reflectionAlt >= 0.2;
    // Alpha 1.0 with reflection 0.3 gives refraction off, reflection on and target on; noTarget
    // would turn off the target word alone.
    const bool target = !noTarget && (refracts || reflects);
    const bool collects = alpha >= 0.1;
    const auto word = [](bool on) { return on ? "on " : "off "; };
    std::string text = "\tphotons{ ";
    text += std::string("target ") + word(target);
    text += std::string("reflection ") + word(reflects);
    text += std::string("refraction ") + word(refracts);
    text += std::string("collect ") + word(collects);
    text += "}\n";
    return text;
}
