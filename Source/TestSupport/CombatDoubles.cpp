/*
 * Turns requests made of the AI manager double into single lines of text in the shared DoubleCalls
 * list, where their order relative to calls on other doubles can be checked too.
 */
#include "CombatDoubles.h"
#include "OstraAIStub.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UTestPlayerCombat, "QSTestDoubles")
QS_IMPLEMENT_CLASS(UTestNPCCombat, "QSTestDoubles")
QS_IMPLEMENT_CLASS(UTestAIManager, "QSTestDoubles", [](auto& C) { C.TestDouble(); })

namespace
{
// Takes any UObject, so it names the excepted actor as well as stubs; null becomes "none" and
// stays visible in the record.
FString StubName(const UObject* Stub) { return Stub ? Stub->GetName() : FString("none"); }
} // namespace

void UTestAIManager::AIManagerHoldStub(UOstraAIStub* Stub, bool bHeld)
{
    DoubleCalls().push_back(QS::Printf("AIManager Hold %s %d", StubName(Stub).c_str(), bHeld ? 1 : 0));
}

void UTestAIManager::SendReaction(UOstraAIStub* Stub, FGameplayTag Reaction)
{
    DoubleCalls().push_back("AIManager Reaction " + StubName(Stub) + " " + Reaction.ToString());
}

void UTestAIManager::RequestExclusionCircle(AActor*, const FVector& Centre, float Radius, AActor* Except)
{
    DoubleCalls().push_back(QS::Printf("AIManager Circle %g %g %g %g %s", Centre.X, Centre.Y, Centre.Z, Radius, StubName(Except).c_str()));
}
