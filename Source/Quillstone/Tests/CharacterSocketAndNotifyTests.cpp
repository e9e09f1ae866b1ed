/*
 * Checks where the character sockets resolve to, how a socket config looks them up by tag, and
 * what the animation notifies do with look-at and hand IK targets. The tests share a fixture that
 * builds a fresh character at (10, 0, 0) with its own anim instance. Sockets are asked directly
 * for a location, while notifies are called with the character's mesh and their effect is read
 * back from the character's look-at list or from its anim instance. The small classes declared
 * first supply known offsets, widget classes and target transforms, and must be registered with
 * the object system before the tests can create them.
 */
#include "LookAtTestCharacter.h"
#include "Animation/QuillstoneAnimNotify_HandIKTarget.h"
#include "Animation/QuillstoneIKTarget.h"
#include "Animation/QuillstoneNotifyState_HandIKTarget.h"
#include "Animation/QuillstoneNotifyState_LookAtTarget.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCharacterSocketConfig.h"
#include "Components/CombatComponentBase.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"
#include "UI/WidgetComponent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
class UTestSocketCombat : public UCombatComponentBase
{
    QS_CLASS(UTestSocketCombat, UCombatComponentBase)
public:
    FVector GetCombatForwardDirection() const override { return FVector(1, 0, 0); }
    void SetHealthPercent(float) override {}
    void Kill() override {}
    // Straight up by 30, so the subtraction shows in one axis: a look source at height 160 has to
    // give a combat socket at 130.
    FVector GetCombatOffset() const override { return FVector(0, 0, 30); }
};

class UTestSocketWidget : public UUserWidget
{
    QS_CLASS(UTestSocketWidget, UUserWidget)
};

// A sibling of the class above with nothing of its own. It lets the widget socket test tell a
// match on the exact class from a match on just any user widget.
class UTestOtherSocketWidget : public UUserWidget
{
    QS_CLASS(UTestOtherSocketWidget, UUserWidget)
};

// Ignores the actor it is asked about and answers with its own location and a fixed rotation. The
// non-zero rotation marks a hand as written even where the location is still zero.
struct FTestMovingIKTarget : FQuillstoneIKTarget
{
    QS_DERIVED_STRUCT(FTestMovingIKTarget, FQuillstoneIKTarget)
    FTransform GetTargetTransform(const AActor*) const override { return FTransform(FRotator(10, 20, 30), Location); }
    // Changed in place between two notify calls, which shows whether the target is read again.
    FVector Location = FVector::ZeroVector();
};

// Holds one character per test. The pointer is raw and the character lives until TearDown destroys
// all objects, so nothing may keep it across tests.
class CharacterSocketTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Character = NewObject<ALookAtTestCharacter>();
        Character->SetActorLocation(FVector(10, 0, 0));
        // The hand IK notifies write to this anim instance, and the last step of their test takes
        // it away again.
        Character->AnimInstance = NewObject<UOstraCharacterAnimInstance>(Character);
    }
    void TearDown() override { DestroyAllObjects(); }

    static FGameplayTag Tag(const char* Name) { return FGameplayTag::RequestGameplayTag(Name); }
    USkeletalMeshComponent* Mesh() const { return Character->GetMesh(); }

    ALookAtTestCharacter* Character = nullptr;
};
} // namespace

// Besides the class, this registers that it implements the look-at character interface. A plain
// actor lacks that, which is the difference the look-at notify test depends on.
QS_IMPLEMENT_CLASS(ALookAtTestCharacter, "QuillstoneTests", [](auto& C) { C.template Interface<IQuillstoneLookAtCharacterInterface>(); })
QS_IMPLEMENT_CLASS(UTestSocketCombat, "QuillstoneTests")
QS_IMPLEMENT_STRUCT(FTestMovingIKTarget, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestSocketWidget, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UTestOtherSocketWidget, "QuillstoneTests")

