/*
 * Walks the children once with a running offset from the top edge; inactive children and those
 * without a RectTransform take up no room.
 */
#include "engine/ui/VerticalLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void VerticalLayout::Arrange() {
    float y = paddingTop;
    for (Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf())
            continue;
        auto* rt = child->gameObject().GetComponent<RectTransform>();
        if (!rt)
            continue;
        rt->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rt->SetPivot({0.5f, 1.0f});
        rt->SetAnchoredPosition({0.0f, -y});
        const float height = rt->sizeDelta().y;
        rt->SetSizeDelta({0.0f, height});
        // With paddingTop 10 and spacing 5, children 40 and 20 high sit at y -10 and -55.
        y += height + spacing;
    }
}

}  // namespace engine
