/*
 * Gives the NPCs' fragments what they need around their playing: the registration of their types,
 * the component or anim instance to play on, their collection and their labels for the tree.
 * Targets are found through the context's stub and its actor. The hit sound, hit effect and whoosh
 * hand themselves to the context in Collect, and their Start later does the work.
 */
#include "AI/Actions/QuillstoneAIActionFragments.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Components/OVAudioComponent.h"
#include "Core/StringUtils.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "OstraAudioCharacterInterface.h"

// Only the two kinds with a choice of their own bind a property; the other four add no fields to
// their bases.
QS_IMPLEMENT_STRUCT(FQuillstoneAIActionFragment_Sound, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAIActionFragment_AdditionalMontage, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAIActionFragment_GameplayEffect, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneAIActionFragment_HitSound, "Quillstone", [](auto& S) { QS_PROPERTY(S, CombatSoundEventType); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIActionFragment_StandardHitVFX, "Quillstone", [](auto& S) { QS_PROPERTY(S, VFXType); })
QS_IMPLEMENT_STRUCT(FQuillstoneAIActionFragment_WhooshSound, "Quillstone")

namespace
{
// Null without a stub; the actor is not checked to be a character, whatever its class.
AActor* QuillstoneCharacterOf(const UOstraAIActionExecutionContext& Context)
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    return Stub ? Stub->GetActor() : nullptr;
}
} // namespace

UAkComponent* FQuillstoneAIActionFragment_Sound::FindAudioComponent(UOstraAIActionExecutionContext& Context) const
{
    return IOstraAudioCharacterInterface::ActorAudioComponentOf(QuillstoneCharacterOf(Context));
}

UAnimInstance* FQuillstoneAIActionFragment_AdditionalMontage::GetTargetAnimInstance(UOstraAIActionExecutionContext& Context) const
{
    const AActor* Actor = QuillstoneCharacterOf(Context);
    const USkeletalMeshComponent* Mesh = nullptr;
    if (bIsAFaceMontage)
    {
        // The face is the character's skeletal mesh named "Face"; a character without one plays no face montage.
        for (const UActorComponent* Component : Actor ? Actor->GetComponents() : std::vector<UActorComponent*>())
        {
            if (const auto* Skeletal = Cast<USkeletalMeshComponent>(Component); Skeletal && Skeletal->GetFName() == FName("Face"))
            {
                // The loop does not stop at a match, so of several meshes with this name the last
                // one counts.
                Mesh = Skeletal;
            }
        }
    }
    else
    {
        Mesh = Actor ? Actor->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
    }
    // Null tells the caller that there is nothing to play the montage on.
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}

// For a class named Burn, applied to the target with parameters, this gives "To Target: Burn with
// Set By Caller Parameters"; without a class the name reads "None".
FString FQuillstoneAIActionFragment_GameplayEffect::GetNodeLabel() const
{
    return FString(bApplyToTarget ? "To Target: " : "") + (EffectClass ? EffectClass.Get()->GetName() : FString("None")) +
           (SetByCallerParams.empty() ? "" : " with Set By Caller Parameters") + (bCausedByTarget ? " (Caused by Target)" : "");
}

bool FQuillstoneAIActionFragment_HitSound::Collect(UOstraAIActionExecutionContext& Context) const
{
    // Collecting has no condition: whether anything can play is decided in Start.
    Context.CollectFragment(*this);
    return true;
}

FString FQuillstoneAIActionFragment_HitSound::GetNodeLabel() const
{
    // The name comes from the enum's reflection data, so a new value needs no change here; the
    // default reads "Sound Fragment: Hit".
    return QS::Printf("Sound Fragment: %s", StaticEnum<FQuillstoneAIActionFragment_HitSoundType>()->GetNameStringByValue(int64(CombatSoundEventType)).c_str());
}

bool FQuillstoneAIActionFragment_StandardHitVFX::Collect(UOstraAIActionExecutionContext& Context) const
{
    Context.CollectFragment(*this);
    return true;
}

FString FQuillstoneAIActionFragment_StandardHitVFX::GetNodeLabel() const
{
    switch (VFXType)
    {
    case EQuillstoneAIActionFragment_StandardHitVFX_Type::Block:
        return "Standard Block VFX";
    case EQuillstoneAIActionFragment_StandardHitVFX_Type::Parry:
        return "Standard Parry VFX";
    // Hit has no case of its own, here or in Start, so a value without a case is labelled and
    // played as a plain hit.
    default:
        return "Standard Hit VFX";
    }
}

bool FQuillstoneAIActionFragment_WhooshSound::Collect(UOstraAIActionExecutionContext& Context) const
{
    Context.CollectFragment(*this);
    return true;
}
