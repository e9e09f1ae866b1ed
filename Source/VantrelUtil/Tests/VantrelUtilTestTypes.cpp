/*
 * Implements the test doubles and the fixture that boots the engine on the test content. The
 * source answers by casting the actor it is given to one of the test classes, so other actors get
 * a neutral answer or are left alone. The fixture swaps the content root around the engine's life
 * and restores it afterwards.
 */
#include "VantrelUtilTestTypes.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AUtilTestPawn, "VantrelUtilTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(AUtilTestGameMode, "VantrelUtilTests")
QS_IMPLEMENT_CLASS(AUtilTestSpeaker, "VantrelUtilTests")
QS_IMPLEMENT_CLASS(AUtilTestTemplateActor, "VantrelUtilTests")

AUtilTestPawn::AUtilTestPawn() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }

// The fixture's map URL selects this game mode, which is how the player comes to have the pawn
// type that PlayerPawn asks for.
AUtilTestGameMode::AUtilTestGameMode() { DefaultPawnClass = AUtilTestPawn::StaticClass(); }

void FUtilTestSequenceActorSource::AppendTaggedActors(UGameInstance&, const FGameplayTag& Tag, std::vector<AActor*>& OutOwners) const
{
    // Results are added behind what OutOwners already holds, and an unknown tag adds nothing.
    if (const auto It = Registered.find(Tag); It != Registered.end())
    {
        OutOwners.insert(OutOwners.end(), It->second.begin(), It->second.end());
    }
}

bool FUtilTestSequenceActorSource::CarriesQuestTagExact(const AActor& Actor, const FGameplayTag& Tag) const
{
    const auto* Template = Cast<AUtilTestTemplateActor>(&Actor);
    // Exact match: a template tagged with a child tag does not answer for the parent.
    return Template && Template->QuestTags.HasTagExact(Tag);
}

UClass* FUtilTestSequenceActorSource::GetPawnDefinition(const AActor& Actor) const
{
    const auto* Template = Cast<AUtilTestTemplateActor>(&Actor);
    return Template ? Template->Definition : nullptr;
}

void FUtilTestSequenceActorSource::StoreCharacterStates(AActor& Actor, const FCinematicModeStateOverrides& Overrides) const
{
    if (auto* Speaker = Cast<AUtilTestSpeaker>(&Actor))
    {
        ++Speaker->Stores;
        // Keeps the address, not a copy, so it can be followed only while the caller's overrides
        // still exist.
        Speaker->LastOverrides = &Overrides;
    }
}

void FUtilTestSequenceActorSource::RestoreCharacterStates(AActor& Actor) const
{
    if (auto* Speaker = Cast<AUtilTestSpeaker>(&Actor))
    {
        ++Speaker->Restores;
    }
}

void FUtilEngineTest::SetUp()
{
    // Must come before the engine starts, because the start-up map is found under this root.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelUtil/Tests/Content");
    BeforeEngineStart();
    FEngineTest::SetUp();
}

void FUtilEngineTest::TearDown()
{
    FEngineTest::TearDown();
    // Tasks still queued run now, before the content root changes back, so they do not carry over
    // into the next test.
    FGameThreadQueue::Drain();
    FAssetRegistry::Get().SetContentRoot(FPaths::ProjectContentDir());
}

AUtilTestPawn* FUtilEngineTest::PlayerPawn() const
{
    // Null without a player controller; PlayerAbilities dereferences the result and so needs a
    // world with its player in place.
    APlayerController* Controller = World()->GetFirstPlayerController();
    return Controller ? Controller->GetPawn<AUtilTestPawn>() : nullptr;
}
