// The AI's debug overlays: the subsystem's summary and, above each NPC, its agent's name, montages, actions, services
// and logic-tree call stack.
#include "Actions/OstraAIActionExecutionContext.h"
#include "LogicTree/Nodes/OstraAILogicNode_Behavior.h"
#include "LogicTree/Nodes/OstraAILogicNode_Phase.h"
#include "LogicTree/Nodes/OstraAILogicNode_Registrable.h"
#include "LogicTree/OstraAILogicNodeDecorator.h"
#include "LogicTree/OstraAILogicTreeExecutionContext.h"
#include "LogicTree/OstraAILogicTreeProcessingInstance.h"
#include "OstraAIBoard.h"
#include "OstraAIControllers.h"
#include "OstraAIService.h"
#include "OstraAIService_LogicTree.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "OstraDebugCanvas.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Core/StringUtils.h"
#include "Core/Text.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"

namespace
{
constexpr FColor SummaryColor{0, 255, 255, 255};
constexpr FColor AnimationsColor{255, 255, 0, 255};
constexpr FColor ActionsColor{0, 255, 0, 255};
constexpr FColor ServicesColor{255, 165, 0, 255};

// The same factor goes to both axes, so text keeps its proportions.
FOstraDebugServiceTextStyle ScaledStyle(float Scale)
{
    FOstraDebugServiceTextStyle Style;
    Style.Scale = FVector2D(double(Scale), double(Scale));
    return Style;
}

FOstraDebugServiceTextStyle AlignedStyle(float Scale, EOstraHorizontalTextAlign Horizontal, EOstraVerticalTextAlign Vertical)
{
    FOstraDebugServiceTextStyle Style = ScaledStyle(Scale);
    Style.HorizontalTextAlign = Horizontal;
    Style.VerticalTextAlign = Vertical;
    Style.EnableShadow = true;
    return Style;
}

// The pawn's simple collision half-height: its capsule's, 0 for a pawn without one.
float PawnHalfHeight(const APawn& Pawn)
{
    const auto* Capsule = Cast<UCapsuleComponent>(Pawn.GetRootComponent());
    return Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0f;
}

// The common gate of the overlays above an NPC: its anchor projected, or false when it is not drawn.
bool OverlayAnchor(const UOstraAIStub& Stub, const FOstraDebugCanvas& Canvas, float Below, FVector2D& OutPoint)
{
    // Below lowers the anchor from the top of the capsule: with a half-height of 88 and Below 35
    // it lies 53 above the stub's location. The callers pass 5, 20, 35, 50 and 65, which keeps
    // their overlays from starting at the same point. OutPoint is left untouched when the result
    // is false, so callers must return before using it.
    const APawn* Pawn = Stub.IsInitializedAndHasPawn() ? Stub.GetPawn() : nullptr;
    if (!Pawn)
    {
        return false;
    }
    const FVector Anchor = Stub.GetStubLocation() + FVector(0, 0, PawnHalfHeight(*Pawn) - Below);
    if (!Canvas.IsLocationVisible(Anchor))
    {
        return false;
    }
    OutPoint = Canvas.ProjectLocation(Anchor);
    return true;
}

// The tag without any "OstraAI." (in any case).
FString ShortTagName(const FString& Tag)
{
    static constexpr std::string_view Prefix = "OstraAI.";
    FString Result;
    for (size_t I = 0; I < Tag.size();)
    {
        // The prefix is removed wherever it occurs, not just at the front: "OstraAI.Action.Move"
        // becomes "Action.Move". Near the end substr yields fewer characters than the prefix has,
        // so the comparison simply fails and the character is copied.
        if (QS::EqualsIgnoreCase(std::string_view(Tag).substr(I, Prefix.size()), Prefix))
        {
            I += Prefix.size();
            continue;
        }
        Result += Tag[I++];
    }
    return Result;
}

// Prints the text without its last line break, when there is any text.
void PrintLines(FOstraDebugCanvas& Canvas, FString Text, FColor Color)
{
    // This test must come first, because back() on an empty string is undefined.
    if (Text.empty())
    {
        return;
    }
    if (Text.back() == '\n')
    {
        Text.pop_back();
    }
    Canvas.Print(Text, Color);
}
} // namespace

