#pragma once
// Four slots' filter lists shown in four test panels of one frame under the
// virtual display, with a time line that records its rows, and stand-in
// entries of kinds not built yet whose rows are target or textured rows.
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "FilterTestKit.h"
#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterParamList.h"
#include "filters/FilterRows.h"
#include "filters/FilterWithTargetGUI.h"
#include "filters/FilterWithTextureData.h"
#include "support/EventLoop.h"
#include "filters/FilterPanelTestHost.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace filtertest {

struct TimeLineRows : FilterTimeLine_cls {
    ParametersPanel_cls* AddPanel(Parameter_cls& parameter, const wxString& label) override
    {
        rows.emplace_back(label, &parameter);
        return nullptr;
    }
    void RemovePanel(const wxString& label) override
    {
        std::erase_if(rows, [&](const auto& row) { return row.first == label; });
    }
    void ConnectRowEvents() override {}
    void SelectFilterRow(const wxString& label, bool) override { selected.push_back(label); }
    bool HasRow(const wxString& label) override
    {
        return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.first == label; });
    }
    void RelabelFilterRow(const wxString& oldLabel, const wxString& newLabel) override
    {
        for (auto& row : rows)
            if (row.first == oldLabel) row.first = newLabel;
    }
    Parameter_cls* Find(const wxString& label) const
    {
        for (const auto& row : rows)
            if (row.first == label) return row.second;
        return nullptr;
    }
    std::vector<std::pair<wxString, Parameter_cls*>> rows;
    std::vector<wxString> selected;
};

// The target row of a fog or isosurface entry as their kinds will build it:
// the header, then the choice, filled and set from the stored target.
class StandInTargetRow : public FilterWithTargetGUI_cls {
public:
    StandInTargetRow(FilterBase_cls* owner, wxString storedLabel)
        : FilterWithTargetGUI_cls(owner), stored(std::move(storedLabel))
    {
    }
    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override
    {
        MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
        AddTargetChoice(panel, wxT("Target"));
        panel->Realize(rowSizer, true, index);
        BindPanelHandlers(panel, nullptr);
        FillTargetChoice();
        SetTarget(stored);
    }

private:
    wxString stored;
};

// A display object of a kind that carries a material (object, kind 12),
// with the colour-mode choice and the colour bar of the textured rows.
class TexturedStandIn : public SmearFilter {
public:
    explicit TexturedStandIn(FilterParamList_cls* list) : SmearFilter(list, nullptr, kKindObject) {}
    FilterWithTextureData_cls* GetTextureData() override { return &material; }
    FilterWithTextureData_cls material;
};

class StandInTextureRow : public FilterWithTextureGUI_cls {
public:
    explicit StandInTextureRow(TexturedStandIn* owner) : FilterWithTextureGUI_cls(owner), textured(owner) {}
    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override
    {
        MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
        AddColorModeChoice(panel, reinterpret_cast<int32_t*>(&textured->material.colorType.value));
        AddColorBar(panel);
        panel->Realize(rowSizer, true, index);
        BindPanelHandlers(panel, nullptr);
        BindTextureHandlers(panel);
    }

private:
    TexturedStandIn* textured;
};

class FilterPanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        GetCommandHistory().Clear();
        RegisterFilterRows();
        controller = std::make_unique<DF3SeqCtrl_cls>(nullptr, nullptr, &sceneTime);
        InitFilterGlobals(nullptr, controller.get(), nullptr, nullptr, nullptr);
        GetFilterGlobals().timeLine = &timeLine;
        frame = new wxFrame(nullptr, wxID_ANY, wxT("filter panels"), wxDefaultPosition, wxSize(1000, 700));
        auto* column = new wxBoxSizer(wxHORIZONTAL);
        for (int32_t slot = 0; slot < 4; ++slot) {
            hosts[slot] = new vxtest::FilterPanelTestHost(frame);
            column->Add(hosts[slot], 1, wxEXPAND);
            List(slot).SetOwner(hosts[slot]);
        }
        frame->SetSizer(column);
        frame->Show();
        vxtest::Ui().Reset();
    }
    void TearDown() override
    {
        if (!controller) return;
        controller.reset();
        if (frame) frame->Destroy();
        vxtest::Flush();
        for (int32_t kind = 0; kind < kFilterKindCount; ++kind) RegisterFilterRowFactory(kind, {});
        SetSlotFilterListFactory({});
        GetFilterGlobals() = FilterGlobals();
        GetCommandHistory().Clear();
    }

    FilterParamList_cls& List(int32_t slot)
    {
        return static_cast<FilterParamList_cls&>(controller->GetSlotParams(slot));
    }
    // A stand-in entry of the kind named as given, appended (or inserted at
    // the index) with the row given, or its kind's header row.
    FilterBase_cls* AddStandIn(int32_t slot, int32_t kind, const wxString& name, int32_t index = -1,
                               std::unique_ptr<FilterGUI_cls> (*makeRow)(FilterBase_cls*) = nullptr)
    {
        SmearData settings;
        settings.SetName(name);
        auto entry = std::make_unique<SmearFilter>(&List(slot), &settings, kind);
        if (makeRow) entry->SetRow(makeRow(entry.get()));
        return List(slot).Insert(index, std::move(entry));
    }

    SceneTime_cls sceneTime;
    std::unique_ptr<DF3SeqCtrl_cls> controller;
    TimeLineRows timeLine;
    wxFrame* frame = nullptr;
    vxtest::FilterPanelTestHost* hosts[4] = {nullptr, nullptr, nullptr, nullptr};
};

} // namespace filtertest
