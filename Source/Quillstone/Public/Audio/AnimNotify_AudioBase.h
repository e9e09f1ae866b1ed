#pragma once
// The game's one-shot audio notifies. This class decides whether a firing notify sounds: characters whose meshes
// tick only while rendered are left to the notify processing service, late notifies, notifies blocked by the owner's
// tags and cinematic characters stay silent; a subclass posts the sound in OnAudioNotify. Game thread.
#include "Animation/AnimNotify.h"
#include "Tags/GameplayTagContainer.h"

class AActor;
class UAkAudioEvent;
class UAnimMontage;
class UOVAudioComponent;

// The notify rules as functions of what they read, so that their edges are tested alone.
namespace AudioNotifyRules
{
// A footstep of a mesh not rendered for longer than this is silent.
inline constexpr float RecentRenderSeconds = 0.2f;
// Seconds a notify may fire after its trigger time and still sound.
inline constexpr float MaxLatenessSeconds = 0.15f;

// A one-shot notify is dropped in a game world for a mesh of reduced ticking, unless the owner is the player or an
// animal whose mesh the processing service does not follow.
bool DropsNotify(bool bGameWorld, bool bReducedTicking, bool bPlayer, bool bAnimalNotProcessed);
// A footstep is dropped in a game world for a mesh of reduced ticking that was not rendered recently.
bool DropsFootstep(bool bGameWorld, bool bReducedTicking, bool bRecentlyRendered);
// More than MaxLatenessSeconds late (a float's rounding of the positions allowed for).
bool IsLate(float LatenessSeconds);
// How late a montage notify fires: the position into its section less the trigger time into the trigger's section.
float MontageLateness(const UAnimMontage& Montage, float Position, float TriggerTime);
// Within the event's radius, widened by the offset.
bool IsInRange(float Distance, float MaxAttenuationRadius, float AttenuationRadiusOffset);
// Where a sound started Offset seconds into a state of Duration seconds is sought: min(Offset ÷ Duration, 1), 0 at an
// offset of 0 or below.
float SeekFraction(float Offset, float Duration);
} // namespace AudioNotifyRules

class UAnimNotify_AudioBase : public UAnimNotify
{
    QS_CLASS(UAnimNotify_AudioBase, UAnimNotify)
public:
    // When set, a firing notify also reports an AI noise with this tag (loudness 1, at the owner).
    FGameplayTag AINoiseTag;
    // The notify is silent while its owner carries any of these.
    FGameplayTagContainer ActivationBlockedTags;
    // A vocal effect, which must not overlap the character's speech.
    bool IsVocalized = false;

    void Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;

    // Headless runs have no editor previews: false.
    static bool IsInAnimationPreview(const USkeletalMeshComponent* MeshComp);
    // True without an owner; else whether the owner is at most EventAttenuation from the first player's pawn.
    static bool IsInProximityToPlayerCharacterToPlay(const AActor* Owner, float EventAttenuation);
    // The owner is a game audio character whose character audio reports water.
    static bool IsOwnerInWater(const USkeletalMeshComponent* MeshComp);
    // A vocal effect may play: true until the voice-over media cache exists (nobody is known to be speaking).
    static bool IsVocalizedSoundEffectAllowed(const USkeletalMeshComponent* MeshComp);
    // Posts a vocal effect on Target as any game sound is posted; its playing id (0 when nothing played).
    static int32 PostVocalizedSoundEffect(UOVAudioComponent* Target, const UAkAudioEvent* Event);

protected:
    // Whether the firing rule leaves the notify out before its handling.
    virtual bool IsDropped(const USkeletalMeshComponent& MeshComp) const;
    // The designer's part, after every rule let the notify through: posts the sound.
    virtual void OnAudioNotify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) = 0;

public:
    // Blocked tags, cinematic state, lateness; then the noise report and OnAudioNotify. For a caller that applied
    // its own firing rule (the notify processing service fires the notifies of meshes it follows).
    void HandleAudio(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference);
};
