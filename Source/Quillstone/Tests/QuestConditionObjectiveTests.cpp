// The objective condition's test of the journal: opened quests first, then finished ones.
#include "Journal.h"
#include "Quest/Conditions/QuestConditionObjectiveType.h"

#include <gtest/gtest.h>

// The cases share one journal and run in order, each Arrange adding to what the earlier ones left.
// Cases with an empty Arrange query the state as it stands, so moving or removing a case changes
// the meaning of those after it.
TEST(QuestConditionObjective, AsksTheOpenedQuestsThenTheFinishedOnes)
{
    auto* Journal = NewObject<UJournal>();
    auto* Errand = NewObject<UQuest>(GetTransientPackage(), UQuest::StaticClass(), FName("Q_CondErrand"));
    Errand->Objectives.emplace_back();
    // Two objectives, so that the cases can ask about the second one and a lookup that just takes
    // the first would be caught.
    Errand->Objectives.emplace_back();
    auto* Other = NewObject<UQuest>(GetTransientPackage(), UQuest::StaticClass(), FName("Q_CondOther"));
    // A copy of the same objectives, so the two quests differ by asset and not by their objective
    // lists.
    Other->Objectives = Errand->Objectives;

    struct FCase
    {
        const char* What;
        std::function<void()> Arrange;
        EQuestState QuestState;
        std::vector<EObjectiveState> ObjectiveStates;
        bool bObjectiveKnown;
        bool bMet;
    };
    // The journal's own instance of Errand, filled in by the third case and used by later ones
    // through the captured reference. States are set on it, not on the asset.
    UQuest* Opened = nullptr;
    const FCase Cases[] = {
        {"never opened", [] {}, EQuestState::EQS_Active, {}, true, false},
        {"another asset's instance decides nothing", [&] { Journal->AddQuest(Other, true); }, EQuestState::EQS_Init, {}, true, false},
        {"open in that state, no objective states", [&] { Opened = Journal->AddQuest(Errand, true); Opened->State = EQuestState::EQS_Active; },
         EQuestState::EQS_Active, {}, true, true},
        {"open in another state", [] {}, EQuestState::EQS_Success, {}, true, false},
        {"objective in a listed state", [&] { Opened->Objectives[1].State = EObjectiveState::EOS_Active; }, EQuestState::EQS_Active,
         {EObjectiveState::EOS_Success, EObjectiveState::EOS_Active}, true, true},
        {"objective in another state", [] {}, EQuestState::EQS_Active, {EObjectiveState::EOS_Success}, true, false},
        {"objective the quest lacks", [] {}, EQuestState::EQS_Active, {EObjectiveState::EOS_Active}, false, false},
        {"finished in that state while open in another", [&] {
             // Finishing with success and then adding the quest again leaves an active opened
             // instance beside a finished one. The opened one does not match the success asked
             // for, so the answer has to come from the finished quests.
             Journal->FinishQuest(Opened, EQuestState::EQS_Success, false, 0, true);
             Journal->AddQuest(Errand, true)->State = EQuestState::EQS_Active;
         }, EQuestState::EQS_Success, {}, true, true},
    };
    for (const FCase& Case : Cases)
    {
        Case.Arrange();
        auto* Condition = NewObject<UQuestConditionObjectiveType>();
        Condition->Objective.Quest = Errand;
        // The made-up id matches neither objective; the case using it asks for the state the
        // second objective really has, so only the id can make it fail.
        Condition->Objective.Guid = Case.bObjectiveKnown ? Errand->Objectives[1].Id : FGuid(9, 9, 9, 9);
        Condition->QuestState = Case.QuestState;
        Condition->ObjectiveStates = Case.ObjectiveStates;
        EXPECT_EQ(Condition->IsObjectiveConditionMet(*Journal), Case.bMet) << Case.What;
    }
    // With no quest set the condition must answer false, even though the journal now holds quests.
    auto* NoQuest = NewObject<UQuestConditionObjectiveType>();
    EXPECT_FALSE(NoQuest->IsObjectiveConditionMet(*Journal));
}
