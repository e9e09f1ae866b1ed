/*
 * Starts and stops the game's services with the world and hands out the world border definitions.
 * A constexpr table holds each service's lookup, its place in the start order and its place in the
 * stop order; two sorted views of it are made at compile time, and StartServices and StopServices
 * walk one each. NotifyBeginPlay starts the services ahead of the base class's work, while EndPlay
 * stops them after it, and only for the persistent level's settings. SetQuest restarts the quest
 * system alone, outside both orders. A service that is not found is passed over in either
 * direction.
 */
#include "Framework/WorldContextSubsystem.h"
#include "MappinSystemInterface.h"
#include "OpenWorld/OpenWorldJournalInterface.h"
#include "World/QuillstoneWorldSettings.h"
#include "World/QuillstoneWorldBorderProvider.h"
#include "Court/CourtSubsystem.h"
#include "NewGamePlus/QuillstoneNewGamePlusSubsystem.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Glossary/GlossarySubsystem.h"
#include "Progression/QuillstoneGlossaryUnlockingSubsystem.h"
#include "UISystem/HUBManagerSubystem.h"
#include "Progression/QuillstoneXpGrantingSubsystem.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Interfaces/ServiceInterfaces.h"
#include "PopulationAreaManagerInterface.h"
#include "QuestBlockSystemInterface.h"
#include "QuestHelperInterface.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "QuestSystemInterface.h"
#include "AudioMusicSubsystem.h"
#include "InventorySubsystem.h"
#include "LootBags/LootBagSubsystem.h"
#include "Pickups/LootableSubsystem.h"
#include "Traversal/TraversalSubsystem.h"
#include "UISystem/Notifications/QuestNotificationMiddlemanSystem.h"
#include "VantrelAbilitySubsystem.h"
#include "VampireHungerSubsystem.h"
#include "TimeSystem/GameTimeSystemInterface.h"
#include "TimeSystem/RealTimeSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "Core/Log.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <array>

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
QS_IMPLEMENT_ABSTRACT_CLASS(UQuillstoneWorldBorderProvider, "Quillstone")