TEST_F(CharacterSocketTest, EachSocketKindAnswersByItsOwnRule)
{
    // An actor with neither a root nor a mesh, for the cases where a socket has nothing to measure
    // from and must answer zero.
    AActor* Bare = NewObject<AActor>();
    FQuillstoneCharacterRootOffset Offset;
    Offset.Offset = FVector(0, 0, 100);
    FQuillstoneCharacterMeshSocket MeshSocket;
    MeshSocket.SocketName = "head";
    // The offset is added to the root: (10, 0, 0) plus (0, 0, 100).
    EXPECT_EQ(Offset.GetSocketLocation(Character), FVector(10, 0, 100));
    EXPECT_EQ(FQuillstoneCharacterSocket().GetSocketLocation(Character), FVector(10, 0, 0));
    EXPECT_EQ(MeshSocket.GetSocketLocation(Bare), FVector::ZeroVector()) << "no mesh";
    // Stops the test here if there is no mesh, since the next line dereferences it.
    ASSERT_NE(Mesh(), nullptr);
    EXPECT_EQ(MeshSocket.GetSocketLocation(Character), Mesh()->GetSocketLocation("head")) << "the mesh's answer";
    EXPECT_EQ(FQuillstoneCharacterSocket().GetSocketLocation(Bare), FVector::ZeroVector()) << "no root";
    EXPECT_EQ(Offset.GetSocketLocation(nullptr), FVector::ZeroVector());

    // The widget socket: the first widget component showing its class; nothing matches an unset class.
    FQuillstoneCharacterWidgetSocket WidgetSocket;
    // Adds the components in call order, and that order decides which one counts as the first
    // match.
    const auto AddWidget = [this](UClass* Class, const FVector& Location) {
        auto* Widget = NewObject<UWidgetComponent>(Character);
        Character->AddOwnedComponent(Widget);
        Widget->SetWidgetClass(Class);
        Widget->SetWorldLocation(Location);
    };
    // Both this component and the socket have a null class, so a plain comparison of the two would
    // match and return (1, 1, 1).
    AddWidget(nullptr, FVector(1, 1, 1));
    EXPECT_EQ(WidgetSocket.GetSocketLocation(Character), FVector::ZeroVector()) << "unset matches no component, not even one without a class";
    WidgetSocket.WidgetClass = UTestSocketWidget::StaticClass();
    EXPECT_EQ(WidgetSocket.GetSocketLocation(Character), FVector::ZeroVector()) << "no component shows it";
    // Placed ahead of the matching ones: (2, 2, 2) would mean the class was not compared, and (4,
    // 4, 4) that the last match won instead of the first.
    AddWidget(UTestOtherSocketWidget::StaticClass(), FVector(2, 2, 2));
    AddWidget(UTestSocketWidget::StaticClass(), FVector(3, 3, 3));
    AddWidget(UTestSocketWidget::StaticClass(), FVector(4, 4, 4));
    EXPECT_EQ(WidgetSocket.GetSocketLocation(Character), FVector(3, 3, 3));
    EXPECT_EQ(WidgetSocket.GetSocketLocation(nullptr), FVector::ZeroVector());

    // The combat socket: the look-source location less the combat offset, else the character's location.
    Character->Origin = FVector(10, 0, 160);
    // Without a combat component the look source at height 160 is not used at all, and the answer
    // is the actor's location.
    EXPECT_EQ(FQuillstoneCharacterCombatSocket().GetSocketLocation(Character), FVector(10, 0, 0)) << "no combat component";
    Character->AddOwnedComponent(NewObject<UTestSocketCombat>(Character));
    EXPECT_EQ(FQuillstoneCharacterCombatSocket().GetSocketLocation(Character), FVector(10, 0, 130));

    // A rotated, scaled root turns the offset with it.
    Character->SetActorRotation(FRotator(0, 90, 0));
    Character->SetActorScale3D(FVector(2.0));
    Offset.Offset = FVector(5, 0, 0);
    // The offset (5, 0, 0) is scaled by 2 to (10, 0, 0), turned by 90 degrees of yaw to (0, 10,
    // 0), then added to (10, 0, 0). The tolerance absorbs the rounding of the rotation.
    EXPECT_TRUE(Offset.GetSocketLocation(Character).Equals(FVector(10, 10, 0), 1e-9)) << Offset.GetSocketLocation(Character);
}

