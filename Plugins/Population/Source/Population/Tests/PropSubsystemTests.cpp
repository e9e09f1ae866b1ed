// Props shown by montages: the prop service's components and reference-counted mesh loads, and the prop notify
// state that shows and hides them on a playing montage.
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Content/AssetRegistry.h"
#include "Content/StreamableManager.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"
#include "PropAnimNotify.h"
#include "PropSubsystem.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

// A prop that shows the character's own mesh where it has one.
class UOverridePropNotify : public UPropAnimNotify
{
    QS_CLASS(UOverridePropNotify, UPropAnimNotify)
public:
    // Matches on the component, so one notify object can serve several characters and hand its
    // override to just one of them. The null answer for the rest leaves the notify's own Mesh in
    // use, which the override test checks on a second character.
    UStaticMesh* GetOverrideMesh(USkeletalMeshComponent* MeshComp) const override { return MeshComp == For ? Override : nullptr; }
    USkeletalMeshComponent* For = nullptr;
    UStaticMesh* Override = nullptr;
};
QS_IMPLEMENT_CLASS(UOverridePropNotify, "PopulationTests")

namespace
{
// Fixture around one character whose mesh component is the key the service files its props under.
// The tests rely on a load finishing inside Loop.Tick(), which lets them act both while a mesh is
// still loading and after it has arrived.
class PropTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The content root is set before the base fixture starts and cleared after it has shut
        // down, so the world sees the test assets for its whole life.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Plugins/Population/Source/Population/Tests/Content");
        FEngineTest::SetUp();
        Npc = World()->SpawnActor<ACharacter>();
        Mesh = Npc->GetMesh();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }

    UPropSubsystem* Props() const { return World()->GetSubsystem<UPropSubsystem>(); }
    // Each call makes a new notify object. EntryOf finds entries by notify pointer, so two calls
    // with equal arguments still stand for two separate props.
    template <typename T = UPropAnimNotify>
    T* Prop(const char* MeshPath, const char* Socket = "hand_r")
    {
        auto* Notify = NewObject<T>(World());
        Notify->Mesh = FSoftObjectPath(MeshPath);
        Notify->Socket = FName(Socket);
        return Notify;
    }
    // Searches the entries of the fixture's own character, not those of other characters; tests
    // that need another one go through FindProps. The reference can point into the service's
    // vector, so it must not be held across a later spawn or removal.
    const UPropSubsystem::FPropEntry& EntryOf(const UPropAnimNotify* Notify) const
    {
        // Static because it is returned by reference. It stands for "no entry", so a caller that
        // expects a component has to check the result of ComponentOf before using it.
        static const UPropSubsystem::FPropEntry None;
        const std::vector<UPropSubsystem::FPropEntry>* Entries = Props()->FindProps(Mesh);
        if (!Entries)
        {
            return None;
        }
        for (const UPropSubsystem::FPropEntry& Entry : *Entries)
        {
            if (Entry.Notify == Notify)
            {
                return Entry;
            }
        }
        return None;
    }
    UStaticMeshComponent* ComponentOf(const UPropAnimNotify* Notify) const { return EntryOf(Notify).Component.Get(); }
    // Builds its key with the service's own MakeMeshKey, so the lookup agrees with how loads are
    // filed. The answer is null once no prop uses the mesh, even if the mesh itself is still kept
    // loaded.
    const UPropSubsystem::FMeshLoad* LoadOf(const char* MeshPath) const { return Props()->FindMeshLoad(UPropSubsystem::MakeMeshKey(FSoftObjectPath(MeshPath))); }
    static UStaticMesh* Loaded(const char* MeshPath) { return Cast<UStaticMesh>(FSoftObjectPath(MeshPath).ResolveObject()); }

    ACharacter* Npc = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
};

