/*
 * Checks runes, the illusion ward built on them, and the quest condition that watches a ward. A
 * rune refers to its children softly and can be dispelled only when its loaded children are;
 * dispelling updates CurrentState, fires OnRuneDispelledNative and spawns an effect from the ward
 * configuration. Parents react to their children, so most tests dispel a child and look at the
 * parent, its thread effects or the ward. The fixture supplies the configuration, a player with
 * the ability and a helper that links runes before they begin play.
 */
#include "DoorTestTypes.h"
#include "Focusable/InteractableComponent.h"
#include "VantrelPlayerTags.h"
#include "VantrelWorldSettings.h"
#include "Ward/IllusionWardActor.h"
#include "Ward/Quest/QuestConditionWardDispelledType.h"
#include "Ward/RuneDispelAbility.h"
#include "Ward/WardConfig.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Core/Log.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/SplineComponent.h"
#include "Framework/StaticMeshComponent.h"

#include <gtest/gtest.h>

namespace
{
// Runes around a player who holds the rune-dispel ability, with the ward configuration of this folder's content.
class RuneTest : public FDoorTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        auto Config = FDoorTest::GetConfig();
        // The text is appended, so whatever the base fixture put under Game is kept.
        Config["Game"] += "[/Script/VantrelWorld.VantrelWorldSettings]\nWardConfig=/Game/Data/DA_Ward.DA_Ward\n";
        return Config;
    }
    void SetUp() override
    {
        // The base fixture has to run first, because spawning the player needs the world that it
        // sets up.
        FDoorTest::SetUp();
        Player = SpawnPlayer(FVector(0, 0, 0), false);
        Player->Abilities->GiveAbility(FGameplayAbilitySpec(URuneDispelAbility::StaticClass()));
    }
    void TearDown() override
    {
        FDoorTest::TearDown();
        // The settings are a class default object that outlives a single test, so the references
        // it loaded are released here, once the base has torn its part down.
        GetDefault<UVantrelWorldSettings>()->ReleaseReferences();
    }

    // Spawns a rune, or a class derived from it, with its children already linked. With
    // bWithThreads, each child also gets a spline for its thread.
    template <typename T = ARuneActor>
    T* SpawnRune(const FVector& Location, std::vector<ARuneActor*> Children = {}, bool bWithThreads = false)
    {
        FActorSpawnParameters Params;
        // Children and splines have to be in place before FinishSpawning, since the rune sets up
        // its links and threads from them when it begins play.
        Params.bDeferConstruction = true;
        auto* Rune = Cast<T>(World()->SpawnActor(T::StaticClass(), FTransform(Location), Params));
        for (ARuneActor* Child : Children)
        {
            const TSoftObjectPtr<ARuneActor> Reference(Child);
            Rune->ChildRunes.push_back(Reference);
            if (bWithThreads)
            {
                auto* Spline = Cast<USplineComponent>(Rune->AddComponentByClass(USplineComponent::StaticClass()));
                Spline->Points = {FVector(0, 0, 0), FVector(300, 0, 0)};
                // The key is the same soft reference that went into ChildRunes, so the rune can
                // find the spline that belongs to a child.
                Rune->RuneSplines[Reference] = Spline;
            }
        }
        Rune->FinishSpawning(FTransform(Location));
        return Rune;
    }

    const UWardConfig* Config() const { return GetDefault<UVantrelWorldSettings>()->GetWardConfig(); }
    // The world's spawns of the system, oldest first.
    std::vector<const FNiagaraSpawnRecord*> SpawnsOf(const UNiagaraSystem* System) const
    {
        std::vector<const FNiagaraSpawnRecord*> Found;
        for (const FNiagaraSpawnRecord* Record : UNiagaraFunctionLibrary::GetSpawnRecords(World()))
        {
            if (Record->System == System)
            {
                Found.push_back(Record);
            }
        }
        return Found;
    }

    ADoorTestPlayer* Player = nullptr;
};
} // namespace