void UOstraAISubsystem::DrawDebugInfo(FOstraDebugCanvas& Canvas) const
{
    if (!IsEnabled())
    {
        return;
    }
    FOstraDebugServiceTextStyle Style;
    Style.HorizontalTextAlign = EOstraHorizontalTextAlign::Left;
    Style.EnableShadow = true;
    // The summary has a fixed place near the bottom right corner, 180 in from the right edge and
    // 100 up from the bottom, with its lines running rightwards from there.
    Canvas.SetCursor(FVector2D(Canvas.GetWidth() - 180.0, Canvas.GetHeight() - 100.0));
    Canvas.PushStyle(Style);
    FString Text;
    for (const FString& Line : GetDebugInfoLines())
    {
        Text += Line + "\n";
    }
    Canvas.Print(Text, SummaryColor);
    Canvas.PopStyle();
}

void UOstraAIStub::DrawDebugName(FOstraDebugCanvas& Canvas) const
{
    FVector2D Point;
    if (!OverlayAnchor(*this, Canvas, 5.0f, Point))
    {
        return;
    }
    Canvas.PushStyle(ScaledStyle(1.2f));
    Canvas.PrintAt(GetFName().ToString(), Point);
    Canvas.PopStyle();
}

// Names the animation that a montage instance is playing at its current position, or gives an
// empty string when there is no montage or no segment fits.
FString UOstraAIStub::GetMontageSegmentName(const FAnimMontageInstance& Instance)
{
    const UAnimMontage* Montage = Instance.GetMontage();
    if (!Montage)
    {
        return {};
    }
    const float Position = Instance.GetPosition();
    for (const FSlotAnimationTrack& Track : Montage->SlotAnimTracks)
    {
        for (const FAnimSegment& Segment : Track.AnimSegments)
        {
            // Both ends of the range count, so on a shared border the earlier segment wins: with
            // segments 0 to 1 and 1 to 2.5, position 1.0 names the first. A segment without an
            // animation is passed over and the search goes on. Tracks are searched in order, so
            // with several slots the first match is the one shown.
            if (Segment.StartPos <= Position && Position <= Segment.StartPos + Segment.GetLength() && Segment.AnimReference)
            {
                return Segment.AnimReference->GetName();
            }
        }
    }
    return {};
}

void UOstraAIStub::DrawDebugAnimations(FOstraDebugCanvas& Canvas) const
{
    FVector2D Point;
    if (!OverlayAnchor(*this, Canvas, 50.0f, Point))
    {
        return;
    }
    Canvas.PushStyle(ScaledStyle(1.1f));
    Canvas.SetCursor(Point);
    // GetPawn() needs no null test here, because OverlayAnchor succeeds only for a stub that has a
    // pawn.
    const auto* Mesh = GetPawn()->FindComponentByClass<USkeletalMeshComponent>();
    const UAnimInstance* Anim = Mesh ? Mesh->GetAnimInstance() : nullptr;
    FString Text;
    for (const FAnimMontageInstance* Instance : Anim ? Anim->GetMontageInstances() : std::vector<FAnimMontageInstance*>())
    {
        // A null instance gets rate 0 and is skipped together with montages whose play rate is 0,
        // which is what allows the dereference of Instance further down.
        const float Rate = Instance ? Anim->Montage_GetPlayRate(Instance->GetMontage()) : 0.0f;
        if (Rate == 0.0f)
        {
            continue;
        }
        // The rate is printed only when it differs from normal speed, so a montage at 1.5 gets a
        // line "[x1.50]" above its name and segment.
        if (Rate != 1.0f)
        {
            Text += QS::Printf("[x%.2f]\n", Rate);
        }
        Text += QS::Printf("%s\n(%s)\n", Instance->GetMontage() ? Instance->GetMontage()->GetName().c_str() : "None", GetMontageSegmentName(*Instance).c_str());
    }
    PrintLines(Canvas, std::move(Text), AnimationsColor);
    Canvas.PopStyle();
}

