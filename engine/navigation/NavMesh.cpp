/*
 * Turns triangles and boxes into a single Detour tile and answers nearest-point and path queries
 * on it. Build runs the Recast stages in order, each feeding the next: voxel heightfield, open
 * space above it, regions, contours, polygons, then the Detour data and its query object. An area
 * index travels through the voxel stages as index + 1 and ends as one bit of a polygon's flags,
 * which queries match against their area mask. detail_ is set only once every stage has worked, so
 * a null detail_ means there is no mesh.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Half size of the box searched around a path's ends for the polygon they stand on.
constexpr float kPathEndReach = 4.0f;
// A longer route is cut off at this many polygons and comes back as partial, because its last
// polygon is then not the end's.
constexpr int kMaxPathPolygons = 2048;
constexpr int kMaxCorners = 512;
// When a search runs out of nodes Detour returns the best route so far, which is reported as
// partial.
constexpr int kMaxSearchNodes = 4096;
// A single-tile mesh beyond this many cells a side would take seconds and hundreds of megabytes to build.
constexpr int kMaxGridSide = 4096;

// One deleter for all the Recast and Detour types held here: each has its own free function, and
// the pointer's type picks the overload.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// A polygon passes when its flags share a bit with the mask: area 2 has flag 4, so mask 5 (areas 0
// and 2) lets it through and mask 3 does not. Only the low 16 bits count, which turns -1 into
// 0xffff; a mask of 0 matches nothing. Area costs stay at Detour's equal defaults, so no area is
// preferred over another.
dtQueryFilter FilterFor(int areaMask) {
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu));
    filter.setExcludeFlags(0);
    return filter;
}

glm::vec3 ToVec(const float* p) {
    return {p[0], p[1], p[2]};
}

}  // namespace

// Each triangle gets three vertices of its own, even where neighbours share corners: the fifth one
// added this way has indices 12, 13 and 14. The lists must grow together, since Build refuses
// geometry without exactly three indices per area.
void NavMeshGeometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, int area) {
    const int first = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(first);
    indices.push_back(first + 1);
    indices.push_back(first + 2);
    areas.push_back(area);
}

void NavMeshGeometry::AddBox(const glm::mat4& world, const glm::vec3& halfExtents, int area) {
    boxes.push_back({world, halfExtents, area});
}

namespace {

// The world bounds of a box.
void ExtendBounds(const NavMeshGeometry::Box& box, float* lo, float* hi) {
    // The bits of i pick the sign on each axis, so i = 5 is the corner (+, -, +). Bounds are only
    // ever widened, so the caller starts with real bounds or with an inverted range.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        const glm::vec3 p(box.world * glm::vec4(sign * box.halfExtents, 1.0f));
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
}

// Fills the cells under a box with solid spans from where a vertical line through each cell's centre enters
// the box to where it leaves; the top of a span is walkable when the face it leaves through faces up within
// the slope and the box has an area.
bool RasterizeBox(rcContext& context, rcHeightfield& solid, const NavMeshGeometry::Box& box, float minNormalY,
                  int flagMergeThreshold) {
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};
    ExtendBounds(box, lo, hi);
    const float cs = solid.cs;
    // The cell range is clamped to the grid, as a box that ends exactly on the far border gives an
    // index one too high: 10 m at 0.5 m cells is index 20 in a grid of 0 to 19.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - solid.bmin[0]) / cs)));
    const int x1 = std::min(solid.width - 1, static_cast<int>(std::floor((hi[0] - solid.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo[2] - solid.bmin[2]) / cs)));
    const int z1 = std::min(solid.height - 1, static_cast<int>(std::floor((hi[2] - solid.bmin[2]) / cs)));
    // The vertical line is tested in the box's own space, where the box is axis aligned however it
    // is turned in the world. World up has w = 0, so the box's position does not shift the
    // direction.
    const glm::mat4 toLocal = glm::inverse(box.world);
    const glm::vec3 direction(toLocal * glm::vec4(0, 1, 0, 0));
    // Normals need the inverse transpose to stay perpendicular to their faces when the box is
    // scaled unevenly.
    const glm::mat3 normalToWorld = glm::transpose(glm::mat3(toLocal));
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // The line starts at world height 0 and its direction is one world unit up, not
            // normalized in local space, so the distances enter and leave are world heights as
            // they stand.
            const glm::vec3 base(toLocal *
                                 glm::vec4(solid.bmin[0] + (static_cast<float>(x) + 0.5f) * cs, 0.0f,
                                           solid.bmin[2] + (static_cast<float>(z) + 0.5f) * cs, 1.0f));
            float enter = -1e30f, leave = 1e30f;
            glm::vec3 exitNormal(0.0f);
            bool hit = true;
            for (int a = 0; a < 3 && hit; ++a) {
                const float h = box.halfExtents[a];
                // The line runs parallel to this pair of faces: it never crosses them, so it is
                // either between them all the way or misses the box. This also avoids a division
                // by almost zero.
                if (std::abs(direction[a]) < 1e-6f) {
                    hit = std::abs(base[a]) <= h;
                    continue;
                }
                // Each axis narrows the stretch of line inside the box. An upright box centred at
                // height 1 with half height 0.5 has base y = -1, so t1 = 0.5 and t2 = 1.5.
                float t1 = (-h - base[a]) / direction[a];
                float t2 = (h - base[a]) / direction[a];
                if (t1 > t2)
                    std::swap(t1, t2);
                enter = std::max(enter, t1);
                // The face that ends the stretch first is the one the line leaves through, so its
                // normal decides the slope. It points along the line's direction on this axis.
                if (t2 < leave) {
                    leave = t2;
                    exitNormal = glm::vec3(0.0f);
                    exitNormal[a] = direction[a] > 0.0f ? 1.0f : -1.0f;
                }
                hit = enter <= leave;
            }
            if (!hit)
                continue;
            // Normalized only after the transform, as scaling changes the normal's length and
            // minNormalY is the cosine of the steepest slope (about 0.866 for 30 degrees).
            const float normalY = glm::normalize(normalToWorld * exitNormal).y;
            const unsigned char area = box.area >= 0 && normalY >= minNormalY
                                           ? static_cast<unsigned char>(box.area + 1)
                                           : static_cast<unsigned char>(RC_NULL_AREA);
            // Heights become voxel steps above the grid's floor, clamped to what a span can hold
            // before the casts to unsigned short. Heights 0.5 to 1.5 over a floor at 0 with 0.2
            // steps give 2.5 to 7.5.
            const float bottom = std::max(0.0f, (enter - solid.bmin[1]) / solid.ch);
            const float top =
                std::min(static_cast<float>(RC_SPAN_MAX_HEIGHT), (leave - solid.bmin[1]) / solid.ch);
            if (top < 0.0f || bottom > top)
                continue;
            // Rounds outwards, so 2.5 to 7.5 becomes 2 to 8, and makes the span at least one step
            // high so that a flat box still leaves one.
            const auto smin = static_cast<unsigned short>(std::floor(bottom));
            const auto smax =
                static_cast<unsigned short>(std::max(std::ceil(top), std::floor(bottom) + 1.0f));
            // Recast merges the span with those it overlaps in the column. When their tops are
            // within the threshold the higher area number is kept, so walkable wins over not
            // walkable.
            if (!rcAddSpan(&context, solid, x, z, smin, smax, area, flagMergeThreshold))
                return false;
        }
    }
    return true;
}

}  // namespace

// The Detour objects behind a built mesh. The query points into the mesh, so it is declared after
// it and therefore destroyed first.
struct NavMesh::Detail {
    RecastPtr<dtNavMesh> mesh;
    RecastPtr<dtNavMeshQuery> query;
    // Scratch of the path search, kept so that a search allocates nothing.
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolygons);
    // Three floats for each corner, the layout findStraightPath writes.
    std::vector<float> corners = std::vector<float>(kMaxCorners * 3);
};

// Defined here rather than in the header because the unique_ptr needs the complete Detail to
// destroy it.
NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

// The revision goes up even when no mesh was held. Build relies on this for its own change of
// revision, so a failed build counts as a change too.
void NavMesh::Clear() {
    detail_.reset();
    ++revision_;
    areaNames_.clear();
}

bool NavMesh::valid() const {
    return detail_ != nullptr;
}

int NavMesh::polygonCount() const {
    if (!detail_)
        return 0;
    const dtNavMesh& mesh = *detail_->mesh;
    int count = 0;
    // Tile slots can be empty, in which case they have no header.
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header)
            count += tile->header->polyCount;
    }
    return count;
}

int NavMesh::GetAreaFromName(const std::string& name) const {
    const auto it = std::find(areaNames_.begin(), areaNames_.end(), name);
    return it == areaNames_.end() ? -1 : static_cast<int>(it - areaNames_.begin());
}

// Checks all input first, then voxelizes, filters, shrinks and traces the walkable ground into
// polygons. Any failure returns early, with the stages' buffers freed by their owners.
bool NavMesh::Build(const NavMeshGeometry& geometry, const NavMeshSettings& settings) {
    // Comes first so that every failing return below leaves no mesh, not the previous one.
    Clear();
    std::vector<std::string> names = settings.areaNames;
    if (names.empty())
        names.push_back("Walkable");
    if (names.size() > static_cast<size_t>(maxAreas))
        return false;
    // The triangle count is the number of areas, so this also ties the index list to the area
    // list.
    const int triangles = static_cast<int>(geometry.triangleCount());
    if ((triangles == 0 && geometry.boxes.empty()) ||
        geometry.indices.size() != static_cast<size_t>(triangles) * 3)
        return false;
    const int vertexCount = static_cast<int>(geometry.vertices.size());
    // Recast reads vertices through these indices unchecked. Passing this test with triangles
    // present also proves that there is a first vertex to point at further down.
    for (int index : geometry.indices)
        if (index < 0 || index >= vertexCount)
            return false;
    for (int area : geometry.areas)
        if (area < 0 || area >= static_cast<int>(names.size()))
            return false;
    bool anyWalkable = false;
    // Unlike a triangle, a box may have area -1, but such a box alone gives nothing to walk on.
    for (const NavMeshGeometry::Box& box : geometry.boxes) {
        if (box.area >= static_cast<int>(names.size()) || box.area < -1)
            return false;
        anyWalkable = anyWalkable || box.area >= 0;
    }

    rcContext context(false);
    rcConfig config{};
    config.cs = settings.cellSize;
    config.ch = settings.cellHeight;
    config.walkableSlopeAngle = settings.agentMaxSlope;
    // Sizes in voxels, rounded against the agent: height and radius up, climb down. The defaults
    // give 10 steps of height, 2 steps of climb and 2 cells of radius.
    config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / config.ch));
    config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs));
    // Contour edges are split at 12 m, which is 24 cells of 0.5 m.
    config.maxEdgeLen = static_cast<int>(12.0f / config.cs);
    config.maxSimplificationError = 1.3f;
    // Region areas are in cells: with 0.5 m cells, isolated patches under 64 cells (16 square
    // metres) are dropped and regions under 400 are merged into neighbours where possible.
    config.minRegionArea = 8 * 8;
    config.mergeRegionArea = 20 * 20;
    config.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    config.detailSampleDist = 6.0f;  // metres between height samples: roads are smooth
    config.detailSampleMaxError = 2.0f * config.ch;

    const float* vertices = triangles > 0 ? &geometry.vertices[0].x : nullptr;
    if (vertexCount > 0) {
        rcCalcBounds(vertices, vertexCount, config.bmin, config.bmax);
    } else {
        // With boxes alone, the bounds start inverted so that the first corner sets them.
        for (int a = 0; a < 3; ++a) {
            config.bmin[a] = 1e30f;
            config.bmax[a] = -1e30f;
        }
    }
    for (const NavMeshGeometry::Box& box : geometry.boxes) ExtendBounds(box, config.bmin, config.bmax);
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(config.bmin[a]) || !std::isfinite(config.bmax[a]))
            return false;
    config.bmax[1] += settings.agentHeight;  // room above the highest floor for the agent
    // At the default 0.5 m cell the side limit of 4096 cells allows about 2 km each way.
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
    if (config.width <= 0 || config.height <= 0 || config.width > kMaxGridSide ||
        config.height > kMaxGridSide)
        return false;

    // Slope decides which triangles are walkable at all; the walkable ones take their area (Recast's 0 is
    // "not walkable", so area i is stored as i + 1 until the polygons are made).
    std::vector<unsigned char> areas(static_cast<size_t>(triangles), RC_NULL_AREA);
    // Only triangles whose normal points up within the slope are marked, so the winding matters:
    // one that faces down stays unwalkable.
    if (triangles > 0)
        rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, vertices, vertexCount,
                                geometry.indices.data(), triangles, areas.data());
    for (int i = 0; i < triangles; ++i) {
        if (areas[static_cast<size_t>(i)] == RC_NULL_AREA)
            continue;
        areas[static_cast<size_t>(i)] =
            static_cast<unsigned char>(geometry.areas[static_cast<size_t>(i)] + 1);
        anyWalkable = true;
    }
    if (!anyWalkable)
        return false;

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin,
                                       config.bmax, config.cs, config.ch))
        return false;
    // Steep triangles go in as well, with the null area, so that they still block the way as
    // walls.
    if (triangles > 0 && !rcRasterizeTriangles(&context, vertices, vertexCount, geometry.indices.data(),
                                               areas.data(), triangles, *solid, config.walkableClimb))
        return false;
    const float minNormalY = std::cos(glm::radians(config.walkableSlopeAngle));
    for (const NavMeshGeometry::Box& box : geometry.boxes)
        if (!RasterizeBox(context, *solid, box, minNormalY, config.walkableClimb))
            return false;
    // Low obstacles come first: a step within the climb takes the area of the walkable span below
    // it, and the next two filters can still reject it for a drop beside it or too little
    // headroom.
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact))
        return false;
    // The compact field has its own copy of what it needs, so the voxels are freed before the
    // later stages allocate.
    solid.reset();
    // Pulls the walkable area back from walls and edges by the agent's radius, so a path can be
    // followed by the agent's centre.
    if (!rcErodeWalkableArea(&context, config.walkableRadius, *compact))
        return false;
    // Monotone partitioning: longer, thinner polygons than a watershed's, but a level builds in about four
    // fifths of the time, and the corners of a path (pulled taut through the polygons) come out the same.
    if (!rcBuildRegionsMonotone(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea))
        return false;

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours))
        return false;
    // Contours are cut into convex polygons of at most DT_VERTS_PER_POLYGON corners; the detail
    // mesh then adds the heights that these flat polygons lose.
    RecastPtr<rcPolyMesh> polygons(rcAllocPolyMesh());
    if (!polygons || !rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *polygons))
        return false;
    RecastPtr<rcPolyMeshDetail> detailMesh(rcAllocPolyMeshDetail());
    if (!detailMesh || !rcBuildPolyMeshDetail(&context, *polygons, *compact, config.detailSampleDist,
                                              config.detailSampleMaxError, *detailMesh))
        return false;
    // Erosion can leave nothing; a tile's vertex indices are 16 bits.
    if (polygons->npolys == 0 || polygons->nverts >= 0xffff)
        return false;

    // Back to zero-based areas, each with its flag bit: a stored 3 becomes area 2 with flag 4. The
    // limit of maxAreas keeps the highest bit, 1 << 15, within the 16-bit flags.
    for (int i = 0; i < polygons->npolys; ++i) {
        const int area = polygons->areas[i] - 1;
        polygons->areas[i] = static_cast<unsigned char>(area);
        polygons->flags[i] = static_cast<unsigned short>(1u << area);
    }

    dtNavMeshCreateParams params;
    // Fields not set below, such as those for off-mesh connections, must read as zero or null.
    std::memset(&params, 0, sizeof(params));
    params.verts = polygons->verts;
    params.vertCount = polygons->nverts;
    params.polys = polygons->polys;
    params.polyAreas = polygons->areas;
    params.polyFlags = polygons->flags;
    params.polyCount = polygons->npolys;
    params.nvp = polygons->nvp;
    params.detailMeshes = detailMesh->meshes;
    params.detailVerts = detailMesh->verts;
    params.detailVertsCount = detailMesh->nverts;
    params.detailTris = detailMesh->tris;
    params.detailTriCount = detailMesh->ntris;
    // Detour takes the agent in world units, not the voxel counts in config.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    rcVcopy(params.bmin, polygons->bmin);
    rcVcopy(params.bmax, polygons->bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return false;

    // Built aside and moved in at the end. From a successful init on, the mesh owns the data, so a
    // failing query below frees both by dropping this object.
    auto built = std::make_unique<Detail>();
    built->mesh.reset(dtAllocNavMesh());
    if (!built->mesh || dtStatusFailed(built->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);  // init takes the data only when it succeeds
        return false;
    }
    built->query.reset(dtAllocNavMeshQuery());
    if (!built->query || dtStatusFailed(built->query->init(built->mesh.get(), kMaxSearchNodes)))
        return false;
    detail_ = std::move(built);
    areaNames_ = std::move(names);
    return true;
}

std::optional<glm::vec3> NavMesh::SamplePosition(const glm::vec3& position, float maxDistance,
                                                 int areaMask) const {
    // Written as a negated comparison so that a NaN distance is refused along with a negative one.
    if (!detail_ || !(maxDistance >= 0.0f) || !std::isfinite(maxDistance) || !std::isfinite(position.x) ||
        !std::isfinite(position.y) || !std::isfinite(position.z))
        return std::nullopt;
    const dtQueryFilter filter = FilterFor(areaMask);
    // Half sides of the search box: for a distance of 4 its corners are about 6.9 away.
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // A search that finds no polygon still succeeds, with a reference of 0.
    if (dtStatusFailed(detail_->query->findNearestPoly(&position.x, extents, &filter, &ref, nearest)) ||
        ref == 0)
        return std::nullopt;
    const glm::vec3 found = ToVec(nearest);
    // The search box reaches farther than the sphere along its diagonals.
    if (glm::distance(found, position) > maxDistance)
        return std::nullopt;
    return found;
}

NavMeshPath NavMesh::CalculatePath(const glm::vec3& start, const glm::vec3& end, int areaMask) const {
    NavMeshPath path;
    CalculatePath(start, end, areaMask, path);
    return path;
}

// Snaps both ends to the mesh, finds the chain of polygons between them, then pulls a line taut
// through it to get the corners. Although const, it writes the query's node pool and the scratch
// vectors, so two calls on one mesh must not overlap.
void NavMesh::CalculatePath(const glm::vec3& start, const glm::vec3& end, int areaMask,
                            NavMeshPath& path) const {
    // Set before any check, so that an early return never leaves the result of an earlier search
    // in a reused path.
    path.status = NavPathStatus::invalid;
    path.corners.clear();
    if (!detail_)
        return;
    for (const glm::vec3& p : {start, end})
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return;
    dtNavMeshQuery& query = *detail_->query;
    const dtQueryFilter filter = FilterFor(areaMask);
    const float extents[3] = {kPathEndReach, kPathEndReach, kPathEndReach};
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float startPoint[3];
    float endPoint[3];
    if (dtStatusFailed(query.findNearestPoly(&start.x, extents, &filter, &startRef, startPoint)) || !startRef)
        return;
    if (dtStatusFailed(query.findNearestPoly(&end.x, extents, &filter, &endRef, endPoint)) || !endRef)
        return;

    std::vector<dtPolyRef>& polys = detail_->polys;
    int polyCount = 0;
    const dtStatus found = query.findPath(startRef, endRef, startPoint, endPoint, &filter, polys.data(),
                                          &polyCount, kMaxPathPolygons);
    if (dtStatusFailed(found) || polyCount == 0)
        return;
    // An unreachable end is no failure for findPath: it returns the route to the polygon it got
    // nearest to, so the last polygon has to be compared.
    const bool reached = polys[static_cast<size_t>(polyCount - 1)] == endRef;
    if (!reached) {
        // Stop at the point of the last polygon reached that is nearest the end.
        if (dtStatusFailed(query.closestPointOnPoly(polys[static_cast<size_t>(polyCount - 1)], endPoint,
                                                    endPoint, nullptr)))
            return;
    }

    std::vector<float>& corners = detail_->corners;
    int cornerCount = 0;
    if (dtStatusFailed(query.findStraightPath(startPoint, endPoint, polys.data(), polyCount, corners.data(),
                                              nullptr, nullptr, &cornerCount, kMaxCorners)) ||
        cornerCount == 0)
        return;
    // Two different points in the same polygon give just two corners, the start and the end.
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(ToVec(&corners[static_cast<size_t>(i) * 3]));
    path.status = reached && !dtStatusDetail(found, DT_PARTIAL_RESULT) ? NavPathStatus::complete
                                                                       : NavPathStatus::partial;
}

}  // namespace engine
