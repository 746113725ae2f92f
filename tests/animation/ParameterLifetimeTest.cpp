/*
 * Checks what happens to Parameter_cls objects, and to everything that stores their addresses,
 * when they are built, copied, assigned and destroyed. A partner link runs both ways, GetPartner()
 * from the lead and GetPartnerOf() back, and AllParameters() and the active parameter hold plain
 * pointers as well. Copy construction moves these relations over to the copy, while Assign() takes
 * state and the forward link but registers nothing with the partner. The destructor removes only
 * what still names the dying object. The last test covers AnimationContext::Reset(), which brings
 * the shared frame count, time, names and history back to their start.
 */
#include <deque>
#include <memory>
#include <vector>

#include "AnimationFixture.h"

namespace {

using ParameterLifetime = AnimationTest;

TEST_F(ParameterLifetime, NameDefaultsSetLabelsColoursAndFlags)
{
    // The name picks labels, colours and flags, while the dimension only limits how many labels
    // are kept. That is why the camera position below, built with dimension 2, has a y label but
    // none at index 2.
    Parameter_cls light(4, wxT("Light"));
    EXPECT_EQ(light.GetComponentLabel(3), wxT("Energy"));
    EXPECT_EQ(light.GetTangentLabel(0), wxT("vx"));
    EXPECT_FLOAT_EQ(light.GetColour(0)[0], 0.7f);
    EXPECT_FLOAT_EQ(light.GetColour(3)[1], 0.3f);

    Parameter_cls camera(2, wxT("CamPos"));
    EXPECT_EQ(camera.GetComponentLabel(1), wxT("y"));
    EXPECT_EQ(camera.GetComponentLabel(2), wxString()) << "labels beyond the dimension are dropped";
    EXPECT_FLOAT_EQ(camera.GetColour(1)[1], 0.5f);

    Parameter_cls remap(1, wxT("TimeRemap"));
    EXPECT_FALSE(remap.IsSelectable());
    Parameter_cls colour(4, wxT("Color"));
    EXPECT_TRUE(colour.IsTimeDependent());
    EXPECT_TRUE(colour.IsSelectable());

    Parameter_cls other(3, wxT("camPos")); // names are compared case-sensitively
    EXPECT_EQ(other.GetComponentLabel(0), wxString());
    EXPECT_FLOAT_EQ(other.GetColour(1)[0], 0.8f);

    Parameter_cls rotate(4, wxT("BoxRotate"));
    EXPECT_EQ(rotate.GetComponentLabel(3), wxT("z"));
    // Component indices start at 0, so index 10 is the last of eleven. It has a label but no
    // tangent label, which reads as an empty string.
    Parameter_cls object(11, wxT("PovObject"));
    EXPECT_EQ(object.GetComponentLabel(10), wxT("Alpha"));
    EXPECT_EQ(object.GetTangentLabel(10), wxString());
}

TEST_F(ParameterLifetime, ItemsPrintTheStateInTheirOrder)
{
    Parameter_cls p(3, wxT("CamPos"));
    EXPECT_EQ(p.GetItems().ToText(), wxT("dimension 3\ntimeDepend 0\nvisible 1\nshow 1\nselectable 1\n"));

    // A default-built parameter has no components, so there is nothing to interpolate. The
    // comparison of Evaluate() with GetValue() is one of addresses, not of numbers.
    Parameter_cls untitled;
    EXPECT_EQ(untitled.GetName(), wxT("Untitled"));
    EXPECT_EQ(untitled.GetDimension(), 0);
    EXPECT_EQ(untitled.Evaluate(0.5), untitled.GetValue());

    // The items are this parameter's own: a copy reads and prints its own state.
    Parameter_cls copy(p);
    copy.SetVisible(false);
    // If the copied items still referred to the fields of the source, this line would switch p to
    // time-dependent instead of the copy.
    EXPECT_TRUE(copy.GetItems().ParseLine(L"timeDepend 1"));
    EXPECT_TRUE(copy.IsTimeDependent());
    EXPECT_FALSE(p.IsTimeDependent());
    EXPECT_EQ(copy.GetItems().ToText(), wxT("dimension 3\ntimeDepend 1\nvisible 0\nshow 1\nselectable 1\n"));
}

TEST_F(ParameterLifetime, CopyTakesOverPartnerLinksAndTheListEntry)
{
    auto lead = std::make_unique<Parameter_cls>(3, wxT("CamPos"));
    auto partner = std::make_unique<Parameter_cls>(3, wxT("CamTop"));
    Parameter_cls::LinkPartner(*lead, *partner);
    AllParameters() = {lead.get(), partner.get()};

    // The copy constructor also changes objects other than the new one: the lead's forward link
    // and the list slot switch to the copy while the original partner is still alive.
    auto partnerCopy = std::make_unique<Parameter_cls>(*partner);
    EXPECT_EQ(lead->GetPartner(), partnerCopy.get()) << "the lead points at the copy";
    EXPECT_EQ(partnerCopy->GetPartnerOf(), lead.get());
    EXPECT_EQ(AllParameters()[1], partnerCopy.get());

    // The lead already points at partnerCopy here, so copying it joins the two copies without
    // either original taking part.
    auto leadCopy = std::make_unique<Parameter_cls>(*lead);
    EXPECT_EQ(partnerCopy->GetPartnerOf(), leadCopy.get());
    EXPECT_EQ(leadCopy->GetPartner(), partnerCopy.get());
    EXPECT_EQ(AllParameters()[0], leadCopy.get());

    // The originals are gone from every relation: destroying them unlinks nothing that matters.
    partner.reset();
    lead.reset();
    EXPECT_EQ(leadCopy->GetPartner(), partnerCopy.get());
    EXPECT_EQ(partnerCopy->GetPartnerOf(), leadCopy.get());
    EXPECT_EQ(AllParameters(), (std::vector<Parameter_cls*>{leadCopy.get(), partnerCopy.get()}));
}

TEST_F(ParameterLifetime, GrowingAVectorOfPartnersKeepsThemLinked)
{
    std::vector<Parameter_cls> parameters;
    parameters.emplace_back(3, wxT("CamPos"));
    parameters.emplace_back(3, wxT("CamTop"));
    Parameter_cls::LinkPartner(parameters[0], parameters[1]);
    AllParameters() = {&parameters[0], &parameters[1]};
    // No capacity was reserved, so this growth makes the vector reallocate, build each element
    // anew at another address and destroy the old one. The links and list entries set above stay
    // valid only because construction redirects them. The expectations take their addresses after
    // the growth for the same reason.
    for (int i = 0; i < 40; ++i) parameters.emplace_back(1, wxT("Filler"));

    EXPECT_EQ(parameters[0].GetPartner(), &parameters[1]);
    EXPECT_EQ(parameters[1].GetPartnerOf(), &parameters[0]);
    EXPECT_EQ(AllParameters(), (std::vector<Parameter_cls*>{&parameters[0], &parameters[1]}));
}

TEST_F(ParameterLifetime, DestroyedParameterLeavesNoDanglingLinks)
{
    Parameter_cls lead(3, wxT("CamPos"));
    auto partner = std::make_unique<Parameter_cls>(3, wxT("CamTop"));
    Parameter_cls::LinkPartner(lead, *partner);
    AllParameters() = {&lead, partner.get()};
    // The destructor clears the lead's link and takes the entry out of the list altogether; it
    // does not leave a null pointer in its place.
    partner.reset();
    EXPECT_EQ(lead.GetPartner(), nullptr);
    EXPECT_EQ(AllParameters(), (std::vector<Parameter_cls*>{&lead}));
    const double v[3] = {1, 2, 3};
    lead.InsertKey(0.5, v, KeyFrameType::LINEAR, nullptr, nullptr); // sorting no longer visits the partner
    // Key times are fractions of the length, so going from length 1 to 2 turns 0.5 into 0.5 * 1 /
    // 2 = 0.25.
    RescaleAllKeyTimes(1, 2);
    EXPECT_DOUBLE_EQ(lead.GetKeyTime(0), 0.25);
}

// An undo command keeps a snapshot of a parameter; the history can outlive
// the parameter and its partner (a closed scene). Destroying or copying the
// snapshot must not follow its links into the partners that are gone.
TEST_F(ParameterLifetime, SnapshotOutlivingItsPartnersTouchesNoFreedParameter)
{
    auto snapshot = std::make_unique<Parameter_cls>(3, wxT("Untitled"));
    {
        auto lead = std::make_unique<Parameter_cls>(3, wxT("CamPos"));
        auto partner = std::make_unique<Parameter_cls>(3, wxT("CamTop"));
        Parameter_cls::LinkPartner(*lead, *partner);
        // Assign() stores the partner's address, but the partner's back link keeps naming the
        // lead. When this block ends the partner is destroyed, and the snapshot's link may be
        // compared or dropped but no longer followed.
        snapshot->Assign(*lead);
        ASSERT_EQ(snapshot->GetPartner(), partner.get());
    }
    Parameter_cls copy(*snapshot); // would write into the freed partner
    snapshot.reset();              // would read the freed partner
    // There is no value to compare. The test passes by getting here, so an access to freed memory
    // shows as a crash or in a memory checker's report.
    SUCCEED();
}

TEST_F(ParameterLifetime, AssignCopiesStateAndLinksButNotLabelsOrBackLinks)
{
    Parameter_cls lead(3, wxT("CamPos"));
    Parameter_cls partner(3, wxT("CamTop"));
    Parameter_cls::LinkPartner(lead, partner);
    lead.SetTimeDependentFlag(true);
    lead.SetCameraFlag(1);
    const double v[3] = {1, 2, 3};
    lead.InsertKey(0.0, v, KeyFrameType::LINEAR, nullptr, nullptr);
    lead.InsertKey(1.0, v, KeyFrameType::STEP, nullptr, nullptr);

    {
        // The inner scope makes the snapshot's destruction part of the test, as the back link is
        // checked again after it.
        Parameter_cls snapshot(3, wxT("Untitled"));
        snapshot.Assign(lead);
        EXPECT_EQ(snapshot.GetName(), wxT("CamPos"));
        EXPECT_EQ(snapshot.GetKeyCount(), 2);
        EXPECT_EQ(snapshot.GetCameraFlag(), 1);
        EXPECT_FLOAT_EQ(snapshot.GetColour(0)[1], 1.0f);
        EXPECT_EQ(snapshot.GetComponentLabel(0), wxString()) << "labels are kept";
        EXPECT_EQ(snapshot.GetPartner(), &partner);
        EXPECT_EQ(partner.GetPartnerOf(), &lead) << "the partner does not point at the snapshot";
        EXPECT_EQ(snapshot.GetItems().ToText(), wxT("dimension 3\ntimeDepend 1\nvisible 1\nshow 1\nselectable 1\n"));
    }
    EXPECT_EQ(partner.GetPartnerOf(), &lead) << "a snapshot going away leaves the real links";

    // Assigning a parameter of another dimension resizes the value.
    Parameter_cls small(1, wxT("Small"));
    // Both keys of the lead hold 1, 2, 3, so the third component is 3 at any time between them.
    small.Assign(lead);
    EXPECT_EQ(small.GetDimension(), 3);
    EXPECT_EQ(small.Evaluate(0.5)[2], 3.0);
}

TEST_F(ParameterLifetime, DestroyingTheActiveParameterReleasesTheManipulator)
{
    std::vector<Parameter_cls*> seen;
    // The hook logs each parameter handed to the manipulator. Two calls are expected, p on
    // activation and null on its destruction; assigning from p and destroying an unrelated
    // parameter add none.
    SetManipulatorHook([&seen](Parameter_cls* p) { seen.push_back(p); });
    auto p = std::make_unique<Parameter_cls>(3, wxT("CamPos"));
    Parameter_cls other(3, wxT("AncPos"));
    SetActiveParameter(p.get());
    other.Assign(*p);
    { Parameter_cls passing(1, wxT("Passing")); }
    EXPECT_EQ(GetActiveParameter(), p.get()) << "only the active one releases it";
    p.reset();
    EXPECT_EQ(GetActiveParameter(), nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], nullptr);
}

