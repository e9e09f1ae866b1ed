// The quest middleman: registrations by path, quest tag and community stub, dispatch to the entries of one code, the
// trigger notice, and callbacks that change the registrations while a dispatch runs.
#include "ActorStubDoubles.h"
#include "Actors/ActorReference.h"
#include "CommunityEntry.h"
#include "Content/DataTable.h"
#include "EngineTestFixture.h"
#include "Core/Log.h"
#include "FactsDB.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Object/SoftObjectPtr.h"
#include "OstraGameUserSettings.h"
#include "QuestComponent.h"
#include "QuestMiddlemanSystem/QuestMiddlemanSystemInterface.h"
#include "QuestSystemDouble.h"
#include "QuestSystemInterface.h"
#include "ServiceDoubles.h"
#include "VantrelWorldTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unordered_map>

namespace
{
using enum ECombinedTriggerConditionType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AMiddlemanTestActor : public AActor
{
    QS_CLASS(AMiddlemanTestActor, AActor)
public:
    AMiddlemanTestActor()
    {
        // The quest component carries the tags and the stub component the community entry, so one
        // actor can be reached by path, by tag and by stub.
        Quest = CreateDefaultSubobject<UQuestComponent>("Quest");
        StubComponent = CreateDefaultSubobject<UTestStubComponent>("Stub");
    }
    UQuestComponent* Quest = nullptr;
    UTestStubComponent* StubComponent = nullptr;
};

class QuestMiddlemanTest : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Makes the engine create the settings class that Settings() casts to; with another class
        // the cast would give null and SetUp would fail.
        return {{"Engine", "[/Script/Engine.Engine]\nGameUserSettingsClassName=/Script/OstraSettings.OstraGameUserSettings\n"}};
    }
    void SetUp() override
    {
        FServiceDoubles::Install({UTestQuestSystem::StaticClass()});
        FEngineTest::SetUp();
        // Turns the indicator on for every test of this fixture, and does so before the listener
        // is attached, so nothing broadcast at this point ends up in Notices.
        Settings()->SetSetting(EOstraSetting::Game_Interface_TimeCostProximityIndicator, 1.0f, EOstraSettingChangeMode::Regular);
        Settings()->ConfirmSettings(false);
        Middleman()->OnTriggerNoticeStateUpdated.AddLambda([this](bool bActive, EQuestTimeProgressionType Type, bool bManual) {
            // Writes a broadcast as text such as "on Medium" or "on HalfDay manual", so tests can
            // compare state, type and source in one string.
            Notices.push_back(FString(bActive ? "on " : "off ") + StaticEnum<EQuestTimeProgressionType>()->GetNameStringByValue(int64(Type)) +
                              (bManual ? " manual" : ""));
        });
    }
    UQuestMiddlemanSystemInterface* Middleman() const { return GameInstance()->GetSubsystem<UQuestMiddlemanSystemInterface>(); }
    UOstraGameUserSettings* Settings() const { return Cast<UOstraGameUserSettings>(Engine()->GetGameUserSettings()); }
    UFactsDB* Facts() const { return GameInstance()->GetSubsystem<UQuestSystemInterface>()->GetFactsDB(); }

    AMiddlemanTestActor* Spawn(const char* Name, std::initializer_list<const char*> Tags = {})
    {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        auto* Actor = World()->SpawnActor<AMiddlemanTestActor>(nullptr, FTransform(), Params);
        for (const char* Tag : Tags)
        {
            // The tags are added in the order given. That order matters, since dispatch and the
            // notice both go through an actor's tags in sequence.
            Actor->Quest->IDTags.AddTag(FGameplayTag::RequestGameplayTag(FName(Tag)));
        }
        return Actor;
    }
    UStaticActorReference* StaticRef(const AActor* Actor) const
    {
        auto* Reference = NewObject<UStaticActorReference>(World());
        // The reference holds a soft path and not the actor itself, which is why it is matched by
        // the path's key text.
        Reference->Actor = TSoftObjectPtr<AActor>(FSoftObjectPath(Actor));
        return Reference;
    }
    UTaggedActorReference* TaggedRef(const char* Tag) const
    {
        auto* Reference = NewObject<UTaggedActorReference>(World());
        Reference->ActorRequest.Tag = FGameplayTag::RequestGameplayTag(FName(Tag));
        return Reference;
    }
    APawn* PlayerPawn()
    {
        APlayerController* Controller = World()->GetFirstPlayerController();
        // Spawns and possesses a pawn only on the first call. Later calls return the same one, so
        // the middleman sees one player throughout a test.
        if (!Controller->GetPawn())
        {
            Controller->Possess(World()->SpawnActor<APawn>());
        }
        return Controller->GetPawn();
    }
    // A trigger callback that writes "<Label> <other's name or none>" into Calls.
    FQuestTriggerFunc Record(FString Label)
    {
        // Label is copied into the callback because it has to survive until a later dispatch.
        // Other may be null and is then written as "none".
        return FQuestTriggerFunc::CreateLambda([this, Label](UObject* Other) { Calls.push_back(Label + " " + (Other ? Other->GetName() : FString("none"))); });
    }
    void RegisterTrigger(const UActorReferenceType* Reference, int64 Node, ECombinedTriggerConditionType Action,
                         EQuestTimeProgressionType Time = EQuestTimeProgressionType::None, FString Label = FString())
    {
        // All nodes share the path part 7 and differ by id only. Without a label the callback is
        // named after the node, so node 5 would show up as "n5".
        Middleman()->RegisterTriggerActorFunc(Reference, {7, Node}, Action, Time, Record(Label.empty() ? QS::Printf("n%lld", (long long)Node) : Label));
    }

    std::vector<FString> Calls;
    std::vector<FString> Notices;
};
} // namespace