TEST_F(PropTest, ASpawnedPropWaitsHiddenAtItsSocketAndAShowBeforeTheLoadTakesEffectWhenItCompletes)
{
    UPropAnimNotify* Mug = Prop("/Game/Props/SM_Mug");
    // Neither the rotation nor the offset is zero, so the relative transform check below cannot
    // pass on a component left at its default placement.
    Mug->AdditionalTransform = FTransform(FRotator(0, 90, 0), FVector(5, 0, 2));
    Props()->SpawnProp(Mesh, Mug);
    UStaticMeshComponent* Component = ComponentOf(Mug);
    ASSERT_NE(Component, nullptr);
    EXPECT_EQ(Component->GetOwner(), Npc);
    EXPECT_TRUE(Component->IsRegistered());
    EXPECT_FALSE(Component->IsVisible());
    EXPECT_EQ(Component->GetAttachParent(), Mesh);
    EXPECT_EQ(Component->GetAttachSocketName(), FName("hand_r"));
    EXPECT_TRUE(Component->GetRelativeTransform().Equals(Mug->AdditionalTransform));
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test. The number after the prefix is left open.
    EXPECT_EQ(Component->GetName().rfind("hand_r_", 0), 0u) << Component->GetName();
    EXPECT_EQ(Component->GetStaticMesh(), nullptr);

    // A show before the mesh has arrived is just noted as pending on the load record. The tick
    // below completes the load, gives the component its mesh, makes it visible and clears the
    // pending mark.
    Props()->ShowProp(Mesh, Mug);
    EXPECT_FALSE(Component->IsVisible()) << "no mesh yet";
    EXPECT_TRUE(LoadOf("/Game/Props/SM_Mug")->bVisiblePending);
    Loop.Tick();
    ASSERT_NE(Loaded("/Game/Props/SM_Mug"), nullptr);
    EXPECT_EQ(Component->GetStaticMesh(), Loaded("/Game/Props/SM_Mug"));
    EXPECT_TRUE(Component->IsVisible());
    EXPECT_FALSE(LoadOf("/Game/Props/SM_Mug")->bVisiblePending);

    // Loaded: shows and hides take effect at once, any number of times.
    Props()->HideProp(Mesh, Mug);
    EXPECT_FALSE(Component->IsVisible());
    Props()->ShowProp(Mesh, Mug);
    EXPECT_TRUE(Component->IsVisible());

    // A second prop's component gets the next number.
    UPropAnimNotify* Broom = Prop("/Game/Props/SM_Broom", "hand_r");
    // The first prop still holds its component at hand_r, so the second one at the same socket
    // cannot take it over and needs a new component with a different name.
    Props()->SpawnProp(Mesh, Broom);
    EXPECT_NE(ComponentOf(Broom)->GetName(), Component->GetName());
}

TEST_F(PropTest, AHideBeforeTheLoadCompletesCancelsThePendingShow)
{
    UPropAnimNotify* Mug = Prop("/Game/Props/SM_Mug");
    Props()->SpawnProp(Mesh, Mug);
    Props()->ShowProp(Mesh, Mug);
    // The hide withdraws the pending show but leaves the load running. The checks after the tick
    // tell the two apart: the load record has its mesh, while the component has none, because a
    // component gets its mesh when it is shown.
    Props()->HideProp(Mesh, Mug);
    EXPECT_FALSE(LoadOf("/Game/Props/SM_Mug")->bVisiblePending);
    Loop.Tick();
    EXPECT_FALSE(ComponentOf(Mug)->IsVisible());
    EXPECT_EQ(ComponentOf(Mug)->GetStaticMesh(), nullptr) << "never shown, so never given its mesh";
    EXPECT_EQ(LoadOf("/Game/Props/SM_Mug")->LoadedMesh.Get(), Loaded("/Game/Props/SM_Mug")) << "the load itself completed";
}

