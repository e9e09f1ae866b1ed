// Around the dialogue run: the save-location markers and the process's default cinematic pawn.
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDefaultPawnProvider.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicEngineSubsystem.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/SaveActorLocationMarker.h"
#include "Framework/GameModeBase.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "TestSupport/EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
FGameplayTag MarkerTag(const char* Name) { return FGameplayTag::RequestGameplayTag(FName(Name)); }

// Derives from ACinematicCharacter, so it can serve as the cinematic pawn when a game mode has it
// as its default.
class AMarkerTestCinematicPawn : public ACinematicCharacter
{
    QS_CLASS(AMarkerTestCinematicPawn, ACinematicCharacter)
};
// A pawn that is no ACinematicCharacter, so being a mode's default pawn is not enough to make it
// the cinematic one.
class AMarkerTestPlainPawn : public APawn
{
    QS_CLASS(AMarkerTestPlainPawn, APawn)
};
class AMarkerTestPlainMode : public AGameModeBase
{
    QS_CLASS(AMarkerTestPlainMode, AGameModeBase)
public:
    AMarkerTestPlainMode() { DefaultPawnClass = AMarkerTestPlainPawn::StaticClass(); }
};
class AMarkerTestCinematicMode : public AGameModeBase
{
    QS_CLASS(AMarkerTestCinematicMode, AGameModeBase)
public:
    AMarkerTestCinematicMode() { DefaultPawnClass = AMarkerTestCinematicPawn::StaticClass(); }
};
// Names a plain pawn as its cinematic pawn, whatever its default pawn is.
class AMarkerTestProvidingMode : public AMarkerTestCinematicMode, public ICinematicDefaultPawnProvider
{
    QS_CLASS(AMarkerTestProvidingMode, AMarkerTestCinematicMode)
public:
    // The inherited default pawn would qualify by itself, so getting the plain pawn shows that the
    // interface is asked first and that its answer need not be an ACinematicCharacter.
    TSoftClassPtr<APawn> GetCinematicDefaultPawnClass() const override { return AMarkerTestPlainPawn::StaticClass(); }
};

class SaveActorLocationMarkerTest : public FEngineTest
{
protected:
    UCinematicSubsystem* Cinematics() const { return World()->GetSubsystem<UCinematicSubsystem>(); }
    // X identifies the marker in the saved transforms. The location sits on the root component,
    // which therefore has to exist before the marker is destroyed. An empty CharacterTag stands
    // for the player.
    ASaveActorLocationMarker* Marker(const FGameplayTag& CharacterTag, double X) const
    {
        auto* Made = World()->SpawnActor<ASaveActorLocationMarker>();
        auto* Root = Cast<USceneComponent>(Made->AddComponentByClass(USceneComponent::StaticClass()));
        Made->SetRootComponent(Root);
        Root->SetWorldLocation(FVector(X, 0, 0));
        Made->CharacterTag = CharacterTag;
        return Made;
    }
};

struct FPawnCase
{
    const char* GameMode;
    // A function instead of a class pointer, so StaticClass() is called when the test body runs
    // and not when the cases are listed.
    const UClass* (*Expected)();
};
class CinematicDefaultPawnTest : public FEngineTest, public testing::WithParamInterface<FPawnCase>
{
protected:
    // The test body does nothing to choose the pawn, so the game mode has to be in the engine's
    // configuration beforehand.
    std::map<FString, FString> GetConfig() const override
    {
        return {{"Engine", FString("[/Script/EngineSettings.GameMapsSettings]\nGlobalDefaultGameMode=") + GetParam().GameMode + "\n"}};
    }
};
} // namespace

