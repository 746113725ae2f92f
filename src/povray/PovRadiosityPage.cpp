#include "povray/PovRadiosityPage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/CFormat.h"
#include "core/FileSequence.h"
#include "povray/PovRayNames.h"
#include "povray/PovSerialize.h"

namespace {

// What an .ini value between double quotes cannot hold.
bool FitsIniQuotes(const wxString& path)
{
    for (wxUniChar c : path) {
        const auto code = static_cast<unsigned long>(c.GetValue());
        if (c == '"' || code < 0x20 || code == 0x7f)
            return false;
    }
    return true;
}

bool Exists(const wxString& path, bool directory)
{
    std::error_code error;
    const std::filesystem::path where(path.utf8_string());
    return directory ? std::filesystem::is_directory(where, error) : std::filesystem::is_regular_file(where, error);
}

// A path that starts with the folder and a separator (older files joined
// with a backslash) is given from "./".
wxString RelativeToFolder(wxString path, wxString folder)
{
    while (!folder.empty() && (folder.Last() == '/' || folder.Last() == '\\')) folder.RemoveLast();
    if (folder.empty())
        return path;
    // The same text further on names some other folder.
    for (const wxString& separator : {wxString(wxT("/")), wxString(wxT("\\"))})
        if (path.StartsWith(folder + separator)) return wxT("./") + path.Mid(folder.length() + 1);
    return path;
}

} // namespace

PovRadiosityPage_cls::PovRadiosityPage_cls(PovRay_cls* owner) : owner(owner)
{
    InitPovPageItems(*this);
    RegisterItems();
}

void PovRadiosityPage_cls::RegisterItems()
{
    items.Clear();
    items.Add(&type, wxT("PovRadiosityType="), wxT("0"));
    items.Add(&reuse, wxT("PovRadiosityReuse="), wxT("0"));
    // An empty default keeps the value: an empty path is the default.
    cachePath.SetValue(wxString());
    items.Add(&cachePath, wxT("PovRadiosityPathDir="), wxString());
    items.Add(&count, wxT("PovRadiosityCount="), wxT("35"));
    items.Add(&errorBound, wxT("PovRadiosityError="), wxT("1.8"));
    items.Add(&minimumReuse, wxT("PovRadiosityMinimumReuse="), wxT("0.015"));
    items.Add(&recursionLimit, wxT("PovRadiosityRecursionLimit="), wxT("3"));
    items.Add(&nearestCount, wxT("PovRadiosityNearestCount="), wxT("5"));
    items.Add(&pretraceStart, wxT("PovRadiosityTraceStrat="), wxT("0.08"));
    items.Add(&pretraceEnd, wxT("PovRadiosityTraceEnd="), wxT("0.04"));
    items.Add(&zeroAmbient, wxT("PovRadiosityZeroAmbient="), wxT("1"));
    items.Add(&media, wxT("PovRadiosityMedia="), wxT("0"));
    items.Add(&normal, wxT("PovRadiosityNormal="), wxT("1"));
    items.Add(&highReproduce, wxT("PovRadHighReproduce="), wxT("0"));

    // POV-Ray takes a pretrace start and end in (0, 1]; the sliders' ends
    // give the rest.
    bounds.Clear();
    bounds.Add(count, 35, 3200);
    bounds.Add(nearestCount, 3, 20);
    bounds.Add(recursionLimit, 1, 20);
    bounds.Add(errorBound, 0.01, 10.0);
    bounds.Add(minimumReuse, 0.001, 0.1);
    bounds.Add(pretraceStart, kLeastPretrace, 1.0);
    bounds.Add(pretraceEnd, kLeastPretrace, 1.0);
}

void PovRadiosityPage_cls::HoldChoices()
{
    type.value = std::min(type.value, kTypes - 1);
    reuse.value = std::min(reuse.value, kReuses - 1);
    highReproduce.value = std::min(highReproduce.value, 1u);
}

bool PovRadiosityPage_cls::CheckCachePath() const
{
    const uint32_t reuseChoice = std::min(reuse.value, kReuses - 1);
    if (type.value == 0 || reuseChoice == 0)
        return true;
    const wxString& path = cachePath.GetValue();
    if (path == wxT("NONE") || !FitsIniQuotes(path))
        return false;
    if (reuseChoice == 1) {
        // POV-Ray saves nothing, and says nothing, under an empty name or
        // the name of a folder.
        const PathParts_cls parts(path);
        if (parts.GetPart(12).empty() || Exists(path, true)) return false;
        // A name without a folder lies in the program's folder.
        wxString folder = parts.GetPart(3);
        if (folder.empty()) folder = path.StartsWith(wxT("/")) ? wxT("/") : wxT(".");
        // As UTF-8 whatever the C locale: a wide conversion would stop at the
        // first character the locale cannot encode.
        std::printf("PathCheck= %s\n", folder.utf8_str().data());
        std::fflush(stdout);
        return Exists(folder, true);
    }
    return Exists(path, false);
}

std::string PovRadiosityPage_cls::WriteRadiosity() const
{
    if (!IsOn())
        return std::string();
    std::string text = "\tradiosity {\n";
    text += type.value == 1 ? "\t\talways_sample off\n" : "\t\talways_sample on\n";
    text += PovSerialize_cls::Format("\t\tpretrace_start %f\n", static_cast<double>(pretraceStart.value));
    text += PovSerialize_cls::Format("\t\tpretrace_end %f\n", static_cast<double>(GetPretraceEnd()));
    text += FormatC("\t\tcount %d\n", count.value);
    text += FormatC("\t\tnearest_count %d\n", nearestCount.value);
    text += PovSerialize_cls::Format("\t\terror_bound %f\n", static_cast<double>(errorBound.value));
    text += PovSerialize_cls::Format("\t\tminimum_reuse %f\n", static_cast<double>(minimumReuse.value));
    text += FormatC("\t\trecursion_limit %d\n", recursionLimit.value);
    if (media.flag)
        text += "\t\tmedia on\n";
    if (normal.flag)
        text += "\t\tnormal on\n";
    text += "\t}\n";
    if (zeroAmbient.flag)
        text += "\tambient_light 0\n";
    return text;
}

std::string PovRadiosityPage_cls::WriteRadiosityIni(const wxString& workingDir, bool absolute, bool appendToCache) const
{
    if (!IsOn())
        return std::string();
    std::string text;
    const uint32_t reuseChoice = std::min(reuse.value, kReuses - 1);
    if (reuseChoice != 0 && CheckCachePath()) {
        // A relative name is taken from the program's folder, as the working
        // directory is; POV-Ray runs inside that directory.
        const wxString path = wxString::FromUTF8(WholePathOnDisk(cachePath.GetValue().utf8_string()));
        text += "Radiosity_File_Name=\"" + (absolute ? path : RelativeToFolder(path, workingDir)).utf8_string() +
                "\"\n";
    }
    if (reuseChoice == 1 && appendToCache)
        text += "Radiosity_From_File=on\nRadiosity_To_File=on\n";
    else if (reuseChoice == 1)
        text += "Radiosity_To_File=on\n";
    else if (reuseChoice == 2)
        text += "Radiosity_From_File=on\n";
    text += "Radiosity_Vain_Pretrace=off\n";
    text += "High_Reproducibility=" + reproduceTexts[std::min(highReproduce.value, 1u)].utf8_string() + "\n";
    return text;
}
