/*
 * Logs what the quest runtime does while it runs and what it holds when asked. Watch binds one
 * long-lived listener object to the journal's events and some facts, and a lambda to weather
 * changes, so those lines appear as things happen. Report walks the state once: the nodes the root
 * graph's children wait at, the journal, the helper's records, the court, then the demo facts.
 * Watch can be called again for a new world without doubling the journal's lines. Both print
 * nothing when the quest system cannot be reached from their argument.
 */
#include "QuestLog.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "CharacterBaseAttributeSet.h"
#include "Court/CourtEntry.h"
#include "Court/CourtSubsystem.h"
#include "Encounters/EncounterSubsystem.h"
#include "FactsDB.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "VantrelWorldTags.h"
#include "Journal.h"
#include "Quest.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "QuestNode.h"
#include "QuestHelperInterface.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/TimerManager.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "InventorySubsystem.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"
#include "VantrelEffectTags.h"

#include <algorithm>
#include <vector>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneQuest);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneQuest, Log);

namespace
{
// A quest instance by its asset's name.
FString QuestName(const UQuest* Quest)
{
    // A quest without an asset pointer is taken as the asset itself; a null quest stays null here
    // and comes out as "none".
    const UQuest* Asset = Quest && Quest->QuestAssetPtr ? Quest->QuestAssetPtr : Quest;
    return Asset ? Asset->GetName() : FString("none");
}

// "EQS_Success" and "EOS_Active" print as "Success" and "Active".
template <typename E>
FString StateName(E State)
{
    // The cut is at the first underscore, so a name such as "A_B_C" gives "B_C", and a name
    // without one is returned whole.
    const FString Name = StaticEnum<E>()->GetNameStringByValue(int64(State));
    const size_t Prefix = Name.find('_');
    return Prefix == FString::npos ? Name : Name.substr(Prefix + 1);
}

// The court's alert level and every entry's status, power and (for an encounter's entry) completions, as the court
// board reads them.
void ReportCourt(UGameInstance* GameInstance)
{
    // GameInstance must not be null here; Report has already returned in that case.
    const UCourtSubsystem* Court = GameInstance->GetSubsystem<UCourtSubsystem>();
    const UWorld* World = GameInstance->GetWorld();
    if (!Court || Court->GetEntriesDataMap().empty())
    {
        return;
    }
    QS_LOG(LogQuillstoneQuest, Display, "Court: alert level %d, bar %d, stage %s", Court->GetAlertLevel(), Court->GetCurrentAlertThresholdLevel(),
           StateName(Court->GetAlertStage()).c_str());
    // Without a world there is no encounter subsystem, and the completion text below is then left
    // out.
    const UEncounterSubsystem* Encounters = World ? World->GetSubsystem<UEncounterSubsystem>() : nullptr;
    for (const auto& [Tag, Data] : Court->GetEntriesDataMap())
    {
        const FString Status = StateName(Court->GetEntryStatus(Tag));
        // Sub-entries and entries whose object is not loaded get their status alone. The power
        // values below are read through LoadedEntry, so the unloaded ones must leave the loop
        // here.
        if (Data.EntryType == ECourtEntryType::SubEntry || !Data.LoadedEntry)
        {
            QS_LOG(LogQuillstoneQuest, Display, "Court entry %s: %s", Tag.ToString().c_str(), Status.c_str());
            continue;
        }
        FString Encounter;
        // For any other kind of entry Encounter stays empty, and the last %s of the line adds
        // nothing.
        if (const auto* EncounterEntry = Cast<UEncounterCourtEntry>(Data.LoadedEntry); EncounterEntry && Encounters)
        {
            Encounter = QS::Printf(", encounter %s completion count %d", EncounterEntry->EncounterTag.ToString().c_str(),
                                   int32(Encounters->GetCompletedEncounterData(EncounterEntry->EncounterTag).CompletionCount));
        }
        QS_LOG(LogQuillstoneQuest, Display, "Court entry %s: %s, power %.2f (%s)%s", Tag.ToString().c_str(), Status.c_str(),
               Data.LoadedEntry->GetPowerLevel(World), StateName(Data.LoadedEntry->GetCourtEntryPowerState(World)).c_str(), Encounter.c_str());
    }
}
// Where the demo quest put its pawn, what it left of the guard's health, and whether the villager is immortal.
void ReportMovedActors(const UWorld* World)
{
    if (!World)
    {
        return;
    }
    // The actors are picked by their exact object name, so renaming one in the demo map drops its
    // line without an error.
    World->ForEachActor(AActor::StaticClass(), [](AActor* Actor) {
        const FString Name = Actor->GetName();
        if (Name == "DemoQuestPawn")
        {
            const FVector At = Actor->GetActorLocation();
            QS_LOG(LogQuillstoneQuest, Display, "Quest demo: DemoQuestPawn at (%.0f, %.0f, %.0f), yaw %.0f", At.X, At.Y, At.Z, Actor->GetActorRotation().Yaw);
        }
        else if (const UAbilitySystemComponent* Abilities = Name == "DemoGuard" ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor) : nullptr)
        {
            // The branch needs both the name and an ability system component; a guard without the
            // component prints nothing.
            QS_LOG(LogQuillstoneQuest, Display, "Quest demo: DemoGuard health %.1f of %.1f", Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()),
                   Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetMaxHealthAttribute()));
        }
        else if (const UAbilitySystemComponent* Villager = Name == "DemoHumanoidNPC" ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor) : nullptr)
        {
            // Immortality is read from the effect tag the component carries, not from the health
            // value.
            QS_LOG(LogQuillstoneQuest, Display, "Quest demo: DemoHumanoidNPC is %s", Villager->HasMatchingGameplayTag(TAG_Effect_Immortality) ? "immortal" : "mortal");
        }
    });
}
} // namespace

