#pragma once
// The AI world service's double: keeps every event reported to an agent, in order.
#include "OstraAIEvent.h"
#include "OstraAISubsystem.h"
#include "ServiceDoubles.h"

#include <vector>

class UTestAISubsystem : public UOstraAISubsystem
{
    QS_CLASS(UTestAISubsystem, UOstraAISubsystem)
    QS_SERVICE_DOUBLE()
public:
    void ReportEventToStub(UOstraAIStub* Stub, const FOstraAIEvent& Event) override;

    struct FReported
    {
        TWeakObjectPtr<UOstraAIStub> Stub;
        FOstraAIEvent Event;
    };
    std::vector<FReported> Reported;
};