namespace
{
// Returns the base type USubsystem, as WorldService does, so that the lookups of different
// services share one pointer type and fit the Find field of a row. The row's operation casts back
// to the real class, so lookup and operation must name matching classes.
template <typename T>
USubsystem* GameService(const UWorld* World)
{
    return GetSubsystem<T>(World);
}

template <typename T>
USubsystem* WorldService(const UWorld* World)
{
    // A null world gives a null service, and the row is then skipped like one whose service does
    // not exist.
    return World ? World->GetSubsystem<T>() : nullptr;
}

// Has no body, so an operation with any other signature than the one below does not compile in
// Call. The quest system's OnBeginPlay takes a quest, for example, and needs a function of its own
// (StartQuests).
template <typename>
struct TServiceOf;
template <typename T>
struct TServiceOf<void (T::*)()>
{
    using Type = T;
};

// A service operation that takes nothing; the service is the one its row looks up, so of the operation's class.
template <auto Operation>
void Call(const AQuillstoneWorldSettings&, USubsystem& Service)
{
    (static_cast<typename TServiceOf<decltype(Operation)>::Type&>(Service).*Operation)();
}

void StartQuests(const AQuillstoneWorldSettings& Settings, USubsystem& Quests)
{
    // The settings are read when the step runs, not when the table is built, so the quest chosen
    // by then is the one that starts.
    static_cast<UQuestSystemInterface&>(Quests).OnBeginPlay(Settings.GetQuestSketch());
}

void StartCourt(const AQuillstoneWorldSettings& Settings, USubsystem& Court) { static_cast<UCourtSubsystem&>(Court).StartCourt(Settings.CourtSketchClass); }

void BindHunger(const AQuillstoneWorldSettings& Settings, USubsystem& Hunger) { static_cast<UVampireHungerSubsystem&>(Hunger).BindToPlayerBlood(Settings.GetWorld()); }

using FServiceOperation = void (*)(const AQuillstoneWorldSettings&, USubsystem&);

// One service's part in the start and in the stop: its step in each order (0: none) and what that step does.
struct FServiceSteps
{
    // Called anew in each start and each stop; the table is constant and keeps no service pointer
    // between them.
    USubsystem* (*Find)(const UWorld*);
    int32 StartStep;
    // Fills the first gap of the log line in StartServices: "started" gives "Game service started:
    // " and the class name.
    const char* StartLog;
    FServiceOperation Start;
    // A zero step goes with a null function and a positive one with a real function: the loops
    // call without a null check and rely on TStepOrder to leave the zero rows out. Only the
    // relative size counts, so a gap, such as the unused start step 8, changes nothing.
    int32 StopStep;
    FServiceOperation Stop;
};

// The two orders are not mirror images: the clock starts first and is told once the quest blocks have started that
// the others did, quest blocks start late and stop first, music and traversal come last in both.
constexpr FServiceSteps GameServiceSteps[] = {
    {GameService<UTimeSystemInterface>, 1, "started", Call<&UTimeSystemInterface::OnBeginPlay>, 25, Call<&UTimeSystemInterface::OnEndPlay>},
    {GameService<URealTimeSystemInterface>, 2, "started", Call<&URealTimeSystemInterface::OnBeginPlay>, 24,
     Call<&URealTimeSystemInterface::OnEndPlay>},
    {GameService<UGameTimeSystemInterface>, 3, "started", Call<&UGameTimeSystemInterface::OnBeginPlay>, 22,
     Call<&UGameTimeSystemInterface::OnEndPlay>},
    {GameService<UVantrelAbilitySubsystem>, 4, "started", Call<&UVantrelAbilitySubsystem::OnBeginPlay>, 23, Call<&UVantrelAbilitySubsystem::OnEndPlay>},
    {GameService<UInventorySubsystem>, 5, "reset for the playthrough", Call<&UInventorySubsystem::ResetPersistentData>, 21,
     Call<&UInventorySubsystem::OnEndPlay>},
    {GameService<ULootableSubsystem>, 6, "reset for the playthrough", Call<&ULootableSubsystem::ResetLootables>, 20, Call<&ULootableSubsystem::OnEndPlay>},
    {GameService<UQuestJournalInterface>, 7, "registered with the save system", Call<&UQuestJournalInterface::OnBeginPlay>, 19,
     Call<&UQuestJournalInterface::OnEndPlay>},
    {GameService<UQuestSystemInterface>, 9, "started", StartQuests, 18, Call<&UQuestSystemInterface::OnEndPlay>},
    {GameService<UWorldStateSystemInterface>, 10, "started", Call<&UWorldStateSystemInterface::OnBeginPlay>, 17,
     Call<&UWorldStateSystemInterface::OnEndPlay>},
    {GameService<UQuestHelperInterface>, 11, "started", Call<&UQuestHelperInterface::OnBeginPlay>, 15, Call<&UQuestHelperInterface::OnEndPlay>},
    {GameService<UQuestMiddlemanSystemInterface>, 12, "started", Call<&UQuestMiddlemanSystemInterface::OnBeginPlay>, 14,
     Call<&UQuestMiddlemanSystemInterface::OnEndPlay>},
    {GameService<UCourtSubsystem>, 13, "started", StartCourt, 0, nullptr},
    {GameService<UOpenWorldJournalInterface>, 14, "started", Call<&UOpenWorldJournalInterface::OnBeginPlay>, 13,
     Call<&UOpenWorldJournalInterface::OnEndPlay>},
    {GameService<UMappinSystemInterface>, 15, "started", Call<&UMappinSystemInterface::OnBeginPlay>, 12, Call<&UMappinSystemInterface::OnEndPlay>},
    {GameService<UQuillstoneNewGamePlusSubsystem>, 16, "started", Call<&UQuillstoneNewGamePlusSubsystem::OnBeginPlay>, 9,
     Call<&UQuillstoneNewGamePlusSubsystem::OnEndPlay>},
    {GameService<UCharacterDevelopmentSubsystem>, 17, "started", Call<&UCharacterDevelopmentSubsystem::StartGame>, 10,
     Call<&UCharacterDevelopmentSubsystem::OnEndPlay>},
    {WorldService<UQuillstoneXpGrantingSubsystem>, 18, "started", Call<&UQuillstoneXpGrantingSubsystem::OnBeginPlay>, 11,
     Call<&UQuillstoneXpGrantingSubsystem::OnEndPlay>},
    {GameService<UPopulationAreaManagerInterface>, 19, "started", Call<&UPopulationAreaManagerInterface::OnBeginPlay>, 8,
     Call<&UPopulationAreaManagerInterface::OnEndPlay>},
    {GameService<UGlossarySubsystem>, 20, "started", Call<&UGlossarySubsystem::OnBeginPlay>, 6, Call<&UGlossarySubsystem::OnEndPlay>},
    {GameService<UQuillstoneGlossaryUnlockingSubsystem>, 21, "started", Call<&UQuillstoneGlossaryUnlockingSubsystem::OnBeginPlay>, 7,
     Call<&UQuillstoneGlossaryUnlockingSubsystem::OnEndPlay>},
    {GameService<UHUBManagerSubystem>, 22, "started", Call<&UHUBManagerSubystem::OnBeginPlay>, 5, Call<&UHUBManagerSubystem::OnEndPlay>},
    {WorldService<UQuestBlockSystemInterface>, 23, "started", Call<&UQuestBlockSystemInterface::OnBeginPlay>, 1,
     Call<&UQuestBlockSystemInterface::OnEndPlay>},
    {GameService<UTimeSystemInterface>, 24, "told that the others started", Call<&UTimeSystemInterface::OnPostBeginPlay>, 0, nullptr},
    {GameService<UVampireHungerSubsystem>, 25, "bound to the player's blood", BindHunger, 3, Call<&UVampireHungerSubsystem::UnbindFromPlayerBlood>},
    {GameService<ULootBagSubsystem>, 26, "started", Call<&ULootBagSubsystem::Reset>, 2, Call<&ULootBagSubsystem::Shutdown>},
    {WorldService<UQuestNotificationMiddlemanSystem>, 27, "bound to the quest journal", Call<&UQuestNotificationMiddlemanSystem::BindToQuestJournal>,
     0, nullptr},
    {GameService<UAudioMusicSubsystem>, 28, "registered with the game", Call<&UAudioMusicSubsystem::RegisterWithGame>, 26,
     Call<&UAudioMusicSubsystem::UnregisterFromGame>},
    {WorldService<UTraversalSubsystem>, 29, "started", Call<&UTraversalSubsystem::OnBeginPlay>, 27, Call<&UTraversalSubsystem::OnEndPlay>},
};

// The rows that take part in one order, sorted by their step in it.
template <int32 FServiceSteps::*Step>
struct TStepOrder
{
    // Has room for the whole table; the entries from Count on stay null, so a walk has to end at
    // end(). The court, with stop step 0, is in StartOrder but takes no place in StopOrder.
    std::array<const FServiceSteps*, std::size(GameServiceSteps)> Rows{};
    size_t Count = 0;

