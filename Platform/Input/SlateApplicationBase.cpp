/*
 * Keeps the ordered list of input pre-processors and lets it change safely while an event or tick
 * is walking it. Each walk opens an FDispatchScope, which raises DispatchDepth; meanwhile new
 * entries wait in PendingPreProcessors and removed ones are only marked. When the outermost scope
 * closes, the marked entries are erased and the waiting ones inserted by type and priority.
 * Current points to the process's one application.
 */
#include "Input/SlateApplicationBase.h"
#include "Core/StringUtils.h"
#include "Input/InputLog.h"

#include <algorithm>

FSlateApplicationBase& FSlateApplicationBase::Get()
{
    // Callers that may run without a UI have to ask IsInitialized first, as the scripted input
    // does.
    QS_CHECK(Current);
    return *Current;
}

FSlateApplicationBase::~FSlateApplicationBase()
{
    // Leaves the pointer alone if another application has been made current since.
    if (Current == this)
    {
        Current = nullptr;
    }
}

FSlateApplicationBase::FDispatchScope::~FDispatchScope()
{
    // A handler may send another event and open a nested scope. Only the outermost one may change
    // the list, since the walks outside it still hold their index.
    if (--Application.DispatchDepth > 0)
    {
        return;
    }
    if (Application.bHasRemoved)
    {
        std::erase_if(Application.PreProcessors, [](const FEntry& Entry) { return Entry.bRemoved; });
        Application.bHasRemoved = false;
    }
    for (FEntry& Pending : Application.PendingPreProcessors)
    {
        Application.Insert(std::move(Pending));
    }
    Application.PendingPreProcessors.clear();
}

void FSlateApplicationBase::Insert(FEntry Entry)
{
    // After every entry that goes before it or stands level with it: equal keys keep their registration order.
    const auto GoesFirst = [](const FInputPreprocessorRegistrationKey& A, const FInputPreprocessorRegistrationKey& B) {
        // A lower type value goes first, and within a type the higher priority.
        return A.Type != B.Type ? A.Type < B.Type : A.Priority > B.Priority;
    };
    // With priorities 10, 5, 5 of one type held, a new 7 lands after the 10 and a new 5 after both
    // others.
    const auto Position = std::upper_bound(PreProcessors.begin(), PreProcessors.end(), Entry,
                                           [&](const FEntry& New, const FEntry& Held) { return GoesFirst(New.Key, Held.Key); });
    PreProcessors.insert(Position, std::move(Entry));
}

bool FSlateApplicationBase::RegisterInputPreProcessor(std::shared_ptr<IInputProcessor> InputProcessor, FInputPreprocessorRegistrationKey Key)
{
    if (!InputProcessor)
    {
        QS_LOG(LogEnhancedInput, Warning, "RegisterInputPreProcessor: no pre-processor given");
        return false;
    }
    // Entries marked as removed do not count, so a pre-processor may unregister and register again
    // during one event; its new entry then waits for the walk to end.
    if (IsInputPreProcessorRegistered(InputProcessor.get()))
    {
        QS_LOG(LogEnhancedInput, Warning, "RegisterInputPreProcessor: %s is registered already", InputProcessor->GetDebugName());
        return false;
    }
    FEntry Entry{std::move(InputProcessor), Key};
    if (DispatchDepth > 0)
    {
        PendingPreProcessors.push_back(std::move(Entry));
    }
    else
    {
        Insert(std::move(Entry));
    }
    return true;
}

bool FSlateApplicationBase::UnregisterInputPreProcessor(const std::shared_ptr<IInputProcessor>& InputProcessor)
{
    if (!InputProcessor)
    {
        return false;
    }
    // No walk goes over the waiting list, so an entry there can be erased at once, even during an
    // event.
    if (std::erase_if(PendingPreProcessors, [&](const FEntry& Entry) { return Entry.Processor == InputProcessor; }) > 0)
    {
        return true;
    }
    for (auto It = PreProcessors.begin(); It != PreProcessors.end(); ++It)
    {
        if (It->Processor == InputProcessor && !It->bRemoved)
        {
            if (DispatchDepth > 0)
            {
                // Erasing now would shift the entries under the running index and could destroy
                // the pre-processor whose handler is being called; the marked entry keeps its
                // shared pointer until the scope closes.
                It->bRemoved = true;
                bHasRemoved = true;
            }
            else
            {
                PreProcessors.erase(It);
            }
            return true;
        }
    }
    return false;
}

bool FSlateApplicationBase::IsInputPreProcessorRegistered(const IInputProcessor* InputProcessor) const
{
    const auto Holds = [&](const FEntry& Entry) { return Entry.Processor.get() == InputProcessor && !Entry.bRemoved; };
    return InputProcessor && (std::any_of(PreProcessors.begin(), PreProcessors.end(), Holds) ||
                              std::any_of(PendingPreProcessors.begin(), PendingPreProcessors.end(), Holds));
}

int32 FSlateApplicationBase::GetNumInputPreProcessors() const
{
    // Waiting entries count here but are missing from DescribeInputPreProcessors, so the two can
    // differ during an event.
    return int32(std::count_if(PreProcessors.begin(), PreProcessors.end(), [](const FEntry& Entry) { return !Entry.bRemoved; }) +
                 PendingPreProcessors.size());
}

std::vector<FString> FSlateApplicationBase::DescribeInputPreProcessors() const
{
    // Indexed by the type's value, so the names must stay in the order of the enum.
    static const char* TypeNames[] = {"Editor", "Engine", "PreGame", "Game"};
    std::vector<FString> Lines;
    for (const FEntry& Entry : PreProcessors)
    {
        if (!Entry.bRemoved)
        {
            Lines.push_back(QS::Printf("%s %s %d", Entry.Processor->GetDebugName(), TypeNames[size_t(Entry.Key.Type)], Entry.Key.Priority));
        }
    }
    return Lines;
}

void FSlateApplicationBase::TickPreProcessors(float DeltaTime)
{
    // Tick handlers may register and unregister too, so they need the same scope as events.
    FDispatchScope Scope(*this);
    for (size_t Index = 0; Index < PreProcessors.size(); ++Index)
    {
        if (!PreProcessors[Index].bRemoved)
        {
            PreProcessors[Index].Processor->Tick(DeltaTime);
        }
    }
}

FKeyEvent FSlateApplicationBase::RewriteKeyEvent(const FKeyEvent& InKeyEvent)
{
    FKeyEvent Event = InKeyEvent;
    RunPreProcessors([&](IInputProcessor& Processor) {
        Processor.RewriteKeyEvent(Event);
        // Answering false lets the walk go on, so each pre-processor sees the changes of those
        // before it.
        return false;
    });
    return Event;
}