void UOstraAIStub::DrawDebugActions(FOstraDebugCanvas& Canvas) const
{
    FVector2D Point;
    if (!OverlayAnchor(*this, Canvas, 35.0f, Point))
    {
        return;
    }
    Canvas.PushStyle(ScaledStyle(1.1f));
    Canvas.SetCursor(Point);
    FString Text;
    if (const UOstraAIBoard* Board = GetAIBoard())
    {
        // The board's list may hold null entries, which are skipped; the rest appear in list
        // order, one tag to a line.
        for (const UOstraAIActionExecutionContext* Action : Board->ActiveActions)
        {
            if (Action)
            {
                Text += ShortTagName(Action->GetActionTag().ToString()) + "\n";
            }
        }
    }
    PrintLines(Canvas, std::move(Text), ActionsColor);
    Canvas.PopStyle();
}

void UOstraAIStub::DrawDebugServices(FOstraDebugCanvas& Canvas) const
{
    const FOstraAIService* Root = GetCurrentAIService();
    FVector2D Point;
    // The root must be running for anything to be drawn, but services below it that have stopped
    // are still listed, marked "(stopped)". The null test on Root has to precede the read of
    // bRunning.
    if (!Root || !Root->bRunning || !OverlayAnchor(*this, Canvas, 65.0f, Point))
    {
        return;
    }
    Canvas.PushStyle(ScaledStyle(1.1f));
    Canvas.SetCursor(Point);
    FString Text;
    // This method is const while ForEachService takes a mutable struct, hence the cast.
    OstraAIService::ForEachService(const_cast<FInstancedStruct&>(Services), [&Text](FOstraAIService& Node) {
        // Indentation comes from walking the parent links: two spaces for each ancestor, so a
        // service two levels below the root is indented by four.
        for (const FOstraAIService* Up = Node.Parent; Up; Up = Up->Parent)
        {
            Text += "  ";
        }
        // The label falls back from the service's tag to the name of its struct type, and then to
        // a fixed word, so no service is listed without a name.
        const FString Name = Node.Tag.IsValid() ? ShortTagName(Node.Tag.ToString()) : Node.ServiceType ? Node.ServiceType->GetName() : FString("Service");
        Text += Name + (Node.bRunning ? "" : " (stopped)") + "\n";
        Node.DescribeDebug(Text);
    });
    PrintLines(Canvas, std::move(Text), ServicesColor);
    Canvas.PopStyle();
}

// --- the logic-tree call stack ---------------------------------------------------------------------------------------

FString OstraAILogicTree::FormatDebugTag(uint8 R, uint8 G, uint8 B, const FString& Text)
{
    // For red and the text "Wait" this gives "{R=255 G=0 B=0}[Wait]{}". The closing "{}" ends the
    // colour, and FrameLine relies on finding exactly that mark to put its own line colour back.
    return QS::Printf("{R=%d G=%d B=%d}[%s]{}", int32(R), int32(G), int32(B), Text.c_str());
}

FString OstraAILogicTree::GetNodeCaption(const FOstraAILogicNode* Node)
{
    // A null node is shown with id -1, so callers may pass pointers without testing them.
    return Node ? QS::Printf("[%d] %s", int32(Node->Id.Id), Node->GetLabel().c_str()) : FString("[-1] None");
}

