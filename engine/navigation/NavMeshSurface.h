#pragma once
/// Holds a scene's navigation mesh: the scene that places self-driving cars adds one, marks its drivable
/// colliders with NavWalkable, and calls Build once they all stand where they belong.

#include "engine/core/Component.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

class NavMeshSurface : public Component {
public:
    NavMeshSettings settings;

    NavMesh& mesh() { return mesh_; }
    /// Builds the mesh from the walkable colliders of this object's scene; false (and a warning) when there
    /// is nothing to drive on.
    bool Build();

private:
    NavMesh mesh_;
};

}  // namespace engine
