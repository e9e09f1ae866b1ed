/*
 * Checks how held input becomes gameplay tags on the possessed pawn's ability system, and how tags
 * on it silence input in turn. A modifier on an input action adds its tags once the value passes a
 * threshold and takes them back when the action ends, while the player input keeps the current
 * pawn's ability system cached. The fixture possesses a pawn with such a component, records the
 * gameplay events it raises and injects input one frame at a time, so a tick without injection is
 * a release. The last tests cover a ticking ability task and the library functions for mapping
 * contexts and tag clearing.
 */
#include "EngineTestFixture.h"
#include "GAS/QSAbilityTask_Tick.h"
#include "Input/QSGameplayTagInputModifier.h"
#include "Input/UQSBlockTraversalInputModifier.h"
#include "Input/VantrelPlayerInput.h"
#include "VantrelPlayerTags.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayAbility.h"
#include "Framework/DefaultPawn.h"
#include "Framework/PlayerController.h"
#include "Input/EnhancedInputComponent.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputAction.h"
#include "Input/InputMappingContext.h"
#include "QSSystemBlueprintFunctionLibrary.h"
#include "Object/ClassRegistration.h"
#include "Tags/GameplayTagsManager.h"

namespace
{
// Offers its ability system through the interface, so it can be found without knowing this class.
class ATestAbilityPawn : public ADefaultPawn, public IAbilitySystemInterface
{
    QS_CLASS(ATestAbilityPawn, ADefaultPawn)
public:
    ATestAbilityPawn() { Abilities = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystemComponent"); }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return Abilities; }
    UAbilitySystemComponent* Abilities = nullptr;
};

class PlayerInputTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Input() casts to the player input class named here and returns null for any other.
        return {{"Input", "[/Script/Engine.InputSettings]\nDefaultPlayerInputClass=/Script/VantrelSystem.VantrelPlayerInput\n"
                          "DefaultInputComponentClass=/Script/EnhancedInput.EnhancedInputComponent\n"}};
    }
    void SetUp() override
    {
        FEngineTest::SetUp();
        Pawn = World()->SpawnActor<ATestAbilityPawn>();
        PC()->Possess(Pawn);
        // Stores each event's tag by name and marks it when instigator or target is not the pawn,
        // so a plain comparison of names checks the payload too.
        Pawn->Abilities->OnGameplayEvent.AddLambda([this](FGameplayTag Tag, const FGameplayEventData& Data) {
            Events.push_back(Tag.ToString() + (Data.Instigator.Get() == Pawn && Data.Target.Get() == Pawn ? "" : " (wrong payload)"));
        });
    }
    APlayerController* PC() const { return World()->GetFirstPlayerController(); }
    UVantrelPlayerInput* Input() const { return Cast<UVantrelPlayerInput>(PC()->PlayerInput); }
    static FGameplayTag Tag(const char* Name) { return FGameplayTag::RequestGameplayTag(Name); }
    // An action whose tag modifier adds the tags while it is held past the threshold.
    UInputAction* MakeTagAction(std::vector<FGameplayTag> Tags, float Threshold = 0.5f)
    {
        auto* Action = NewObject<UInputAction>(GameInstance());
        // A one-dimensional value can be compared with the threshold: with the default of 0.5, 0.3
        // does nothing and 0.8 adds the tags.
        Action->ValueType = EInputActionValueType::Axis1D;
        auto* Modifier = NewObject<UQSGameplayTagInputModifier>(Action);
        for (const FGameplayTag& T : Tags)
            Modifier->GameplayTags.AddTag(T);
        Modifier->Threshold = Threshold;
        // Every action gets a modifier of its own, so two actions with the same tag keep track of
        // their holds separately.
        Action->Modifiers.push_back(Modifier);
        return Action;
    }
    void Hold(const UInputAction* Action, float Value)
    {
        GameInstance()->GetFirstGamePlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>()->InjectInputForAction(Action, FInputActionValue(Value));
    }
    // Returns the count and not mere presence, which tells a tag added twice from one added once.
    int32 Count(const char* Name) const { return Pawn->Abilities->GetTagCount(Tag(Name)); }

    ATestAbilityPawn* Pawn = nullptr;
    std::vector<FString> Events;
};
} // namespace

QS_IMPLEMENT_CLASS(ATestAbilityPawn, "VantrelSystemTests", [](auto& C) { C.template Interface<IAbilitySystemInterface>(); })

