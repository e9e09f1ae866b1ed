#include "VantrelUtilTestTypes.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"
#include "Framework/PlayerController.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AUtilTestPawn, "VantrelUtilTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })
QS_IMPLEMENT_CLASS(AUtilTestGameMode, "VantrelUtilTests")
QS_IMPLEMENT_CLASS(AUtilTestCinematicCharacter, "VantrelUtilTests")
QS_IMPLEMENT_CLASS(UUtilTestPawnDefinition, "VantrelUtilTests")
QS_IMPLEMENT_CLASS(AUtilTestTemplateActor, "VantrelUtilTests", [](auto& C) { C.template Interface<IDefinedNPCInterface>(); })

AUtilTestPawn::AUtilTestPawn() { AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem"); }

AUtilTestGameMode::AUtilTestGameMode() { DefaultPawnClass = AUtilTestPawn::StaticClass(); }

AUtilTestCinematicCharacter::AUtilTestCinematicCharacter() { Quest = CreateDefaultSubobject<UQuestComponent>("Quest"); }

void AUtilTestCinematicCharacter::StoreCharacterStates(const FCinematicModeStateOverrides& Overrides)
{
    ++Stores;
    LastAdditionalStates = Overrides.AdditionalStatesToStore.size();
}

AUtilTestTemplateActor::AUtilTestTemplateActor() { Quest = CreateDefaultSubobject<UQuestComponent>("Quest"); }

void FUtilEngineTest::SetUp()
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelUtil/Tests/Content");
    BeforeEngineStart();
    FServiceDoubles::Install({UTestQuestSystem::StaticClass()});
    FEngineTest::SetUp();
}

void FUtilEngineTest::TearDown()
{
    FEngineTest::TearDown();
    FServiceDoubles::Uninstall();
    FGameThreadQueue::Drain();
    FAssetRegistry::Get().SetContentRoot(FPaths::ProjectContentDir());
}

AUtilTestPawn* FUtilEngineTest::PlayerPawn() const
{
    APlayerController* Controller = World()->GetFirstPlayerController();
    return Controller ? Controller->GetPawn<AUtilTestPawn>() : nullptr;
}
