#include "Characters/Player/PlayerBlackBox.h"

#include "Core/CrashContext.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest.h"
#include "QuestSystemInterface.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UPlayerBlackBox, "Quillstone", [](auto& C) { C.Config("Engine"); })

UPlayerBlackBox::UPlayerBlackBox()
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickInterval = 5.0f;
}

void UPlayerBlackBox::TickComponent(float DeltaTime, ELevelTick TickType)
{
    Super::TickComponent(DeltaTime, TickType);

    FVector Location = FVector::ZeroVector();
    FRotator Rotation = FRotator::ZeroRotator();
    if (const AActor* Owner = GetOwner(); Owner && Owner->GetRootComponent())
    {
        Location = Owner->GetActorLocation();
        Rotation = Owner->GetActorRotation();
    }
    // Rounded as "%.0f" rounds, without the "-0" a value just below zero would print.
    const auto Whole = [](double Value) {
        const double Rounded = std::nearbyint(Value);
        return Rounded == 0.0 ? 0.0 : Rounded;
    };
    FGenericCrashContext::SetGameData("PlayerLocation", QS::Printf("%.0f,%.0f,%.0f;%.0f,%.0f,%.0f", Whole(Location.X), Whole(Location.Y),
                                                                   Whole(Location.Z), Whole(Rotation.Pitch), Whole(Rotation.Yaw),
                                                                   Whole(Rotation.Roll)));

    const UWorld* World = GetWorld();
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UQuest* Tracked = Quests ? Quests->GetTrackedQuest() : nullptr;
    FGenericCrashContext::SetGameData("TrackedQuest", Tracked ? Tracked->GetName() : FString());
}