// Binds to the journal's script events by name, as the game's listeners do.
class UDemoJournalListener : public UObject
{
    // The handlers are members of an object class because the journal's script delegates are
    // created from an object, a function name and a member function.
    QS_CLASS(UDemoJournalListener, UObject)
public:
    void OnQuestAdded(UQuest* Quest, bool) { QS_LOG(LogQuillstoneQuest, Display, "Journal: quest added %s", QuestName(Quest).c_str()); }
    void OnQuestObjectiveUpdated(UQuest*, const FObjective& Objective, bool)
    {
        QS_LOG(LogQuillstoneQuest, Display, "Journal: objective %s %s", Objective.Text.ToString().c_str(), StateName(Objective.State).c_str());
    }
    void OnQuestEnded(UQuest* Quest, bool)
    {
        // A null quest is still logged, under the name "none" and with the initial state.
        QS_LOG(LogQuillstoneQuest, Display, "Journal: quest ended %s %s", QuestName(Quest).c_str(),
               StateName(Quest ? Quest->State : EQuestState::EQS_Init).c_str());
        // The end node grants the quest's reward once the journal has told its end: on the next frame the player's
        // inventory shows what came with it.
        UWorld* World = Quest ? Quest->GetWorld() : nullptr;
        // The reward check needs the world's timer manager, so without a world the end line above
        // is all that is logged.
        if (!World)
        {
            return;
        }
        const FString Name = QuestName(Quest);
        // Both snapshots are taken now and copied into the lambda, because it runs after this
        // function has returned.
        std::vector<FString> Before = PlayerInventoryLines(World);
        const FString DevelopmentBefore = DevelopmentLine(World);
        // The lambda must not keep the world alive. Once the world is gone the weak pointer gives
        // null, which PlayerInventoryLines answers with an empty list.
        const TWeakObjectPtr<UWorld> WeakWorld(World);
        World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateLambda([WeakWorld, Name, Before, DevelopmentBefore] {
            for (const FString& Line : PlayerInventoryLines(WeakWorld.Get()))
            {
                // Lines are compared by their whole text: an entry whose description changed
                // counts as new, while one that disappeared is not mentioned.
                if (std::find(Before.begin(), Before.end(), Line) == Before.end())
                {
                    QS_LOG(LogQuillstoneQuest, Display, "Journal: after %s ended, player inventory: %s", Name.c_str(), Line.c_str());
                }
            }
            // A reward's experience, and the level and trait points it brought.
            if (const FString Development = DevelopmentLine(WeakWorld.Get()); Development != DevelopmentBefore)
            {
                // The three numbers are compared as one text, so a change in one prints them all:
                // going from "level 2, experience 150, trait points 1" to "level 2, experience
                // 180, trait points 1" logs the second text.
                QS_LOG(LogQuillstoneQuest, Display, "Journal: after %s ended, character development: %s", Name.c_str(), Development.c_str());
            }
        }));
    }

    // The demo quest's stage moments, each told by its fact as it is set.
    void OnStageFactChanged(FGameplayTag Fact)
    {
        // The observer receives no world, so the one stored by Watch leads to the fact table and
        // gives the game time.
        const UWorld* World = WatchedWorld.Get();
        const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
        const UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
        const UFactsDB* Facts = Quests ? Quests->GetFactsDB() : nullptr;
        if (!Facts)
        {
            return;
        }
        // The callback carries the tag without its value, which is therefore looked up here.
        const int32 Value = Facts->FactGetInt(Fact);
        // This fact shares the handler with the stage facts but gets its own wording, with a
        // second fact naming the node that blocks. The return keeps the general line below from
        // printing it again.
        if (Fact == TAG_Gamestate_Player_ExperienceBlocked)
        {
            QS_LOG(LogQuillstoneQuest, Display, "Quest demo: experience %s at game time %.2f s (blocking node %d)", Value != 0 ? "blocked" : "unblocked",
                   World->GetTimeSeconds(), Facts->FactGetInt(TAG_Gamestate_Player_ExperienceBlockedSource));
            return;
        }
        QS_LOG(LogQuillstoneQuest, Display, "Quest demo: %s = %d at game time %.2f s", Fact.ToString().c_str(), Value, World->GetTimeSeconds());
    }
    // Set on each successful Watch, so it points to the world watched last; it is weak and does
    // not keep that world alive.
    TWeakObjectPtr<UWorld> WatchedWorld;

