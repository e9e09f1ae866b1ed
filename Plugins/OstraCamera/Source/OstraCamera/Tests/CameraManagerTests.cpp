// The player camera manager (shakes and the camera's debug display), the camera settings' defaults and the
// camera's console variables.
#include "Camera/OstraCameraSettings.h"
#include "Camera/OstraPlayerCameraManager.h"
#include "CameraTestScene.h"
#include "Core/ConsoleManager.h"
#include "Core/VectorText.h"
#include "Framework/Canvas.h"
#include "Framework/CameraShakeSourceComponent.h"

using testing::ElementsAre;

namespace
{
// Spawns a camera manager by hand and gives the tests two levers: the player's shake setting, and
// a debug display that returns its lines as data.
class FCameraManagerTest : public FCameraTest
{
protected:
    void SetUp() override
    {
        FCameraTest::SetUp();
        FActorSpawnParameters Params;
        // The owner ties the manager to the test's player, the one whose settings SetShakes
        // changes.
        Params.Owner = PC();
        Manager = Cast<AOstraPlayerCameraManager>(World()->SpawnActor(AOstraPlayerCameraManager::StaticClass(), FTransform(), Params));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use Manager
        // without checking it.
        ASSERT_NE(Manager, nullptr);
    }
    // The setting is stored as a number, 1 for on and 0 for off. The change is confirmed straight
    // away, so the next shake call sees it.
    void SetShakes(bool bOn)
    {
        Settings()->SetSetting(EOstraSetting::Game_Accessibility_CameraShakes, bOn ? 1.0f : 0.0f, EOstraSettingChangeMode::Regular);
        Settings()->ConfirmSettings(false);
    }
    std::vector<FDisplayDebugManager::FLine> DebugLines(std::vector<FName> Categories)
    {
        // A new canvas for each call keeps the lines of an earlier display out of the result. The
        // two layout values are needed only for the call and are dropped.
        auto* Canvas = NewObject<UCanvas>(World());
        float YL = 0.0f, YPos = 0.0f;
        Manager->DisplayDebug(Canvas, FDebugDisplayInfo(std::move(Categories)), YL, YPos);
        return Canvas->DisplayDebugManager.GetLines();
    }
    AOstraPlayerCameraManager* Manager = nullptr;
};
} // namespace

TEST_F(FCameraManagerTest, EveryShakeStartAnswersNullWhileCameraShakesAreOff)
{
    auto* Source = NewObject<UCameraShakeSourceComponent>(World());
    const TSubclassOf<UCameraShakeBase> Shake = UCameraShakeBase::StaticClass();
    // Goes through all three overloads in a fixed order. The checks below rely on it: entry 1
    // carries the scale 2.0 and entry 2 the source.
    const auto StartAll = [&] {
        return std::vector<UCameraShakeBase*>{Manager->StartCameraShake(Shake, FAddCameraShakeParams{}), Manager->StartCameraShake(Shake, 2.0f),
                                               Manager->StartCameraShakeFromSource(Shake, Source, 0.5f)};
    };
    // On by default: the player switches them off.
    SetShakes(false);
    for (UCameraShakeBase* Started : StartAll())
    {
        EXPECT_EQ(Started, nullptr);
    }
    // A null answer alone could hide a shake that was started anyway, so the active list is
    // checked as well.
    EXPECT_TRUE(Manager->GetActiveShakes().empty());
    SetShakes(true);
    const std::vector<UCameraShakeBase*> Started = StartAll();
    // Stops the test if a shake did not start, before the entries below are dereferenced.
    ASSERT_EQ(Manager->GetActiveShakes().size(), 3u);
    EXPECT_FLOAT_EQ(Started[1]->ShakeScale, 2.0f);
    EXPECT_EQ(Started[2]->SourceComponent.Get(), Source);
    // Switching off again after shakes have run shows that the setting is read at each start and
    // not remembered from an earlier one.
    SetShakes(false);
    EXPECT_EQ(Manager->StartCameraShake(Shake, 1.0f), nullptr);
}

