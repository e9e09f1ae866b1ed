#pragma once
// What the quest runtime's tests share: a designer's waiting node that logs its activations, sketch classes built
// in code, and the fixture of a quest system on a running engine with the save system's double.
#include "ParameterBlueprintGeneratedClass.h"
#include "QuestNode.h"
#include "QuestSketch.h"
#include "SaveSystemDouble.h"
#include "_New/QuestGraphInstance.h"
#include "_New/QuestSystemImpl.h"
#include "EngineTestFixture.h"
#include "Core/StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

inline std::vector<FString>& RunLog()
{
    static std::vector<FString> Log;
    return Log;
}

// "Name+" when a step is preloaded and "Name-" when it lets its preload go, in order.
inline std::vector<FString>& PreloadLog()
{
    static std::vector<FString> Log;
    return Log;
}

// Plays a designer's node: logs "Name@input" and leaves through the outputs it is told; with no outputs set it
// stays active and waits, and a wake-up logs "Name!" and leaves through WakeOutputs.
class UTestQuestStep : public UQuestNodeWaitingBase
{
    QS_CLASS(UTestQuestStep, UQuestNodeWaitingBase)
public:
    UTestQuestStep()
    {
        AddInputPin(FName("In"));
        AddOutputPin(FName("A"));
        AddOutputPin(FName("B"));
    }
    void Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation) override
    {
        RunLog().push_back(Label + "@" + std::to_string(Activation.InputIndex) + (Context.Mode == EQuestActivationMode::Restore ? "r" : ""));
        if (!Leaves.empty())
        {
            Activation.SetResults(Leaves);
        }
    }
    void OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation) override
    {
        RunLog().push_back(Label + "!");
        if (!WakeLeaves.empty())
        {
            Activation.SetResults(WakeLeaves);
        }
    }
    void Deactivate(FQuestRunContext& Context, ENodeGraphState State) override
    {
        RunLog().push_back(Label + "~" + std::to_string(int(State)));
        Super::Deactivate(Context, State);
    }
    UClass* GetControllerClass() const override { return ControllerClass; }
    void PreloadAssets() override { PreloadLog().push_back(Label + "+"); }
    void ReleasePreloadedAssets() override { PreloadLog().push_back(Label + "-"); }

    FString Label;
    std::vector<int32> Leaves;
    std::vector<int32> WakeLeaves;
    UClass* ControllerClass = nullptr;
};

namespace QuestTest
{
// A sketch class built in code: template nodes by id and links from an output to an input.
class FSketchBuilder
{
public:
    explicit FSketchBuilder(bool bPausable = true) : bSketchPausable(bPausable) {}

    template <typename T>
    T* Add(int64 Id)
    {
        T* Node = NewObject<T>(GetTransientPackage());
        Node->GUID = Id;
        Graph.Nodes[Id] = Node;
        return Node;
    }
    UTestQuestStep* Step(int64 Id, const char* Label, std::vector<int32> Leaves = {0})
    {
        UTestQuestStep* Node = Add<UTestQuestStep>(Id);
        Node->Label = Label;
        Node->Leaves = std::move(Leaves);
        return Node;
    }
    FSketchBuilder& Link(int64 From, int32 Output, int64 To, int32 Input = 0)
    {
        FNodeOutLinks& Links = Graph.Connections[From];
        Links.GUID = From;
        auto Out = std::find_if(Links.OutLinks.begin(), Links.OutLinks.end(), [&](const FNodePinOut& Each) { return Each.OutputPinIdx == Output; });
        if (Out == Links.OutLinks.end())
        {
            Links.OutLinks.push_back({Output, {}});
            Out = Links.OutLinks.end() - 1;
        }
        Out->Inputs.push_back({To, Input});
        return *this;
    }
    // The graph alone, to be embedded in another sketch's class under that GUID.
    FRuntimeGraphDescriptor BuildEmbedded(const FGuid& Guid)
    {
        Graph.GraphGuid = Guid;
        return Graph;
    }
    // Registered under a fresh name for the life of the process, like a loaded content class; the embedded graphs
    // follow the main one.
    UClass* Build(const std::vector<FRuntimeGraphDescriptor>& Embedded = {})
    {
        static int32 Counter = 0;
        const FName Name(QS::Printf("QS_TestSketch%d_C", ++Counter));
        auto* Class = new UParameterBlueprintGeneratedClass(Name, FName("QuestTests"), UQuestSketch::StaticClass(), nullptr, EClassFlags::None);
        Graph.GraphGuid = FGuid(uint32(Counter), 2, 3, 4);
        Class->GraphDescriptors.push_back(Graph);
        Class->GraphDescriptors.insert(Class->GraphDescriptors.end(), Embedded.begin(), Embedded.end());
        QSPrivate::RegisterClassDescriptor(Class);
        Cast<UQuestSketch>(Class->GetDefaultObject())->Options.bPausable = bSketchPausable;
        return Class;
    }

private:
    FRuntimeGraphDescriptor Graph;
    bool bSketchPausable;
};

class QuestSystemTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FServiceDoubles::Install({UTestSaveSystem::StaticClass()}, {USaveSystemInterface::StaticClass()});
        FEngineTest::SetUp();
        RunLog().clear();
        PreloadLog().clear();
        System = Cast<UQuestSystemImpl>(GameInstance()->GetSubsystem<UQuestSystemInterface>());
        ASSERT_NE(System, nullptr);
        Saves = Cast<UTestSaveSystem>(GetSaveSystem());
        ASSERT_NE(Saves, nullptr);
    }
    void TearDown() override
    {
        if (System->GetRootGraphInstance())
        {
            System->OnEndPlay();
        }
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
    }
    // Begins play and ticks past the half-second wait, so that the sketch has started.
    void BeginAndStart(UClass* Sketch)
    {
        System->OnBeginPlay(Sketch);
        for (int32 I = 0; I < 4; ++I)
        {
            System->Tick(0.2f);
        }
    }
    UQuestGraphInstance* TopLevel(int64 Id) const { return System->GetRootGraphInstance()->FindChild(Id); }
    FQuestNodeKey KeyOf(int64 Instance, int64 Node) const
    {
        const int64 Path[1] = {Instance};
        return {HashQuestPath(Path, 1), Node};
    }

    UQuestSystemImpl* System = nullptr;
    UTestSaveSystem* Saves = nullptr;
};

} // namespace QuestTest
