/*
 * Checks that the library's maximum of player blood is the blood bar length given by the owner of
 * the pawn's ability system. The test builds the chain link by link, from the world's first player
 * controller to its pawn, the ability system and that system's owner, and expects 0 as long as a
 * link is missing. Pawn and owner are separate actors, so an answer sought on the pawn itself
 * would fail.
 */
#include "EngineTestFixture.h"
#include "Interfaces/CharacterInterfaces.h"
#include "QSSystemBlueprintFunctionLibrary.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/DefaultPawn.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

namespace
{
// A pawn whose ability system may be owned by another actor (as the player state owns the player's).
class ABloodTestPawn : public ADefaultPawn, public IAbilitySystemInterface
{
    QS_CLASS(ABloodTestPawn, ADefaultPawn)
public:
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return Abilities; }
    UAbilitySystemComponent* Abilities = nullptr;
};

// Only the bar length of 300 is expected by the test. The fraction and the segments have other
// values, so taking the wrong one would show.
class ABloodOwner : public AActor, public ICharacterVampireStateProvider
{
    QS_CLASS(ABloodOwner, AActor)
public:
    bool IsVampire() const override { return true; }
    bool IsHungerHigh() const override { return false; }
    float GetBloodFraction() const override { return 0.25f; }
    float GetBloodSegmentsAtNightStart() const override { return 2.0f; }
    void ResetBloodSegmentsOnNightStart() override {}
    float GetBloodBarLength() const override { return 300.0f; }
};

class SystemLibraryTest : public FEngineTest
{
};
} // namespace

QS_IMPLEMENT_CLASS(ABloodTestPawn, "VantrelSystemTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(ABloodOwner, "VantrelSystemTests", [](auto& C) { C.template Interface<ICharacterVampireStateProvider>(); })

TEST_F(SystemLibraryTest, MaxPlayerBloodIsAskedOfTheAbilitySystemsOwnerAndIs0WhenALinkIsMissing)
{
    EXPECT_EQ(UQSSystemBlueprintFunctionLibrary::GetMaxPlayerBlood(nullptr), 0.0f);
    APlayerController* PC = World()->GetFirstPlayerController();
    auto* Pawn = World()->SpawnActor<ABloodTestPawn>();
    PC->Possess(Pawn);
    EXPECT_EQ(UQSSystemBlueprintFunctionLibrary::GetMaxPlayerBlood(World()), 0.0f); // no ability system

    auto* Owner = World()->SpawnActor<ABloodOwner>();
    Pawn->Abilities = NewObject<UAbilitySystemComponent>(Owner);
    Owner->AddOwnedComponent(Pawn->Abilities);
    // The owner comes first and the avatar second; the blood is asked of the first.
    Pawn->Abilities->InitAbilityActorInfo(Owner, Pawn);
    EXPECT_EQ(UQSSystemBlueprintFunctionLibrary::GetMaxPlayerBlood(World()), 300.0f);

    // An owner without the vampire state answers nothing.
    Pawn->Abilities->InitAbilityActorInfo(Pawn, Pawn);
    EXPECT_EQ(UQSSystemBlueprintFunctionLibrary::GetMaxPlayerBlood(World()), 0.0f);
}