// The class name without its leading A and the module name given here form the path
// /Script/DialogueSystemTests.MarkerTestPlainPawn. The game mode paths in the cases below follow
// the same pattern and must change along with these names.
QS_IMPLEMENT_CLASS(AMarkerTestCinematicPawn, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(AMarkerTestPlainPawn, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(AMarkerTestPlainMode, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(AMarkerTestCinematicMode, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(AMarkerTestProvidingMode, "DialogueSystemTests", [](auto& C) { C.template Interface<ICinematicDefaultPawnProvider>(); })

TEST_F(SaveActorLocationMarkerTest, ADestroyedMarkerKeepsItsPlaceForTheBoundCharacterOfItsTagTheLaterOneWinning)
{
    // The player gets a tag different from Villager's, so the two have separate entries in the
    // saved transforms.
    UCinematicSettings* Settings = ChangeDefaults<UCinematicSettings>();
    Settings->PlayerIdentityTag = MarkerTag("Dialogue.Idle");
    const FGameplayTag Villager = MarkerTag("Dialogue.LookAtTarget");
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    // Set by hand instead of playing the dialogue. Markers find the bound characters through the
    // subsystem's active dialogue.
    Cinematics()->ActiveDialogue = Dialogue;
    Dialogue->BindSpeakerActor(World()->SpawnActor<ACinematicCharacter>(), Villager);
    // Gives the saved X, or nothing if the tag has no entry, so a missing entry cannot be mistaken
    // for a position of 0.
    const auto Saved = [this](const FGameplayTag& Key) -> std::optional<double> {
        const auto Found = Cinematics()->SavedCharacterTransforms.find(Key);
        return Found != Cinematics()->SavedCharacterTransforms.end() ? std::optional<double>(Found->second.GetLocation().X) : std::nullopt;
    };

    // Ends play without destroying the marker. The reason passed in decides, as a level transition
    // must save nothing.
    Marker(Villager, 10)->RouteEndPlay(EEndPlayReason::LevelTransition);
    EXPECT_FALSE(Saved(Villager)) << "unloaded with its level, not destroyed";
    // Both markers have Villager's tag and share one entry: 20 is written first and then replaced
    // by 30.
    Marker(Villager, 20)->Destroy();
    Marker(Villager, 30)->Destroy();
    EXPECT_EQ(Saved(Villager), 30.0) << "the later one wins";
    Marker(FGameplayTag(), 40)->Destroy();
    EXPECT_FALSE(Saved(Settings->PlayerIdentityTag)) << "no tag means the player, who is not bound";
    // The same kind of untagged marker now saves its place, so the missing binding was the sole
    // reason for the refusal above.
    Dialogue->BindSpeakerActor(World()->SpawnActor<ACinematicCharacter>(), Settings->PlayerIdentityTag);
    Marker(FGameplayTag(), 50)->Destroy();
    EXPECT_EQ(Saved(Settings->PlayerIdentityTag), 50.0);
    // With no active dialogue the marker at 60 is ignored, but the entry saved earlier stays at 30
    // and is not cleared.
    Cinematics()->ActiveDialogue = nullptr;
    Marker(Villager, 60)->Destroy();
    EXPECT_EQ(Saved(Villager), 30.0) << "no dialogue, nothing kept";
}

// Runs once for each game mode listed below, with GetConfig supplying the mode.
TEST_P(CinematicDefaultPawnTest, TheDefaultGameModeDecidesTheCinematicPawnOncePerProcess)
{
    ASSERT_NE(GEngine->GetEngineSubsystem<UCinematicEngineSubsystem>(), nullptr);
    EXPECT_EQ(UCinematicEngineSubsystem::DefaultCinematicPawnClass.Get(), GetParam().Expected()) << GetParam().GameMode;
}

// The plain mode's default pawn does not qualify, so ACinematicCharacter itself is the fallback.
// The second mode's default pawn is used as it is, and the third mode names its pawn through the
// interface. The casts give each lambda the exact return type it needs to convert to the Expected
// function pointer.
INSTANTIATE_TEST_SUITE_P(GameModes, CinematicDefaultPawnTest,
                         testing::Values(FPawnCase{"/Script/DialogueSystemTests.MarkerTestPlainMode", [] { return (const UClass*)ACinematicCharacter::StaticClass(); }},
                                         FPawnCase{"/Script/DialogueSystemTests.MarkerTestCinematicMode", [] { return (const UClass*)AMarkerTestCinematicPawn::StaticClass(); }},
                                         FPawnCase{"/Script/DialogueSystemTests.MarkerTestProvidingMode", [] { return (const UClass*)AMarkerTestPlainPawn::StaticClass(); }}));
