// The controller's side of the sky, focal blur, photons and radiosity pages:
// the choice callbacks the dialog binds and the scene and .ini text the
// scene writer asks for, each answered by the page that holds the settings.
#include <wx/event.h>

#include "povray/PovFocalBlurPage.h"
#include "povray/PovFormatPage.h"
#include "povray/PovPhotonPage.h"
#include "povray/PovRadiosityPage.h"
#include "povray/PovRay.h"
#include "povray/PovRayNames.h"
#include "povray/PovSkyPage.h"

namespace {

// Callbacks hand the event over as void*, and static_cast checks nothing: the pointer must have
// been a wxCommandEvent* when it became void*. A null event gives wxID_NONE, so the page is still
// asked, with an id that names no control.
int ControlId(void* event) { return event ? static_cast<wxCommandEvent*>(event)->GetId() : wxID_NONE; }

} // namespace

void PovRay_cls::OnSkyChoice(void*, void* event) { GetSkyPage().OnChoice(ControlId(event)); }

void PovRay_cls::OnFocalBlurChoice(void*, void* event) { GetFocalBlurPage().OnChoice(ControlId(event)); }

void PovRay_cls::OnPhotonChoice(void*, void* event) { GetPhotonPage().OnChoice(ControlId(event)); }

void PovRay_cls::OnRadiosityChoice(void*, void* event) { GetRadiosityPage().OnChoice(ControlId(event)); }

std::string PovRay_cls::WriteBackgroundPov(bool radiosityOn) { return GetSkyPage().WriteBackground(radiosityOn); }

std::string PovRay_cls::WriteCloudLayersPov(bool radiosityOn) { return GetSkyPage().WriteCloudLayers(radiosityOn); }

std::string PovRay_cls::WriteStarFieldPov() { return GetSkyPage().WriteStarField(); }

std::string PovRay_cls::WriteFocalBlurPov(const double focalPoint[3], double apertureFactor)
{
    return GetFocalBlurPage().WriteFocalBlur(focalPoint, apertureFactor);
}

CameraRecord_cls PovRay_cls::GetFocalPoint(const CameraRecord_cls& camera, const double anchor[3], int index,
                                           double stereoDistance)
{
    PovRay_cls* povRay = GetPovRay();
    if (!povRay)
        return camera;
    return povRay->GetFocalBlurPage().FocalSample(camera, anchor, index, stereoDistance);
}

void PovRay_cls::AppendFocalSampleKey(std::vector<double>& key)
{
    if (PovRay_cls* povRay = GetPovRay())
        povRay->GetFocalBlurPage().AppendSampleKey(key);
}

std::string PovRay_cls::WritePhotonsPov() { return GetPhotonPage().WritePhotons(); }

std::string PovRay_cls::WriteObjectPhotonsPov(double alpha, double reflection, double reflectionAlt, bool noTarget)
{
    return GetPhotonPage().WriteObjectPhotons(alpha, reflection, reflectionAlt, noTarget);
}

std::string PovRay_cls::AppendObjectPhotons(double alpha, double reflection, double reflectionAlt, bool noTarget)
{
    PovRay_cls* povRay = GetPovRay();
    return povRay ? povRay->WriteObjectPhotonsPov(alpha, reflection, reflectionAlt, noTarget) : std::string();
}

std::string PovRay_cls::WriteRadiosityPov() { return GetRadiosityPage().WriteRadiosity(); }

std::string PovRay_cls::WriteRadiosityIni()
{
    // GetWorkingFolder returns UTF-8 bytes, so FromUTF8 is needed: a conversion by the locale
    // could spoil a folder name with accented letters. The last argument is set for the second eye
    // of a pair that shares one cache file.
    return GetRadiosityPage().WriteRadiosityIni(wxString::FromUTF8(GetWorkingFolder()), GetFormatPage().IsFileAbsolute(),
                                                secondEyeSharesCache != 0);
}

PovRay_cls::RadiosityCacheUse PovRay_cls::GetRadiosityCacheUse()
{
    const PovRadiosityPage_cls& radiosity = GetRadiosityPage();
    RadiosityCacheUse use;
    const uint32_t reuse = radiosity.reuse.value;
    // Radiosity off or reuse 0 returns with an empty file name, which Conflicts never counts as a
    // clash.
    if (!radiosity.IsOn() || reuse == 0) return use;
    // Only reuse 1 writes the cache; other non-zero values just load it. Two renders with reuse 2
    // may therefore use one file together, while a 1 beside a 2 on the same file conflicts.
    use.saves = reuse == 1;
    // As the ".ini" names it; without a name POV-Ray takes its own in the
    // folder it runs in.
    use.file = radiosity.CheckCachePath() ? WholePathOnDisk(radiosity.cachePath.GetValue().utf8_string())
                                          : WorkingPath(wxT("object.rca"));
    return use;
}

bool PovRay_cls::SavesRadiosityCache()
{
    const PovRadiosityPage_cls& radiosity = GetRadiosityPage();
    // The same condition that sets `saves` in GetRadiosityCacheUse; a change to the meaning of
    // reuse has to reach both places.
    return radiosity.IsOn() && radiosity.reuse.value == 1;
}
