// The light rig's angle, intensities and strongest-light answers from its settings and the lighting variables.
#include "Extensions/CinematicLights.h"
#include "Framework/LightComponent.h"
#include "Framework/World.h"
#include "Settings/DialogueSystemConsoleVariables.h"
#include "TestSupport/EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Sets rig settings and console variables directly and reads back the calculated values, so no
// dialogue has to run.
class CinematicLightsTest : public FEngineTest
{
protected:
    // Console variables outlive a single test, so they go back to their defaults here, even after
    // a failed assertion. A test that sets another variable must add it to this list.
    void TearDown() override
    {
        for (IConsoleVariable* Variable : {CVarDialogueEnableAdaptiveDirectionalLightAngleOffset.AsVariable(), CVarDialogueMaxDirectionalLightAngleOffset.AsVariable(),
                                           CVarDialogueCinematicLightsDisableShadows.AsVariable(), CVarDialogueKeyLightIntensityMultiplier.AsVariable()})
        {
            Variable->ResetToDefault();
        }
        FEngineTest::TearDown();
    }
    // The spawned rig is given a scene component as its root, because the root carries the
    // transform that the light angles are measured from. It becomes the root before it is moved.
    ACinematicLights* Rig(const FTransform& At = FTransform()) const
    {
        auto* Lights = World()->SpawnActor<ACinematicLights>();
        auto* Root = Cast<USceneComponent>(Lights->AddComponentByClass(USceneComponent::StaticClass()));
        Lights->SetRootComponent(Root);
        Root->SetWorldTransform(At);
        return Lights;
    }
};
} // namespace

TEST_F(CinematicLightsTest, TheDirectionalAngleIsTheBaseOrTheFogPlaneTurnedByTheOffsetTheMultiplierAndTheMirror)
{
    ACinematicLights* Lights = Rig();
    struct FCase
    {
        const char* Name;
        const char* Adaptive;
        const char* MaxOffset;
        float Base;
        float Fog;
        float Multiplier;
        bool bMirror;
        float Expected;
    };
    // The result is the base plus the maximum offset times a factor. With 20 and -0.3 that is 30 -
    // 6 = 24 when adaptive. Otherwise the factor is just the sign, giving 30 - 20 = 10. A base of
    // 0 means not set, so the fog plane gives 10 - 90 = -80. Mirroring flips the sign: 30 - 20 =
    // 10 for a multiplier of 0.5.
    for (const FCase& Case : std::vector<FCase>{
             {"defaults: the base angle", "1", "0", 30.0f, 10.0f, 0.7f, false, 30.0f},
             {"a base of 0: the fog plane - 90", "1", "0", 0.0f, 10.0f, 0.7f, false, -80.0f},
             {"adaptive: the multiplier as it is", "1", "20", 30.0f, 0.0f, -0.3f, false, 24.0f},
             {"not adaptive: only its sign", "0", "20", 30.0f, 0.0f, -0.3f, false, 10.0f},
             {"not adaptive, zero counts as positive", "0", "20", 30.0f, 0.0f, 0.0f, false, 50.0f},
             {"mirrored lights turn the other way", "0", "20", 30.0f, 0.0f, 0.5f, true, 10.0f},
         })
    {
        // Both variables are set for every case, so none depends on the one before it.
        CVarDialogueEnableAdaptiveDirectionalLightAngleOffset.AsVariable()->Set(Case.Adaptive);
        CVarDialogueMaxDirectionalLightAngleOffset.AsVariable()->Set(Case.MaxOffset);
        Lights->GeneratedSettings.DirectionalLightBaseAngle = Case.Base;
        Lights->GeneratedSettings.FogPlaneAngle = Case.Fog;
        Lights->GeneratedSettings.DirectionalLightOffsetMultiplier = Case.Multiplier;
        Lights->GeneratedSettings.bMirrorLights = Case.bMirror;
        EXPECT_FLOAT_EQ(Lights->CalculateDirectionalLightAngle(), Case.Expected) << Case.Name;
    }
    Lights->BaseSettings.KeyMultiplier = 2.0f;
    CVarDialogueKeyLightIntensityMultiplier.AsVariable()->Set("1.5");
    // The rig's multiplier and the variable are multiplied, 2.0 * 1.5. The directional light stays
    // at 1.0, so the key light's variable does not reach it.
    EXPECT_FLOAT_EQ(Lights->CalculateKeyLightIntensity(), 3.0f);
    EXPECT_FLOAT_EQ(Lights->CalculateDirectionalLightIntensity(), 1.0f);
}

TEST_F(CinematicLightsTest, TheStrongestLightIsSeenFromTheRigsFacingAndCanBeIgnored)
{
    ACinematicLights* Lights = Rig(FTransform(FRotator(0, 90, 0), FVector(100, 100, 0)));
    // The angle is 0 both without a light and with one straight ahead. HasStrongestNearbyLight is
    // what tells the two apart.
    EXPECT_EQ(Lights->GetStrongestLightAngle(), 0.0f) << "no strongest light";
    EXPECT_FALSE(Lights->HasStrongestNearbyLight());
    auto* Lamp = World()->SpawnActor<AActor>();
    auto* Bulb = Cast<ULightComponent>(Lamp->AddComponentByClass(ULightComponent::StaticClass()));
    // The bulb is the lamp's root, so moving the bulb below moves the whole lamp.
    Lamp->SetRootComponent(Bulb);
    Lights->GeneratedSettings.StrongestLight = Lamp;
    struct FCase
    {
        FVector LampAt;
        float Expected;
    };
    // The rig stands at (100, 100) and is turned by 90, so it looks along +Y. A lamp at (100, 600)
    // is straight ahead, and one at (100, -400) is behind. The lamp at (-400, 100) lies at yaw
    // 180, which gives 180 - 90 = 90, and the one at (600, 100) lies at yaw 0, which gives -90.
    for (const FCase& Case : std::vector<FCase>{{FVector(100, -400, 0), 180.0f}, {FVector(100, 600, 0), 0.0f}, {FVector(-400, 100, 0), 90.0f}, {FVector(600, 100, 0), -90.0f}})
    {
        Bulb->SetWorldLocation(Case.LampAt);
        EXPECT_NEAR(Lights->GetStrongestLightAngle(), Case.Expected, 1e-4) << Case.LampAt;
    }
    EXPECT_TRUE(Lights->HasStrongestNearbyLight());
    EXPECT_EQ(Lights->GetStrongestNearbyLightComponent(), Bulb);
    EXPECT_TRUE(Lights->ShouldUseStrongestNearbyLightPropertiesForKeyLight());
    // StrongestLight still points at the lamp, so the flag alone changes both answers.
    Lights->BaseSettings.bIgnoreStrongestNearbyLight = true;
    EXPECT_FALSE(Lights->HasStrongestNearbyLight());
    EXPECT_FALSE(Lights->ShouldUseStrongestNearbyLightPropertiesForKeyLight());

    // The shadows go only when both the switch and the rig ask.
    for (const auto& [Switch, bRigAsks, Expected] : std::vector<std::tuple<const char*, bool, float>>{{"0", true, 1.0f}, {"1", false, 1.0f}, {"1", true, 0.0f}})
    {
        // The same bulb goes through all three cases, so its scale is set back before SetupLight
        // may write 0 to it.
        Bulb->ShadowResolutionScale = 1.0f;
        CVarDialogueCinematicLightsDisableShadows.AsVariable()->Set(Switch);
        Lights->bDisableShadows = bRigAsks;
        Lights->SetupLight(Bulb);
        EXPECT_EQ(Bulb->ShadowResolutionScale, Expected) << Switch << bRigAsks;
    }
}