QS_IMPLEMENT_CLASS(AMiddlemanTestActor, "VantrelQuestTests")

TEST(QuestMiddlemanKeyTest, KeysAreTheFactHashOfThePathAfterItsFirstDotOrOfTheStubText)
{
    EXPECT_EQ(HashQuestMiddlemanKey("abc"), 0xC05C9C7Bu);
    // The hash ignores case, so "abc" and "ABC" share one key.
    EXPECT_EQ(HashQuestMiddlemanKey("ABC"), 0xC05C9C7Bu);
    EXPECT_EQ(HashQuestMiddlemanKey("Demo.Quest.Trigger"), HashFactName("Demo.Quest.Trigger"));
    // The text before the first dot, the package, is dropped. A path without a dot, as in the next
    // check, is used whole.
    EXPECT_EQ(QuestMiddlemanPathKeyText("/Game/Maps/Demo.Demo.PersistentLevel.Gate"), "Demo.PersistentLevel.Gate");
    EXPECT_EQ(QuestMiddlemanPathKeyText("Gate"), "Gate");
    EXPECT_EQ(QuestMiddlemanPathKeyText("/Game/A.B:C"), "B:C");
    // The number inside a name is one higher than the suffix it prints: 3 gives "_2", while a name
    // without a number gets no suffix.
    EXPECT_EQ(QuestMiddlemanStubKeyText(FName("DT_Guards"), FName(std::string_view("Guard"), 3)), "DT_Guards:Guard_2");
    EXPECT_EQ(QuestMiddlemanStubKeyText(FName("DT_Guards"), FName("Guard")), "DT_Guards:Guard");
}

