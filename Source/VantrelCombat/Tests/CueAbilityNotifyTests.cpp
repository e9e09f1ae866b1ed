// The notifies whose cue depends on the running focus ability or the item it consumed: which cue they execute,
// and the looping state that removes exactly what it added on every way its montage can end.
#include "CueTestFixture.h"
#include "Cues/AnimNotifyState_AABasedGameplayCue.h"
#include "Cues/AnimNotify_AABasedGameplayCue.h"
#include "Cues/AnimNotify_AALastItemUsedBasedGameplayCue.h"
#include "FocusAbilitiesSubsystem.h"
#include "InventorySubsystem.h"
#include "Items/ItemBaseDataAsset.h"
#include "Abilities/GameplayCueManager.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

// The Fire, Frost and Smoke cues are bound to recording notify classes in SetUp(). The
// ActiveFocusAbility tags are put on abilities by RunAbility().
QS_DEFINE_NATIVE_TAG(TAG_CueAATest_Cue, "GameplayCue.CueAATest");
QS_DEFINE_NATIVE_TAG(TAG_CueAATest_Cue_Fire, "GameplayCue.CueAATest.Fire");
QS_DEFINE_NATIVE_TAG(TAG_CueAATest_Cue_Frost, "GameplayCue.CueAATest.Frost");
QS_DEFINE_NATIVE_TAG(TAG_CueAATest_Cue_Smoke, "GameplayCue.CueAATest.Smoke");
QS_DEFINE_NATIVE_TAG(TAG_CueAATest_Fireball, "ActiveFocusAbility.CueAATest.Fireball");
QS_DEFINE_NATIVE_TAG(TAG_CueAATest_Freeze, "ActiveFocusAbility.CueAATest.Freeze");
// Has no entry in AbilityCues(), so an ability carrying it stands for one that is running but has
// no cue.
QS_DEFINE_NATIVE_TAG(TAG_CueAATest_Unmapped, "ActiveFocusAbility.CueAATest.Unmapped");

namespace
{
// A function-local static outlives a single test, so SetUp() has to empty it. It lives outside the
// notify objects because their event functions are const and could not append to a plain member.
// The returned reference lets tests clear it between steps.
std::vector<FString>& CueEvents()
{
    static std::vector<FString> Lines;
    return Lines;
}

// Fireball is listed first, and the tests without the focus service expect its cue, Fire, as the
// fallback. Reordering the entries would change what those tests should see. The map is returned
// by value, so a notify given it can be changed without touching the next one.
FActiveAbilityToGameplayCueMap AbilityCues() { return {{FActiveAbilityTag{TAG_CueAATest_Fireball}, FGameplayCueTag{TAG_CueAATest_Cue_Fire}}, {FActiveAbilityTag{TAG_CueAATest_Freeze}, FGameplayCueTag{TAG_CueAATest_Cue_Frost}}}; }
} // namespace

// Records every event of the test cues with what the routing filled in.
class UCueAATestNotify : public UGameplayCueNotify_Static
{
    QS_CLASS(UCueAATestNotify, UGameplayCueNotify_Static)
public:
    // The three overrides differ in the event word alone: a burst shows up as Execute, a loop as
    // Add followed by Remove.
    bool OnExecute(AActor* Target, const FGameplayCueParameters& Parameters) const override { return Record("Execute", Target, Parameters); }
    bool OnActive(AActor* Target, const FGameplayCueParameters& Parameters) const override { return Record("Add", Target, Parameters); }
    bool OnRemove(AActor* Target, const FGameplayCueParameters& Parameters) const override { return Record("Remove", Target, Parameters); }
    bool Record(const char* Event, AActor* Target, const FGameplayCueParameters& Parameters) const
    {
        // A missing target, attach component or instigator is written as "none", so a routing
        // mistake appears as a readable difference in the line instead of a null dereference.
        const USceneComponent* Attach = Parameters.TargetAttachComponent.Get();
        // This format has to stay identical to the one in Expected(), since the tests compare
        // whole lines. %g drops trailing zeros, so a magnitude of 1.0f is written as 1 and 0.0f as
        // 0.
        CueEvents().push_back(QS::Printf("%s %s on %s magnitude %g attach %s instigator %s", Event, Name.c_str(), Target ? Target->GetName().c_str() : "none",
                                         Parameters.RawMagnitude, Attach ? Attach->GetName().c_str() : "none",
                                         Parameters.Instigator.IsValid() ? Parameters.Instigator->GetName().c_str() : "none"));
        return true;
    }
    // Set by the constructor of each cue class; it tells the lines of the three cues apart.
    FString Name;
};
class UCueAATestFire : public UCueAATestNotify
{
    QS_CLASS(UCueAATestFire, UCueAATestNotify)
public:
    UCueAATestFire() { Name = "Fire"; }
};
class UCueAATestFrost : public UCueAATestNotify
{
    QS_CLASS(UCueAATestFrost, UCueAATestNotify)
public:
    UCueAATestFrost() { Name = "Frost"; }
};
class UCueAATestSmoke : public UCueAATestNotify
{
    QS_CLASS(UCueAATestSmoke, UCueAATestNotify)
public:
    UCueAATestSmoke() { Name = "Smoke"; }
};
// Adds nothing to the base ability. RunAbility() sets what differs between uses, the
// identification tag, on the granted instance.
class UCueAATestAbility : public UFocusAbilityBase
{
    QS_CLASS(UCueAATestAbility, UFocusAbilityBase)
};

