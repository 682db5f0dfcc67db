/*
 * Flattens the objects under the root canvases of the open scenes into one array, parents before
 * children, so that a subtree is the unbroken run from a node up to its end index. Build picks the
 * cheapest sufficient work: nothing, the changed subtrees, or a full Rebuild, which fills the
 * array through Visit. Both paths work out a node with Compute, which reads the parent's finished
 * node, so nodes must be computed in ascending order. Raycast, Inside and Find then read the
 * array. Node indices hold until the next Rebuild.
 */
#include "engine/ui/UiLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

void UiLayout::Build() {
    // The test order matters: CanvasesChanged reads through the kept canvas pointers, so it runs
    // only when the hierarchy revision still matches.
    if (!built_ || GameObject::hierarchyRevision() != hierarchySeen_ || CanvasesChanged()) {
        Rebuild();
        return;
    }
    // Only what changed: a changed object is laid out again with everything below it. A graphic whose
    // drawing settings changed only needs its canvas drawn again. When nothing the nodes are watched for
    // changed at all (the usual frame), the nodes are not even looked at.
    laidOut_ = 0;
    if (Transform::watchedChanges() == watchedSeen_)
        return;
    // Stored before the nodes are compared, so a change counted during the loop makes the next
    // Build look again.
    watchedSeen_ = Transform::watchedChanges();
    for (CanvasState& canvas : canvasStates_) {
        bool changed = false;
        const int end = nodes_[static_cast<size_t>(canvas.node)].end;
        // The loop steps by hand because a changed subtree is skipped whole. If node 3 has end 7
        // and its object changed, nodes 3 to 6 are computed, laidOut_ grows by 4 and the walk goes
        // on at 7.
        for (int i = canvas.node; i < end;) {
            UiNode& n = nodes_[static_cast<size_t>(i)];
            if (n.revision != n.object->revision()) {
                const int subtreeEnd = n.end;
                for (int j = i; j < subtreeEnd; ++j) Compute(j);
                laidOut_ += subtreeEnd - i;
                changed = true;
                i = subtreeEnd;
                continue;
            }
            // The rect and map still hold here, so the canvas gets a new paint value but version_
            // does not move for this.
            if (n.graphic && n.graphic->paintRevision() != n.painted) {
                n.painted = n.graphic->paintRevision();
                changed = true;
            }
            ++i;
        }
        if (changed)
            canvas.paint = ++paintClock_;
    }
    if (laidOut_ > 0)
        ++version_;
}

void UiLayout::Rebuild() {
    // The last layout is kept (the lists swap their storage, so nothing is allocated once they have grown).
    before_.swap(nodes_);
    canvasesBefore_.swap(canvases_);
    statesBefore_.swap(canvasStates_);
    nodes_.clear();
    canvases_.clear();
    canvasStates_.clear();
    // Both counts are taken before the walk, so that a change made during it is not missed by the
    // next Build.
    hierarchySeen_ = GameObject::hierarchyRevision();
    watchedSeen_ = Transform::watchedChanges();
    built_ = true;
    Scene* scenes[SceneManager::kMaxOpenScenes];
    const size_t count = SceneManager::OpenScenes(scenes);
    // A canvas is looked for on root objects alone; one deeper down is laid out like any other
    // object. A disabled canvas leaves out its whole tree.
    for (size_t s = 0; s < count; ++s)
        for (GameObject* root : scenes[s]->roots())
            if (!root->destroyed() && root->activeSelf())
                if (Canvas* c = root->GetComponent<Canvas>(); c && c->enabled())
                    canvases_.push_back(c);
    // Stable insertion sort by sort order: no allocation, and few canvases.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->sortOrder > canvases_[j]->sortOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    // Canvases with equal sort order are still in scene and root order here. The state records the
    // node count before Visit as the canvas's first node, and paint 0 stands for "not given yet",
    // since the clock is raised before each use and so starts at 1.
    for (Canvas* c : canvases_) {
        canvasStates_.push_back({c->size(), c->sortOrder, static_cast<int>(nodes_.size()), 0});
        Visit(c->gameObject(), *c, -1);
        // Something elsewhere changed shape (another canvas, the 3-D world): a canvas laid out just as before
        // keeps its paint revision, and so its drawing.
        CanvasState& state = canvasStates_.back();
        for (size_t b = 0; b < canvasesBefore_.size() && state.paint == 0; ++b)
            if (canvasesBefore_[b] == c && SameAsBefore(state, statesBefore_[b]))
                state.paint = statesBefore_[b].paint;
        if (state.paint == 0)
            state.paint = ++paintClock_;
    }
    laidOut_ = static_cast<int>(nodes_.size());
    ++version_;
}