// Builds one line without separators: the node's badges, its decorators and its label, then the
// decorators and label of each sub-node. A complex node without a main node gives an empty string.
FString FOstraAILogicComplexNode::GetDebugDescription(const FOstraAILogicTree_ExecutionContext* Context, bool bColorMarkup, bool bRunTimeDetail) const
{
    if (!Node)
    {
        return {};
    }
    const auto Tag = [bColorMarkup](const FString& Text, const FColor& Color) {
        return bColorMarkup ? OstraAILogicTree::FormatDebugTag(Color.R, Color.G, Color.B, Text) : "[" + Text + "]";
    };
    FString Text;
    for (const auto& [Badge, Color] : Node->GetBadges())
    {
        Text += Tag(Badge, Color);
    }
    for (const FInstancedStruct& Entry : Node->Decorators)
    {
        // GetPtr yields null for an entry that holds no decorator, and such entries are left out.
        if (const auto* Decorator = Entry.GetPtr<FOstraAILogicNodeDecorator>())
        {
            Text += Tag(Decorator->GetDescription(), Decorator->GetColor());
        }
    }
    // A node counts as active only if the context has a top frame, the query finds a frame for the
    // node, and the frame it resolves to still holds that same node. The last comparison keeps a
    // result that belongs to another node from turning on the live label.
    bool bActive = false;
    if (Context && Context->GetTopFrame())
    {
        FOstraAILogicTree_FrameQuery Query;
        Query.Node = Node;
        const FOstraAILogicTree_ExecutionFrame* Frame = Context->ResolveFrame(Context->FindExecutionFrame(Query));
        bActive = Frame && Frame->GetNode() == Node;
    }
    // Active nodes show their run-time label, others the static one. Sub-nodes go through the same
    // lambda, so they follow the state of the main node rather than one of their own.
    const auto Label = [&](const FOstraAILogicNode& Of) { return bActive ? Of.GetDebugLabel(Context, bColorMarkup, bRunTimeDetail) : Of.GetLabel(); };
    Text += Label(*Node);
    for (const FOstraAILogicNode* Sub : SubNodes)
    {
        if (!Sub)
        {
            continue;
        }
        for (const FInstancedStruct& Entry : Sub->Decorators)
        {
            if (const auto* Decorator = Entry.GetPtr<FOstraAILogicNodeDecorator>())
            {
                // Decorators of sub-nodes stay in plain brackets even when colour markup is asked
                // for.
                Text += "[" + Decorator->GetDescription() + "]";
            }
        }
        Text += Label(*Sub);
    }
    return Text;
}

bool FOstraAIService_LogicTree::IsDebugRelevant() const
{
    const UOstraAIStub* Stub = GetOwner();
    return Stub && Stub->IsInitializedAndHasPawn();
}

namespace
{
constexpr FColor TitleColor{255, 0, 255, 255};
constexpr FColor CoroutineColor{255, 255, 0, 255};
constexpr FColor OwnerColor{243, 156, 18, 255};
constexpr FColor NothingToExecuteColor{255, 0, 0, 255};
constexpr FColor NoContextsColor{255, 36, 0, 255};
constexpr FColor TriggerEntryColor{255, 127, 0, 255};
constexpr FColor TriggerRegistrarColor{159, 159, 95, 255};
constexpr FColor TriggerNodeColor{50, 205, 50, 255};
constexpr FColor RegisteredNodeColor{79, 79, 47, 255};
constexpr FColor NoRegistrablesColor{189, 195, 199, 255};
constexpr FColor CooldownColor{219, 219, 112, 255};
constexpr float ColumnScale = 1.1f;

// Which parts of the call-stack overlay the category's words switch on.
struct FCallstackOptions
{
    bool bShown = false;
    bool bCallstack = false;
    bool bMemory = false;
    bool bStatus = false;
    bool bId = false;
    bool bTriggers = false;
    bool bFrame = false;
    bool bTicket = false;
    bool bIndicator = false;

