#include "World/QuillstoneWorldSettings.h"
#include "World/WorldBorderVolume.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "QuestBlockSystemInterface.h"
#include "QuestSystemInterface.h"
#include "AudioMusicSubsystem.h"
#include "LootBags/LootBagSubsystem.h"
#include "Traversal/TraversalSubsystem.h"
#include "UISystem/Notifications/QuestNotificationMiddlemanSystem.h"
#include "TimeSystem/GameTimeSystemInterface.h"
#include "TimeSystem/RealTimeSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_DECLARE_LOG_CATEGORY(LogQuillstoneWorldSettings);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneWorldSettings, Log);

QS_IMPLEMENT_STRUCT(FWorldBorderDef, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, TeleportTimeout);
    QS_PROPERTY(S, TextToShowWhenEntered);
    QS_PROPERTY(S, TextToShowWhenTeleported);
    QS_PROPERTY(S, Action);
    QS_PROPERTY(S, TeleportTargetActorRef);
})
QS_IMPLEMENT_CLASS(AQuillstoneWorldSettings, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, CourtSketchClass);
    QS_PROPERTY(C, WorldBorderDefinitions);
    QS_PROPERTY(C, bOverrideWorldMapBounds);
    QS_PROPERTY(C, MapOverrideTopLeft);
    QS_PROPERTY(C, MapOverrideBottomRight);
})
QS_IMPLEMENT_CLASS(AWorldBorderVolume, "Quillstone", [](auto& C) { QS_PROPERTY(C, WorldBorderDefName); })

namespace
{
template <typename T>
T* GameService(const UWorld* World)
{
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
}

template <typename T>
T* WorldService(const UWorld* World)
{
    return World ? World->GetSubsystem<T>() : nullptr;
}

template <typename T>
T* Started(T* Service, const char* Step)
{
    QS_LOG(LogQuillstoneWorldSettings, Display, "Game service %s: %s", Step, Service->GetClass()->GetName().c_str());
    return Service;
}
} // namespace

void AQuillstoneWorldSettings::SetQuest(TSubclassOf<UQuestSketch> NewQuest)
{
    if (UQuestSystemInterface* Quests = GameService<UQuestSystemInterface>(GetWorld()))
    {
        Quests->OnEndPlay();
        Quests->OnBeginPlay(NewQuest);
    }
}

TSubclassOf<UQuestSketch> AQuillstoneWorldSettings::GetQuestSketch() const
{
    UClass* Override = OverrideQuestClass.Get();
    return Override && Override->IsChildOf(UQuestSketch::StaticClass()) ? OverrideQuestClass : Quest;
}

const FWorldBorderDef* AQuillstoneWorldSettings::FindWorldBorderDefinition(FName DefinitionName) const
{
    for (const FWorldBorderDef& Definition : WorldBorderDefinitions)
    {
        if (Definition.Name == DefinitionName)
        {
            return &Definition;
        }
    }
    return nullptr;
}

void AQuillstoneWorldSettings::NotifyBeginPlay()
{
    StartServices();
    Super::NotifyBeginPlay();
}

void AQuillstoneWorldSettings::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    // Only the persistent level's settings own the services (this game has no remote roles).
    UWorld* World = GetWorld();
    if (!World || GetLevel() != World->PersistentLevel)
    {
        return;
    }
    StopServices();
}