private:
    static FString DevelopmentLine(UWorld* World)
    {
        // A missing subsystem gives an empty text. If it is missing both before and after a
        // quest's end, the two texts match and nothing is logged.
        const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
        const auto* Development = GameInstance ? GameInstance->GetSubsystem<UCharacterDevelopmentSubsystem>() : nullptr;
        return Development ? QS::Printf("level %d, experience %d, trait points %d", Development->GetCurrentLevel(), Development->GetCurrentXP(),
                                        Development->GetTraitPointAmount())
                           : FString();
    }
    static std::vector<FString> PlayerInventoryLines(UWorld* World)
    {
        // World is used again below without its own test: Inventories can be non-null only when
        // World was.
        UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
        UInventorySubsystem* Inventories = GameInstance ? GameInstance->GetSubsystem<UInventorySubsystem>() : nullptr;
        const UInventoryComponent* Inventory = Inventories ? UInventorySubsystem::GetPlayerInventoryComponent(World->GetFirstPlayerController()) : nullptr;
        return Inventory ? Inventories->DescribeInventory(*Inventory) : std::vector<FString>();
    }
};

QS_IMPLEMENT_CLASS(UDemoJournalListener, "QuillstoneGame")

void QuillstoneQuestLog::Watch(UWorld* World)
{
    // If one link from the world to the journal is missing, nothing is bound, the facts and the
    // weather included.
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    UJournal* Journal = Quests ? Quests->GetJournal() : nullptr;
    if (!Journal)
    {
        return;
    }
    // One listener serves every call. A plain static pointer does not hold an object against
    // garbage collection, so it is added to the root set.
    static UDemoJournalListener* Listener = nullptr;
    if (!Listener)
    {
        Listener = NewObject<UDemoJournalListener>();
        Listener->AddToRoot();
    }
    using FQuestEvent = TScriptDelegate<void(UQuest*, bool)>;
    // AddUnique skips a binding with the same object and function name, so a second Watch on the
    // same journal still gives one line per event, while a new journal gets its own bindings.
    Journal->OnQuestAdded.AddUnique(FQuestEvent::Create(Listener, FName("OnQuestAdded"), &UDemoJournalListener::OnQuestAdded));
    Journal->OnQuestEnded.AddUnique(FQuestEvent::Create(Listener, FName("OnQuestEnded"), &UDemoJournalListener::OnQuestEnded));
    Journal->OnQuestObjectiveUpdated.AddUnique(TScriptDelegate<void(UQuest*, const FObjective&, bool)>::Create(
        Listener, FName("OnQuestObjectiveUpdated"), &UDemoJournalListener::OnQuestObjectiveUpdated));
    Listener->WatchedWorld = World;
    if (UFactsDB* Facts = Quests->GetFactsDB())
    {
        const FFactObserverDelegate Stage = FFactObserverDelegate::Create(Listener, FName("OnStageFactChanged"), &UDemoJournalListener::OnStageFactChanged);
        for (const char* Name : {"Demo.Quest.SimpleTimerDone", "Demo.Quest.FadedOut", "Demo.Quest.FadedIn"})
        {
            // The false asks for an invalid tag instead of an error when the project does not
            // define the name.
            Facts->AddFactObserver(UGameplayTagsManager::Get().RequestGameplayTag(FName(Name), false), Stage);
        }
        Facts->AddFactObserver(TAG_Gamestate_Player_ExperienceBlocked, Stage);
    }
    // The quests' weather requests, once per world state service.
    static TWeakObjectPtr<UWorldStateSystemInterface> WeatherWatched;
    UWorldStateSystemInterface* WorldState = GameInstance->GetSubsystem<UWorldStateSystemInterface>();
    // A lambda has no object and name to be recognized by, so the service already bound is
    // remembered here. A new service after a map load differs from it and is bound in turn.
    if (WorldState && WeatherWatched.Get() != WorldState)
    {
        WeatherWatched = WorldState;
        WorldState->AddOnWeatherChanged(FOnWeatherChanged::CreateLambda([](UObject* Preset, float BlendTime, float, float, bool bFromQuestNode) {
            QS_LOG(LogQuillstoneQuest, Display, "Weather: %s requested%s, blending over %.1f s", Preset ? Preset->GetName().c_str() : "no preset",
                   bFromQuestNode ? " by a quest" : "", BlendTime);
        }));
    }
}

