/*
 * Recycles road segments between a free pool and a queue of placed ones. Init fills the pool and
 * lays the first stretch; after that each road marker event retires the front of the queue and
 * places a random free segment at its back.
 */
#include "game/race/RoadHandler.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Assert.h"
#include "engine/platform/Random.h"
#include "game/core/GlobalEvent.h"

namespace game {

RoadHandler::RoadHandler() {
    Listen<&GlobalEvent::endRoadPoint, &RoadHandler::NextRoad>();
}

void RoadHandler::Init() {
    noUseRoadList.reserve(road.size());
    useRoadList.reserve(road.size());
    for (engine::GameObject* segment : road)
        if (segment)
            noUseRoadList.push_back(segment);
    for (float z = 0.0f; z < kSegmentLength * kPlaced; z += kSegmentLength) UseRoad(z);
}

void RoadHandler::UseRoad(float z) {
    RL_ASSERT_OR_RETURN(!noUseRoadList.empty(), "the level has fewer than four road segments");
    // The index must stay below the pool's size, so this relies on Range leaving out its upper
    // bound.
    const int i = engine::Random::Range(0, static_cast<int>(noUseRoadList.size()));
    engine::GameObject* segment = noUseRoadList[static_cast<size_t>(i)];
    noUseRoadList.erase(noUseRoadList.begin() + i);
    useRoadList.push_back(segment);
    segment->SetActive(true);
    segment->transform().SetPosition({0.0f, 0.0f, z});
}

void RoadHandler::NextRoad(int n) {
    RL_ASSERT_OR_RETURN(n >= 0 && n < static_cast<int>(road.size()) && road[static_cast<size_t>(n)],
                        "road marker names no segment");
    if (useRoadList.empty())
        return;
    // The oldest returns to the pool before the next pick, so a level with just four segments
    // still has one to place, and the same segment may be drawn again.
    engine::GameObject* oldest = useRoadList.front();
    noUseRoadList.push_back(oldest);
    oldest->SetActive(false);
    useRoadList.erase(useRoadList.begin());
    // A marker from the segment at z = 150 lays the next one at 600, right after the one at 450.
    UseRoad(road[static_cast<size_t>(n)]->transform().position().z + 3.0f * kSegmentLength);
}

}  // namespace game