TEST_F(ParameterLifetime, ContextResetRestoresTheStartState)
{
    SetFrameCount(50);
    SetCurrentTime(0.4);
    InitInterpolationNames();
    EXPECT_EQ(GetInterpolationName(KeyFrameType::HERMITE_SEMIAUTO), wxT("HERMITE (SEMIAUTO)"));
    EXPECT_EQ(GetInterpolationName(KeyFrameType::STEP), wxT("STEP"));
    EXPECT_EQ(GetInterpolationName(static_cast<KeyFrameType>(5)), wxString());
    // The block is left open on purpose, so that Reset() has a nesting depth to bring back to 0.
    GetCommandHistory().BeginBlock();

    AnimationContext::Get().Reset();
    EXPECT_EQ(GetFrameCount(), 1);
    EXPECT_EQ(GetFrameStep(), 1.0);
    EXPECT_EQ(GetCurrentTime(), 0.0);
    EXPECT_EQ(GetInterpolationName(KeyFrameType::LINEAR), wxString());
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);
    EXPECT_EQ(GetCommandHistory().GetBlockDepth(), 0);

    // The frame step is 1 divided by the frame count, so 8 frames give 0.125. A negative count is
    // stored as given, but the step then falls back to 1.
    SetFrameCount(8);
    EXPECT_EQ(GetFrameStep(), 0.125);
    SetFrameCount(-3);
    EXPECT_EQ(GetFrameCount(), -3);
    EXPECT_EQ(GetFrameStep(), 1.0);
}

} // namespace
