/*
 * Turns the configured channel and profile names into channel values and response tables, then
 * answers lookups from them. The data lives in the class's default object: Get resolves it once,
 * Reload reads and resolves it again, and both rely on Resolve to rebuild the derived tables.
 * Resolve fills the channel names first, because FindChannel searches them while the profiles are
 * being resolved.
 */
#include "Framework/CollisionProfile.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <mutex>

QS_DEFINE_LOG_CATEGORY(LogCollision, Log);

QS_IMPLEMENT_STRUCT(FCustomChannelSetup, "Engine", [](auto& S) {
    QS_PROPERTY(S, Channel);
    QS_PROPERTY(S, DefaultResponse);
    QS_PROPERTY(S, bTraceType);
    QS_PROPERTY(S, bStaticObject);
    QS_PROPERTY(S, Name);
})
QS_IMPLEMENT_STRUCT(FResponseChannel, "Engine", [](auto& S) {
    QS_PROPERTY(S, Channel);
    QS_PROPERTY(S, Response);
})
QS_IMPLEMENT_STRUCT(FCollisionResponseTemplate, "Engine", [](auto& S) {
    // ObjectType and ResponseToChannels are not registered here, because Resolve derives them from
    // these names.
    QS_PROPERTY(S, Name);
    QS_PROPERTY(S, CollisionEnabled);
    QS_PROPERTY(S, ObjectTypeName);
    QS_PROPERTY(S, CustomResponses);
    QS_PROPERTY(S, HelpMessage);
})
QS_IMPLEMENT_CLASS(UCollisionProfile, "Engine", [](auto& C) {
    C.Config("Engine");
    QS_CONFIG_PROPERTY(C, DefaultChannelResponses);
    QS_CONFIG_PROPERTY(C, Profiles);
})

const FName UCollisionProfile::NoCollision_ProfileName("NoCollision");
const FName UCollisionProfile::Pawn_ProfileName("Pawn");
const FName UCollisionProfile::Ragdoll_ProfileName("Ragdoll");
const FName UCollisionProfile::DeadPawn_ProfileName("DeadPawn");

namespace
{
std::once_flag& ResolvedOnce()
{
    static std::once_flag Flag;
    return Flag;
}
} // namespace

const UCollisionProfile* UCollisionProfile::Get()
{
    UCollisionProfile* Settings = GetMutableDefault<UCollisionProfile>();
    std::call_once(ResolvedOnce(), [Settings] { Settings->Resolve(); });
    return Settings;
}

void UCollisionProfile::Reload()
{
    UCollisionProfile* Settings = GetMutableDefault<UCollisionProfile>();
    // Uses up the flag when Reload comes before the first Get; otherwise that later Get would run
    // Resolve a second time.
    std::call_once(ResolvedOnce(), [] {});
    Settings->ReloadConfig();
    Settings->Resolve();
}

void UCollisionProfile::Resolve()
{
    // A name's position is its channel's value, so this order has to follow ECollisionChannel.
    static constexpr const char* EngineChannelNames[] = {"WorldStatic", "WorldDynamic", "Pawn", "Visibility", "Camera", "PhysicsBody", "Vehicle", "Destructible"};
    // Starts from empty names and blocking responses, so nothing from an earlier configuration
    // survives a reload.
    ChannelNames.fill(FName());
    DefaultResponses.SetAllChannels(ECollisionResponse::ECR_Block);
    for (size_t Index = 0; Index < std::size(EngineChannelNames); ++Index)
    {
        ChannelNames[Index] = FName(EngineChannelNames[Index]);
    }
    for (const FCustomChannelSetup& Setup : DefaultChannelResponses)
    {
        // Runs after the engine names, so an entry for an engine channel renames it, and of two
        // entries for one channel the later wins.
        ChannelNames[size_t(Setup.Channel)] = Setup.Name;
        DefaultResponses.SetResponse(Setup.Channel, Setup.DefaultResponse);
    }
    for (FCollisionResponseTemplate& Profile : Profiles)
    {
        // Needs the finished defaults, which is why the channel setups are applied before any
        // profile. It also wipes custom responses left from an earlier resolve.
        Profile.ResponseToChannels = DefaultResponses;
        if (!FindChannel(Profile.ObjectTypeName, Profile.ObjectType))
        {
            QS_LOG(LogCollision, Warning, "Collision profile %s: object type %s names no channel; WorldStatic is used", Profile.Name.ToString().c_str(),
                   Profile.ObjectTypeName.ToString().c_str());
            Profile.ObjectType = ECollisionChannel::ECC_WorldStatic;
        }
        for (const FResponseChannel& Custom : Profile.CustomResponses)
        {
            ECollisionChannel Channel;
            if (FindChannel(Custom.Channel, Channel))
            {
                Profile.ResponseToChannels.SetResponse(Channel, Custom.Response);
            }
            else
            {
                QS_LOG(LogCollision, Warning, "Collision profile %s: channel %s names no channel; its response is skipped", Profile.Name.ToString().c_str(),
                       Custom.Channel.ToString().c_str());
            }
        }
    }
}

const FCollisionResponseTemplate* UCollisionProfile::FindProfile(FName ProfileName) const
{
    // With duplicate names the first profile wins. The result points into Profiles, so it holds
    // only until that vector changes.
    for (const FCollisionResponseTemplate& Profile : Profiles)
    {
        if (Profile.Name == ProfileName)
        {
            return &Profile;
        }
    }
    return nullptr;
}

bool UCollisionProfile::ConvertToCollisionChannel(ETraceTypeQuery Query, ECollisionChannel& OutChannel) const
{
    // Left counts the trace channels still to pass. For TraceTypeQuery3 it starts at 2, Visibility
    // and Camera bring it to 0, and the first game channel set up with bTraceType is returned.
    int32 Left = int32(Query);
    for (int32 Index = 0; Index < NumCollisionChannels; ++Index)
    {
        const auto Channel = ECollisionChannel(Index);
        bool bTrace = Channel == ECollisionChannel::ECC_Visibility || Channel == ECollisionChannel::ECC_Camera;
        for (const FCustomChannelSetup& Setup : DefaultChannelResponses)
        {
            // Engine channels flagged bTraceType in the configuration do not count, so they cannot
            // shift the numbering of the queries.
            bTrace = bTrace || (Setup.Channel == Channel && Setup.bTraceType && Index >= int32(ECollisionChannel::ECC_GameTraceChannel1));
        }
        if (bTrace && Left-- == 0)
        {
            OutChannel = Channel;
            return true;
        }
    }
    return false;
}

bool UCollisionProfile::FindChannel(FName ChannelName, ECollisionChannel& OutChannel) const
{
    // Unnamed channels hold None in the table, so without this check a None name would match the
    // first of them.
    if (ChannelName.IsNone())
    {
        return false;
    }
    for (size_t Index = 0; Index < ChannelNames.size(); ++Index)
    {
        if (ChannelNames[Index] == ChannelName)
        {
            OutChannel = ECollisionChannel(Index);
            return true;
        }
    }
    return false;
}

// The channel is used as an index without a range check, so it must be below NumCollisionChannels.
FName UCollisionProfile::GetChannelName(ECollisionChannel Channel) const { return ChannelNames[size_t(Channel)]; }