TEST_F(FCameraManagerTest, TheDebugDisplayListsTheStackOnlyUnderItsCategory)
{
    SpawnCameraCharacter(FVector(0, 0, 100));
    PC()->SetControlRotation(FRotator());
    Camera->PushCameraMode(UCamTestTPP::StaticClass());
    Manager->SetViewTarget(Character);
    // The display must stay silent under another category, even one whose name is part of its own.
    EXPECT_TRUE(DebugLines({FName("Camera")}).empty());
    // Two frames are needed because the pivot height follows the offset one frame later, and the
    // expected Z of 150 includes it.
    Evaluate();
    Evaluate();

    // The lower-case spelling is deliberate: names compare without regard to case, so it still
    // selects the category.
    const auto Lines = DebugLines({FName("ostracamera")});
    std::vector<std::string> Texts;
    for (const auto& Line : Lines)
    {
        Texts.push_back(Line.Text);
    }
    const std::string ModeName = Camera->GetTopMode()->GetName();
    // The eleven lines are one for the manager, two from the engine, four for the camera component
    // and four for the mode stack. The engine's two, at 1 and 2, are counted but their text is not
    // checked.
    ASSERT_EQ(Texts.size(), 11u);
    EXPECT_EQ(Texts[0], "OstraPlayerCameraManager: " + Manager->GetName());
    EXPECT_EQ(Texts[3], "OstraCameraComponent: " + Character->GetName());
    // The character at Z 100 plus the pivot height of 50 gives 150; X and Y are the mode's offset,
    // unturned because the control rotation is zero.
    EXPECT_EQ(Texts[4], "   Location: V(X=-165.00, Y=50.00, Z=150.00)");
    EXPECT_EQ(Texts[5], "   Rotation: R(0)");
    EXPECT_EQ(Texts[6], "   FOV: 90.000000");
    EXPECT_EQ(Texts[7], "--- Camera Modes (Begin) ---");
    EXPECT_EQ(Texts[8], "    BW: 1.00 - N: " + ModeName);
    EXPECT_EQ(Texts[9], "        OffsetType: Default, Offset: X=-165.000 Y=50.000 Z=0.000");
    EXPECT_EQ(Texts[10], "--- Camera Modes (End) ---");
    EXPECT_EQ(Lines[0].Color, FDebugColors::Yellow);
    EXPECT_EQ(Lines[3].Color, FDebugColors::Yellow);
    EXPECT_EQ(Lines[4].Color, FDebugColors::White);
    EXPECT_EQ(Lines[7].Color, FDebugColors::Green);
    EXPECT_EQ(Lines[8].Color, FDebugColors::Yellow);
    EXPECT_EQ(Lines[10].Color, FDebugColors::Green);
}

TEST(FCameraTextTest, CompactFormsKeepOnlyTheComponentsThatAreNotZero)
{
    EXPECT_EQ(ToCompactString(FVector()), "V(0)");
    EXPECT_EQ(ToCompactString(FVector(1, 0, -2.5)), "V(X=1.00, Z=-2.50)");
    // A component this close to zero counts as zero and is left out, instead of being printed as
    // X=0.00.
    EXPECT_EQ(ToCompactString(FVector(0.00005, 0, 0)), "V(0)");
    // Angles are normalised before the zero test, so a full turn disappears.
    EXPECT_EQ(ToCompactString(FRotator(0, 360, 0)), "R(0)");
    // The arguments are pitch, yaw and roll. The zero yaw is dropped, and the roll of 270 is
    // written as its equal, -90.
    EXPECT_EQ(ToCompactString(FRotator(10, 0, 270)), "R(P=10.00, R=-90.00)");
    EXPECT_EQ(ToString(FVector(1, 2, 3)), "X=1.000 Y=2.000 Z=3.000");
}