TEST_F(QuestMiddlemanTest, ATriggerCallsTheEntriesOfItsCodeUnderItsPathThenItsTagsAndUnregisteringRemovesDuplicates)
{
    AMiddlemanTestActor* Gate = Spawn("Gate", {"Time.IsDay", "System.Player.Form"});
    AMiddlemanTestActor* Other = Spawn("Walker");
    // Registered first yet expected last: the path's entries come before those of the tags, and
    // this tag is the second on the actor.
    RegisterTrigger(TaggedRef("System.Player.Form"), 1, IsInsideOrEnter, EQuestTimeProgressionType::None, "night");
    RegisterTrigger(StaticRef(Gate), 2, IsInsideOrEnter, EQuestTimeProgressionType::None, "path");
    // Same reference, node and code as the line before. Duplicates are kept and both are called,
    // until one unregistration removes the pair.
    RegisterTrigger(StaticRef(Gate), 2, IsInsideOrEnter, EQuestTimeProgressionType::None, "path again");
    RegisterTrigger(StaticRef(Gate), 3, IsOutsideOrExit, EQuestTimeProgressionType::None, "exit");
    RegisterTrigger(TaggedRef("Time.IsDay"), 4, IsInsideOrEnter, EQuestTimeProgressionType::None, "day");
    // Kinds and references that file nothing.
    RegisterTrigger(NewObject<UStaticActorReference>(World()), 5, IsInsideOrEnter);
    // Should one of these be filed after all, "n5" would appear in the calls or raise the logged
    // number of callbacks.
    RegisterTrigger(NewObject<UTaggedActorReference>(World()), 5, IsInsideOrEnter);
    RegisterTrigger(NewObject<UPlayerReference>(World()), 5, IsInsideOrEnter);
    RegisterTrigger(nullptr, 5, IsInsideOrEnter);

    const FLogCapture Log;
    Middleman()->ExecuteTriggerAction(Gate, Other, IsInsideOrEnter);
    EXPECT_THAT(Calls, ElementsAre("path Walker", "path again Walker", "day Walker", "night Walker"));
    Calls.clear();
    Middleman()->ExecuteTriggerAction(Gate, nullptr, IsOutsideOrExit);
    EXPECT_THAT(Calls, ElementsAre("exit none"));
    Calls.clear();
    // Walker has no registration under its own path and no tags. Being the other actor in earlier
    // dispatches must not make it a trigger.
    Middleman()->ExecuteTriggerAction(Other, Gate, IsInsideOrEnter);
    EXPECT_THAT(Calls, IsEmpty());
    // Each dispatch says what it reached, also when it reached nothing.
    EXPECT_TRUE(Log.Contains("Quest trigger: Gate IsInsideOrEnter by Walker, 4 callbacks"));
    // A single callback is written in the singular, while 0 and 4 take the plural.
    EXPECT_TRUE(Log.Contains("Quest trigger: Gate IsOutsideOrExit by none, 1 callback"));
    EXPECT_TRUE(Log.Contains("Quest trigger: Walker IsInsideOrEnter by Gate, 0 callbacks"));

    // Both entries of (node 2, enter) go; the exit entry of another code under the same key stays.
    Middleman()->UnregisterTriggerActorFunc(StaticRef(Gate), {7, 2}, IsInsideOrEnter);
    // Names the exit code for an entry that was filed under enter, so it removes nothing and "day"
    // is still called afterwards.
    Middleman()->UnregisterTriggerActorFunc(TaggedRef("Time.IsDay"), {7, 4}, IsOutsideOrExit);
    Middleman()->ExecuteTriggerAction(Gate, Other, IsInsideOrEnter);
    Middleman()->ExecuteTriggerAction(Gate, Other, IsOutsideOrExit);
    EXPECT_THAT(Calls, ElementsAre("day Walker", "night Walker", "exit Walker"));

    // The end of play drops every registration.
    Calls.clear();
    // The tag registrations left over from above must be dropped as well, otherwise "day" and
    // "night" would be heard again.
    Middleman()->OnEndPlay();
    Middleman()->ExecuteTriggerAction(Gate, Other, IsInsideOrEnter);
    EXPECT_THAT(Calls, IsEmpty());
}

