#include "Quest/Conditions/QuestConditionNPCAttitudeType.h"

#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "Quest/Conditions/QuestConditionCheck.h"

QS_IMPLEMENT_CLASS(UQuestConditionNPCAttitudeType, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, Attitude);
})
QS_IMPLEMENT_CLASS(UQuestConditionNPCAttitudeType_Controller, "Quillstone")

namespace
{
// The AI's attitude in the combat's terms: a neutral agent is passive; anything else is none.
ECharacterAttitude CharacterAttitudeOf(EOstraAIAttitude Attitude)
{
    switch (Attitude)
    {
    case EOstraAIAttitude::Friendly: return ECharacterAttitude::Friendly;
    case EOstraAIAttitude::Neutral: return ECharacterAttitude::Passive;
    case EOstraAIAttitude::Hostile: return ECharacterAttitude::Hostile;
    default: return ECharacterAttitude::None;
    }
}

bool HasAttitudeTowardsPlayer(const UQuestConditionNPCAttitudeType& Condition, const UObject* Candidate)
{
    const auto* Stub = Cast<UOstraAIStub>(Candidate);
    const UOstraAIStub* Player = Stub ? UOstraAISubsystem::GetPlayerPawnStub(QuestConditionWorld(Condition)) : nullptr;
    return Player && CharacterAttitudeOf(UOstraAISubsystem::GetAttitudeOfStubs(Stub, Player)) == Condition.Attitude;
}

// Resolves the reference and tests each agent until one matches; Matches decides. Reports when nothing resolves.
template <typename FMatches>
bool AnyResolvedAgentMatches(const UQuestConditionNPCAttitudeType& Condition, FMatches&& Matches)
{
    bool bResolved = false;
    bool bMatched = false;
    FActorReferenceResolveContext(QuestConditionWorld(Condition), Condition.ActorRef).ResolveStubs([&](UActorStub* Candidate) -> uint8 {
        bResolved = bResolved || Candidate;
        bMatched = Matches(Candidate);
        return bMatched ? 1 : 0;
    });
    if (!bResolved)
    {
        if (UQuestNode* Node = Condition.GetQuestNode())
        {
            Node->ReportError(FText::FromString("No Actor found!"));
        }
    }
    return bMatched;
}
} // namespace

bool UQuestConditionNPCAttitudeType::EvaluateCondition() const
{
    if (auto* Controller = Cast<UQuestConditionNPCAttitudeType_Controller>(FindWaitController()))
    {
        return Controller->Evaluate();
    }
    return AnyResolvedAgentMatches(*this, [this](const UObject* Candidate) { return HasAttitudeTowardsPlayer(*this, Candidate); });
}

UClass* UQuestConditionNPCAttitudeType::GetControllerClass() const { return UQuestConditionNPCAttitudeType_Controller::StaticClass(); }

bool UQuestConditionNPCAttitudeType_Controller::Evaluate()
{
    const auto* Condition = Cast<UQuestConditionNPCAttitudeType>(GetOwner());
    return Condition && AnyResolvedAgentMatches(*Condition, [this](const UObject* Candidate) { return MatchesNPCAttitude(Candidate); });
}

bool UQuestConditionNPCAttitudeType_Controller::MatchesNPCAttitude(const UObject* Candidate)
{
    const auto* Condition = Cast<UQuestConditionNPCAttitudeType>(GetOwner());
    if (!Condition || !HasAttitudeTowardsPlayer(*Condition, Candidate))
    {
        return false;
    }
    bFound = true;
    return true;
}
