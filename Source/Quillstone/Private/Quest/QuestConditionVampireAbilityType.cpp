/*
 * Fulfils a quest condition once the first player uses a chosen vampire ability. Start turns the
 * choice into a set of ability tags and listens to the player's ability system, and for some
 * choices also to the anti-gravity component. Either source latches the controller and wakes the
 * waiting node, and EvaluateCondition reads that latch. Activations before Start or after Stop are
 * not seen.
 */
#include "Quest/Conditions/QuestConditionVampireAbilityType.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Framework/GameplayStatics.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest/Conditions/QuestConditionCheck.h"
#include "VantrelAbilityTags.h"

QS_IMPLEMENT_CLASS(UQuestConditionVampireAbilityType, "Quillstone", [](auto& C) { QS_PROPERTY(C, VampireAbilityToCheck); })
QS_IMPLEMENT_CLASS(UQuestConditionVampireAbilityType_Controller, "Quillstone")

QS_QUEST_CONDITION_CONTROLLER_LATCH(UQuestConditionVampireAbilityType)

bool UQuestConditionVampireAbilityType::EvaluateCondition() const { return ControllerLatch<UQuestConditionVampireAbilityType_Controller>(*this); }

// Builds the tags that count for one choice. ClawRide, for example, yields the wall step, ClawRide
// and ClawRideLLD tags, while AnyVampireAbility passes every Add below and collects them all.
FGameplayTagContainer UQuestConditionVampireAbilityType::AbilityTagsFor(EVampireAbilityToCheck Ability)
{
    using enum EVampireAbilityToCheck;
    // Every choice counts the wall step (a claw attack latches on one too): the designers' data rely on it.
    FGameplayTagContainer Tags(TAG_Abilities_AntiGravWallStep);
    // A choice without an Add line, such as AntiGrav, keeps just the wall step tag. A new ability
    // needs its own line here, or neither its own choice nor AnyVampireAbility will notice it.
    const auto Add = [&Tags, Ability](EVampireAbilityToCheck Choice, std::initializer_list<FGameplayTag> ChoiceTags) {
        if (Ability == Choice || Ability == AnyVampireAbility)
        {
            for (const FGameplayTag& Tag : ChoiceTags)
            {
                Tags.AddTag(Tag);
            }
        }
    };
    Add(Shadowstep, {TAG_Abilities_Shadowstep});
    Add(FogForm, {TAG_Abilities_FogForm});
    Add(ClawRide, {TAG_Abilities_ClawRide, TAG_Abilities_ClawRideLLD});
    Add(ClawAttack, {TAG_Abilities_LightAttack});
    Add(VoraciousBite, {TAG_Abilities_DrinkBlood, TAG_Abilities_ShadowstepBite});
    Add(Shadowstorm, {TAG_Abilities_Shadowstorm});
    Add(Scream, {TAG_Abilities_Scream});
    Add(BloodSurge, {TAG_Abilities_BloodSurge});
    Add(Mesmerize, {TAG_Abilities_Mesmerize});
    return Tags;
}

// Anti-gravity walking is announced by its own component as well as through ability tags, so these
// two choices need a second subscription.
bool UQuestConditionVampireAbilityType::WatchesAntiGravWalking(EVampireAbilityToCheck Ability)
{
    return Ability == EVampireAbilityToCheck::AntiGrav || Ability == EVampireAbilityToCheck::AnyVampireAbility;
}

UQuestConditionVampireAbilityType_Controller::~UQuestConditionVampireAbilityType_Controller() { Unbind(); }

void UQuestConditionVampireAbilityType_Controller::Start(FQuestRunContext& Context)
{
    const auto* Condition = Cast<UQuestConditionVampireAbilityType>(GetOwner());
    UWorld* World = Context.World ? Context.World : (Condition ? QuestConditionWorld(*Condition) : nullptr);
    auto* Player = World ? Cast<AQuillstonePlayerCharacter>(UGameplayStatics::GetPlayerPawn(World, 0)) : nullptr;
    // Without a player pawn nothing is bound and the condition stays unmet until another Start. A
    // live bound component means an earlier Start still holds, and binding again would overwrite
    // its handle.
    if (!Condition || !Player || BoundAbilities.IsValid() || BoundAntiGrav.IsValid())
    {
        return;
    }
    // Has to be filled before the callback is bound, because OnAbilityActivated compares against
    // it.
    AbilityTags = UQuestConditionVampireAbilityType::AbilityTagsFor(Condition->VampireAbilityToCheck);
    if (UAbilitySystemComponent* Abilities = Player->GetAbilitySystemComponent(); Abilities && !AbilityTags.IsEmpty())
    {
        AbilityActivatedHandle = Abilities->AbilityActivatedCallbacks.AddUObject(this, &ThisClass::OnAbilityActivated);
        BoundAbilities = Abilities;
    }
    UQSCharacterAntiGravComponent* AntiGrav = Player->AntiGravComponent;
    if (AntiGrav && UQuestConditionVampireAbilityType::WatchesAntiGravWalking(Condition->VampireAbilityToCheck))
    {
        AntiGravHandle = AntiGrav->OnAntiGravWalkingActivated.AddUObject(this, &ThisClass::OnAntiGravWalkingActivated);
        BoundAntiGrav = AntiGrav;
    }
}

void UQuestConditionVampireAbilityType_Controller::Stop(FQuestRunContext&) { Unbind(); }

// Removes by handle from the very components that Start bound, whichever pawn the player has by
// now. The resets let a later Start bind again.
void UQuestConditionVampireAbilityType_Controller::Unbind()
{
    if (UAbilitySystemComponent* Abilities = BoundAbilities.Get())
    {
        Abilities->AbilityActivatedCallbacks.Remove(AbilityActivatedHandle);
    }
    if (UQSCharacterAntiGravComponent* AntiGrav = BoundAntiGrav.Get())
    {
        AntiGrav->OnAntiGravWalkingActivated.Remove(AntiGravHandle);
    }
    BoundAbilities.Reset();
    BoundAntiGrav.Reset();
    AbilityActivatedHandle.Reset();
    AntiGravHandle.Reset();
}

void UQuestConditionVampireAbilityType_Controller::OnAbilityActivated(UGameplayAbility* Ability)
{
    // One shared tag is enough, so an ability with several tags counts as soon as one of them is
    // in the set.
    if (Ability && Ability->AbilityTags.HasAny(AbilityTags))
    {
        LatchAndWake();
    }
}

void UQuestConditionVampireAbilityType_Controller::OnAntiGravWalkingActivated() { LatchAndWake(); }
