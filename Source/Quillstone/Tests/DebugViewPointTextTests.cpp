// The view-point text of the debug timestamp overlay.
#include "Debug/DebugViewPointText.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "TestSupport/EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using DebugViewPointTextTest = FEngineTest;
} // namespace

// The expected text is two bracketed triples with four decimals, the location first and then the
// control rotation.
TEST_F(DebugViewPointTextTest, ThePlayersPlaceAndLookAreWrittenUnlessItStandsAtTheOriginLookingNowhere)
{
    EXPECT_EQ(QuillstoneDebug::GetViewPointText(nullptr), "");
    APlayerController* Controller = World()->GetFirstPlayerController();
    ASSERT_NE(Controller, nullptr);
    // Makes sure the controller has no pawn, so the empty text below comes from that and not from
    // a place at the origin.
    Controller->UnPossess();
    EXPECT_EQ(QuillstoneDebug::GetViewPointText(World()), "") << "no pawn";
    auto* Pawn = World()->SpawnActor<APawn>();
    auto* Root = Cast<USceneComponent>(Pawn->AddComponentByClass(USceneComponent::StaticClass()));
    // The pawn takes its location from its root component, which the loop moves.
    Pawn->SetRootComponent(Root);
    Controller->Possess(Pawn);
    struct FCase
    {
        FVector Location;
        FRotator Look;
        const char* Expected;
    };
    // The text is empty when the location is zero and the look amounts to whole turns: 360 and
    // -720 count as 0. A yaw of 359.5 does not, and is written as given, not as -0.5.
    for (const FCase& Case : std::vector<FCase>{
             {FVector(100, 0, 50), FRotator(0, 90, 0), "[100.0000,0.0000,50.0000][0.0000,90.0000,0.0000]"},
             {FVector(0, 0, 0), FRotator(0, 360, 0), ""},
             {FVector(0, 0, 0), FRotator(0, 0, 0), ""},
             {FVector(0, 0, 0), FRotator(-720, 0, 0), ""},
             {FVector(0, 0, 0), FRotator(0, 359.5, 0), "[0.0000,0.0000,0.0000][0.0000,359.5000,0.0000]"},
             {FVector(0, 0, 0.25), FRotator(0, 0, 0), "[0.0000,0.0000,0.2500][0.0000,0.0000,0.0000]"},
         })
    {
        Root->SetWorldLocation(Case.Location);
        Controller->SetControlRotation(Case.Look);
        EXPECT_EQ(QuillstoneDebug::GetViewPointText(Pawn), Case.Expected) << Case.Location << " " << Case.Look;
    }
}
