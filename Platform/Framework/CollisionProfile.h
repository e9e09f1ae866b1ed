#pragma once
// The project's collision settings: the names of the game's channels with their default responses, and the
// named profiles (object type, enabled state, response per channel) that components and queries take by name.
// Read from the engine configuration, section [/Script/Engine.CollisionProfile]:
//
//   +DefaultChannelResponses=(Channel=ECC_GameTraceChannel5,DefaultResponse=ECR_Block,bTraceType=True,Name="Traversal")
//   +Profiles=(Name="Pawn",CollisionEnabled=QueryAndPhysics,ObjectTypeName="Pawn",CustomResponses=((Channel="Visibility",Response=ECR_Ignore)))
//
// A profile starts from every channel's default response (Block for the engine's channels) and applies its custom
// responses in order. A channel or object type name that names no channel is logged and skipped.
#include "Core/Log.h"
#include "Framework/CollisionQueries.h"
#include "Object/Object.h"

// Collision settings, bodies and their shapes.
QS_DECLARE_LOG_CATEGORY(LogCollision);

// The trace-type queries that content names: the n-th stands for the n-th trace channel in channel order (Visibility,
// Camera, then the game channels configured with bTraceType).
QS_ENUM(ETraceTypeQuery, uint8, TraceTypeQuery1, TraceTypeQuery2, TraceTypeQuery3, TraceTypeQuery4, TraceTypeQuery5, TraceTypeQuery6,
        TraceTypeQuery7, TraceTypeQuery8, TraceTypeQuery9, TraceTypeQuery10, TraceTypeQuery11, TraceTypeQuery12, TraceTypeQuery13,
        TraceTypeQuery14, TraceTypeQuery15, TraceTypeQuery16, TraceTypeQuery17, TraceTypeQuery18, TraceTypeQuery19, TraceTypeQuery20,
        TraceTypeQuery21, TraceTypeQuery22, TraceTypeQuery23, TraceTypeQuery24, TraceTypeQuery25, TraceTypeQuery26, TraceTypeQuery27,
        TraceTypeQuery28, TraceTypeQuery29, TraceTypeQuery30, TraceTypeQuery31, TraceTypeQuery32)

struct FCustomChannelSetup
{
    QS_STRUCT(FCustomChannelSetup)
    ECollisionChannel Channel = ECollisionChannel::ECC_GameTraceChannel1;
    ECollisionResponse DefaultResponse = ECollisionResponse::ECR_Block;
    // A trace channel (queries use it) rather than an object type (components are of it).
    bool bTraceType = false;
    bool bStaticObject = false;
    FName Name;
};

struct FResponseChannel
{
    QS_STRUCT(FResponseChannel)
    FName Channel;
    ECollisionResponse Response = ECollisionResponse::ECR_Block;
};

struct FCollisionResponseTemplate
{
    QS_STRUCT(FCollisionResponseTemplate)
    FName Name;
    ECollisionEnabled CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    FName ObjectTypeName;
    std::vector<FResponseChannel> CustomResponses;
    FString HelpMessage;

    // Resolved from the names above when the settings are read.
    ECollisionChannel ObjectType = ECollisionChannel::ECC_WorldStatic;
    FCollisionResponseContainer ResponseToChannels;
};

class UCollisionProfile : public UObject
{
    QS_CLASS(UCollisionProfile, UObject)
public:
    // The settings, read on first use. Safe to call from any thread once the game thread has used it.
    static const UCollisionProfile* Get();
    // Reads the configuration again (game thread; tests that change it).
    static void Reload();

    // The profile of the name (case ignored), or null.
    const FCollisionResponseTemplate* FindProfile(FName ProfileName) const;
    // The channel a name stands for: an engine channel's own name ("Pawn", "Visibility", ...) or a game channel's
    // configured name. False when none has it.
    bool FindChannel(FName ChannelName, ECollisionChannel& OutChannel) const;
    // The configured or engine name of the channel; None for a channel nobody named.
    FName GetChannelName(ECollisionChannel Channel) const;
    // The channel a trace-type query stands for; false for a query beyond the trace channels.
    bool ConvertToCollisionChannel(ETraceTypeQuery Query, ECollisionChannel& OutChannel) const;
    // Every channel's default response, as a profile starts from it.
    const FCollisionResponseContainer& GetDefaultResponses() const { return DefaultResponses; }

    std::vector<FCustomChannelSetup> DefaultChannelResponses;
    std::vector<FCollisionResponseTemplate> Profiles;

    static const FName NoCollision_ProfileName;
    static const FName Pawn_ProfileName;
    static const FName Ragdoll_ProfileName;
    static const FName DeadPawn_ProfileName;

private:
    void Resolve();
    std::array<FName, NumCollisionChannels> ChannelNames;
    FCollisionResponseContainer DefaultResponses;
};
