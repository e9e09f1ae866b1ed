#pragma once
// Plays a level sequence with the dialogue's characters bound into it, then goes on. The sequence plays relative to
// an origin (Offset from the movie set or from the participant of MatchedActorTag, the world's origin without one);
// each participant is bound to the sequence's binding tags its identity maps to, and with bHideOtherActors the
// participants bound to none are hidden for the playback (one hidden already stays hidden). A dialogue the cinematic
// subsystem reports as cancelled skips the node; otherwise the node raises the dialogue's node-change notice before it
// loads its sequence. A sequence that gives no player is reported. Skipping jumps to the end.
#include "Cinematic/Nodes/DialogueLevelSequenceNodeBase.h"
#include "Core/Math.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class AActor;
class ALevelSequenceActor;
class ULevelSequence;

struct FBindingTagPair
{
    QS_STRUCT(FBindingTagPair)
    // The participant's identity tag.
    FGameplayTag IdentityTag;
    // The sequence's binding tag the participant is bound to.
    FName SequenceTag;
};

class UDialogueNodePlayLevelSequence : public UDialogueLevelSequenceNodeBase
{
    QS_CLASS(UDialogueNodePlayLevelSequence, UDialogueLevelSequenceNodeBase)
public:
    bool bPositionRelativeToMovieSet = false;
    FTransform Offset;
    TSoftObjectPtr<ULevelSequence> Sequence;
    std::vector<FBindingTagPair> BindingTagMapping;
    FGameplayTag MatchedActorTag;
    bool bHideOtherActors = true;

    void ExecuteInput(const FName& PinName) override;
    UDialogueLevelSequencePlayer* GetSequencePlayer() const override { return SequencePlayer; }
    void SkipNode() override;
    // The sequence drives no look-at of the speakers.
    bool SupportsCinematicLookAt() const override { return false; }
    // The player's finished event: the origin actor goes, the hidden participants show again, the node finishes.
    virtual void OnPlaybackFinished();

    // Runtime, from the start of the playback to its end.
    ULevelSequence* LoadedSequence = nullptr;
    UDialogueLevelSequencePlayer* SequencePlayer = nullptr;
    ALevelSequenceActor* SequenceActor = nullptr;
    AActor* TransformOriginActor = nullptr;
    std::vector<AActor*> TemporarilyHiddenActors;

protected:
    // Starts the playback; false (the node finished with the report) when it could not.
    bool StartSequence();
    void EndSequence();

private:
    FTransform FindOrigin() const;
};