// Compares what drawing depends on. The raycasts flag is left out because it affects hits alone,
// and the canvas size is covered by the rect of the first node. The old nodes are compared by
// stored values and serials, without following their object pointers, as those objects may be
// gone.
bool UiLayout::SameAsBefore(const CanvasState& c, const CanvasState& before) const {
    const int count = nodes_[static_cast<size_t>(c.node)].end - c.node;
    // The range check must come first: the old list may be shorter than the new subtree.
    if (before.node + count > static_cast<int>(before_.size()) ||
        before_[static_cast<size_t>(before.node)].end - before.node != count)
        return false;
    // Indices are compared relative to the canvas's first node, so a canvas that merely moved in
    // the list still matches: clip 12 with base 10 equals clip 2 with base 0. No index stays -1.
    const auto relative = [](int index, int base) { return index < 0 ? -1 : index - base; };
    const auto same = [](glm::vec2 a, glm::vec2 b) { return a.x == b.x && a.y == b.y; };
    for (int i = 0; i < count; ++i) {
        const UiNode& n = nodes_[static_cast<size_t>(c.node + i)];
        const UiNode& o = before_[static_cast<size_t>(before.node + i)];
        if (n.serial != o.serial || n.graphic != o.graphic || n.painted != o.painted ||
            n.revision != o.revision || n.alpha != o.alpha || n.masks != o.masks ||
            !same(n.rect.min, o.rect.min) || !same(n.rect.max, o.rect.max) ||
            !same(n.toCanvas.x, o.toCanvas.x) || !same(n.toCanvas.y, o.toCanvas.y) ||
            !same(n.toCanvas.t, o.toCanvas.t) || n.end - c.node != o.end - before.node ||
            relative(n.clip, c.node) != relative(o.clip, before.node) ||
            relative(n.parent, c.node) != relative(o.parent, before.node))
            return false;
    }
    return true;
}

// A new size moves what is placed against it, and a new sort order changes the order of the nodes,
// so either calls for a full rebuild.
bool UiLayout::CanvasesChanged() const {
    for (size_t i = 0; i < canvases_.size(); ++i) {
        const Canvas& c = *canvases_[i];
        if (c.size() != canvasStates_[i].size || c.sortOrder != canvasStates_[i].sortOrder)
            return true;
    }
    return false;
}

void UiLayout::Visit(GameObject& object, Canvas& canvas, int parent) {
    const int index = static_cast<int>(nodes_.size());
    // This reference is good only until the recursion below, where adding nodes may move the
    // storage. That is why the end is written through the index afterwards.
    UiNode& added = nodes_.emplace_back();
    added.object = &object;
    added.canvas = &canvas;
    object.transform().Watch();
    added.parent = parent;
    Compute(index);
    for (Transform* child : object.transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.destroyed() && o.activeSelf())
            Visit(o, canvas, index);
    }
    // All descendants have been added by now: for index 4 with three descendants the list holds 8
    // nodes, so end is 8.
    nodes_[static_cast<size_t>(index)].end = static_cast<int>(nodes_.size());
}

