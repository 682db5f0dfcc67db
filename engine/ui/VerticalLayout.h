#pragma once
/// Stacks the active children of its object from the top down in their sibling order, each at its own height,
/// stretched across the width, `spacing` apart. Reordering the children reorders the list on screen.

#include "engine/core/Component.h"

namespace engine {

class VerticalLayout : public Component {
public:
    float spacing = 0.0f;
    float paddingTop = 0.0f;

    void LateUpdate() override { Arrange(); }
    /// Places the children now.
    void Arrange();
};

}  // namespace engine