QS_IMPLEMENT_CLASS(UCueAATestNotify, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UCueAATestFire, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UCueAATestFrost, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UCueAATestSmoke, "VantrelCombatTests")
QS_IMPLEMENT_CLASS(UCueAATestAbility, "VantrelCombatTests")

template <bool bWithFocus>
class TCueAbilityNotifyTest : public CueWorldTest
{
protected:
    // The answer comes from the template argument, not from a member set in SetUp(), so it already
    // holds when the base SetUp() runs.
    bool WithFocusService() const override { return bWithFocus; }
    void SetUp() override
    {
        CueWorldTest::SetUp();
        UGameplayCueManager* Manager = UAbilitySystemGlobals::GetGameplayCueManager();
        Manager->AddGameplayCueNotifyClass(TAG_CueAATest_Cue_Fire, UCueAATestFire::StaticClass());
        Manager->AddGameplayCueNotifyClass(TAG_CueAATest_Cue_Frost, UCueAATestFrost::StaticClass());
        Manager->AddGameplayCueNotifyClass(TAG_CueAATest_Cue_Smoke, UCueAATestSmoke::StaticClass());
        Player = SpawnCreature(FName("Human"));
        // The montage tests play on this instance. It is attached to the player's mesh, which is
        // the component Expected() names as the cue's attach parent.
        Anim = NewObject<UAnimInstance>(Player->GetMesh());
        Player->GetMesh()->SetAnimInstance(Anim);
        // Cleared last, so lines left by the previous test and any recorded while the player was
        // being set up are both gone before the test body starts.
        CueEvents().clear();
    }
    // The ability the focus service runs now, granted at the level; its identification tag as given.
    UCueAATestAbility* RunAbility(FGameplayTag Identification, int32 Level = 1)
    {
        // Each call grants a fresh spec, and nothing takes the earlier one away. A second call
        // therefore changes which ability the focus service reports, not what the player owns.
        const FGameplayAbilitySpecHandle Handle = Player->AbilitySystem->GiveAbility(FGameplayAbilitySpec(UCueAATestAbility::StaticClass(), Level));
        auto* Ability = static_cast<UCueAATestAbility*>(Player->AbilitySystem->FindAbilitySpecFromHandle(Handle)->GetPrimaryInstance());
        // The tag property is looked up by its name, so the compiler will not notice if it is
        // renamed. The tag is written before the ability becomes current, so the service is never
        // handed an ability without it.
        Ability->GetClass()->FindPropertyByName(FName("AbilityIdentificationTag"))->template ValuePtr<FActiveAbilityTag>(Ability)->ActiveAbilityTag = Identification;
        Focus()->SetCurrentFocusAbility(Ability);
        return Ability;
    }
    UItemBaseDataAsset* Item(const char* Id)
    {
        // A new asset is made on each call, even for an id used before. A test that needs the same
        // item in a map and in a case has to keep the pointer, as the item test does with Ember
        // and Shard.
        auto* Made = NewObject<UItemBaseDataAsset>(World());
        Made->ItemID = FName(Id);
        return Made;
    }
    FString Expected(const char* Event, const char* Cue, float Magnitude) const
    {
        // Counterpart of UCueAATestNotify::Record(). The mesh and the player are filled in for
        // attach and instigator, so each comparison also checks that the notify passed them on,
        // for example "Add Fire on <player> magnitude 1 attach <mesh> instigator <player>".
        return QS::Printf("%s %s on %s magnitude %g attach %s instigator %s", Event, Cue, Player->GetName().c_str(), Magnitude, Player->GetMesh()->GetName().c_str(),
                          Player->GetName().c_str());
    }
    // A 2-second montage with the state from 0.5 to 1.5 s, in two sections ("A" at 0, "B" at 1.6).
    UAnimMontage* LoopMontage(UAnimNotifyState_AABasedGameplayCue*& OutState)
    {
        auto* Sequence = NewObject<UAnimSequence>(World());
        Sequence->SequenceLength = 2.0f;
        auto* Made = NewObject<UAnimMontage>(World());
        Made->SequenceLength = 2.0f;
        Made->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 2.0f}}});
        // B starts at 1.6 s, after the state's end at 0.5 + 1.0 = 1.5 s. A jump to B therefore
        // leaves the state's window without playing across its end.
        Made->CompositeSections = {FCompositeSection{FName("A"), 0.0f, NAME_None}, FCompositeSection{FName("B"), 1.6f, NAME_None}};
        // Handed out to the caller because the montage runs this very object: the tag it caches at
        // its begin can be read from it afterwards, and a second play of the montage uses the same
        // object again.
        OutState = NewObject<UAnimNotifyState_AABasedGameplayCue>(Made);
        OutState->ActiveAbilityToGameplayCueMap = AbilityCues();
        FAnimNotifyEvent Event;
        Event.TriggerTime = 0.5f;
        Event.Duration = 1.0f;
        Event.NotifyStateClass = OutState;
        Made->Notifies.push_back(Event);
        return Made;
    }
    void Frames(float Seconds)
    {
        // Runs 60 frames per second asked for. Adding 0.5 before the cast rounds to the nearest
        // whole frame, so a product that lands just under 42 for 0.7 s still gives 42 frames and
        // not 41.
        for (int32 Step = 0; Step < int32(Seconds * 60.0f + 0.5f); ++Step)
        {
            Frame();
        }
    }

    ACueTestCharacter* Player = nullptr;
    UAnimInstance* Anim = nullptr;
};
using CueAbilityNotifyTest = TCueAbilityNotifyTest<true>;
using CueAbilityNotifyWithoutFocusTest = TCueAbilityNotifyTest<false>;