// Every derived field is set anew, because Build calls this again on nodes that hold old results.
// The links set by Visit (object, canvas, parent, end) are left alone.
void UiLayout::Compute(int index) {
    UiNode& n = nodes_[static_cast<size_t>(index)];
    GameObject& object = *n.object;
    float alpha = 1.0f;
    bool raycasts = true;
    // A canvas object fills its canvas from the origin, whatever its own placement says.
    if (n.parent < 0) {
        n.rect = {{0.0f, 0.0f}, n.canvas->size()};
        n.toCanvas = Affine2{};
        n.clip = -1;
    } else {
        const UiNode& p = nodes_[static_cast<size_t>(n.parent)];
        RectTransform::Compute(object, p.rect, p.toCanvas, n.rect, n.toCanvas);
        alpha = p.alpha;
        raycasts = p.raycasts;
        // A mask clips what is below it, not its own object, so the parent is asked here and not
        // this node.
        n.clip = p.masks ? n.parent : p.clip;
    }
    n.graphic = nullptr;
    n.masks = false;
    n.revision = object.revision();
    n.serial = object.serial();
    n.painted = 0;
    // One pass over the components finds everything the layout needs.
    for (const auto& c : object.components()) {
        if (c->destroyed())
            continue;
        Component* comp = c.get();
        if (auto* rt = ComponentCast<RectTransform>(comp)) {
            rt->SetComputed(n.rect, n.toCanvas);
        } else if (auto* g = ComponentCast<Graphic>(comp)) {
            // The first enabled graphic wins; further ones on the same object are ignored.
            if (g->enabled() && !n.graphic)
                n.graphic = g;
        } else if (auto* group = ComponentCast<CanvasGroup>(comp)) {
            // Alpha multiplies down the tree: a group of 0.5 under a parent at 0.5 gives 0.25.
            // Once a group blocks raycasts, no group below can allow them again.
            if (group->enabled()) {
                alpha *= group->alpha();
                raycasts = raycasts && group->blocksRaycasts();
            }
        } else if (auto* b = ComponentCast<Button>(comp)) {
            if (!b->interactable() || !b->enabled() || !CanvasGroup::AllowsInteraction(object))
                alpha *= Button::kDisabledAlpha;
        } else if (auto* m = ComponentCast<Mask>(comp)) {
            n.masks = m->enabled();
        }
    }
    n.alpha = alpha;
    n.raycasts = raycasts;
    if (n.graphic)
        n.painted = n.graphic->paintRevision();
    // Text is arranged within the rect, so this has to follow the rect's computation above.
    if (auto* text = ComponentCast<Text>(n.graphic))
        text->Layout(n.rect);
}

// The point is taken back into each node's own space, so turned rects are tested exactly. The walk
// follows clip links, not parents: a child sticking out of an unmasked parent can still be hit.
bool UiLayout::Inside(int index, glm::vec2 p) const {
    for (int i = index; i >= 0;) {
        const UiNode& n = nodes_[static_cast<size_t>(i)];
        if (!n.rect.Contains(n.toCanvas.Inverse().Apply(p)))
            return false;
        i = n.clip;
    }
    return true;
}

// Walks backwards because later nodes are drawn in front; the first match hides all those behind
// it. The point is converted for each node, as canvases may differ in scale.
UiHit UiLayout::Raycast(glm::vec2 screen) const {
    for (int i = static_cast<int>(nodes_.size()) - 1; i >= 0; --i) {
        const UiNode& n = nodes_[static_cast<size_t>(i)];
        if (!n.graphic || !n.graphic->raycastTarget || !n.raycasts)
            continue;
        const glm::vec2 p = n.canvas->ScreenToCanvas(screen);
        if (Inside(i, p))
            return {i, n.object, n.canvas, p};
    }
    return {};
}

// Compares addresses without following the pointer; null gives -1, since each node has an object.
int UiLayout::Find(const GameObject* object) const {
    for (size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].object == object)
            return static_cast<int>(i);
    return -1;
}

}  // namespace engine