void QuillstoneQuestLog::Report(UGameInstance* GameInstance)
{
    // This chain also guards the rest of the function: past the Root test, GameInstance and Quests
    // are known to be non-null.
    UQuestSystemInterface* Quests = GameInstance ? GameInstance->GetSubsystem<UQuestSystemInterface>() : nullptr;
    const UQuestGraphInstance* Root = Quests ? Quests->GetRootGraphInstance() : nullptr;
    if (!Root)
    {
        return;
    }
    for (const UQuestGraphInstance* Sketch : Root->ChildInstances)
    {
        // The sketch's class name is preferred; the instance's own name stands in when there is no
        // class object.
        FString Name = Sketch->QuestSketchClassObject ? Sketch->QuestSketchClassObject->GetName() : Sketch->InstanceName;
        // Generated Blueprint classes end in "_C"; "QS_Demo_C" is cut from nine characters to
        // seven, "QS_Demo".
        if (Name.ends_with("_C"))
        {
            Name.resize(Name.size() - 2);
        }
        // Counted during the walk, so the total comes after the node lines, and a sketch that
        // waits nowhere still prints 0.
        int32 Waiting = 0;
        Quests->ForEachWaitingNode(Sketch, [&](UQuestNode* Node) {
            ++Waiting;
            QS_LOG(LogQuillstoneQuest, Display, "Quest sketch %lld %s waits at %s", (long long)Sketch->InstanceId, Name.c_str(),
                   Quests->GetHumanFriendlyPath(Node->GetNodeKey()).c_str());
        });
        QS_LOG(LogQuillstoneQuest, Display, "Quest sketch %lld %s: %d waiting nodes", (long long)Sketch->InstanceId, Name.c_str(), Waiting);
    }
    if (const UJournal* Journal = Quests->GetJournal())
    {
        // Joins a map's quests as "A Success, B Active", and gives "none" for an empty map.
        const auto Names = [](const FQuestMap& Map) {
            FString Text;
            for (const auto& [Key, Quest] : Map.GetEntries())
            {
                Text += (Text.empty() ? "" : ", ") + QuestName(Quest) + " " + StateName(Quest->State);
            }
            return Text.empty() ? FString("none") : Text;
        };
        const UQuest* Tracked = Journal->GetTrackedQuest();
        FString TrackedText = "none";
        if (Tracked)
        {
            TrackedText = QuestName(Tracked);
            for (const FObjective& Objective : Tracked->Objectives)
            {
                // The journal keeps the tracked objective as an id, so its text is found by
                // search; without a match the quest's name stands alone.
                if (Objective.Id == Journal->GetTrackedObjectiveGuid())
                {
                    TrackedText += ", objective " + Objective.Text.ToString();
                }
            }
        }
        QS_LOG(LogQuillstoneQuest, Display, "Journal: opened %s; finished %s; tracked %s", Names(Journal->OpenedQuests).c_str(),
               Names(Journal->FinishedQuests).c_str(), TrackedText.c_str());
    }
    if (const auto* Helper = Cast<UQuestHelperInterface>(GameInstance->GetSubsystemBase(UQuestHelperInterface::StaticClass())))
    {
        QS_LOG(LogQuillstoneQuest, Display, "%s", Helper->DescribeRecords().c_str());
    }
    ReportCourt(GameInstance);
    const UFactsDB* Facts = Quests->GetFactsDB();
    // When the project has no such tag the function ends below, which skips the moved actors too.
    const FGameplayTag DemoFacts = UGameplayTagsManager::Get().RequestGameplayTag(FName("Demo.Quest"), false);
    if (!Facts || !DemoFacts.IsValid())
    {
        return;
    }
    for (const FGameplayTag& Tag : UGameplayTagsManager::Get().RequestGameplayTagChildren(DemoFacts))
    {
        // The test is whether the fact exists, not its value, so one that was set to 0 is printed
        // as "= 0".
        if (Facts->FactDoesExist(Tag))
        {
            QS_LOG(LogQuillstoneQuest, Display, "Fact %s = %d", Tag.ToString().c_str(), Facts->FactGetInt(Tag));
        }
    }
    // The actors are reported when this fact exists, whatever its value; otherwise the quest has
    // not reached that step and their state would say nothing about it.
    const FGameplayTag ActorsMoved = UGameplayTagsManager::Get().RequestGameplayTag(FName("Demo.Quest.ActorsMoved"), false);
    if (ActorsMoved.IsValid() && Facts->FactDoesExist(ActorsMoved))
    {
        ReportMovedActors(GameInstance->GetWorld());
    }
}