TEST_F(PropTest, PropsOfOneMeshShareOneLoadAndRemovingOneKeepsTheOtherShown)
{
    UPropAnimNotify* Left = Prop("/Game/Props/SM_Mug", "hand_l");
    UPropAnimNotify* Right = Prop("/Game/Props/SM_Mug", "hand_r");
    Props()->SpawnProp(Mesh, Left);
    Props()->SpawnProp(Mesh, Right);
    const UPropSubsystem::FMeshLoad* Load = LoadOf("/Game/Props/SM_Mug");
    ASSERT_NE(Load, nullptr);
    EXPECT_EQ(Load->ReferenceCount, 2);
    // Kept as a bare pointer just to compare identity later. The load record itself is looked up
    // again after the removal rather than reused, since removing a prop may change or drop
    // records.
    const FStreamableHandle* Handle = Load->Handle.get();
    Loop.Tick();
    Props()->ShowProp(Mesh, Left);
    Props()->ShowProp(Mesh, Right);

    // Fetched before the removal, because afterwards ComponentOf finds no entry for this notify.
    UStaticMeshComponent* LeftComponent = ComponentOf(Left);
    Props()->RemoveProp(Mesh, Left);
    Load = LoadOf("/Game/Props/SM_Mug");
    ASSERT_NE(Load, nullptr);
    EXPECT_EQ(Load->ReferenceCount, 1);
    EXPECT_EQ(Load->Handle.get(), Handle) << "one load for both";
    EXPECT_TRUE(Load->LoadedMesh.IsValid());
    EXPECT_TRUE(ComponentOf(Right)->IsVisible());
    // A removed component is unregistered, hidden and detached, and the character no longer lists
    // it among its components.
    EXPECT_FALSE(LeftComponent->IsRegistered());
    EXPECT_FALSE(LeftComponent->IsVisible());
    EXPECT_EQ(LeftComponent->GetAttachParent(), nullptr);
    EXPECT_THAT(Npc->GetComponents<UStaticMeshComponent>(), testing::ElementsAre(ComponentOf(Right)));

    // Calls without an entry change nothing.
    Props()->RemoveProp(Mesh, Left);
    // Left was already removed, so these calls must find nothing to act on. If the repeated
    // removal lowered the count, it would go from 1 to 0 and take the mesh away from Right, which
    // is still shown.
    Props()->ShowProp(Mesh, Left);
    Props()->HideProp(nullptr, Right);
    EXPECT_EQ(LoadOf("/Game/Props/SM_Mug")->ReferenceCount, 1);
    EXPECT_TRUE(ComponentOf(Right)->IsVisible());

    Props()->RemoveProp(Mesh, Right);
    // The last removal takes the count from 1 to 0 and the load record disappears. The character's
    // entry list goes too: FindProps answers null, not an empty list.
    EXPECT_EQ(LoadOf("/Game/Props/SM_Mug"), nullptr);
    EXPECT_EQ(Props()->FindProps(Mesh), nullptr);
    EXPECT_TRUE(Npc->GetComponents<UStaticMeshComponent>().empty());
}

// A use of an action point spawns and removes its props every time: the next spawn at the same socket takes the
// removed component back, and a mesh whose last prop went is still loaded for it.
TEST_F(PropTest, APropSpawnedAgainTakesBackItsComponentAtItsSocketAndItsStillLoadedMesh)
{
    UPropAnimNotify* Mug = Prop("/Game/Props/SM_Mug", "hand_r");
    Mug->AdditionalTransform = FTransform(FVector(5, 0, 2));
    Props()->SpawnProp(Mesh, Mug);
    UStaticMeshComponent* Component = ComponentOf(Mug);
    // Holding the shared handle keeps the object alive after the load record is dropped, so the
    // comparison further down cannot be fooled by a new handle at a reused address.
    const std::shared_ptr<FStreamableHandle> Handle = LoadOf("/Game/Props/SM_Mug")->Handle;
    Loop.Tick();
    Props()->ShowProp(Mesh, Mug);
    Props()->RemoveProp(Mesh, Mug);
    EXPECT_EQ(LoadOf("/Game/Props/SM_Mug"), nullptr) << "no prop uses it";
    // The spare gives up its mesh when it is put aside, so it does not keep an unused mesh
    // referenced.
    EXPECT_EQ(Component->GetStaticMesh(), nullptr);

    // A second notify with an identity transform. If the reused component kept its former offset
    // of (5, 0, 2), the relative transform check below would fail.
    UPropAnimNotify* Again = Prop("/Game/Props/SM_Mug", "hand_r");
    Props()->SpawnProp(Mesh, Again);
    ASSERT_EQ(ComponentOf(Again), Component);
    EXPECT_TRUE(Component->IsRegistered());
    EXPECT_FALSE(Component->IsVisible());
    EXPECT_EQ(Component->GetAttachParent(), Mesh);
    EXPECT_TRUE(Component->GetRelativeTransform().Equals(FTransform())) << "the new notify's offset";
    EXPECT_THAT(Npc->GetComponents<UStaticMeshComponent>(), testing::ElementsAre(Component));
    ASSERT_NE(LoadOf("/Game/Props/SM_Mug"), nullptr);
    EXPECT_EQ(LoadOf("/Game/Props/SM_Mug")->Handle, Handle) << "not loaded again";
    EXPECT_EQ(LoadOf("/Game/Props/SM_Mug")->ReferenceCount, 1);
    Props()->ShowProp(Mesh, Again);
    // No tick lies between the spawn and this check: the mesh was still loaded, so nothing had to
    // be pending.
    EXPECT_TRUE(Component->IsVisible()) << "shown at once";
    EXPECT_EQ(Component->GetStaticMesh(), Loaded("/Game/Props/SM_Mug"));

    // Another socket, or another character, gets a component of its own.
    UPropAnimNotify* Left = Prop("/Game/Props/SM_Mug", "hand_l");
    // Again is removed first so that a spare for hand_r exists when Left spawns at hand_l. Without
    // that spare, getting a different component would prove nothing about the match by socket.
    Props()->RemoveProp(Mesh, Again);
    Props()->SpawnProp(Mesh, Left);
    EXPECT_NE(ComponentOf(Left), Component);
    EXPECT_EQ(ComponentOf(Left)->GetName().rfind("hand_l_", 0), 0u);
    ACharacter* Other = World()->SpawnActor<ACharacter>();
    // The same notify and socket on another character, while the first one's spare is still free:
    // spares are not shared between characters.
    Props()->SpawnProp(Other->GetMesh(), Again);
    EXPECT_NE(Props()->FindProps(Other->GetMesh())->front().Component.Get(), Component);

    // A kept component dies with its character.
    Npc->Destroy();
    EXPECT_FALSE(IsValid(Component));
}