    // Words are matched without regard to case. A word with "!" in front beats both the plain word
    // and "all", whatever their order: "all !triggers" switches on everything except the triggers
    // panel.
    explicit FCallstackOptions(const FOstraDebugServiceCategory& Category)
    {
        const auto Has = [&](std::string_view Word) {
            return std::any_of(Category.Words.begin(), Category.Words.end(), [Word](const FString& Entry) { return QS::EqualsIgnoreCase(Entry, Word); });
        };
        const bool bAll = Has("all") && !Has("!all");
        // A detail word by itself does not show the overlay. Either "all" or "on" must be among
        // the words, or the category must be enabled.
        bShown = bAll || Has("on") || Category.bEnabled;
        const auto On = [&](std::string_view Word) { return (bAll || Has(Word)) && !Has("!" + FString(Word)); };
        bCallstack = On("callstack");
        bMemory = On("callstack_mem");
        bStatus = On("callstack_status");
        bId = On("callstack_id");
        bTriggers = On("triggers");
        bFrame = On("frame");
        bTicket = On("ticket");
        bIndicator = On("indicator");
    }
};

template <typename E>
FString ShortEnumName(E Value)
{
    return StaticEnum<E>()->GetNameStringByValue(int64(Value));
}

// Gives the sizes of the frame's two instance data stores with empty ones greyed out, for example
// "{grey}N:0 {green}D:3".
FString InstanceDataCounts(const FOstraAILogicTree_ExecutionFrame& Frame)
{
    const auto Part = [](const char* Letter, size_t Count) { return QS::Printf("%s%s:%d", Count < 1 ? "{grey}" : "{green}", Letter, int32(Count)); };
    return Part("N", Frame.InstanceData.Num()) + " " + Part("D", Frame.DecoratorInstanceData.Num());
}

// Puts the line together in the order status, id, description, and adds the data counts at the end
// when asked. A frame without a node shows id -1, and one without a complex node has no
// description.
FString FrameLine(const FOstraAILogicTree_ExecutionFrame& Frame, const FOstraAILogicTree_ExecutionContext& Context, const FColor& LineColor,
                  const FCallstackOptions& Options)
{
    const FString ColorTag = QS::Printf("{R=%d G=%d B=%d}", int32(LineColor.R), int32(LineColor.G), int32(LineColor.B));
    FString Text;
    if (Options.bStatus)
    {
        Text += "[" + ShortEnumName(Frame.Status) + "] ";
    }
    const FOstraAILogicNode* Node = Frame.GetNode();
    if (Options.bId)
    {
        Text += QS::Printf("[%d] ", Node ? int32(Node->Id.Id) : -1);
    }
    if (Frame.ComplexNode)
    {
        Text += Frame.ComplexNode->GetDebugDescription(&Context, true, true);
    }
    // Text after an inline tag returns to the line's colour rather than the canvas's.
    Text = QS::ReplaceAll(Text, "{}", ColorTag);
    // The prefix appears for frames with an inject name that were not injected through a
    // decorator. It is added after the replacement above, so that step never touches it.
    const FString Prefix = Frame.bHasInjectName && !Frame.bInjectedWithDecorator ? "{red}<Behavior Inject (Logic): " + Frame.InjectName.ToString() + "> " : FString();
    return Options.bMemory ? Prefix + Text + " | " + InstanceDataCounts(Frame) : Prefix + Text;
}

void DrawCoroutineColumns(FOstraDebugCanvas& Canvas, const FOstraAILogicTree_ProcessingInstance& Executor, const FVector2D& Anchor,
                          const FCallstackOptions& Options)
{
    Canvas.PushStyle(AlignedStyle(ColumnScale, EOstraHorizontalTextAlign::Left, EOstraVerticalTextAlign::Top));
    const std::vector<FOstraAILogicTree_ProcessingInstance::FContextPtr> Coroutines = Executor.GetCoroutines();
    const float Count = float(Coroutines.size());
    for (size_t I = 0; I < Coroutines.size(); ++I)
    {
        FOstraAILogicTree_ExecutionContext& Context = *Coroutines[I];
        // Columns start 300 apart, and their starts are spread evenly around a point 75 left of
        // the anchor. One coroutine starts at -75; two start at -225 and +75.
        const double X = Anchor.X + double(75.0f - 150.0f * Count + 300.0f * float(I));
        // Rows step 10 to the right and 16 down, so deeper frames form a staircase: row 2 lies 20
        // right of the column start and 102 below the anchor.
        const auto LineAt = [&](int32 K) { return FVector2D(X + 10.0 * K, Anchor.Y + 70.0 + 16.0 * K); };
        Canvas.SetCursor(FVector2D(X, Anchor.Y + 25.0));
        Canvas.Print(QS::Printf("%s (%s)", Context.Name.ToString().c_str(), ShortEnumName(Context.RunStatus).c_str()), CoroutineColor);
        Canvas.Print("Owner: " + (Context.OwnerNode ? Context.OwnerNode->GetLabel() : FString("No Owner!")), OwnerColor);

        // K counts the rows drawn, not the frames, because a linked parent can take a row of its
        // own. Using F for the position would then print the first frame on top of that parent.
        int32 K = 0;
        for (size_t F = 0; F < Context.GetNumFrames(); ++F)
        {
            const FOstraAILogicTree_ExecutionFrame& Frame = *Context.GetFrame(F);
            const FOstraAILogicNode* Node = Frame.GetNode();
            // A frame without a node borrows the background colour of a default-constructed node.
            const FColor LineColor = Node ? Node->GetBackgroundColor() : FOstraAILogicNode().GetBackgroundColor();
            const FOstraAILogicTree_ExecutionContext* Main = Context.GetMainContext();
            // The parent of a frame is looked up in the main context, not in the coroutine's own.
            // Without a main context, or when the frame no longer resolves, no parent row is
            // drawn.
            const FOstraAILogicTree_ExecutionFrame* Parent = Main ? Main->ResolveFrame(Frame.ParentFrame) : nullptr;
            // Only the first frame can add this row: it sets K to 1, and every frame drawn also
            // raises K, so the condition cannot hold again in the same column.
            if (K == 0 && Parent)
            {
                const FOstraAILogicNode* ParentNode = Parent->GetNode();
                FString Line = "{blue}" + (ParentNode ? ParentNode->GetLabel() : FString()) + " (linked)";
                if (Options.bMemory)
                {
                    Line += " | " + InstanceDataCounts(*Parent);
                }
                Canvas.SetCursor(LineAt(0));
                Canvas.Print(Line, LineColor);
                K = 1;
            }
            Canvas.SetCursor(LineAt(K));
            Canvas.Print(FrameLine(Frame, Context, LineColor, Options), LineColor);
            ++K;
        }
        if (Context.IsMainContext())
        {
            const FOstraAILogicNode* Top = Context.GetTopFrame() ? Context.GetTopFrame()->GetNode() : nullptr;
            // The notice appears for an empty main context, and also when the top frame is a
            // behavior that has no next child to offer. It goes on the row after the last frame.
            // Other coroutines never show it, since running out of frames is reported for the main
            // context alone.
            if (Context.GetNumFrames() == 0 ||
                (Top && Top->IsA<FOstraAILogicNode_Behavior>() && Top->GetNextChildIndex(Context) == FOstraAILogicComplexNode::None))
            {
                Canvas.SetCursor(LineAt(K));
                Canvas.Print("Nothing to execute.", NothingToExecuteColor);
            }
        }
    }
    Canvas.PopStyle();
}

// The panels of every agent form one list at the right edge: the section's cursor lasts the draw pass.
void DrawTriggersPanel(FOstraDebugCanvas& Canvas, const FOstraAILogicTree_ProcessingInstance* Executor)
{
    static const FName Section("LT.Triggers");
    Canvas.PushSection(Section);
    if (!Canvas.HasSectionCursor(Section))
    {
        Canvas.SetCursor(FVector2D(Canvas.GetWidth() - 50.0, 100.0));
    }
    Canvas.PushStyle(AlignedStyle(ColumnScale, EOstraHorizontalTextAlign::Right, EOstraVerticalTextAlign::Top));
    // A missing executor is treated like one without coroutines, so the panel says that there are
    // no contexts instead of staying blank. It also means Executor is non-null inside the loop
    // below.
    const auto Coroutines = Executor ? Executor->GetCoroutines() : std::vector<FOstraAILogicTree_ProcessingInstance::FContextPtr>();
    if (Coroutines.empty())
    {
        Canvas.Print("No execution contexts.", NoContextsColor);
    }
    for (const auto& Context : Coroutines)
    {
        Canvas.Print(QS::Printf("[%s] %s", ShortEnumName(Executor->Mode).c_str(), Context->Name.ToString().c_str()), CoroutineColor);
        bool bShowedEntry = false;
        for (const auto& Registrar : Context->Registrars)
        {
            // The conditional yields a temporary copy of the entries, or an empty list for a null
            // registrar, and the range-based for keeps it alive until the loop ends.
            for (const FOstraAILogicTree_RegistrarEntry& Entry : Registrar ? Registrar->Entries : std::vector<FOstraAILogicTree_RegistrarEntry>())
            {
                if (!Entry.User)
                {
                    continue;
                }
                // Set only after the test on User, so a context whose entries all lack a user
                // still gets the line "No tracked registrables."
                bShowedEntry = true;
                Canvas.Print(OstraAILogicTree::GetNodeCaption(Entry.User) + " [registrar-stack]", TriggerEntryColor);
                Canvas.Print("  registrar: " + OstraAILogicTree::GetNodeCaption(Entry.Anchor), TriggerRegistrarColor);
                for (const FOstraAILogicNode* Trigger : Entry.RegisteredTriggers)
                {
                    if (!Trigger)
                    {
                        continue;
                    }
                    // Using find rather than operator[] keeps drawing from adding counts to the
                    // context. A trigger without a count is shown as "[x0]".
                    const auto Found = Context->RegistrationCounts.find(Trigger);
                    const int32 Registrations = Found != Context->RegistrationCounts.end() ? Found->second : 0;
                    Canvas.Print(QS::Printf("    %s [x%d]", Trigger->GetLabel().c_str(), Registrations),
                                 Trigger->IsA<FOstraAILogicNode_Trigger>() ? TriggerNodeColor : RegisteredNodeColor);
                }
            }
        }
        if (!bShowedEntry)
        {
            Canvas.Print("No tracked registrables.", NoRegistrablesColor);
        }
    }
    Canvas.PopStyle();
    Canvas.PopSection();
}

// The whole seconds the global helper ranged-attack cooldown still runs for the agent; none without the AI, while
// the cooldown is not active, or when the world-wide table has no entry of it.
std::optional<int64> HelperRangedAttackSecondsLeft(const UOstraAIStub& Stub)
{
    static const FName RangedAttack("GlobalHelperRangedAttack");
    const UWorld* World = Stub.GetWorld();
    const UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    const UOstraAICooldownController* Cooldowns = AI ? AI->GetCooldownController() : nullptr;
    // IsCooldownActive also accepts the agent's own entry, so a true result does not prove that
    // the global map has one; that is why the lookup below is tested again.
    if (!Cooldowns || !Cooldowns->IsCooldownActive(&Stub, RangedAttack))
    {
        return std::nullopt;
    }
    const auto Entry = Cooldowns->Cooldowns.find(RangedAttack);
    if (Entry == Cooldowns->Cooldowns.end())
    {
        return std::nullopt;
    }
    // The conversion drops the fraction: an end time of 12.9 at time 10.0 shows 2, and the last
    // second of the cooldown shows 0.
    return int64(Entry->second.EndTime - World->GetTimeSeconds());
}

void DrawTickets(FOstraDebugCanvas& Canvas, const UOstraAIStub& Stub, const FVector2D& Anchor)
{
    const UOstraAIBoard* Board = Stub.GetAIBoard();
    if (!Board)
    {
        return;
    }
    Canvas.PushStyle(AlignedStyle(1.5f, EOstraHorizontalTextAlign::Center, EOstraVerticalTextAlign::Center));
    // Each line has a fixed offset from the anchor (125, 100 and 75 up), so an agent holding just
    // the helper ticket leaves the upper place empty instead of moving its text.
    if (Board->HasTicketOfType(TAG_OstraAI_Ticket_Standard))
    {
        Canvas.SetCursor(FVector2D(Anchor.X, Anchor.Y - 125.0));
        Canvas.Print("STANDARD TICKET", CoroutineColor);
    }
    if (Board->HasTicketOfType(TAG_OstraAI_Ticket_Helper))
    {
        Canvas.SetCursor(FVector2D(Anchor.X, Anchor.Y - 100.0));
        Canvas.Print("HELPER TICKET", CoroutineColor);
        if (const std::optional<int64> SecondsLeft = HelperRangedAttackSecondsLeft(Stub))
        {
            // The smaller style is pushed on top of the ticket style and must be popped before it,
            // since the final PopStyle belongs to the outer one.
            Canvas.PushStyle(AlignedStyle(1.0f, EOstraHorizontalTextAlign::Center, EOstraVerticalTextAlign::Center));
            Canvas.SetCursor(FVector2D(Anchor.X, Anchor.Y - 75.0));
            Canvas.Print("RANGED ATTACK COOLDOWN: " + FText::AsNumber(*SecondsLeft).ToString(), CooldownColor);
            Canvas.PopStyle();
        }
    }
    Canvas.PopStyle();
}
} // namespace