TEST_F(PlayerInputTest, AnInputHeldPastTheThresholdAddsItsTagsOnceAndReleasingTakesThemBack)
{
    ASSERT_NE(Input(), nullptr);
    UInputAction* Trigger = MakeTagAction({Tag("Player.Input.Block"), Tag("Player.Input.Dodge")});
    Hold(Trigger, 0.3f); // below the threshold: nothing
    Loop.Tick();
    EXPECT_EQ(Count("Player.Input.Block"), 0);
    // The action triggers in each of the three frames, yet the tags may be added only in the
    // first, so the counts must stay at 1.
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Hold(Trigger, 0.8f);
        Loop.Tick();
    }
    EXPECT_EQ(Input()->GetCachedAbilitySystemComponent(), Pawn->Abilities);
    EXPECT_EQ(Count("Player.Input.Block"), 1);
    EXPECT_EQ(Count("Player.Input.Dodge"), 1);
    // One event for each tag added, in the order in which the tags were given.
    EXPECT_EQ(Events, (std::vector<FString>{"Player.Input.Block", "Player.Input.Dodge"}));
    Loop.Tick(); // released: the action completes with a zero value
    EXPECT_EQ(Count("Player.Input.Block"), 0);
    EXPECT_EQ(Count("Player.Input.Dodge"), 0);
    // Taking the tags back raises an event for each as well: 2 for adding and 2 for removing make
    // 4.
    EXPECT_EQ(Events.size(), 4u);
}

TEST_F(PlayerInputTest, TwoModifiersOfOneTagCountTwiceAndTheDisabledTagHoldsEveryChangeBack)
{
    UInputAction* First = MakeTagAction({Tag("Player.Input.Block")});
    UInputAction* Second = MakeTagAction({Tag("Player.Input.Block")});
    Hold(First, 1.0f);
    Hold(Second, 1.0f);
    Loop.Tick();
    EXPECT_EQ(Count("Player.Input.Block"), 2);
    // Only the second action is injected, so the first completes and takes back its own share: the
    // count falls from 2 to 1, and the tag stays on the pawn.
    Hold(Second, 1.0f);
    Loop.Tick(); // the first released
    EXPECT_EQ(Count("Player.Input.Block"), 1);
    Loop.Tick();
    EXPECT_EQ(Count("Player.Input.Block"), 0);

    Pawn->Abilities->AddLooseGameplayTag(TAG_Player_Input_Disabled);
    Hold(First, 1.0f);
    Loop.Tick();
    EXPECT_EQ(Count("Player.Input.Block"), 0);
    Pawn->Abilities->RemoveLooseGameplayTag(TAG_Player_Input_Disabled);
    // The action is held from the frame before without a release. The attempt that was held back
    // must not count as done, or the tag would never be added during this hold.
    Hold(First, 1.0f);
    Loop.Tick(); // the next trigger event tries again
    EXPECT_EQ(Count("Player.Input.Block"), 1);
    // No tick follows: the tags have to be gone as soon as the call returns.
    PC()->FlushPressedKeys(); // a reset takes the tags back
    EXPECT_EQ(Count("Player.Input.Block"), 0);
}

TEST_F(PlayerInputTest, TheTraversalBlockSilencesInputWhileThePlayerCarriesABlockingTag)
{
    auto* Block = NewObject<UUQSBlockTraversalInputModifier>(GameInstance());
    const FInputActionValue Pressed(FVector2D(0.0, 1.0));
    // The modifier is called directly, without an action, and without a blocking tag the value
    // comes through as it is.
    EXPECT_EQ(Block->ModifyRaw(Input(), Pressed, 0.0f), Pressed);
    for (FGameplayTag Blocking : {FGameplayTag(TAG_Player_Input_BlockTraversal), FGameplayTag(TAG_Player_Input_Disabled)})
    {
        Pawn->Abilities->AddLooseGameplayTag(Blocking);
        const FInputActionValue Result = Block->ModifyRaw(Input(), Pressed, 0.0f);
        // A blocked value turns into a zero vector of three axes, although the input had two, so
        // type and content are checked separately.
        EXPECT_EQ(Result.GetValueType(), EInputActionValueType::Axis3D);
        EXPECT_FALSE(Result.IsNonZero());
        EXPECT_EQ(Block->ModifyRaw(Input(), FInputActionValue(true), 0.0f).GetAxis3D(), FVector());
        // A value that is nothing already passes unchanged.
        EXPECT_EQ(Block->ModifyRaw(Input(), FInputActionValue(0.0f), 0.0f), FInputActionValue(0.0f));
        // Taken off again so that the second round tests its tag alone.
        Pawn->Abilities->RemoveLooseGameplayTag(Blocking);
    }
    EXPECT_EQ(Block->ModifyRaw(nullptr, Pressed, 0.0f), Pressed); // no player: passes
}

