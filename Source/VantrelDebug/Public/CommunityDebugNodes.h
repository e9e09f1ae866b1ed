/*
 * Nodes know their own line, their identity and how to gather actor stubs. Children lead down the
 * tree, OwnerTab leads back to the tab, and a phase also points to its entry, whose stubs it
 * reports. Of these node types only the phase can be activated.
 */
#pragma once
// The nodes of the community debug tab's tree: files, their entries and the entries' phases.
#include "CommunityTypes.h"
#include "Core/Name.h"
#include "Object/Object.h"

#include <vector>

class UActorStub;
class UCommunity_SinleEntry_SinglePhase_PhaseActivator;
class UDebugTabWidget;

class UCommunityBaseDebug : public UObject
{
    QS_CLASS(UCommunityBaseDebug, UObject)
public:
    virtual FString GetDebugString() const = 0;
    virtual bool CanActivate() const { return false; }
    // Compares by class and keys instead of address, so two separate objects can be the same node.
    // Null matches nothing.
    virtual bool IsSameNode(const UCommunityBaseDebug* Other) const = 0;
    // Appends to the list without clearing it, so one list can collect from several nodes.
    virtual void CollectActorStubs(std::vector<UActorStub*>& OutStubs) const = 0;
    std::vector<UActorStub*> GetAllActorStubs() const;

    bool bExpanded = false;
    bool bSelected = false;
    std::vector<UCommunityBaseDebug*> Children;
    // A phase can be activated only while this is a community debug tab.
    UDebugTabWidget* OwnerTab = nullptr;

protected:
    // "v " expanded, "> " collapsed.
    const char* Expander() const { return bExpanded ? "v " : "> "; }
    // "activated by: <name>", or "inactive" when nothing activated it.
    static FString Status(FName ActivatedBy);
};

class UCommunityFileDebug : public UCommunityBaseDebug
{
    QS_CLASS(UCommunityFileDebug, UCommunityBaseDebug)
public:
    FString GetDebugString() const override;
    bool IsSameNode(const UCommunityBaseDebug* Other) const override;
    void CollectActorStubs(std::vector<UActorStub*>& OutStubs) const override;

    int32 FileNumber = 0;
    FString FileName;
};

class UCommunityEntryDebug : public UCommunityBaseDebug
{
    QS_CLASS(UCommunityEntryDebug, UCommunityBaseDebug)
public:
    FString GetDebugString() const override;
    bool IsSameNode(const UCommunityBaseDebug* Other) const override;
    // Adds nothing here; a derived entry class supplies the stubs.
    void CollectActorStubs(std::vector<UActorStub*>&) const override {}

    FName EntryName;
    int32 EntryNumber = 0;
    FName SpawnPointReference;
    uint32 NumStubs = 0;
    FString SpawnPointTag;
    FName ActivatedBy;
};

class UCommunityPhaseDebug : public UCommunityBaseDebug
{
    QS_CLASS(UCommunityPhaseDebug, UCommunityBaseDebug)
public:
    FString GetDebugString() const override;
    // Activate does not ask this, so the decision is left to the caller.
    bool CanActivate() const override { return !bActive; }
    bool IsSameNode(const UCommunityBaseDebug* Other) const override;
    void CollectActorStubs(std::vector<UActorStub*>& OutStubs) const override;
    // Runs the activator for this phase's entry through the community system and schedules the tab's refresh.
    void Activate(EPhaseActivationMode Mode);

    UCommunityEntryDebug* ParentEntryDebug = nullptr;
    // Null until the first successful Activate, then reused with the operation it last had.
    UCommunity_SinleEntry_SinglePhase_PhaseActivator* Activator = nullptr;
    FString PhaseName;
    int64 PhaseNumber = 0;
    // Names the entry to activate and is part of the phase's identity.
    FName EntryKey;
    uint32 NumKilled = 0;
    FString ActionPointTag;
    FName ActivatedBy;
    bool bActive = false;
};