TEST_F(PropTest, RemovingTheLastPropWhileItsMeshLoadsCancelsTheLoadAndANewSpawnLoadsAfresh)
{
    UPropAnimNotify* Mug = Prop("/Game/Props/SM_Mug");
    Props()->SpawnProp(Mesh, Mug);
    // Taken before the removal, since the record goes away with its last prop and the handle is
    // needed to see how the load ended.
    const std::shared_ptr<FStreamableHandle> First = LoadOf("/Game/Props/SM_Mug")->Handle;
    Props()->ShowProp(Mesh, Mug);
    Props()->RemoveProp(Mesh, Mug);
    // A load that is still running is cancelled when its last prop goes, unlike a finished one,
    // which is kept for a later spawn.
    EXPECT_TRUE(First->WasCanceled());

    Props()->SpawnProp(Mesh, Mug);
    Props()->ShowProp(Mesh, Mug);
    // The cancelled handle must not be handed out again; it would never deliver the mesh, and the
    // show requested above would stay pending.
    EXPECT_NE(LoadOf("/Game/Props/SM_Mug")->Handle, First);
    Loop.Tick();
    EXPECT_TRUE(ComponentOf(Mug)->IsVisible());
    EXPECT_EQ(LoadOf("/Game/Props/SM_Mug")->ReferenceCount, 1);
}

// A character destroyed in the middle of a use never removes its props: their meshes are let go as it goes.
TEST_F(PropTest, ACharacterDestroyedWhileItHoldsPropsLetsGoOfTheirMeshes)
{
    ACharacter* Other = World()->SpawnActor<ACharacter>();
    UPropAnimNotify* Mug = Prop("/Game/Props/SM_Mug");
    UPropAnimNotify* Broom = Prop("/Game/Props/SM_Broom", "hand_l");
    Props()->SpawnProp(Mesh, Mug);
    Props()->SpawnProp(Mesh, Broom);
    // The mug is now held by two characters and the broom by one, so destroying Npc should leave
    // counts of 1 and 0.
    Props()->SpawnProp(Other->GetMesh(), Mug);
    Loop.Tick();
    Props()->ShowProp(Mesh, Mug);
    const std::shared_ptr<FStreamableHandle> MugLoad = LoadOf("/Game/Props/SM_Mug")->Handle;
    // Both pointers are read before the character is destroyed. Afterwards Gone serves as a lookup
    // key and Shown for a validity check.
    const USkeletalMeshComponent* Gone = Mesh;
    UStaticMeshComponent* Shown = ComponentOf(Mug);

    Npc->Destroy();
    EXPECT_FALSE(IsValid(Shown));
    EXPECT_EQ(Props()->FindProps(Gone), nullptr);
    ASSERT_NE(LoadOf("/Game/Props/SM_Mug"), nullptr);
    EXPECT_EQ(LoadOf("/Game/Props/SM_Mug")->ReferenceCount, 1) << "the other character's";
    // Npc was the broom's only user, so its record goes, while the mug's survives with the count
    // of the other character.
    EXPECT_EQ(LoadOf("/Game/Props/SM_Broom"), nullptr);

    Props()->RemoveProp(Other->GetMesh(), Mug);
    EXPECT_EQ(LoadOf("/Game/Props/SM_Mug"), nullptr);
    Props()->SpawnProp(Other->GetMesh(), Mug);
    // The handle is the one from before the destruction, so giving up props through a dying
    // character leaves the bookkeeping in the same state as calling RemoveProp.
    EXPECT_EQ(LoadOf("/Game/Props/SM_Mug")->Handle, MugLoad) << "kept loaded like any other mesh no prop uses";
}