TEST_F(QuestMiddlemanTest, TwoPathsWithOneHashReachOnlyTheirOwnCallbacks)
{
    // Two actor names whose path keys collide in 32 bits: a birthday search over generated names (the hash is a
    // CRC, so the names vary over eight characters for their differences to reach every bit).
    const FString Prefix(QuestMiddlemanPathKeyText(FSoftObjectPath(Spawn("Probe")).ToString()));
    // Cuts the five letters of "Probe" off the key text, leaving the part in front of the name
    // that is common to actors spawned in this world.
    const FString Base = Prefix.substr(0, Prefix.size() - 5);
    // Writes N in base 36, lowest digit first, as eight characters after a T: 37 becomes
    // T11000000. With digits and capitals only, no two names differ by case alone, which the hash
    // would treat as equal.
    const auto NameOf = [](uint64 N) {
        FString Name = "T";
        for (int32 I = 0; I < 8; ++I, N /= 36)
        {
            Name += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[N % 36];
        }
        return Name;
    };
    // Remembers for each hash the number whose name produced it, so the first name can be rebuilt
    // once a second one hits the same hash.
    std::unordered_map<uint32, uint64> Seen;
    std::pair<FString, FString> Pair;
    // In 32 bits about 77,000 names already give an even chance of a collision, so two million is
    // a generous limit that still ends the loop.
    for (uint64 I = 0; I < 2000000 && Pair.first.empty(); ++I)
    {
        const uint64 N = I * 0x9E3779B97F4A7C15ull >> 20;
        // When the hash is already taken, emplace changes nothing and returns the earlier entry,
        // whose number then gives the other half of the pair.
        const auto [It, bNew] = Seen.emplace(HashQuestMiddlemanKey(Base + NameOf(N)), N);
        if (!bNew && It->second != N)
        {
            Pair = {NameOf(It->second), NameOf(N)};
        }
    }
    ASSERT_FALSE(Pair.first.empty());
    AMiddlemanTestActor* First = Spawn(Pair.first.c_str());
    AMiddlemanTestActor* Second = Spawn(Pair.second.c_str());
    // Confirms the collision on the real actors, because the search worked on composed text and a
    // changed name or path would make the test meaningless.
    ASSERT_EQ(HashQuestMiddlemanKey(QuestMiddlemanPathKeyText(FSoftObjectPath(First).ToString())),
              HashQuestMiddlemanKey(QuestMiddlemanPathKeyText(FSoftObjectPath(Second).ToString())));

    RegisterTrigger(StaticRef(First), 1, IsInsideOrEnter, EQuestTimeProgressionType::None, "first");
    RegisterTrigger(StaticRef(Second), 2, IsInsideOrEnter, EQuestTimeProgressionType::None, "second");
    Middleman()->ExecuteTriggerAction(Second, nullptr, IsInsideOrEnter);
    // Both entries lie under one hash, so the dispatch has to compare the full key text to leave
    // "first" out.
    EXPECT_THAT(Calls, ElementsAre("second none"));
    // Unregistering under the shared hash leaves the other path's entry.
    Middleman()->UnregisterTriggerActorFunc(StaticRef(First), {7, 2}, IsInsideOrEnter);
    // The attempt above used node 2, the right node under the wrong path. The entry would be gone
    // if only the hash and the node were compared.
    Middleman()->ExecuteTriggerAction(Second, nullptr, IsInsideOrEnter);
    EXPECT_THAT(Calls, ElementsAre("second none", "second none"));
}

TEST_F(QuestMiddlemanTest, ADispatchCallsTheGatheredEntriesStillRegisteredAndLeavesNewOnesToTheNextPass)
{
    AMiddlemanTestActor* Gate = Spawn("Gate");
    UStaticActorReference* Reference = StaticRef(Gate);
    // The callback captures the test's locals by reference, which holds because it runs only in
    // dispatches made within this test.
    Middleman()->RegisterTriggerActorFunc(Reference, {7, 1}, IsInsideOrEnter, EQuestTimeProgressionType::None,
                                          FQuestTriggerFunc::CreateLambda([&](UObject* Other) {
                                              Calls.push_back("first");
                                              Middleman()->UnregisterTriggerActorFunc(Reference, {7, 2}, IsInsideOrEnter);
                                              // The callback removes its own entry while it is
                                              // running, so the dispatch must not depend on that
                                              // entry staying in the registrations.
                                              Middleman()->UnregisterTriggerActorFunc(Reference, {7, 1}, IsInsideOrEnter);
                                              // Filed under the same key and code as the running
                                              // dispatch. It must wait for the next pass, or a
                                              // callback that registers again could keep a
                                              // dispatch going without end.
                                              RegisterTrigger(Reference, 3, IsInsideOrEnter, EQuestTimeProgressionType::None, "late");
                                              // The other actor is gone before the later entries are called.
                                              Other->MarkAsGarbage();
                                          }));
    RegisterTrigger(Reference, 2, IsInsideOrEnter, EQuestTimeProgressionType::None, "removed");
    RegisterTrigger(Reference, 4, IsInsideOrEnter, EQuestTimeProgressionType::None, "kept");
    Middleman()->ExecuteTriggerAction(Gate, Spawn("Walker"), IsInsideOrEnter);
    // "removed" was gathered but is gone by its turn, and "kept" is still called. It gets null in
    // place of Walker, which was marked as garbage in the meantime.
    EXPECT_THAT(Calls, ElementsAre("first", "kept none"));
    Calls.clear();
    Middleman()->ExecuteTriggerAction(Gate, nullptr, IsInsideOrEnter);
    // The first entry took itself out, so it isn't heard again. The late entry comes after "kept",
    // in the order of registration.
    EXPECT_THAT(Calls, ElementsAre("kept none", "late none"));
}