TEST_F(CharacterSocketTest, AConfigLoadedFromContentAnswersItsTagsAndFallsBackToTheCharacterLocation)
{
    auto* Config = NewObject<UQuillstoneCharacterSocketConfig>();
    FPropertyImportContext Context;
    // Each entry names its own structure, so one map can hold different socket kinds. The third
    // names an IK target on purpose: the import accepts it, and the lookup has to turn it down.
    ASSERT_TRUE(ImportPropertiesFromJsonText(UQuillstoneCharacterSocketConfig::StaticClass(), Config, R"({"Sockets": {
        "Character.Socket.EyesOffset": {"Struct": "FQuillstoneCharacterRootOffset", "Offset": {"X": 0, "Y": 0, "Z": 170}},
        "Character.Socket.Chest": {"Struct": "FQuillstoneCharacterMeshSocket", "SocketName": "spine_03"},
        "Character.Socket.EyesBone": {"Struct": "FQuillstoneIKTarget"}
    }})",
                                             Context))
        << Context.Error;
    ASSERT_EQ(Config->Sockets.size(), 3u);
    EXPECT_NE(Config->Sockets.at(Tag("Character.Socket.Chest")).GetPtr<FQuillstoneCharacterMeshSocket>(), nullptr);
    EXPECT_EQ(UQuillstoneCharacterSocketConfig::GetCharacterSocketLocation(Config, Tag("Character.Socket.EyesOffset"), Character), FVector(10, 0, 170));
    EXPECT_EQ(Config->FindSocket(Tag("Character.Socket.EyesBone")), nullptr) << "a structure that is no socket is not one";
    // The wrong kind, a tag with no entry and a null config end in the same fallback, the
    // character's location. Without a character as well, the answer is zero.
    EXPECT_EQ(UQuillstoneCharacterSocketConfig::GetCharacterSocketLocation(Config, Tag("Character.Socket.EyesBone"), Character), FVector(10, 0, 0));
    EXPECT_EQ(UQuillstoneCharacterSocketConfig::GetCharacterSocketLocation(Config, Tag("Character.Socket.CombatLocation"), Character), FVector(10, 0, 0));
    EXPECT_EQ(UQuillstoneCharacterSocketConfig::GetCharacterSocketLocation(nullptr, Tag("Character.Socket.EyesOffset"), Character), FVector(10, 0, 0));
    EXPECT_EQ(UQuillstoneCharacterSocketConfig::GetCharacterSocketLocation(nullptr, Tag("Character.Socket.EyesOffset"), nullptr), FVector::ZeroVector());
}

TEST_F(CharacterSocketTest, TheLookAtNotifyAddsItsTargetForItsWindowAndDoesNothingForOtherOwners)
{
    auto* Notify = NewObject<UQuillstoneNotifyState_LookAtTarget>();
    FPropertyImportContext Context;
    ASSERT_TRUE(ImportPropertiesFromJsonText(UQuillstoneNotifyState_LookAtTarget::StaticClass(), Notify,
                                             R"({"LookAtTarget": {"Struct": "FQuillstoneStaticLookAtTarget", "Priority": 3, "Location": {"X": 1, "Y": 2, "Z": 3},
                                                 "Turning": {"Struct": "FQuillstoneLookAtInstantTurning"}}})",
                                             Context))
        << Context.Error;
    const FAnimNotifyEventReference Event;
    Notify->NotifyBegin(Mesh(), nullptr, 1.0f, Event);
    // Must stop on failure, because the checks in the lambda below run once per entry and would
    // pass unseen on an empty list.
    ASSERT_EQ(Character->List.Num(), 1);
    Character->List.ForEachEntry([](const FQuillstoneLookAtTargetInstance& Entry) {
        EXPECT_EQ(Entry.LookAtTarget.Get<FQuillstoneStaticLookAtTarget>().Location, FVector(1, 2, 3));
        // Priority is read through the base type, from the same stored structure whose derived
        // type was read above.
        EXPECT_EQ(Entry.LookAtTarget.Get<FQuillstoneLookAtTarget>().Priority, 3);
    });
    Character->List.UpdateLookAtTargets(*Character, 1.0, 0.1f);
    // With a second entry in the list, the count can tell removing one's own entry (2 to 1) from
    // clearing the list (2 to 0).
    Character->List.AddLookAtTarget(FInstancedStruct::Make(FQuillstoneLookAtTarget()), 0.0);
    Notify->NotifyEnd(Mesh(), nullptr, Event);
    EXPECT_EQ(Character->List.Num(), 1) << "its own entry went, the other stays";

    // A mesh of an actor that is no look-at character, and no mesh at all.
    AActor* Plain = NewObject<AActor>();
    auto* PlainMesh = NewObject<USkeletalMeshComponent>(Plain);
    Plain->AddOwnedComponent(PlainMesh);
    Notify->NotifyBegin(PlainMesh, nullptr, 1.0f, Event);
    Notify->NotifyEnd(PlainMesh, nullptr, Event);
    Notify->NotifyBegin(nullptr, nullptr, 1.0f, Event);
    Notify->NotifyEnd(nullptr, nullptr, Event);
    // The entry left from before is still there and nothing was added, so the four calls above had
    // no effect on this list.
    EXPECT_EQ(Character->List.Num(), 1);
}

