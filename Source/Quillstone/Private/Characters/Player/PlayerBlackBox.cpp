#include "Characters/Player/PlayerBlackBox.h"

#include "Core/CrashContext.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest.h"
#include "QuestSystemInterface.h"

#include <cmath>
#include <cstdio>
#include <string_view>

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
    // Formatted on the stack and set in place, so a tick allocates nothing; a text too long for the buffer (a place
    // far beyond any map) goes through the heap.
    char Text[128];
    const int Length = std::snprintf(Text, sizeof(Text), "%.0f,%.0f,%.0f;%.0f,%.0f,%.0f", Whole(Location.X), Whole(Location.Y), Whole(Location.Z),
                                     Whole(Rotation.Pitch), Whole(Rotation.Yaw), Whole(Rotation.Roll));
    FGenericCrashContext::SetGameData("PlayerLocation", Length >= 0 && size_t(Length) < sizeof(Text)
                                                            ? std::string_view(Text, size_t(Length))
                                                            : std::string_view(QS::Printf("%.0f,%.0f,%.0f;%.0f,%.0f,%.0f", Whole(Location.X),
                                                                                          Whole(Location.Y), Whole(Location.Z), Whole(Rotation.Pitch),
                                                                                          Whole(Rotation.Yaw), Whole(Rotation.Roll))));

    const UWorld* World = GetWorld();
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UQuest* Tracked = Quests ? Quests->GetTrackedQuest() : nullptr;
    const FName Quest = Tracked ? Tracked->GetFName() : FName();
    // A name without an instance number is its plain text, held by the name table; a numbered one is built.
    FGenericCrashContext::SetGameData("TrackedQuest", Quest.IsNone() ? std::string_view() : Quest.GetNumber() == 0 ? Quest.GetPlainName() : std::string_view(Quest.ToString()));
}