    constexpr TStepOrder()
    {
        for (const FServiceSteps& Row : GameServiceSteps)
        {
            if (Row.*Step > 0)
            {
                Rows[Count++] = &Row;
            }
        }
        // The table is written in start order, so this matters most for the stop: quest blocks
        // (1), loot bags (2), hunger (3) and the HUB manager (5) come to the front, and traversal
        // (27) goes last.
        std::sort(Rows.begin(), Rows.begin() + Count, [](const FServiceSteps* A, const FServiceSteps* B) { return A->*Step < B->*Step; });
    }
    // Relies on the sorted rows, where equal steps are neighbours, so comparing each row with the
    // one before is enough. Steps 1, 2, 2 give false at I = 2; an order of no rows or one row
    // gives true.
    constexpr bool StepsAreDistinct() const
    {
        for (size_t I = 1; I < Count; ++I)
        {
            if (Rows[I - 1]->*Step == Rows[I]->*Step)
            {
                return false;
            }
        }
        return true;
    }
    auto begin() const { return Rows.begin(); }
    auto end() const { return Rows.begin() + Count; }
};

// Built by the compiler; the rows are pointers into GameServiceSteps, so a changed step in the
// table reorders the walk with no other edit.
constexpr TStepOrder<&FServiceSteps::StartStep> StartOrder;
constexpr TStepOrder<&FServiceSteps::StopStep> StopOrder;
// std::sort promises no order between equal elements, so two services sharing a step could run
// either way round. A new row that reuses a step stops the build here.
static_assert(StartOrder.StepsAreDistinct() && StopOrder.StepsAreDistinct(), "two services share a step");
} // namespace

void AQuillstoneWorldSettings::SetQuest(TSubclassOf<UQuestSketch> NewQuest)
{
    UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    if (UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr)
    {
        // The running quest is ended before the next begins, and the other services are not
        // restarted. Without a world, a game instance or a quest system the call does nothing.
        Quests->OnEndPlay();
        Quests->OnBeginPlay(NewQuest);
    }
}

const FWorldBorderDef* AQuillstoneWorldSettings::FindWorldBorderDefinition(FName DefinitionName) const
{
    // The first match wins, so a later definition with the same name is never reached.
    for (const FWorldBorderDef& Definition : WorldBorderDefinitions)
    {
        if (Definition.Name == DefinitionName)
        {
            // Points into WorldBorderDefinitions itself, so the pointer must not be kept across a
            // change to that array.
            return &Definition;
        }
    }
    return nullptr;
}

void AQuillstoneWorldSettings::NotifyBeginPlay()
{
    // Comes before the base call, so whatever that call sets off finds the services already
    // started.
    StartServices();
    Super::NotifyBeginPlay();
}

void AQuillstoneWorldSettings::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    // Only the persistent level's settings own the services (this game has no remote roles).
    UWorld* World = GetWorld();
    // Settings of any other level leave here, so the end of such a level does not stop services
    // that the rest of the world still uses.
    if (!World || GetLevel() != World->PersistentLevel)
    {
        return;
    }
    StopServices();
}

void AQuillstoneWorldSettings::StartServices()
{
    const UWorld* World = GetWorld();
    for (const FServiceSteps* Row : StartOrder)
    {
        // Looked up only when its turn comes, after the earlier steps have run; a missing service
        // does not hold up the later ones.
        if (USubsystem* Service = Row->Find(World))
        {
            // Logged before the call, so if a start step crashes, the last line names the service
            // that was starting.
            QS_LOG(LogQuillstoneWorldSettings, Display, "Game service %s: %s", Row->StartLog, Service->GetClass()->GetName().c_str());
            Row->Start(*this, *Service);
        }
    }
}

void AQuillstoneWorldSettings::StopServices()
{
    const UWorld* World = GetWorld();
    // Follows the stop steps, not the start order reversed: the game clock, for example, starts
    // first but stops after most of the others, at step 25.
    for (const FServiceSteps* Row : StopOrder)
    {
        if (USubsystem* Service = Row->Find(World))
        {
            Row->Stop(*this, *Service);
        }
    }
    // Cleared after the last stop step, so the services can still see the override while they end,
    // and it does not outlast this play.
    OverrideQuestClass = nullptr;
}
