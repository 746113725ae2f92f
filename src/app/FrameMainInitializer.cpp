/*
 * Carries out two start-up steps for the main window, each an Entry that works on the frame it was
 * given, raises the caller's done flag and returns 0. The first sets the background and registers
 * the shared dialogs; the second builds the menus, hands their pointers to the frame and sets up
 * the remembered settings. Menus are filled by one helper per title, either through the shortcut
 * table or directly from id, label and help text. BuildMainMenus then joins them under one bar,
 * which owns them from there on, so the pointers kept in the frame are only for later access.
 */
#include "app/FrameMainInitializer.h"

#include <wx/colour.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "app/FrameMain.h"
#include "app/ShortcutManager.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/FileDialogEX.h"
#include "widgets/TextEntryDialogEX.h"

namespace {

// Decodes the literal as UTF-8 before the lookup, so the result doesn't depend on the system's
// locale. A text without a catalogue entry comes back unchanged, which makes the English literal
// both the key and the fallback.
wxString TrUtf8(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

// One row of the static tables below. The pointers refer to string literals, so rows can be copied
// or kept without any ownership; both texts are UTF-8.
struct LabelledItem {
    int id;
    const char* label;
    const char* help;
};

// Appends items made directly (not through the shortcut table); the label
// and help pass through the catalogue unless told otherwise.
void AppendPlain(wxMenu* menu, const LabelledItem& item, bool translateLabel, bool translateHelp)
{
    // Both branches decode UTF-8, so switching translation off changes only the catalogue lookup,
    // not how the bytes are read.
    const wxString label = translateLabel ? TrUtf8(item.label) : wxString::FromUTF8(item.label);
    const wxString help = translateHelp ? TrUtf8(item.help) : wxString::FromUTF8(item.help);
    menu->Append(item.id, label, help);
}

// Returns a menu nobody owns yet: the caller must append it to a bar or another menu, or it leaks.
wxMenu* BuildFileMenu(ShortcutManager_cls& keys)
{
    auto* menu = new wxMenu;
    // Only the command id and, for some entries, an art name are given here; the label is not, so
    // a wording change doesn't belong in these calls. Call order is menu order.
    keys.AppendMenuItem(menu, cmd::OpenProject, wxT("wxART_OPEN"), wxString());
    keys.AppendMenuItem(menu, cmd::SaveProject, wxString(), wxString());
    keys.AppendMenuItem(menu, cmd::SaveProjectAs, wxString(), wxString());
    menu->AppendSeparator();
    keys.AppendMenuItem(menu, cmd::OpenDataFile, wxT("wxART_VOLUME"), wxString());
    keys.AppendMenuItem(menu, cmd::AppendDataFile, wxString(), wxString());
    menu->AppendSeparator();
    keys.AppendMenuItem(menu, cmd::OpenDataFileByName, wxT("wxART_VOLUME"), wxString());
    keys.AppendMenuItem(menu, cmd::AppendDataFileByName, wxString(), wxString());
    menu->AppendSeparator();

    auto* import = new wxMenu;
    keys.AppendMenuItem(import, cmd::ImportCameraPath, wxString(), wxString());
    keys.AppendMenuItem(import, cmd::ImportRenderParameter, wxString(), wxString());
    // The parent menu takes ownership of the sub-menu with this call. The same translated text
    // serves as title and as help.
    menu->Append(cmd::ImportMenu, TrUtf8("Import"), import, TrUtf8("Import"));

    auto* exports = new wxMenu;
    keys.AppendMenuItem(exports, cmd::ExportDF3Snap, wxString(), wxString());
    keys.AppendMenuItem(exports, cmd::ExportDF3Sequence, wxString(), wxString());
    keys.AppendMenuItem(exports, cmd::ExportImageSequence, wxString(), wxString());
    exports->AppendSeparator();
    keys.AppendMenuItem(exports, cmd::ExportIsosurface, wxString(), wxString());
    keys.AppendMenuItem(exports, cmd::ExportIsosurfaceSequence, wxString(), wxString());
    menu->Append(cmd::ExportMenu, TrUtf8("Export"), exports, TrUtf8("Export"));
    menu->AppendSeparator();

    keys.AppendMenuItem(menu, cmd::SaveSnapshot, wxString(), wxString());
    keys.AppendMenuItem(menu, cmd::CopySnapshot, wxT("wxART_COPY_IMAGE"), wxString());
    keys.AppendMenuItem(menu, cmd::SaveImageSequence, wxT("wxART_IMG_SEQ"), wxString());
    menu->AppendSeparator();
    keys.AppendMenuItem(menu, cmd::CloseActiveData, wxString(), wxString());
    keys.AppendMenuItem(menu, cmd::Quit, wxT("wxART_QUIT"), wxString());
    return menu;
}

// The scene time is only read, to give the time-remap entry its starting state; as with the File
// menu, the caller must attach the result.
wxMenu* BuildEditMenu(ShortcutManager_cls& keys, const SceneTime_cls& time)
{
    auto* menu = new wxMenu;
    keys.AppendMenuItem(menu, cmd::Undo, wxT("wxART_UNDO"), wxString());
    keys.AppendMenuItem(menu, cmd::Redo, wxT("wxART_REDO"), wxString());
    menu->AppendSeparator();
    keys.AppendMenuItem(menu, cmd::MoveFrame, wxString(), wxString());
    menu->AppendSeparator();
    keys.AppendMenuItem(menu, cmd::AutoRescale, wxString(), wxString());
    keys.AppendMenuItem(menu, cmd::ReloadData, wxString(), wxString());
    menu->AppendSeparator();
    keys.AppendMenuItem(menu, cmd::Preference, wxT("wxART_PREFERENCE"), wxString());
    keys.AppendMenuItem(menu, cmd::SceneConfig, wxT("wxART_SCENE"), wxString());
    menu->AppendSeparator();
    // The help text has a catalogue key of its own, "Use time-remap 2", so a translation can word
    // it differently from the label. Without an entry the key itself is shown.
    menu->AppendCheckItem(cmd::UseTimeRemap, wxString::Format(wxT("%s"), TrUtf8("Use time-remap")),
                          TrUtf8("Use time-remap 2"));
    // Check finds the item by id, so it has to follow the append. A new check item starts
    // unchecked, which is why only the true case is handled. This sets the state once; later
    // changes of the scene time don't reach the menu from here.
    if (time.IsTimeRemapOn()) menu->Check(cmd::UseTimeRemap, true);
    return menu;
}

// Fills two menus made by the caller. The primitives menu is passed in separately because the
// caller keeps a pointer to it, although it ends up as a sub-menu of the first.
void BuildFilterMenu(wxMenu* menu, wxMenu* addPrimitive, ShortcutManager_cls& keys)
{
    // Row order is display order in each of these tables, and a new row needs no other change here
    // because the fill loop takes the length from the array.
    static const LabelledItem kObjectFilters[] = {
        {cmd::AddVolume, "Volume", "Add Volume"},
        {cmd::AddIsosurface, "Isosurface", "Add Isosurface"},
        {cmd::AddCrossSection, "Cross-section", "Add Cross-section"},
        {cmd::AddThreeView, "Three-view", "Add Three-View"},
        {cmd::AddFog, "Fog", "Add Fog"},
        {cmd::AddDiffObject, "Diff Object", "Add Diff Object"},
    };
    // These ids are plain numbers, 6055 to 6063 without gaps. The label test further down names
    // 6062 and 6063 again, so renumbering a row means changing both places.
    static const LabelledItem kPrimitives[] = {
        {6055, "Plane", "Add Plane"},         {6056, "Box", "Add Box"},
        {6057, "Wired Box", "Add Wired Box"}, {6058, "Sphere", "Add Sphere"},
        {6059, "Cylinder/Cone", "Add Cylinder/Cone"}, {6060, "Arrow", "Add Arrow"},
        {6061, "Text", "Add Text"},           {6062, "Mesh", "Add Mesh"},
        {6063, "Plugin", "Add Plugin"},
    };
    static const LabelledItem kBoxFilters[] = {
        {cmd::AddBoxCopy, "Box Copy", "Add Box Copy"},
        {cmd::AddClipping, "Clipping", "Add Clipping"},
        {cmd::AddFixPosition, "FixPosition", "FixPosition"},
    };
    static const LabelledItem kDataFilters[] = {
        {cmd::AddLevelAndGamma, "Level and Gamma", "Add Level and Gamma"},
        {cmd::AddGaussBlur, "Gauss Blur", "Add Gauss Blur"},
        {cmd::AddInverseDiffuse, "Inverse Diffuse", "Add Inverse Diffuse"},
        {cmd::AddDataRotate, "Data Rotate", "Add Data Rotate"},
        {cmd::AddDensityCurve, "Density Curve", "Composite Density Curve"},
    };
    static const LabelledItem kVelocityFields[] = {
        {cmd::AddStreamLine, "Stream Line", "Stream Line"},
        {cmd::AddVelocityField, "Velocity Field", "Velocity Field"},
    };
    static const LabelledItem kAnalizers[] = {
        {cmd::AddCenterOfMass, "CenterOfMass", "CenterOfMass"},
        {cmd::AddMorphologicalFilter, "Morphological Filter", "Morphological Filter"},
    };

    // Appends a filled menu under a title that is also its help text. The reference capture is
    // fine because the lambda is used only within this call.
    auto subMenu = [&](int id, const char* title, wxMenu* sub) { menu->Append(id, TrUtf8(title), sub, TrUtf8(title)); };
    // Taking the table by reference keeps it an array, so the range loop knows its size. Returning
    // the menu lets creation, filling and attaching stand in one expression.
    auto fill = [](wxMenu* sub, const auto& items) {
        for (const LabelledItem& item : items) AppendPlain(sub, item, true, true);
        return sub;
    };

    subMenu(cmd::ObjectFilterMenu, "Object Filter", fill(new wxMenu, kObjectFilters));
    // The primitives' help texts, and the labels "Mesh" and "Plugin", are
    // shown as written.
    for (const LabelledItem& item : kPrimitives) {
        // For example, 6058 gives true and "Sphere" is looked up, while 6063 gives false and
        // "Plugin" is only decoded.
        const bool translateLabel = item.id != 6062 && item.id != 6063;
        AppendPlain(addPrimitive, item, translateLabel, false);
    }
    // From here the filter menu owns the primitives menu, and the caller's pointer is a plain
    // reference that must not be deleted. The place of this call puts it second, after "Object
    // Filter".
    subMenu(cmd::AddPrimitiveMenu, "Add Primitive", addPrimitive);
    subMenu(cmd::BoxFilterMenu, "Box Filter", fill(new wxMenu, kBoxFilters));
    subMenu(cmd::DataFilterMenu, "Data Filter", fill(new wxMenu, kDataFilters));
    subMenu(cmd::VelocityFieldMenu, "Velocity Field", fill(new wxMenu, kVelocityFields));
    subMenu(cmd::AnalizerMenu, "Analizer", fill(new wxMenu, kAnalizers));
    keys.AppendMenuItem(menu, cmd::AdvancedFilterSetting, wxString(), wxString());
}

void BuildPovRayMenu(wxMenu* menu, ShortcutManager_cls& keys)
{
    keys.AppendMenuItem(menu, cmd::RenderingPreference, wxT("wxART_POVRAY"), wxString());
    keys.AppendMenuItem(menu, cmd::AdvancedPovRaySetting, wxString(), wxString());
    menu->AppendSeparator();
    // Translates the two parts separately and joins them, so "PovRay Export" and "Snap" give
    // "PovRay Export (Snap)" when untranslated. The catalogue needs each part once, not each
    // combination.
    auto pair = [](const char* first, const char* second) {
        return wxString::Format(wxT("%s (%s)"), TrUtf8(first), TrUtf8(second));
    };
    menu->Append(cmd::PovExportSnap, pair("PovRay Export", "Snap"), TrUtf8("PovRay Export 2"));
    menu->Append(cmd::PovExportAnimation, pair("PovRay Export", "Animation"), TrUtf8("PovRay Export 2"));
    menu->AppendSeparator();
    menu->Append(cmd::PovRenderSnap, pair("Export and Render", "Snap"), TrUtf8("Export and Render 2"));
    menu->Append(cmd::PovRenderAnimation, pair("Export and Render", "Animation"), TrUtf8("Export and Render 2"));
}

void BuildPanelMenu(wxMenu* menu, ShortcutManager_cls& keys)
{
    // Indexed by layout number. Layout 0 has no art name, and layouts 3 and 4 share one.
    static const wxChar* const kLayoutArt[] = {wxT(""), wxT("wxART_SPLIT_V"), wxT("wxART_SPLIT_H"),
                                               wxT("wxART_SPLIT_4"), wxT("wxART_SPLIT_4")};
    // The command id is computed, so the five layout ids must stay consecutive: layout 2 becomes
    // PanelLayoutFirst + 2 with "wxART_SPLIT_H". The bound must match the table's length.
    for (int layout = 0; layout < 5; ++layout)
        keys.AppendMenuItem(menu, cmd::PanelLayoutFirst + layout, kLayoutArt[layout], wxString());
    menu->AppendSeparator();
    keys.AppendMenuItem(menu, cmd::ExtraPanel, wxString(), wxString());
}

void BuildDialogMenu(wxMenu* menu, ShortcutManager_cls& keys)
{
    keys.AppendMenuItem(menu, cmd::PreviewProperty, wxT("wxART_GL"), wxString());
    keys.AppendMenuItem(menu, cmd::ViewCameraConfig, wxT("wxART_CAMERA"), wxString());
    keys.AppendMenuItem(menu, cmd::StereogramPreference, wxT("wxART_STEREOGRAM"), wxString());
    keys.AppendMenuItem(menu, cmd::Texture, wxT("wxART_TEXTURE"), wxString());
    keys.AppendMenuItem(menu, cmd::CustomColor, wxT("wxART_COLOR"), wxString());
    keys.AppendMenuItem(menu, cmd::LightPreference, wxT("wxART_LIGHT"), wxString());
    menu->AppendSeparator();
    keys.AppendMenuItem(menu, cmd::TreePreference, wxT("wxART_TREE"), wxString());
    keys.AppendMenuItem(menu, cmd::HotspotPreference, wxT("wxART_HOTSPOT"), wxString());
}

void BuildHelpMenu(wxMenu* menu, ShortcutManager_cls& keys)
{
    keys.AppendMenuItem(menu, cmd::About, wxString(), wxString());
    keys.AppendMenuItem(menu, cmd::Help, wxString(), wxString());
    // Left unchecked here; the main window's first idle step sets the mark from the stored tooltip
    // setting after loading the settings file.
    menu->AppendCheckItem(cmd::ToolTip, TrUtf8("ToolTip"), wxString());
}

} // namespace

int FrameMainInitializer01_cls::Entry()
{
    frame->SetBackgroundColour(wxColour(wxT("WHEAT")));
    SetColourDialogEX(new ColourDialogEX(frame, wxColour(wxT("BLACK")), true));
    // Made in two stages, construction and then Create with the frame as parent. It is registered
    // only afterwards, so the shared dialog is never handed out half made.
    auto* fileDialog = new FileDialogEX;
    fileDialog->Create(frame);
    SetFileDialogEX(fileDialog);
    *done = 1;
    return 0;
}

MainMenus BuildMainMenus(ShortcutManager_cls& keys, const SceneTime_cls& time)
{
    MainMenus menus;
    // Kept in a local because MainMenus has no member for it; once appended, the File menu is
    // reached through the bar alone.
    wxMenu* file = BuildFileMenu(keys);
    menus.edit = BuildEditMenu(keys, time);
    menus.filter = new wxMenu;
    menus.addPrimitive = new wxMenu;
    BuildFilterMenu(menus.filter, menus.addPrimitive, keys);
    menus.povRay = new wxMenu;
    BuildPovRayMenu(menus.povRay, keys);
    menus.panel = new wxMenu;
    BuildPanelMenu(menus.panel, keys);
    menus.dialog = new wxMenu;
    BuildDialogMenu(menus.dialog, keys);
    menus.help = new wxMenu;
    BuildHelpMenu(menus.help, keys);

    menus.bar = new wxMenuBar;
    // Append hands each menu to the bar, and the call order is the order of titles from left to
    // right. The whole text, including the mnemonic in brackets, is the catalogue key.
    menus.bar->Append(file, TrUtf8("File(&F)"));
    menus.bar->Append(menus.edit, TrUtf8("Edit(&E)"));
    menus.bar->Append(menus.filter, TrUtf8("Filter(&L)"));
    menus.bar->Append(menus.povRay, TrUtf8("Pov-Ray(&P)"));
    menus.bar->Append(menus.panel, TrUtf8("Panel(&D)"));
    menus.bar->Append(menus.dialog, TrUtf8("Dialog(&D)"));
    menus.bar->Append(menus.help, TrUtf8("Help(&H)"));
    return menus;
}

// Needs the frame's shortcut table to exist already, as it is dereferenced without a check.
int FrameMainInitializer02_cls::Entry()
{
    const MainMenus menus = BuildMainMenus(*frame->shortcuts, frame->GetSceneTime());
    // The bar is only stored here, not installed. The menu pointers copied next stay valid as long
    // as that bar lives.
    frame->builtMenuBar = menus.bar;
    frame->menuEdit = menus.edit;
    frame->menuFilter = menus.filter;
    frame->menuPovRay = menus.povRay;
    frame->menuPanel = menus.panel;
    frame->menuDialog = menus.dialog;
    frame->menuHelp = menus.help;
    frame->menuAddPrimitive = menus.addPrimitive;

    ConfItemList_cls& items = frame->frameItems;
    // Each item is passed by address together with its key, whose trailing "=" is part of the
    // text. The items are members of the frame, apart from the shared text-file one.
    items.Add(&frame->lastOpenedDF3, wxT("MainLastOpenedFileDF3="), wxString());
    items.Add(&frame->lastOpenedNBP, wxT("MainLastOpenedFileNBP="), wxString());
    items.Add(&frame->lastOpenedIMG, wxT("MainLastOpenedFileIMG="), wxString());
    // The text-script dialogs remember their file in this one item.
    items.Add(&LastTextFileItem(), wxT("MainLastOpenedFileTXT="), wxString());
    items.Add(&frame->lastExportDF3, wxT("MainLastExportFileDF3="), wxString());
    items.Add(&frame->lastExportIMG, wxT("MainLastExportFileIMG="), wxString());
    items.Add(&frame->lastExportISO, wxT("MainLastExportFileISO="), wxString());
    // Starts with a visible text instead of an empty one and is left out of the clearing loop
    // below; adding it there would wipe "Memo".
    items.Add(&frame->memoString, wxT("MemoString="), wxT("Memo"));
    // A name not chosen yet is written as an empty value.
    for (ConfItemSTR_cls* name : {&frame->lastOpenedDF3, &frame->lastOpenedNBP, &frame->lastOpenedIMG,
                                  &LastTextFileItem(), &frame->lastExportDF3, &frame->lastExportIMG,
                                  &frame->lastExportISO})
        name->SetValue(wxString());
    // Initialised by itself, so code that walks frameItems doesn't meet it. The starting layout is
    // the text "0", not a number.
    frame->panelLayout.Init(wxT("MainPreviewPanelType="), wxT("0"));

    *done = 1;
    return 0;
}