TEST_F(CueAbilityNotifyTest, TheBurstExecutesTheCueOfTheRunningAbilityOnlyAndNamesItself)
{
    auto* Notify = NewObject<UAnimNotify_AABasedGameplayCue>(World());
    Notify->ActiveAbilityToGameplayCueMap = AbilityCues();
    EXPECT_EQ(Notify->GetNotifyName(), "AA Based Gameplay Cue (Burst)");
    EXPECT_EQ(NewObject<UAnimNotify_AALastItemUsedBasedGameplayCue>(World())->GetNotifyName(), "AA Last Item Used Based Gameplay Cue (Burst)");
    EXPECT_EQ(NewObject<UAnimNotifyState_AABasedGameplayCue>(World())->GetNotifyName(), "AA Based Gameplay Cue (Loop)");

    // The focus service exists here but has no current ability, and the burst stays silent. That
    // differs from a world without the service, where the first cue is taken.
    Notify->Notify(Player->GetMesh(), nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(CueEvents().empty()) << "outside any focus ability";
    RunAbility(TAG_CueAATest_Unmapped);
    Notify->Notify(Player->GetMesh(), nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(CueEvents().empty()) << "an ability the map does not name";
    RunAbility(TAG_CueAATest_Freeze);
    Notify->Notify(Player->GetMesh(), nullptr, FAnimNotifyEventReference());
    // A null mesh must be tolerated and add no line; the single expected Frost line covers this
    // call as well as the one before.
    Notify->Notify(nullptr, nullptr, FAnimNotifyEventReference());
    EXPECT_THAT(CueEvents(), ElementsAre(Expected("Execute", "Frost", 0.0f)));
}

TEST_F(CueAbilityNotifyWithoutFocusTest, TheBurstsTakeTheirFirstCueInAWorldWithoutTheFocusService)
{
    auto* Notify = NewObject<UAnimNotify_AABasedGameplayCue>(World());
    Notify->ActiveAbilityToGameplayCueMap = AbilityCues();
    Notify->Notify(Player->GetMesh(), nullptr, FAnimNotifyEventReference());
    auto* ByItem = NewObject<UAnimNotify_AALastItemUsedBasedGameplayCue>(World());
    // "Empty" comes first but has no levels, so the search for a first cue has to go on to
    // "Smoky", whose one entry is for level 2.
    ByItem->ItemHandleToGameplayCueMap = {{Item("Empty"), {}}, {Item("Smoky"), {{uint8(2), FGameplayCueTag{TAG_CueAATest_Cue_Smoke}}}}};
    ByItem->Notify(Player->GetMesh(), nullptr, FAnimNotifyEventReference());
    // An empty map offers no first cue, so this call must leave the two recorded lines as they
    // are.
    NewObject<UAnimNotify_AABasedGameplayCue>(World())->Notify(Player->GetMesh(), nullptr, FAnimNotifyEventReference());
    EXPECT_THAT(CueEvents(), ElementsAre(Expected("Execute", "Fire", 0.0f), Expected("Execute", "Smoke", 0.0f)));
}

TEST_F(CueAbilityNotifyTest, TheItemBurstTakesTheCueOfTheConsumedItemAtTheAbilitysLevelElseItsFirst)
{
    UItemBaseDataAsset* Ember = Item("Ember");
    UItemBaseDataAsset* Shard = Item("Shard");
    auto* Notify = NewObject<UAnimNotify_AALastItemUsedBasedGameplayCue>(World());
    // Ember has two levels, so getting Smoke at level 2 proves that the level was used and not
    // merely the first entry. Shard has level 1 alone, which makes level 3 fall back to Frost.
    Notify->ItemHandleToGameplayCueMap = {
        {Ember, {{uint8(1), FGameplayCueTag{TAG_CueAATest_Cue_Fire}}, {uint8(2), FGameplayCueTag{TAG_CueAATest_Cue_Smoke}}}},
        {Shard, {{uint8(1), FGameplayCueTag{TAG_CueAATest_Cue_Frost}}}},
    };
    UInventorySubsystem* Inventory = UInventorySubsystem::Get(World());
    ASSERT_NE(Inventory, nullptr);
    struct FCase
    {
        UItemBaseDataAsset* Consumed;
        int32 Level;
        // An empty list means that no cue may execute for the case.
        std::vector<FString> Events;
    };
    const FCase Cases[] = {
        {Ember, 2, {Expected("Execute", "Smoke", 0.0f)}},
        {Shard, 3, {Expected("Execute", "Frost", 0.0f)}},  // level 3 missing: the first of the level map
        {nullptr, 1, {}},                                   // the ability consumed nothing
        {Item("Other"), 1, {}},                             // an item no entry names
    };
    for (const FCase& Case : Cases)
    {
        // Every case compares the whole log, so lines from the case before must not remain.
        CueEvents().clear();
        UCueAATestAbility* Ability = RunAbility(TAG_CueAATest_Fireball, Case.Level);
        // The handle is set on the ability instance that is already current; the notify reads it
        // when it fires, so it has to be in place before Notify() is called.
        Ability->RequiredItemHandle = Case.Consumed ? Inventory->GetItemHandle(Case.Consumed, 0) : InvalidItemHandle;
        Notify->Notify(Player->GetMesh(), nullptr, FAnimNotifyEventReference());
        EXPECT_EQ(CueEvents(), Case.Events) << (Case.Consumed ? Case.Consumed->ItemID.ToString() : FString("none"));
    }
    // Different from the case with an invalid handle: here there is no ability to ask at all, and
    // still the first cue is not used.
    Focus()->SetCurrentFocusAbility(nullptr);
    CueEvents().clear();
    Notify->Notify(Player->GetMesh(), nullptr, FAnimNotifyEventReference());
    EXPECT_TRUE(CueEvents().empty()) << "outside any focus ability";
}

// How the montage leaves the state: played through, stopped, interrupted by another montage, jumped past.
enum class ELoopEnding
{
    PlayedThrough,
    Stopped,
    Interrupted,
    JumpedPast
};

// Each ending runs as a test of its own with a fresh SetUp(), so one ending cannot leave an active
// cue behind for the next.
class CueLoopEndingTest : public CueAbilityNotifyTest, public testing::WithParamInterface<ELoopEnding>
{
};

TEST_P(CueLoopEndingTest, TheLoopRemovesExactlyTheCueItsBeginAddedHoweverTheMontageLeavesIt)
{
    UAnimNotifyState_AABasedGameplayCue* State = nullptr;
    UAnimMontage* Montage = LoopMontage(State);
    // The second montage has its own state object, so the interrupting play cannot overwrite the
    // tag cached in State.
    UAnimNotifyState_AABasedGameplayCue* OtherState = nullptr;
    UAnimMontage* Other = LoopMontage(OtherState);
    RunAbility(TAG_CueAATest_Fireball);
    Anim->Montage_Play(Montage);
    // 0.7 s lies inside the state's window of 0.5 to 1.5 s: its begin has run and its end has not.
    Frames(0.7f);
    ASSERT_THAT(CueEvents(), ElementsAre(Expected("Add", "Fire", 1.0f)));
    EXPECT_EQ(State->GameplayCueTagCached.GameplayCueTag, FGameplayTag(TAG_CueAATest_Cue_Fire));
    // The ability that runs when the state ends does not change what it takes back.
    RunAbility(TAG_CueAATest_Freeze);
    switch (GetParam())
    {
    case ELoopEnding::PlayedThrough: break;
    case ELoopEnding::Stopped: Anim->Montage_Stop(0.0f, Montage); break;
    // Once the other montage reaches its own window, its state begins while Freeze is running and
    // can add lines for Frost. That is why the checks below ask for at least two lines and count
    // the Fire removals by prefix.
    case ELoopEnding::Interrupted: Anim->Montage_Play(Other); break;
    case ELoopEnding::JumpedPast: Anim->Montage_JumpToSection(FName("B"), Montage); break;
    }
    // Brings the time to 0.7 + 1.5 = 2.2 s, past the end of the 2-second montage, so the case that
    // simply plays on has also left the state.
    Frames(1.5f);
    ASSERT_GE(CueEvents().size(), 2u);
    // The removal has to be the second line, ahead of anything an interrupting montage adds, and
    // has to name Fire although Freeze is now the running ability.
    EXPECT_EQ(CueEvents()[1], Expected("Remove", "Fire", 0.0f));
    EXPECT_EQ(std::count_if(CueEvents().begin(), CueEvents().end(), [](const FString& Line) { return Line.starts_with("Remove Fire"); }), 1);
    EXPECT_FALSE(State->GameplayCueTagCached.IsValid()) << "forgotten at the end";
}

INSTANTIATE_TEST_SUITE_P(Endings, CueLoopEndingTest, testing::Values(ELoopEnding::PlayedThrough, ELoopEnding::Stopped, ELoopEnding::Interrupted, ELoopEnding::JumpedPast));

TEST_F(CueAbilityNotifyTest, ALoopThatAddedNothingRemovesNothingNotEvenAnEarlierPlaysCue)
{
    UAnimNotifyState_AABasedGameplayCue* State = nullptr;
    UAnimMontage* Montage = LoopMontage(State);
    RunAbility(TAG_CueAATest_Fireball);
    Anim->Montage_Play(Montage);
    // Longer than the 2-second montage, so the first play has added and removed Fire and is over.
    Frames(2.2f);
    RunAbility(TAG_CueAATest_Unmapped);
    CueEvents().clear();
    // Plays the same state object again. A Fire tag still cached from the first play would show up
    // here as a Remove line.
    Anim->Montage_Play(Montage);
    Frames(2.2f);
    EXPECT_TRUE(CueEvents().empty());
}

TEST_F(CueAbilityNotifyWithoutFocusTest, ALoopWithoutTheFocusServiceRemovesTheFirstCueItAdded)
{
    UAnimNotifyState_AABasedGameplayCue* State = nullptr;
    UAnimMontage* Montage = LoopMontage(State);
    Anim->Montage_Play(Montage);
    Frames(2.2f);
    // The add carries magnitude 1 and the removal 0. The full list is compared, so a second
    // removal would fail as well.
    EXPECT_THAT(CueEvents(), ElementsAre(Expected("Add", "Fire", 1.0f), Expected("Remove", "Fire", 0.0f)));
}
