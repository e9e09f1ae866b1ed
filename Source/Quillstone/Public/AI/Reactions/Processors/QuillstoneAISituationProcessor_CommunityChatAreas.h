#pragma once
// The situation of a chat area near the instigator offering a dialogue: about once a second the ready chat areas
// within 5000 cm are asked for their chat, and when one starts its participants react to the instigator. A reaction
// that interrupts a participant's chat cancels its gameplay dialogues. The areas hold the processor weakly as the
// user and participant filter of the chats it asks for; once it is deinitialised it turns every chat down and hears
// none start. Game thread only.
#include "Reactions/OstraAISituationProcessor.h"
#include "Tags/GameplayTagContainer.h"
#include "World/ChatAreaUser.h"
#include "World/ChatParticipantFilter.h"

class AChatArea;
class UOstraSpatialLayer;

class UQuillstoneAISituationProcessor_CommunityChatAreas : public UOstraAISituationProcessor, public IChatAreaUser, public IChatParticipantFilter
{
    QS_CLASS(UQuillstoneAISituationProcessor_CommunityChatAreas, UOstraAISituationProcessor)
public:
    // The tag that names the instigator.
    FGameplayTag Instigator;

    void Initialize() override;
    void Deinitialize() override;
    void OnPeriodicCheck() override;
    void OnReactionInterrupted(const FOstraAIRunningReactionContext& Running) override;

    // The chats it asked for: accepted until deinitialised; when one starts, its participants that are still
    // registered react to the instigator (while it still exists).
    bool AcceptsChatArea(const AChatArea& Area) const override { return !bDeinitialized; }
    void OnChatStarted(AChatArea& Area) override;
    void ReleaseFromChat(AChatArea& Area, UOstraAIStub& Stub) override {}
    bool AcceptsChatParticipant(const UOstraAIStub& Stub) const override { return true; }

    // Centimetres around the instigator in which chat areas are asked.
    static constexpr float ChatAreaSearchRadius = 5000.0f;

    TWeakObjectPtr<UOstraAIStub> InstigatorPtr;
    const UOstraSpatialLayer* StubLayer = nullptr;
    bool bDeinitialized = false;
};