TEST_F(CharacterSocketTest, HandIKNotifiesSetTheHandsTheyUseWithTargetsThatAreIKTargets)
{
    const UOstraCharacterAnimInstance* Anim = Character->AnimInstance;
    const FAnimNotifyEventReference Event;
    auto* Notify = NewObject<UQuillstoneAnimNotify_HandIKTarget>();
    Notify->LeftHandIKTarget = FInstancedStruct::Make(FTestMovingIKTarget());
    Notify->RightHandIKTarget.InitializeAs<FTestMovingIKTarget>().Location = FVector(4, 5, 6);

    Notify->Notify(Mesh(), nullptr, Event);
    // Rotation is checked instead of location, because the left target's location is zero and
    // would look the same whether written or not.
    EXPECT_EQ(Anim->GetHandIKTarget(true).Rotation, FRotator()) << "both flags off: nothing";
    EXPECT_EQ(Anim->GetHandIKTarget(false).Rotation, FRotator());

    Notify->bUseRightHandIKTarget = true;
    Notify->Notify(Mesh(), nullptr, Event);
    EXPECT_EQ(Anim->GetHandIKTarget(false).Location, FVector(4, 5, 6));
    EXPECT_TRUE(Anim->GetHandIKTarget(false).Rotation.Equals(FRotator(10, 20, 30), 1e-6)) << Anim->GetHandIKTarget(false).Rotation;
    EXPECT_EQ(Anim->GetHandIKTarget(true).Rotation, FRotator()) << "the left hand is not used";

    // An empty target, or one of another kind, skips its hand; the base kind gives the root transform.
    Notify->bUseLeftHandIKTarget = true;
    // A socket structure is a valid instanced structure but no IK target, so the left hand is
    // skipped although its flag is on.
    Notify->LeftHandIKTarget = FInstancedStruct::Make(FQuillstoneCharacterSocket());
    Notify->RightHandIKTarget.Reset();
    Notify->Notify(Mesh(), nullptr, Event);
    EXPECT_EQ(Anim->GetHandIKTarget(true).Rotation, FRotator());
    // A skipped hand keeps its last target; it is not set back to zero.
    EXPECT_EQ(Anim->GetHandIKTarget(false).Location, FVector(4, 5, 6));
    Notify->LeftHandIKTarget = FInstancedStruct::Make(FQuillstoneIKTarget_Pet());
    Notify->Notify(Mesh(), nullptr, Event);
    EXPECT_EQ(Anim->GetHandIKTarget(true).Location, FVector(10, 0, 0)) << "no pet: the root transform";

    // The window notify follows a moving target on every tick.
    auto* Window = NewObject<UQuillstoneNotifyState_HandIKTarget>();
    Window->bUseLeftHandIKTarget = true;
    Window->LeftHandIKTarget.InitializeAs<FTestMovingIKTarget>().Location = FVector(1, 0, 0);
    Window->NotifyBegin(Mesh(), nullptr, 1.0f, Event);
    EXPECT_EQ(Anim->GetHandIKTarget(true).Location, FVector(1, 0, 0));
    // Changes the target inside the running window, so the tick passes only if it evaluates the
    // target again instead of reusing the result from the begin call.
    Window->LeftHandIKTarget.GetMutable<FTestMovingIKTarget>().Location = FVector(2, 0, 0);
    Window->NotifyTick(Mesh(), nullptr, 0.1f, Event);
    EXPECT_EQ(Anim->GetHandIKTarget(true).Location, FVector(2, 0, 0));
    Window->NotifyEnd(Mesh(), nullptr, Event);
    EXPECT_EQ(Anim->GetHandIKTarget(true).Location, FVector(2, 0, 0)) << "nothing reset at the end";

    // Without a locomotion anim instance nothing happens.
    Character->AnimInstance = nullptr;
    // There is nothing to compare here: the step passes when the call returns without touching the
    // null anim instance.
    Window->NotifyTick(Mesh(), nullptr, 0.1f, Event);
}