TEST_F(QuestMiddlemanTest, TheNoticeFollowsTheSettingTheManualFactAndTheOccupiedZones)
{
    // Hands over the notices gathered so far and empties the list, so each check sees only what
    // was broadcast since the previous one.
    const auto Broadcasts = [this] {
        std::vector<FString> Out;
        Out.swap(Notices);
        return Out;
    };
    AMiddlemanTestActor* Near = Spawn("Near", {"Time.IsDay"});
    AMiddlemanTestActor* Far = Spawn("Far");
    APawn* Player = PlayerPawn();
    APawn* Npc = World()->SpawnActor<APawn>();

    // Entries that show nothing: exit only, entry without time cost. Nor do a non-player pawn or a non-pawn.
    RegisterTrigger(StaticRef(Near), 1, IsOutsideOrExit, EQuestTimeProgressionType::Large);
    RegisterTrigger(StaticRef(Near), 2, IsInsideOrEnter, EQuestTimeProgressionType::None);
    // Shows nothing yet, but the middleman remembers that the player is in Near. The registration
    // of node 4 further down depends on this.
    Middleman()->TriggerNotifyFunc(Near, Player, IsInsideOrEnter);
    Middleman()->TriggerNotifyFunc(Far, Npc, IsInsideOrEnter);
    Middleman()->TriggerNotifyFunc(Far, Far, IsInsideOrEnter);
    EXPECT_THAT(Broadcasts(), IsEmpty());

    // Registering a costly entry for an occupied zone turns the notice on; a second cost changes nothing heard.
    RegisterTrigger(StaticRef(Far), 3, IsInsideOrEnter, EQuestTimeProgressionType::Small);
    EXPECT_THAT(Broadcasts(), IsEmpty()) << "the player is not in Far's zone";
    RegisterTrigger(StaticRef(Near), 4, IsInsideOrEnter, EQuestTimeProgressionType::Medium);
    // No new entry event was needed: the registration itself looked at the zones the player
    // already stands in.
    EXPECT_THAT(Broadcasts(), ElementsAre("on Medium"));
    // The player now stands in both zones and both hold a costly entry. The notice is already on,
    // so there is nothing new to announce.
    Middleman()->TriggerNotifyFunc(Far, Player, IsInsideOrEnter);
    EXPECT_THAT(Broadcasts(), IsEmpty());

    // Overlapping zones: leaving one keeps it on while the other holds a costly entry.
    Middleman()->TriggerNotifyFunc(Near, Player, IsOutsideOrExit);
    EXPECT_THAT(Broadcasts(), IsEmpty());
    // No entry has node 99, so this must change nothing. The single "off None" below belongs to
    // the next line, which removes Far's last costly entry.
    Middleman()->UnregisterTriggerActorFunc(StaticRef(Far), {7, 99}, IsInsideOrEnter);
    Middleman()->UnregisterTriggerActorFunc(StaticRef(Far), {7, 3}, IsInsideOrEnter);
    EXPECT_THAT(Broadcasts(), ElementsAre("off None"));

    // The manual fact: its low byte only (256 is none).
    Facts()->FactSetInt(TAG_System_ManualTriggerNotice, 256);
    // 256 has a low byte of 0, which means no type, so the notice stays off even though the fact
    // isn't zero.
    Middleman()->UpdateTriggerNotice();
    EXPECT_THAT(Broadcasts(), IsEmpty());
    // Taken modulo 256 this leaves just the value of HalfDay. No occupied zone has a costly entry
    // now, so the notice comes from the fact alone and is marked manual.
    Facts()->FactSetInt(TAG_System_ManualTriggerNotice, 256 + int32(EQuestTimeProgressionType::HalfDay));
    Middleman()->UpdateTriggerNotice();
    EXPECT_THAT(Broadcasts(), ElementsAre("on HalfDay manual"));

    // The setting at 0 turns it off even with the fact raised; turned back on, nothing shows until the next update.
    Settings()->SetSetting(EOstraSetting::Game_Interface_TimeCostProximityIndicator, 0.0f, EOstraSettingChangeMode::Regular);
    Settings()->ConfirmSettings(false);
    Middleman()->UpdateTriggerNotice();
    EXPECT_THAT(Broadcasts(), ElementsAre("off None"));
    Settings()->SetSetting(EOstraSetting::Game_Interface_TimeCostProximityIndicator, 1.0f, EOstraSettingChangeMode::Regular);
    Settings()->ConfirmSettings(false);
    // Confirming the setting broadcasts nothing by itself. The fact is still raised, and only the
    // update on the next line brings the notice back.
    EXPECT_THAT(Broadcasts(), IsEmpty());
    Middleman()->UpdateTriggerNotice();
    EXPECT_THAT(Broadcasts(), ElementsAre("on HalfDay manual"));
}