// Spare components are kept for the characters that used props last; the longest idle ones let theirs go.
TEST_F(PropTest, OnlyTheLastCharactersToHoldAPropKeepTheirSpareComponents)
{
    UPropAnimNotify* Mug = Prop("/Game/Props/SM_Mug");
    std::vector<ACharacter*> Characters;
    std::vector<UStaticMeshComponent*> Spares;
    for (int32 Index = 0; Index < 40; ++Index)
    {
        // The first round uses the fixture's character, so ComponentOf, which looks under Mesh,
        // can later be used on the character that has been idle longest.
        ACharacter* Character = Index == 0 ? Npc : World()->SpawnActor<ACharacter>();
        Props()->SpawnProp(Character->GetMesh(), Mug);
        // Read while the prop is held, because the entry is gone after the removal. With one prop
        // per character, front() is that prop.
        Spares.push_back(Props()->FindProps(Character->GetMesh())->front().Component.Get());
        Props()->RemoveProp(Character->GetMesh(), Mug);
        Characters.push_back(Character);
    }
    for (int32 Index = 0; Index < 40; ++Index)
    {
        // Of 40 spares the last 32 survive, those with indices 8 to 39; 0 to 7 were let go as
        // later characters put theirs aside. A change of the service's limit moves this boundary.
        EXPECT_EQ(IsValid(Spares[size_t(Index)]), Index >= 8) << Index;
    }
    // The first character's next prop makes a new component; the last one's takes its spare back.
    Props()->SpawnProp(Npc->GetMesh(), Mug);
    EXPECT_TRUE(IsValid(ComponentOf(Mug)));
    ACharacter* Last = Characters.back();
    Props()->SpawnProp(Last->GetMesh(), Mug);
    // The last character is within the kept ones, so its spawn returns the very component it gave
    // up in the loop.
    EXPECT_EQ(Props()->FindProps(Last->GetMesh())->front().Component.Get(), Spares.back());
}

