/*
 * Prints a crowd member's state line when it first appears or changes, and a last line when the
 * member drops out. Watch hangs a ticker on a world that has a crowd subsystem. Each frame the
 * ticker builds a fresh map from stub id to line, compares it both ways with the one from before,
 * and then puts it in that one's place.
 */
#include "CrowdLog.h"
#include "ActorStub.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Crowd/OstraCrowdController.h"
#include "Crowd/OstraCrowdStubRecord.h"
#include "Crowd/OstraCrowdSubsystem.h"
#include "Framework/Tickable.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Object/WeakObjectPtr.h"

#include <map>

QS_DECLARE_LOG_CATEGORY(LogQuillstoneCrowd);
QS_DEFINE_LOG_CATEGORY(LogQuillstoneCrowd, Log);

namespace
{
// Adds the reason in brackets for the three states that have one. A reason is read only in its own
// state, so one left over from another state cannot make the line differ.
FString CrowdMemberLine(const FOstraCrowdStubRecord& Record)
{
    FString Line = StaticEnum<EOstraCrowdStubState>()->GetNameStringByValue(int64(Record.State));
    switch (Record.State)
    {
    case EOstraCrowdStubState::Pending:
        Line += " (" + StaticEnum<EOstraCrowdPendingReason>()->GetNameStringByValue(int64(Record.PendingReason)) + ")";
        break;
    case EOstraCrowdStubState::WaitForAssignment:
        Line += " (" + StaticEnum<EOstraCrowdWaitForAssignmentReason>()->GetNameStringByValue(int64(Record.WaitForAssignmentReason)) + ")";
        break;
    case EOstraCrowdStubState::WaitForUnregister:
        Line += " (" + StaticEnum<EOstraCrowdWaitForUnregisterReason>()->GetNameStringByValue(int64(Record.WaitForUnregisterReason)) + ")";
        break;
    default:
        break;
    }
    return Line;
}
} // namespace

// Once a frame: every crowd record whose state line changed since the last frame, and the records that left.
// Owned by the world it follows.
class UCrowdLogTicker : public UObject, public FTickableGameObject
{
    QS_CLASS(UCrowdLogTicker, UObject)
public:
    TWeakObjectPtr<UWorld> World;
    // The last line printed per stub id.
    std::map<uint32, FString> Lines;

    UWorld* GetTickableGameObjectWorld() const override { return World.Get(); }
    bool IsTickable() const override { return World.IsValid(); }
    void Tick(float) override
    {
        UWorld* Live = World.Get();
        const UOstraCrowdSubsystem* Crowd = Live ? Live->GetSubsystem<UOstraCrowdSubsystem>() : nullptr;
        const UOstraCrowdController* Controller = Crowd ? Crowd->CrowdController : nullptr;
        // Lines stays as it was while there is no controller, so nobody is reported as having left
        // during the gap.
        if (!Controller)
        {
            return;
        }
        std::map<uint32, FString> Now;
        for (const FOstraCrowdStubRecord* Record : Controller->GetAllRecords())
        {
            const UActorStub* Stub = Record ? Record->Stub.Get() : nullptr;
            // Without a live stub there is no id to file the record under, and a member known
            // before is reported below as having left.
            if (Stub)
            {
                Now[Stub->GetStubId()] = CrowdMemberLine(*Record);
            }
        }
        // With stubs 7 and 9 in Lines, and 12 and an unchanged 7 in Now, this loop prints 12, the
        // next one prints that 9 left, and 7 stays silent.
        for (const auto& [Id, Line] : Now)
        {
            if (const auto Was = Lines.find(Id); Was == Lines.end() || Was->second != Line)
            {
                QS_LOG(LogQuillstoneCrowd, Display, "Crowd member stub %u at game time %.2f s: %s", Id, Live->GetTimeSeconds(), Line.c_str());
            }
        }
        for (const auto& [Id, Line] : Lines)
        {
            if (!Now.count(Id))
            {
                QS_LOG(LogQuillstoneCrowd, Display, "Crowd member stub %u at game time %.2f s: left the crowd", Id, Live->GetTimeSeconds());
            }
        }
        // Comes last because both loops need the old lines.
        Lines = std::move(Now);
    }
};
QS_IMPLEMENT_CLASS(UCrowdLogTicker, "QuillstoneGame")

void QuillstoneCrowdLog::Watch(UWorld* World)
{
    if (!World || !World->GetSubsystem<UOstraCrowdSubsystem>())
    {
        return;
    }
    NewObject<UCrowdLogTicker>(World)->World = World;
}