TEST_F(QuestMiddlemanTest, TheNoticeOfATaggedZoneTakesTheTypeOfItsLastQualifyingTag)
{
    AMiddlemanTestActor* Zone = Spawn("Zone", {"Time.IsDay", "System.Player.Form"});
    // Registered in the reverse order of the tags, so a notice that followed the order of
    // registration would give Minimal instead of Huge.
    RegisterTrigger(TaggedRef("System.Player.Form"), 1, IsInsideOrEnter, EQuestTimeProgressionType::Huge);
    RegisterTrigger(TaggedRef("Time.IsDay"), 2, IsInsideOrEnter, EQuestTimeProgressionType::Minimal);
    Middleman()->TriggerNotifyFunc(Zone, PlayerPawn(), IsInsideOrEnter);
    // Both tags have a costly entry. The result is that of System.Player.Form, the last tag on the
    // actor, and it is broadcast once.
    EXPECT_THAT(Notices, ElementsAre("on Huge"));
}

TEST_F(QuestMiddlemanTest, InteractionCallbacksHearTheirTypeAndOnlyActorsThatAnnounceThemselvesLater)
{
    AMiddlemanTestActor* Early = Spawn("Chest", {"Time.IsDay"});
    UDataTable* Guards = NewObject<UDataTable>(World(), nullptr, FName("DT_Guards"));
    FCommunityEntry Entry;
    Entry.Table = Guards;
    // The number is part of the row name: the reference further down has to carry the same 3 to
    // match this entry.
    Entry.RowName = FName(std::string_view("Guard"), 3);
    auto* Stub = NewObject<UTestActorStub>(World());
    // The stub keeps only the address of Entry, a local, so Entry has to stay alive as long as the
    // stub is asked about it.
    Stub->EntryRecord = &Entry;
    Early->StubComponent->Stub = Stub;
    // Announced before anything is registered. The middleman doesn't repeat this for later
    // registrations, which the first check makes sure of.
    Middleman()->RegisterInteractionActor(Early);

    std::vector<FString> Heard;
    // Registers two callbacks at once: the action writes the bare label, the announcement writes
    // the label with the actor's name. The text shows which of them ran.
    const auto Register = [&](const UActorReferenceType* Reference, int64 Node, EInteractionConditionType Type, FString Label) {
        Middleman()->RegisterInteractionActorFunc(
            Reference, {7, Node}, Type, FQuestInteractionActionFunc::CreateLambda([&Heard, Label] { Heard.push_back(Label); }),
            FQuestInteractionRegisteredFunc::CreateLambda([&Heard, Label](AActor* Actor) { Heard.push_back(Label + " met " + Actor->GetName()); }));
    };
    auto* StubRef = NewObject<UCommunityStubReferenceType>(World());
    StubRef->CommunityStubDefinition.DataTable = Guards;
    StubRef->CommunityStubDefinition.RowName = FName(std::string_view("Guard"), 3);
    Register(StaticRef(Early), 1, EInteractionConditionType::Triggered, "path");
    Register(TaggedRef("Time.IsDay"), 2, EInteractionConditionType::Started, "tag");
    Register(StubRef, 3, EInteractionConditionType::Triggered, "stub");
    EXPECT_THAT(Heard, IsEmpty()) << "the chest announced itself before";

    Middleman()->ExecuteInteractionAction(Early, EInteractionConditionType::Triggered);
    // The tag entry waits for Started and stays silent. The other two are called through different
    // keys of the same chest, its path and its stub.
    EXPECT_THAT(Heard, ElementsAre("path", "stub"));
    Heard.clear();
    Middleman()->RegisterInteractionActor(Early);
    // An announcement reaches all three entries whatever interaction type they wait for, with the
    // path first, then the tag and the stub.
    EXPECT_THAT(Heard, ElementsAre("path met Chest", "tag met Chest", "stub met Chest"));

    Heard.clear();
    Middleman()->UnregisterInteractionActorFunc(StubRef, {7, 3}, EInteractionConditionType::Triggered);
    // Path and node match but the type is Started, while the entry was filed under Triggered, so
    // it stays and is heard below.
    Middleman()->UnregisterInteractionActorFunc(StaticRef(Early), {7, 1}, EInteractionConditionType::Started);
    Middleman()->ExecuteInteractionAction(Early, EInteractionConditionType::Triggered);
    EXPECT_THAT(Heard, ElementsAre("path"));
}
