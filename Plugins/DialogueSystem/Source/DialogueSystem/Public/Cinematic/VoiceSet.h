#pragma once
// A voice set: the short voiced barks of one voice, entered at the entry of the requested bark type. Plays beside
// the game.
#include "Cinematic/CinematicDialogue.h"

class UVoiceSet : public UCinematicDialogue
{
    QS_CLASS(UVoiceSet, UCinematicDialogue)
public:
    // Entered only at its entries, and without choices: the start and choice nodes are denied.
    UVoiceSet();
    // The voice whose barks the set holds.
    FGameplayTag VoiceTag;
    // The set's one participant speaks with the set's voice.
    void PostLoad() override;
    // Only the first offered actor, bound under the set's voice when it is its own voice.
    void BindParticipants(const std::vector<TWeakObjectPtr<AActor>>& Actors, FName InStartInputName) override;
};