TEST_F(RuneTest, AParentWaitsForItsLoadedChildrenAndTheVampireCannotDispelAtAll)
{
    ARuneActor* Child = SpawnRune(FVector(300, 0, 0));
    ARuneActor* Parent = SpawnRune(FVector(600, 0, 0), {Child});
    // This path resolves to nothing, which stands for a child in a level that is not loaded. It
    // stays in the list for the whole test and must never block the parent.
    Parent->ChildRunes.push_back(TSoftObjectPtr<ARuneActor>(FSoftObjectPath("/Game/Maps/Elsewhere.Elsewhere:PersistentLevel.UnloadedRune")));
    EXPECT_FALSE(Parent->CanBeDispelled());
    EXPECT_EQ(Parent->InteractableComponent->GetInteractionState(), EInteractableState::Disabled);
    // Calling Dispel directly must do nothing while a loaded child is active, so the rule holds
    // inside Dispel and not only in the interaction state.
    Parent->Dispel();
    EXPECT_EQ(Parent->CurrentState, ERuneState::Active);

    // The child has no children of its own, so only the vampire tag can hold it back; removing the
    // tag makes it usable again.
    Player->Abilities->AddLooseGameplayTag(TAG_Player_IsVampire);
    EXPECT_FALSE(Child->CanBeDispelled()) << "in vampire form";
    Player->Abilities->RemoveLooseGameplayTag(TAG_Player_IsVampire);

    EXPECT_EQ(Child->InteractableComponent->GetInteractionState(), EInteractableState::Interactable);
    EXPECT_EQ(Child->InteractableComponent->GetPrompt().ToString(), "Dispel Rune");
    Child->Dispel();
    EXPECT_EQ(Child->CurrentState, ERuneState::Dispelled);
    EXPECT_TRUE(Parent->CanBeDispelled()) << "an unloaded child does not hold it";
    EXPECT_FALSE(Child->CanBeDispelled()) << "dispelled once";
}

TEST_F(RuneTest, UsingARuneSendsTheAbilitysEventWhichDispelsItAndPlaysItsEffectAtItsRoot)
{
    ARuneActor* Rune = SpawnRune(FVector(300, 0, 0));
    int32 Dispelled = 0;
    // The right rune adds 1 and any other adds 100, so a total of 1 proves a single call with the
    // right argument: two calls would give 2, and one wrong rune 100.
    Rune->OnRuneDispelledNative.AddLambda([&](ARuneActor* Which) { Dispelled += Which == Rune ? 1 : 100; });
    // Everything from the use to the dispel finishes inside this call, as no Step follows. It
    // relies on the ability granted in SetUp.
    Rune->OnInteractedWith();
    EXPECT_EQ(Rune->CurrentState, ERuneState::Dispelled);
    EXPECT_EQ(Dispelled, 1);
    const auto Effects = SpawnsOf(Config()->RuneDispelSystem);
    // An assertion rather than an expectation, because the lines below index the first record.
    ASSERT_EQ(Effects.size(), 1u);
    EXPECT_EQ(Effects[0]->AttachParent.Get(), Rune->GetRootComponent());
    EXPECT_TRUE(Effects[0]->bAutoDestroy);
}

TEST_F(RuneTest, ThreadsRunAlongTheSplinesToEachChildAndDimWhenTheChildIsDispelled)
{
    ARuneActor* Child = SpawnRune(FVector(300, 0, 0));
    ARuneActor* Parent = SpawnRune(FVector(0, 0, 0), {Child}, true);
    UNiagaraComponent* Thread = Parent->GetThreadEffect(TSoftObjectPtr<ARuneActor>(Child));
    ASSERT_NE(Thread, nullptr);
    const FNiagaraSpawnRecord* Spawn = Thread->GetSpawnRecord();
    ASSERT_NE(Spawn, nullptr);
    EXPECT_EQ(Spawn->LocationType, EAttachLocation::KeepRelativeOffset);
    EXPECT_FALSE(Spawn->bAutoDestroy);
    // The effect is spawned inactive and without auto-destroy, yet it is active below: the rune
    // starts it separately and keeps it to change its parameters later.
    EXPECT_FALSE(Spawn->bAutoActivate);
    EXPECT_TRUE(Thread->IsActive());
    std::vector<FString> Sets;
    for (const FNiagaraParameterSet& Set : Thread->GetParameterSets())
    {
        Sets.push_back(Set.Describe());
    }
    // Comparing the whole list fixes the order and rules out extra sets. The spline is compared by
    // name and has to be the one stored for this child.
    EXPECT_EQ(Sets, (std::vector<FString>{"Float Spawn Rate=150", "Float Thread Intensity=1", "Bool Thread Active=true",
                                          "SplineComponent In Spline=" + Parent->RuneSplines.begin()->second->GetName()}));

    Child->Dispel();
    // Dispelling the child lowers the intensity from 1 to 0.3 and clears the active flag as the
    // last set, so the thread is dimmed rather than removed.
    EXPECT_EQ(Thread->GetFloatParameter("Thread Intensity"), 0.3f);
    EXPECT_EQ(Thread->GetParameterSets().back().Describe(), "Bool Thread Active=false");
    // Destroying the parent may take the thread with it, so it is held weakly; being gone and
    // being inactive both count as stopped.
    const TWeakObjectPtr<UNiagaraComponent> Kept(Thread);
    Parent->Destroy();
    EXPECT_TRUE(!Kept.IsValid() || !Kept->IsActive());
}