TEST_F(FCameraManagerTest, TheSettingsDefaultsCarryTheSevenFeelers)
{
    // Reads the class default object, the same one the camera takes its project-wide values from.
    const UOstraCameraSettings* Settings = GetDefault<UOstraCameraSettings>();
    EXPECT_TRUE(Settings->bUseActorUpForTPP);
    EXPECT_FLOAT_EQ(Settings->CrouchBlendInArgs.BlendTime, 0.2f);
    EXPECT_EQ(Settings->CrouchBlendOutArgs.BlendOption, EAlphaBlendOption::Linear);
    const FOstraCameraThirdPersonCollisionSettings& Collision = Settings->DefaultThirdPersonCollisionSettings;
    EXPECT_FLOAT_EQ(Collision.PenetrationBlendInTime, 0.1f);
    EXPECT_FLOAT_EQ(Collision.PenetrationBlendOutTime, 0.15f);
    EXPECT_TRUE(Collision.bDoPredictiveAvoidance);
    EXPECT_FALSE(Collision.bUsePivotAsSafeLocation);
    EXPECT_FLOAT_EQ(Collision.CollisionPushOutDistance, 2.0f);
    struct FRow
    {
        FRotator Rot;
        float World, Pawn, Extent;
        int32 Interval;
    };
    // The order counts: entry 0 is the main ray, the only one with a radius and the one swept when
    // predictive avoidance is off. The others are thin rays that skip 3 to 5 frames after a clear
    // sweep.
    const std::vector<FRow> Rows = {{FRotator(0, 0, 0), 1.0f, 1.0f, 14.0f, 0},   {FRotator(0, 16, 0), 0.75f, 0.75f, 0.0f, 3},
                                    {FRotator(0, -16, 0), 0.75f, 0.75f, 0.0f, 3}, {FRotator(0, 32, 0), 0.5f, 0.5f, 0.0f, 5},
                                    {FRotator(0, -32, 0), 0.5f, 0.5f, 0.0f, 5},   {FRotator(20, 0, 0), 1.0f, 1.0f, 0.0f, 4},
                                    {FRotator(-20, 0, 0), 0.5f, 0.5f, 0.0f, 4}};
    // The loop indexes both lists with one counter, so a different length has to stop the test
    // here.
    ASSERT_EQ(Collision.PenetrationAvoidanceFeelers.size(), Rows.size());
    for (size_t I = 0; I < Rows.size(); ++I)
    {
        const FOstraPenetrationAvoidanceFeeler& F = Collision.PenetrationAvoidanceFeelers[I];
        EXPECT_EQ(F.AdjustmentRot, Rows[I].Rot) << I;
        EXPECT_EQ(F.WorldWeight, Rows[I].World) << I;
        EXPECT_EQ(F.PawnWeight, Rows[I].Pawn) << I;
        EXPECT_EQ(F.Extent, Rows[I].Extent) << I;
        EXPECT_EQ(F.TraceInterval, Rows[I].Interval) << I;
    }
    // The bare struct starts without feelers; the seven come from the settings class. A collision
    // record built on its own therefore sweeps nothing until it is given some.
    EXPECT_TRUE(FOstraCameraThirdPersonCollisionSettings().PenetrationAvoidanceFeelers.empty());
    const FOstraCameraPawnCollisionSettings Pawn;
    EXPECT_EQ(Pawn.SphereRadius, 20.0f);
    EXPECT_FALSE(Pawn.bUseSlideSpeed);
    EXPECT_EQ(Pawn.SlideSpeed, 40.0f);
}

TEST_F(FCameraManagerTest, TheConsoleVariablesHaveTheirNamesDefaultsAndHelp)
{
    struct FRow
    {
        const char* Name;
        EConsoleVariableType Type;
        // Defaults are compared as text, so 10.0 and 10 would count as different.
        const char* Default;
        const char* Help;
    };
    const std::vector<FRow> Rows = {
        {"Camera.ShowCurrent", EConsoleVariableType::Bool, "0", "ShowCurrentCamera"},
        {"Camera.NPCOcclusion", EConsoleVariableType::Int, "1", "Hide NPCs as they are about to penetrate the game camera."},
        {"Camera.NPCOcclusion.SweepRange", EConsoleVariableType::Float, "10.0",
         "Length of the camera occlusion sweep check. Increase to make NPCs that block the view disappear sooner."},
        {"Camera.NPCOcclusion.SweepSphereRadius", EConsoleVariableType::Float, "30.0", "Length of the camera occlusion sweep checked sphere radius."},
        {"Camera.NPCOcclusion.Debug", EConsoleVariableType::Int, "0", "Toggle to show colliding skeleton."},
        {"Camera.PreventPenetrationOffset", EConsoleVariableType::Float, "-50.0",
         "Additional offset for a safe point on the capsule along trace direction if movement capsule might penetrate collision geometry (has no "
         "blocking collision with ECC_WorldStatic)."},
    };
    for (const FRow& Row : Rows)
    {
        IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Row.Name);
        // Stops at the first missing name, since the checks below go through the pointer.
        ASSERT_NE(Variable, nullptr) << Row.Name;
        EXPECT_EQ(Variable->GetType(), Row.Type) << Row.Name;
        // Checks the registered default and not the current value, which other tests change
        // through Set.
        EXPECT_EQ(Variable->GetDefaultString(), Row.Default) << Row.Name;
        EXPECT_EQ(Variable->GetHelp(), Row.Help) << Row.Name;
    }
}
