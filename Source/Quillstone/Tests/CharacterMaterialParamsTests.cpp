/*
 * Exercises the material parameters of one character: requests enter through the library or the
 * component, ticks move each value, and results are read from the component's map and from the
 * custom primitive data of the meshes. Time passes only when a test calls Tick, so each expected
 * value follows from the seconds given. The component can remove itself during a tick once nothing
 * is left, so the helpers look it up again on each call. Tests fetch it through Component() first,
 * which puts the shared config in place before a request is made.
 */
#include "EngineTestFixture.h"
#include "GameFrameworkDoubles.h"
#include "Characters/Components/CharacterMaterialParamsComponent.h"
#include "Characters/Components/CharacterMaterialParamsLibrary.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Content/CurveTable.h"
#include "Framework/Actor.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/World.h"
#include "TimeSystem/TimeSystemInterface.h"

#include <gmock/gmock.h>

namespace
{
using EParam = ECharacterMaterialParamType;

// The character carries two primitive components so a test can check that a value reaches more
// than one mesh, and there are two requesters so that requests can compete for one parameter.
class CharacterMaterialParams : public FEngineTest
{
protected:
    void SetUp() override
    {
        InstallGameFrameworkDoubles();
        FEngineTest::SetUp();
        Character = World()->SpawnActor<AActor>();
        Body = Cast<UPrimitiveComponent>(Character->AddComponentByClass(UPrimitiveComponent::StaticClass()));
        Garment = Cast<UPrimitiveComponent>(Character->AddComponentByClass(UPrimitiveComponent::StaticClass()));
        Requester = NewObject<UObject>(World());
        Other = NewObject<UObject>(World());
        Config = NewObject<UCharacterMaterialParamsConfig>(World());
        // A fade time of 4 seconds means a fall of 0.25 per second. BloodBoil gets no entry here,
        // and a later test relies on that.
        for (EParam Param : {EParam::BloodDrink, EParam::BloodTears, EParam::BloodVeins})
        {
            Config->ParamsConfig[Param].FadeOutTime = 4.0f;
        }
    }
    void TearDown() override
    {
        // Reverse of SetUp: the doubles go in before the engine fixture starts and come out after
        // it has shut down, so they are there for its whole life.
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // The component the library adds, given the test's config.
    UCharacterMaterialParamsComponent* Component()
    {
        UCharacterMaterialParamsComponent* Found = UCharacterMaterialParamsLibrary::FindOrAddMaterialParamsComponent(Character);
        Found->Config = Config;
        return Found;
    }
    UCharacterMaterialParamsComponent* Existing() const { return UCharacterMaterialParamsLibrary::FindMaterialParamsComponent(Character); }
    // Gives -1 when the component or the parameter is absent, which keeps "gone" distinct from a
    // stored value of 0.
    float Value(EParam Param) const
    {
        const UCharacterMaterialParamsComponent* Found = Existing();
        // The empty iterator only gives both branches the same type. It is not compared, because
        // the next line tests Found first.
        const auto Entry = Found ? Found->MaterialParams.find(Param) : decltype(Found->MaterialParams)::const_iterator();
        return Found && Entry != Found->MaterialParams.end() ? Entry->second.Value : -1.0f;
    }
    void Tick(float Seconds, int32 Steps = 1)
    {
        for (int32 I = 0; I < Steps; ++I)
        {
            // The lookup is repeated for each step because a step may remove the component; the
            // steps left over then do nothing.
            if (UCharacterMaterialParamsComponent* Found = Existing())
            {
                Found->TickComponent(Seconds, ELevelTick::LEVELTICK_All);
            }
        }
    }
    // The parameter's enum value is its index in the mesh's custom data. A result of -1 means the
    // array does not reach that index, so an expected 0 proves that a zero was written.
    float MeshValue(const UPrimitiveComponent* Mesh, EParam Param) const
    {
        const auto& Data = Mesh->GetCustomPrimitiveData();
        return size_t(Param) < Data.size() ? Data[size_t(Param)] : -1.0f;
    }

    AActor* Character = nullptr;
    UPrimitiveComponent* Body = nullptr;
    UPrimitiveComponent* Garment = nullptr;
    UObject* Requester = nullptr;
    UObject* Other = nullptr;
    UCharacterMaterialParamsConfig* Config = nullptr;
};

TEST_F(CharacterMaterialParams, ARequestRisesOverItsDurationFadesOutOnReleaseAndTheComponentGoesAtZero)
{
    Component();
    UCharacterMaterialParamsLibrary::RequestCharacterMaterialParamValue(Requester, Character, EParam::BloodTears, 1.0f, 2.0f, false);
    // The rise is linear: 0.5 of 2 seconds gives 0.25, and 1 second gives 0.5.
    Tick(0.5f);
    EXPECT_FLOAT_EQ(Value(EParam::BloodTears), 0.25f);
    Tick(0.5f);
    EXPECT_FLOAT_EQ(Value(EParam::BloodTears), 0.5f);
    EXPECT_FLOAT_EQ(MeshValue(Body, EParam::BloodTears), 0.5f);
    EXPECT_FLOAT_EQ(MeshValue(Garment, EParam::BloodTears), 0.5f);
    // This brings the total to 3 seconds, one more than the rise needs, to show that the value
    // stops at the requested 1.0.
    Tick(1.0f, 2);
    EXPECT_FLOAT_EQ(Value(EParam::BloodTears), 1.0f);

    UCharacterMaterialParamsLibrary::ReleaseCharacterMaterialParamValue(Requester, Character, EParam::BloodTears);
    // One second of the 4 second fade takes 0.25 off, leaving 0.75; the three seconds after that
    // bring it to 0.
    Tick(1.0f);
    EXPECT_FLOAT_EQ(Value(EParam::BloodTears), 0.75f);
    Tick(1.0f, 3);
    // The zero reaches the meshes before the parameter and then the component go.
    EXPECT_EQ(Existing(), nullptr);
    EXPECT_EQ(MeshValue(Body, EParam::BloodTears), 0.0f);
}

TEST_F(CharacterMaterialParams, TheValueFollowsTheHighestRequestAndFallsToTheNextOnRelease)
{
    Component();
    UCharacterMaterialParamsLibrary::RequestCharacterMaterialParamValue(Requester, Character, EParam::BloodVeins, 0.4f, 0.0f, false);
    UCharacterMaterialParamsLibrary::RequestCharacterMaterialParamValue(Other, Character, EParam::BloodVeins, 0.8f, 0.0f, false);
    // Both requests have a duration of 0, so one short tick is enough to reach the higher of the
    // two.
    Tick(0.1f);
    EXPECT_FLOAT_EQ(Value(EParam::BloodVeins), 0.8f);
    UCharacterMaterialParamsLibrary::ReleaseCharacterMaterialParamValue(Other, Character, EParam::BloodVeins);
    Tick(1.0f);
    // The fade runs at a fixed rate, not in proportion to the drop: 0.8 less 0.25 gives 0.55. A
    // second full step would give 0.30, but the remaining request stops the fall at 0.4.
    EXPECT_FLOAT_EQ(Value(EParam::BloodVeins), 0.55f);
    Tick(1.0f, 5);
    EXPECT_FLOAT_EQ(Value(EParam::BloodVeins), 0.4f);
}

TEST_F(CharacterMaterialParams, IncreaseOnlyKeepsAStoredRequestWhoseTargetIsNotLower)
{
    UCharacterMaterialParamsComponent* Params = Component();
    struct FCase
    {
        float Stored;
        float New;
        float Kept;
    };
    for (const FCase Case : {FCase{0.6f, 0.5f, 0.6f}, FCase{0.6f, 0.6f, 0.6f}, FCase{0.6f, 0.9f, 0.9f}})
    {
        FCharacterMaterialRequestData Stored;
        Stored.Value = Case.Stored;
        // The duration of 7 marks the stored request. In the case where both targets are 0.6 the
        // value cannot tell which request was kept, but the duration can.
        Stored.IncreaseDuration = 7.0f;
        // Passing false replaces whatever this requester stored in the previous case, so each case
        // starts from its own Stored value and the list still holds one request.
        Params->RequestParamValue(Requester, EParam::BloodBoil, Stored, false);
        FCharacterMaterialRequestData New;
        New.Value = Case.New;
        Params->RequestParamValue(Requester, EParam::BloodBoil, New, true);
        const auto& Requests = Params->MaterialParams[EParam::BloodBoil].Requests;
        ASSERT_EQ(Requests.size(), 1u);
        EXPECT_EQ(Requests[0].second.Value, Case.Kept);
        EXPECT_EQ(Requests[0].second.IncreaseDuration, Case.Kept == Case.Stored ? 7.0f : 0.0f);
    }
}

TEST_F(CharacterMaterialParams, ParametersAboveFourteenAndMissingRequestersAreIgnored)
{
    UCharacterMaterialParamsComponent* Params = Component();
    FCharacterMaterialRequestData Request;
    Request.Value = 1.0f;
    Params->RequestParamValue(Requester, EParam::VFX_Reserved_00, Request, false);
    Params->IncreaseParamToValue(EParam::CharacterMask_Body, 1.0f);
    Params->ForceClearParam(EParam::Mask_Reserved_00);
    Params->RequestParamValue(nullptr, EParam::BloodDrink, Request, false);
    // None of the four calls may leave even an empty entry behind in the map.
    EXPECT_TRUE(Params->MaterialParams.empty());
    // Fourteen is the last parameter accepted, and the value 2.0 is capped at 1.0. The value is
    // set within the call, with no tick needed.
    Params->IncreaseParamToValue(EParam(14), 2.0f);
    EXPECT_FLOAT_EQ(Value(EParam(14)), 1.0f);
}

TEST_F(CharacterMaterialParams, AtMostOneVanishedRequesterIsDroppedPerTick)
{
    UCharacterMaterialParamsComponent* Params = Component();
    for (int32 I = 0; I < 3; ++I)
    {
        // Each request needs its own requester, since a second request from the same object would
        // replace the first.
        UCharacterMaterialParamsLibrary::RequestCharacterMaterialParamValue(NewObject<UObject>(World()), Character, EParam::BloodDrink, 0.5f, 0.0f, false);
    }
    for (const auto& Entry : Params->MaterialParams[EParam::BloodDrink].Requests)
    {
        // The requests refer to their requesters weakly, so marking the objects as garbage makes
        // them vanish without any release call.
        Entry.first.Get()->MarkAsGarbage();
    }
    Tick(0.1f);
    EXPECT_EQ(Params->MaterialParams[EParam::BloodDrink].Requests.size(), 2u);
    Tick(0.1f);
    EXPECT_EQ(Params->MaterialParams[EParam::BloodDrink].Requests.size(), 1u);
}

TEST_F(CharacterMaterialParams, TheCurveIsReadAtOneMinusTheValue)
{
    auto* Curves = NewObject<UCurveTable>(World());
    FRichCurve& Curve = Curves->AddRow(FName("Fade"));
    Curve.AddKey(0.0f, 10.0f);
    Curve.AddKey(1.0f, 20.0f);
    Config->ParamsConfig[EParam::BloodDrink].ValueOverTime.CurveTable = Curves;
    Config->ParamsConfig[EParam::BloodDrink].ValueOverTime.RowName = FName("Fade");
    Component()->IncreaseParamToValue(EParam::BloodDrink, 0.25f);
    // The curve is linear from 10 to 20 and is read at 1 - 0.25 = 0.75, which gives 17.5; reading
    // it at the value itself would give 12.5. The result goes to OutputValue, apart from Value.
    EXPECT_FLOAT_EQ(Existing()->MaterialParams[EParam::BloodDrink].OutputValue, 17.5f);
}

TEST_F(CharacterMaterialParams, WithoutAFadeTimeOrConfigEntryTheValueFallsAtOnce)
{
    Config->ParamsConfig[EParam::BloodDrink].FadeOutTime = 0.0f;
    UCharacterMaterialParamsComponent* Params = Component();
    // IncreaseParamToValue names no requester, so nothing holds the value up and the next tick
    // starts its fall. BloodDrink has a fade time of 0 and BloodBoil has no config entry; both
    // reach 0 in that one tick.
    Params->IncreaseParamToValue(EParam::BloodDrink, 0.7f);
    Params->IncreaseParamToValue(EParam::BloodBoil, 0.7f);
    Tick(0.1f);
    // Params may no longer be used here, since the component it points to has gone.
    EXPECT_EQ(Existing(), nullptr);
    EXPECT_EQ(MeshValue(Body, EParam::BloodDrink), 0.0f);
    EXPECT_EQ(MeshValue(Body, EParam::BloodBoil), 0.0f);
}

TEST_F(CharacterMaterialParams, DialogueStartAndDayTimeChangeClearTheParametersConfiguredForThem)
{
    Config->ParamsConfig[EParam::BloodDrink].bClearOnDialogueStarted = true;
    Config->ParamsConfig[EParam::BloodTears].bClearOnDayTimeChanged = true;
    UCharacterMaterialParamsComponent* Params = Component();
    for (EParam Param : {EParam::BloodDrink, EParam::BloodTears, EParam::BloodVeins})
    {
        UCharacterMaterialParamsLibrary::RequestCharacterMaterialParamValue(Requester, Character, Param, 1.0f, 0.0f, false);
    }
    Tick(0.1f);
    auto* Cinematics = World()->GetSubsystem<UCinematicSubsystem>();
    ASSERT_NE(Cinematics, nullptr);
    Cinematics->OnDialogueStarted.Broadcast();
    // The clear acts during the broadcast, with no tick and without the 4 second fade. The value
    // is 0 and not -1, so the entry itself is still in the map at this point.
    EXPECT_EQ(Value(EParam::BloodDrink), 0.0f);
    EXPECT_TRUE(Params->MaterialParams[EParam::BloodDrink].Requests.empty());
    EXPECT_EQ(Value(EParam::BloodTears), 1.0f);
    // The day time handler is called directly instead of through an event. BloodVeins has neither
    // flag and must keep its 1.0 through both clears.
    Params->OnDayTimeChanged(0, 60);
    EXPECT_EQ(Value(EParam::BloodTears), 0.0f);
    EXPECT_EQ(Value(EParam::BloodVeins), 1.0f);

    // End play lets go of both events.
    Params->DestroyComponent();
    // No expectation follows: the broadcast itself is the check, as a binding left behind would
    // call into the destroyed component.
    Cinematics->OnDialogueStarted.Broadcast();
}
} // namespace
