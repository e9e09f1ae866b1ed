/*
 * Makes the configured actor grids when the world's subsystem initialises and answers radius
 * queries over them. A query finds its grid by name, lets the hash grid gather the candidates of a
 * flat box into a list, then puts each through the optional converter, the class filter and a
 * distance test in three dimensions. Lookups go through the name map, while the list also keeps a
 * grid whose name a later one has taken.
 */
#include "OstraGridSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/SceneComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraGridBlueprintFunctionLibrary.h"
#include "OstraGridSettings.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FOstraGridDef, "OstraGrid", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, CellSize);
})
QS_IMPLEMENT_CLASS(UOstraGridsConfig, "OstraGrid", [](auto& C) { QS_PROPERTY(C, Grids); })
QS_IMPLEMENT_CLASS(UOstraGridSettings, "OstraGrid", [](auto& C) {
    C.Config("Game");
    QS_CONFIG_PROPERTY(C, Config);
})
QS_IMPLEMENT_CLASS(UOstraGridSubsystem, "OstraGrid")
QS_IMPLEMENT_CLASS(UOstraGridBlueprintFunctionLibrary, "OstraGrid")

std::shared_ptr<FOstraGrid::FConverter> FOstraGrid::FindConverter(FName Name) const
{
    const auto Found = Converters.find(Name);
    return Found != Converters.end() ? Found->second : nullptr;
}

template <typename FCollect>
void FOstraGrid::RunQuery(FCollect&& Collect, FItemCallback Callback) const
{
    // QueryDepth picks the list: 0 for an outer query, 1 for one made from its callback.
    // FoundStack must be a container whose growth at the end leaves references valid, as a deque's
    // does, because the outer loop is still walking its Items when a nested query adds a list.
    if (FoundStack.size() <= size_t(QueryDepth))
    {
        FoundStack.emplace_back();
    }
    std::vector<AActor*>& Items = FoundStack[size_t(QueryDepth)];
    Items.clear();
    Collect(Items);
    ++QueryDepth;
    for (AActor* Item : Items)
    {
        Callback(Item);
    }
    --QueryDepth;
}

void FOstraGrid::QueryBoxSmall(const FBox& Box, FItemCallback Callback) const
{
    RunQuery([&](std::vector<AActor*>& Items) { Grid.QuerySmallBox(Box, Items); }, Callback);
}

void FOstraGrid::QueryBox(const FBox& Box, FItemCallback Callback) const
{
    RunQuery([&](std::vector<AActor*>& Items) { Grid.QueryBox(Box, Items); }, Callback);
}

void UOstraGridSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    const UOstraGridsConfig* Config = GetDefault<UOstraGridSettings>()->Config.LoadSynchronous();
    if (!Config)
    {
        return;
    }
    for (const FOstraGridDef& Row : Config->Grids)
    {
        CreateGrid(Row.Tag.GetTagName(), Row.CellSize);
    }
}

std::shared_ptr<FOstraGrid> UOstraGridSubsystem::CreateGrid(FName Name, float CellSize)
{
    auto Grid = std::make_shared<FOstraGrid>(CellSize);
    GridsByName[Name] = Grid;
    // Taken before the push, so the first grid gets 0. The clamp keeps the narrowing from
    // wrapping: with 256 grids in the list, the next index would otherwise be 0 again.
    Grid->GridIndex = uint8(std::min<size_t>(GridList.size(), 255));
    GridList.push_back(Grid);
    return Grid;
}

std::shared_ptr<FOstraGrid> UOstraGridSubsystem::FindGrid(FName Name) const
{
    const auto Found = GridsByName.find(Name);
    return Found != GridsByName.end() ? Found->second : nullptr;
}

bool UOstraGridBlueprintFunctionLibrary::GetActorsFromGridInRadius(const UObject* WorldContextObject, FName GridName, const FVector& Position, float Radius,
                                                                   TSubclassOf<AActor> ActorClassFilter, std::vector<AActor*>& OutActors)
{
    OutActors.clear();
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    const UOstraGridSubsystem* Grids = World ? World->GetSubsystem<UOstraGridSubsystem>() : nullptr;
    const std::shared_ptr<FOstraGrid> Grid = Grids ? Grids->FindGrid(GridName) : nullptr;
    if (!Grid)
    {
        return false;
    }
    const double R = double(Radius);
    // The cells are two-dimensional, so the box needs no height and only narrows the candidates.
    // With R = 300 around the origin, an actor at (250, 250, 0) lies in the box, but its squared
    // distance of 125000 is not below 90000 and it is dropped.
    const FBox Box(FVector(Position.X - R, Position.Y - R, Position.Z), FVector(Position.X + R, Position.Y + R, Position.Z));
    const double RadiusSquared = double(Radius * Radius);
    const std::shared_ptr<FOstraGrid::FConverter> ToPawn = Grid->FindConverter(FName("ToPawn"));
    Grid->QueryBoxSmall(Box, [&](AActor* Item) {
        // Class and distance are judged on the converted actor, not on the item. A converter drops
        // an item by returning null.
        AActor* Actor = ToPawn ? (*ToPawn)(Item) : Item;
        if (!Actor || (ActorClassFilter && !Actor->IsA(ActorClassFilter.Get())))
        {
            return;
        }
        const USceneComponent* Root = Actor->GetRootComponent();
        const FVector Location = Root ? Root->GetComponentLocation() : FVector::ZeroVector();
        if (FVector::DistSquared(Location, Position) < RadiusSquared)
        {
            OutActors.push_back(Actor);
        }
    });
    return !OutActors.empty();
}