TEST_F(PlayerInputTest, ANewPawnIsFoundAtTheNextProcessing)
{
    // Fills the cache with the first pawn's component, so the last check proves a replacement and
    // not just a first lookup.
    Loop.Tick();
    EXPECT_EQ(Input()->GetCachedAbilitySystemComponent(), Pawn->Abilities);
    auto* Next = World()->SpawnActor<ATestAbilityPawn>();
    // The cached component now belongs to a destroyed pawn; the next processing must notice that
    // and look up the new one.
    Pawn->Destroy();
    PC()->Possess(Next);
    Loop.Tick();
    EXPECT_EQ(Input()->GetCachedAbilitySystemComponent(), Next->Abilities);
}

TEST_F(PlayerInputTest, TheTickTaskFiresAtItsIntervalWithTheFramesDeltaUntilItsAbilityEnds)
{
    struct FCase
    {
        float Interval;
        int32 Frames;
        int32 Expected;
    };
    // At 60 frames a second, 120 frames are 2 s, and an interval of 0.5 s fits in 4 times. An
    // interval of 0 fires in every frame: 10 in 10.
    for (const FCase& Case : {FCase{0.5f, 120, 4}, FCase{0.0f, 10, 10}})
    {
        auto* Ability = NewObject<UGameplayAbility>(Pawn);
        Ability->ActivateAbility(Pawn->Abilities->GetAbilityActorInfo());
        UQSAbilityTask_Tick* Task = UQSAbilityTask_Tick::AbilityTaskOnTick(Ability, "Ignored", Case.Interval);
        ASSERT_NE(Task, nullptr);
        // The name passed in does not become the task's name.
        EXPECT_NE(Task->GetName(), "Ignored");
        std::vector<float> Deltas;
        // Bound before ReadyForActivation, so that the first firing is not missed.
        Task->OnTick.AddLambda([&](float Delta) { Deltas.push_back(Delta); });
        Task->ReadyForActivation();
        Loop.TickFrames(Case.Frames);
        EXPECT_EQ(int32(Deltas.size()), Case.Expected) << Case.Interval;
        // The value handed over is the length of the current frame, 1/60 s, even when half a
        // second has passed since the last firing.
        for (float Delta : Deltas)
            EXPECT_NEAR(Delta, 1.0f / 60.0f, 1e-6f);
        Ability->EndAbility();
        EXPECT_TRUE(Task->IsFinished());
        // With the interval of 0, a task that outlived its ability would add five more entries
        // here.
        Loop.TickFrames(5);
        EXPECT_EQ(int32(Deltas.size()), Case.Expected);
    }
}

TEST_F(PlayerInputTest, TheLibraryAddsContextsWithItsOptionsAndClearsTheTagsOfMappedActions)
{
    UInputAction* Trigger = MakeTagAction({Tag("Player.Input.Block")});
    auto* Context = NewObject<UInputMappingContext>(GameInstance());
    FEnhancedActionKeyMapping Mapping;
    Mapping.Action = Trigger;
    Mapping.Key = EKeys::SpaceBar;
    // Mapping the action in a context is what lets ClearAllInputTags reach its modifier; the key
    // itself is never pressed.
    Context->Mappings.push_back(Mapping);
    auto* Enhanced = GameInstance()->GetFirstGamePlayer()->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>();

    UQSSystemBlueprintFunctionLibrary::AddInputMappingContext(World(), Context, 100);
    int32 Priority = 0;
    EXPECT_TRUE(Enhanced->HasMappingContext(Context, &Priority));
    EXPECT_EQ(Priority, 100);
    EXPECT_TRUE(Enhanced->GetLastContextOptions().bIgnoreAllPressedKeysUntilRelease);
    EXPECT_TRUE(Enhanced->GetLastContextOptions().bNotifyUserSettings);
    EXPECT_FALSE(Enhanced->GetLastContextOptions().bForceImmediately);

    // The context was added without being forced in at once, so its mappings can take effect only
    // in a later tick; the second frame leaves room for that.
    for (int32 Frame = 0; Frame < 2; ++Frame)
    {
        Hold(Trigger, 0.8f);
        Loop.Tick();
    }
    ASSERT_EQ(Count("Player.Input.Block"), 1);
    // Works within the call, with no tick, although the action was still held in the last frame.
    UQSSystemBlueprintFunctionLibrary::ClearAllInputTags(World());
    EXPECT_EQ(Count("Player.Input.Block"), 0);

    UQSSystemBlueprintFunctionLibrary::RemoveInputMappingContext(World(), Context);
    EXPECT_FALSE(Enhanced->HasMappingContext(Context));
    // Removing uses other options than adding: the user settings are not notified this time.
    EXPECT_FALSE(Enhanced->GetLastContextOptions().bNotifyUserSettings);
    UQSSystemBlueprintFunctionLibrary::ClearAllInputTags(nullptr); // no world: nothing
}
