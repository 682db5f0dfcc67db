/*
 * Builds the mesh from the scene its object is in; a failed build leaves no mesh, while having no
 * scene keeps the old one.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/GameObject.h"
#include "engine/navigation/NavWalkable.h"
#include "engine/platform/Log.h"

namespace engine {

bool NavMeshSurface::Build() {
    const Scene* scene = gameObject().scene();
    if (scene && BuildNavMesh(mesh_, *scene, settings))
        return true;
    Log::Warning("Navigation mesh of " + gameObject().name() + ": nothing walkable to build from");
    return false;
}

}  // namespace engine