// The game's services start in this order; those marked "when built" take their places once they exist:
//   time, real time, game time, abilities (when built), inventory reset (when built), lootables (when built),
//   quest journal (when built), quest-system savable (when built), quest system, world state, quest helper,
//   quest middleman, court, open-world journal, mappins, New Game+, character development, experience granting,
//   population areas, glossary, glossary unlocking, hub manager (all when built), quest blocks, time after the
//   others, vampire hunger, loot bags, quest notifications, music, traversal.
void AQuillstoneWorldSettings::StartServices()
{
    UWorld* World = GetWorld();
    if (UTimeSystemInterface* Time = GameService<UTimeSystemInterface>(World))
    {
        Started(Time, "started")->OnBeginPlay();
    }
    if (URealTimeSystemInterface* RealTime = GameService<URealTimeSystemInterface>(World))
    {
        Started(RealTime, "started")->OnBeginPlay();
    }
    if (UGameTimeSystemInterface* GameTime = GameService<UGameTimeSystemInterface>(World))
    {
        Started(GameTime, "started")->OnBeginPlay();
    }
    if (UQuestSystemInterface* Quests = GameService<UQuestSystemInterface>(World))
    {
        Started(Quests, "started")->OnBeginPlay(GetQuestSketch());
    }
    if (UWorldStateSystemInterface* WorldState = GameService<UWorldStateSystemInterface>(World))
    {
        Started(WorldState, "started")->OnBeginPlay();
    }
    if (UQuestBlockSystemInterface* QuestBlocks = WorldService<UQuestBlockSystemInterface>(World))
    {
        Started(QuestBlocks, "started")->OnBeginPlay();
    }
    if (UTimeSystemInterface* Time = GameService<UTimeSystemInterface>(World))
    {
        Started(Time, "told that the others started")->OnPostBeginPlay();
    }
    if (ULootBagSubsystem* LootBags = GameService<ULootBagSubsystem>(World))
    {
        Started(LootBags, "started")->OnBeginPlay();
    }
    if (UQuestNotificationMiddlemanSystem* Notifications = WorldService<UQuestNotificationMiddlemanSystem>(World))
    {
        Started(Notifications, "bound to the quest journal")->BindToQuestJournal();
    }
    if (UAudioMusicSubsystem* Music = GameService<UAudioMusicSubsystem>(World))
    {
        Started(Music, "registered with the game")->RegisterWithGame();
    }
    if (UTraversalSubsystem* Traversal = WorldService<UTraversalSubsystem>(World))
    {
        Started(Traversal, "started")->OnBeginPlay();
    }
}

// The services stop in this order (mostly the reverse of the start): quest blocks, loot bags, vampire hunger,
// cinematic dialogues, hub manager, glossary, glossary unlocking, population areas, New Game+, character
// development, experience granting, mappins, open-world journal, quest middleman, quest helper, quest-system
// savable, world state, quest system, quest journal, lootables, inventory, game time, abilities, real time,
// time, music, traversal; then the quest override is forgotten.
void AQuillstoneWorldSettings::StopServices()
{
    UWorld* World = GetWorld();
    if (UQuestBlockSystemInterface* QuestBlocks = WorldService<UQuestBlockSystemInterface>(World))
    {
        QuestBlocks->OnEndPlay();
    }
    if (ULootBagSubsystem* LootBags = GameService<ULootBagSubsystem>(World))
    {
        LootBags->OnEndPlay();
    }
    if (UWorldStateSystemInterface* WorldState = GameService<UWorldStateSystemInterface>(World))
    {
        WorldState->OnEndPlay();
    }
    if (UQuestSystemInterface* Quests = GameService<UQuestSystemInterface>(World))
    {
        Quests->OnEndPlay();
    }
    if (UGameTimeSystemInterface* GameTime = GameService<UGameTimeSystemInterface>(World))
    {
        GameTime->OnEndPlay();
    }
    if (URealTimeSystemInterface* RealTime = GameService<URealTimeSystemInterface>(World))
    {
        RealTime->OnEndPlay();
    }
    if (UTimeSystemInterface* Time = GameService<UTimeSystemInterface>(World))
    {
        Time->OnEndPlay();
    }
    if (UAudioMusicSubsystem* Music = GameService<UAudioMusicSubsystem>(World))
    {
        Music->UnregisterFromGame();
    }
    if (UTraversalSubsystem* Traversal = WorldService<UTraversalSubsystem>(World))
    {
        Traversal->OnEndPlay();
    }
    OverrideQuestClass = nullptr;
}

std::vector<FName> AWorldBorderVolume::GetOptions() const
{
    std::vector<FName> Options{FName("<default>")};
    UWorld* World = GetWorld();
    if (const auto* Settings = World ? Cast<AQuillstoneWorldSettings>(World->GetWorldSettings()) : nullptr)
    {
        for (const FWorldBorderDef& Definition : Settings->WorldBorderDefinitions)
        {
            Options.push_back(Definition.Name);
        }
    }
    return Options;
}