// Meshes no prop uses stay loaded, the last few of them; the oldest beyond those is let go.
TEST_F(PropTest, AMeshLetGoBeyondTheKeptFewReleasesItsLoad)
{
    // The process id in the name keeps test processes that run side by side from sharing or
    // deleting one another's directory.
    const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("qs-props-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Root / "Props");
    // One more than the eight meshes that are expected to stay loaded, so exactly one has to be
    // let go.
    constexpr int32 Meshes = 9;
    for (int32 Index = 0; Index < Meshes; ++Index)
    {
        // The stream is a temporary and closes at the end of the statement, so the file is written
        // out in full before anything tries to load it.
        std::ofstream(Root / "Props" / ("SM_Kept" + std::to_string(Index) + ".json")) << R"({"Class": "StaticMesh"})";
    }
    FAssetRegistry::Get().SetContentRoot(Root.string());
    std::vector<std::shared_ptr<FStreamableHandle>> Handles;
    for (int32 Index = 0; Index < Meshes; ++Index)
    {
        const FString Path = "/Game/Props/SM_Kept" + std::to_string(Index);
        UPropAnimNotify* Notify = Prop(Path.c_str());
        Props()->SpawnProp(Mesh, Notify);
        Handles.push_back(LoadOf(Path.c_str())->Handle);
        // The load has to finish before the removal. A mesh removed while still loading has its
        // load cancelled and would not be among the kept ones.
        Loop.Tick();
        ASSERT_NE(Loaded(Path.c_str()), nullptr) << Path;
        Props()->RemoveProp(Mesh, Notify);
    }
    // The handles held here do not keep a load active by themselves: the service releases the
    // first one although the vector still refers to it.
    EXPECT_FALSE(Handles.front()->IsActive()) << "the oldest let go";
    for (size_t Index = 1; Index < Handles.size(); ++Index)
    {
        EXPECT_TRUE(Handles[Index]->IsActive()) << Index;
    }
    // The root is put back before the directory it pointed to is deleted.
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Plugins/Population/Source/Population/Tests/Content");
    std::filesystem::remove_all(Root);
}

TEST_F(PropTest, AnOverrideMeshReplacesThePropOnItsCharacterOnly)
{
    auto* Sword = NewObject<UStaticMesh>(World());
    auto* Notify = Prop<UOverridePropNotify>("/Game/Props/SM_Mug");
    Notify->For = Mesh;
    Notify->Override = Sword;
    ACharacter* Other = World()->SpawnActor<ACharacter>();
    Props()->SpawnProp(Mesh, Notify);
    // Both characters use one notify object, and only the question GetOverrideMesh answers differs
    // between them. The sword was made in memory and needs no load, whereas the mug arrives with
    // the tick.
    Props()->SpawnProp(Other->GetMesh(), Notify);
    Loop.Tick();
    Props()->ShowProp(Mesh, Notify);
    Props()->ShowProp(Other->GetMesh(), Notify);
    EXPECT_EQ(ComponentOf(Notify)->GetStaticMesh(), Sword);
    ASSERT_NE(Props()->FindProps(Other->GetMesh()), nullptr);
    EXPECT_EQ(Props()->FindProps(Other->GetMesh())->front().Component->GetStaticMesh(), Loaded("/Game/Props/SM_Mug"));
}

TEST_F(PropTest, TheNotifyStateShowsItsPropForItsStretchOfThePlayingMontage)
{
    auto* Anim = NewObject<UAnimInstance>(Mesh);
    Mesh->SetAnimInstance(Anim);
    auto* Sequence = NewObject<UAnimSequence>(World());
    Sequence->SequenceLength = 1.0f;
    auto* Montage = NewObject<UAnimMontage>(World());
    Montage->SequenceLength = 1.0f;
    Montage->SlotAnimTracks.push_back(FSlotAnimationTrack{FName("DefaultSlot"), {FAnimSegment{Sequence, 0.0f, 0.0f, 1.0f}}});
    UPropAnimNotify* Mug = Prop("/Game/Props/SM_Mug");
    FAnimNotifyEvent Event;
    // The state covers 0.25 s to 0.75 s of a montage one second long.
    Event.TriggerTime = 0.25f;
    Event.Duration = 0.5f;
    Event.NotifyStateClass = Mug;
    Montage->Notifies.push_back(Event);

    Props()->SpawnProp(Mesh, Mug);
    Loop.Tick();
    ASSERT_GT(Anim->Montage_Play(Montage), 0.0f);
    // Steps of 0.1 s put the three checks at about 0.2 s, 0.4 s and 0.9 s: before, within and
    // after the state. The last one still lies inside the montage, so the hide comes from the end
    // of the state and not from the end of the montage.
    Loop.FixedDeltaSeconds = 0.1f;
    Loop.TickFrames(2);
    EXPECT_FALSE(ComponentOf(Mug)->IsVisible()) << "before the state";
    Loop.TickFrames(2);
    EXPECT_TRUE(ComponentOf(Mug)->IsVisible()) << "within it";
    Loop.TickFrames(5);
    EXPECT_FALSE(ComponentOf(Mug)->IsVisible()) << "after it";
}

TEST_F(PropTest, InvalidNotifiesAreIgnoredByTheStateAndRefusedByTheService)
{
    struct FCase
    {
        const char* Name;
        const char* MeshPath;
        const char* Socket;
    };
    // Each case breaks one requirement and keeps the others valid, so a refusal can be put down to
    // that one fault.
    const FCase Cases[] = {
        {"no socket", "/Game/Props/SM_Mug", ""},
        {"no mesh", "", "hand_r"},
        {"a sub-object", "/Game/Props/SM_Mug.SM_Mug:Inner", "hand_r"},
    };
    for (const FCase& Case : Cases)
    {
        UPropAnimNotify* Notify = Prop(Case.MeshPath, Case.Socket);
        EXPECT_FALSE(Notify->IsValidProp()) << Case.Name;
        // A new capture for each case, so a message logged for an earlier one cannot satisfy this
        // check.
        FLogCapture Capture;
        Props()->SpawnProp(Mesh, Notify);
        EXPECT_TRUE(Capture.Contains("UPropSubsystem::SpawnProp: refused")) << Case.Name;
        // Called directly, as a montage would do it, to show that an invalid notify leaves no
        // entry behind this way either.
        Notify->NotifyBegin(Mesh, nullptr, 1.0f, FAnimNotifyEventReference());
        EXPECT_EQ(Props()->FindProps(Mesh), nullptr) << Case.Name;
    }
    EXPECT_TRUE(Prop("/Game/Props/SM_Mug")->IsValidProp());
    FLogCapture Capture;
    // The notify is valid here, so the refusal is due to the null mesh component alone.
    Props()->SpawnProp(nullptr, Prop("/Game/Props/SM_Mug"));
    EXPECT_TRUE(Capture.Contains("UPropSubsystem::SpawnProp: refused"));
}
} // namespace