TEST_F(RuneTest, AnIllusionWardCannotBeUsedAndDispelsItselfWithItsLastChild)
{
    ARuneActor* First = SpawnRune(FVector(300, 0, 0));
    ARuneActor* Second = SpawnRune(FVector(300, 300, 0));
    auto* Ward = SpawnRune<AIllusionWardActor>(FVector(0, 0, 0), {First, Second});
    ASSERT_NE(Ward->ActiveWardParticleComponent, nullptr);
    EXPECT_TRUE(Ward->ActiveWardParticleComponent->IsActive());
    EXPECT_EQ(Ward->InteractableComponent->GetInteractionState(), EInteractableState::Disabled);

    // One of two children is not enough: the ward stays active and visible until the second is
    // dispelled, and then goes without any call on the ward itself.
    First->Dispel();
    EXPECT_EQ(Ward->CurrentState, ERuneState::Active);
    EXPECT_TRUE(Ward->StaticMesh->IsVisible());
    Second->Dispel();
    EXPECT_EQ(Ward->CurrentState, ERuneState::Dispelled);
    EXPECT_FALSE(Ward->StaticMesh->IsVisible());
    EXPECT_EQ(Ward->StaticMesh->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    EXPECT_EQ(Ward->ActiveWardParticleComponent, nullptr);
    EXPECT_EQ(SpawnsOf(Config()->WardDispelSystem).size(), 1u);
    // Exactly two rune effects, one for each child, show that the ward plays its own system and
    // not the rune's as well.
    EXPECT_TRUE(SpawnsOf(Config()->RuneDispelSystem).size() == 2u) << "the children's own effects";
}

TEST_F(RuneTest, TheWardConditionAnswersForWardsOnlyAndReportsAnythingElse)
{
    ARuneActor* Rune = SpawnRune(FVector(300, 0, 0));
    auto* Ward = SpawnRune<AIllusionWardActor>(FVector(0, 0, 0), {Rune});
    auto* Condition = NewObject<UQuestConditionWardDispelledType>(World());
    struct FCase
    {
        const char* What;
        AActor* Target;
        // Null means that the case must log nothing at all.
        const char* Report;
    };
    const FCase Cases[] = {
        {"nothing", nullptr, "No Actor found!"},
        {"a rune", Rune, "found but is not a Ward!"},
        {"a standing ward", Ward, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        Condition->ActorRef = Case.Target ? ReferenceTo(FSoftObjectPath(Case.Target)) : FActorReference();
        // Created anew for each case, so lines from an earlier case are not counted again.
        FLogCapture Log;
        EXPECT_FALSE(Condition->Evaluate(World(), nullptr)) << Case.What;
        // With a report, exactly one matching line is expected; without one, the total number of
        // captured lines has to be 0. The standing ward thus answers false silently, as that is a
        // normal answer and not an error.
        EXPECT_EQ(Case.Report ? Log.Count(Case.Report) : int32(Log.GetLines().size()), Case.Report ? 1 : 0) << Case.What;
    }
    // The rune is the ward's only child, so dispelling it dispels the ward, and the condition
    // turns true.
    Rune->Dispel();
    EXPECT_TRUE(Condition->Evaluate(World(), nullptr));
}

TEST_F(RuneTest, TheWardControllerWakesItsNodeWhenTheWardIsDispelledUntilItStops)
{
    ARuneActor* Rune = SpawnRune(FVector(300, 0, 0));
    auto* Ward = SpawnRune<AIllusionWardActor>(FVector(0, 0, 0), {Rune});
    auto* Condition = NewObject<UQuestConditionWardDispelledType>(World());
    Condition->ActorRef = ReferenceTo(FSoftObjectPath(Ward));
    auto* Controller = NewObject<UQuestConditionWardDispelledType_Controller>(World());
    Controller->Condition = Condition;
    Controller->Start();
    // The binding on the ward's delegate is what is checked: Start has to add it and Stop has to
    // remove it, so that a stopped controller is no longer called.
    EXPECT_TRUE(Ward->OnRuneDispelledNative.IsBound());
    Controller->Stop();
    EXPECT_FALSE(Ward->OnRuneDispelledNative.IsBound());

    ARuneActor* Lone = SpawnRune(FVector(0, 300, 0));
    // The condition is pointed at a plain rune only after Stop, and the next Start reads the
    // reference afresh. The rune has the same delegate, so the controller has to refuse it by
    // type, logging once and binding nothing.
    Condition->ActorRef = ReferenceTo(FSoftObjectPath(Lone));
    FLogCapture Log;
    Controller->Start();
    EXPECT_EQ(Log.Count("Actor " + Lone->GetName() + " found but is not a Ward!"), 1);
    EXPECT_FALSE(Lone->OnRuneDispelledNative.IsBound());
}