void FOstraAIService_LogicTree::DrawDebugCallstack(FOstraDebugCanvas& Canvas, const FOstraDebugServiceCategory& Category) const
{
    const UOstraAIStub* Stub = GetOwner();
    const FCallstackOptions Options(Category);
    FVector2D Anchor;
    // The order of these tests matters: IsDebugRelevant is true only for a non-null owner, and
    // that is what permits dereferencing Stub for OverlayAnchor.
    if (!IsDebugRelevant() || !Options.bShown || !OverlayAnchor(*Stub, Canvas, 20.0f, Anchor))
    {
        return;
    }
    Canvas.PushStyle(ScaledStyle(ColumnScale));
    Canvas.SetCursor(Anchor);
    // The title reads "Phase.Behavior". A missing node leaves its side empty, so with neither set
    // just the dot is printed.
    Canvas.Print(QS::Printf("%s.%s", CurrentPhaseNode ? CurrentPhaseNode->Name.ToString().c_str() : "",
                            CurrentBehaviorNode ? CurrentBehaviorNode->Name.ToString().c_str() : ""),
                 TitleColor);
    Canvas.PopStyle();

    // The memory option draws the columns by itself, even without "callstack". The status and id
    // options only add to rows that one of these two has already switched on.
    if ((Options.bCallstack || Options.bMemory) && Executor)
    {
        DrawCoroutineColumns(Canvas, *Executor, Anchor, Options);
    }
    if (Options.bTriggers)
    {
        DrawTriggersPanel(Canvas, Executor.get());
    }
    if (Options.bFrame)
    {
        // The frame number is placed relative to the canvas, not the anchor, so every agent with
        // this option on prints it in the same place.
        Canvas.PushStyle(AlignedStyle(1.5f, EOstraHorizontalTextAlign::Right, EOstraVerticalTextAlign::Top));
        Canvas.SetCursor(FVector2D(Canvas.GetWidth() - 50.0, Canvas.GetHeight() - 50.0));
        const UWorld* World = Stub->GetWorld();
        Canvas.Print(QS::Printf("%d", World ? int32(World->GetFrameCounter()) : 0), NoContextsColor);
        Canvas.PopStyle();
    }
    if (Options.bTicket)
    {
        DrawTickets(Canvas, *Stub, Anchor);
    }
    if (Options.bIndicator)
    {
        Canvas.PushStyle(AlignedStyle(1.5f, EOstraHorizontalTextAlign::Center, EOstraVerticalTextAlign::Center));
        Canvas.SetCursor(FVector2D(Anchor.X, Anchor.Y + 100.0));
        const UOstraAIBoard* Board = Stub->GetAIBoard();
        // An agent without a board is shown as Defending.
        Canvas.Print(ShortEnumName(Board ? Board->GetCurrentIndicatorIconType() : EOstraIndicatorIconType::Defending), CoroutineColor);
        Canvas.PopStyle();
    }
}
