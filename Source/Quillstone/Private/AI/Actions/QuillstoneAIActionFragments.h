#pragma once
// The game's own fragment kinds of the NPCs' asset trees: sounds on the character's audio component, face montages,
// gameplay effects with the attack's stamina cost, and the combat's hit sounds, hit effects and whooshes. The hit,
// effect and whoosh kinds play once as the action starts and never fail it.
#include "Actions/Fragments/OstraAIActionFragment_Effects.h"
#include "Actions/Fragments/OstraAIActionFragment_Montage.h"

struct FQuillstoneAIActionFragment_Sound : FOstraAIActionFragment_Sound
{
    OSTRA_AI_FRAGMENT_KIND(FQuillstoneAIActionFragment_Sound, FOstraAIActionFragment_Sound)
    FString GetNodeLabel() const override { return "Sound: " + (SoundTag.IsValid() ? SoundTag.ToString() : FString("None")); }
    // A character's root emitter, else the actor's first emitter.
    UAkComponent* FindAudioComponent(UOstraAIActionExecutionContext& Context) const override;
};

struct FQuillstoneAIActionFragment_AdditionalMontage : FOstraAIActionFragment_AdditionalMontage
{
    OSTRA_AI_FRAGMENT_KIND(FQuillstoneAIActionFragment_AdditionalMontage, FOstraAIActionFragment_AdditionalMontage)
    // The face's anim instance of the game's characters; the body's for a body montage.
    UAnimInstance* GetTargetAnimInstance(UOstraAIActionExecutionContext& Context) const override;
};

struct FQuillstoneAIActionFragment_GameplayEffect : FOstraAIActionFragment_GameplayEffect
{
    OSTRA_AI_FRAGMENT_KIND(FQuillstoneAIActionFragment_GameplayEffect, FOstraAIActionFragment_GameplayEffect)
    FString GetNodeLabel() const override;
};

QS_ENUM(FQuillstoneAIActionFragment_HitSoundType, uint8, Hit, Parry, AttackParry, HitEnder, CriticalHitFlavor)
QS_ENUM(EQuillstoneAIActionFragment_StandardHitVFX_Type, uint8, Hit, Block, Parry)

struct FQuillstoneAIActionFragment_HitSound : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FQuillstoneAIActionFragment_HitSound, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    FString GetNodeLabel() const override;
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Sound"); }
    FQuillstoneAIActionFragment_HitSoundType CombatSoundEventType = FQuillstoneAIActionFragment_HitSoundType::Hit;
};

// Keeps the base struct report.
struct FQuillstoneAIActionFragment_StandardHitVFX : FOstraAIActionFragment
{
    QS_DERIVED_STRUCT(FQuillstoneAIActionFragment_StandardHitVFX, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    FString GetNodeLabel() const override;
    EQuillstoneAIActionFragment_StandardHitVFX_Type VFXType = EQuillstoneAIActionFragment_StandardHitVFX_Type::Hit;
};

struct FQuillstoneAIActionFragment_WhooshSound : FOstraAIActionFragment
{
    OSTRA_AI_FRAGMENT_KIND(FQuillstoneAIActionFragment_WhooshSound, FOstraAIActionFragment)
    bool Collect(UOstraAIActionExecutionContext& Context) const override;
    bool Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const override;
    FString GetNodeLabel() const override { return "Whoosh Sound Fragment"; }
    FName GetNodeIcon() const override { return FName("OstraGenericTree.Icon.Sound"); }
};
