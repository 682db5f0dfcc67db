#pragma once
/// The laid-out UI of one frame: every visible object under every canvas, in drawing order (canvases by sort
/// order, then hierarchy order, the last child in front), with its rect, map to canvas units, alpha and clip.
/// Build lays out afresh only when the shape of the scenes or a canvas changed; otherwise it lays out again
/// just the objects that changed (their placement, pose, group, button or text) and what lies below them.
/// Each canvas also has a paint revision, which moves whenever anything drawn on it may have changed, so its
/// drawing can be kept until then. Its storage is reused, so a steady frame allocates nothing.

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/ui/UiGeometry.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Graphic;
class Text;

struct UiNode {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    Graphic* graphic = nullptr;  ///< the enabled graphic on the object, if any
    UiRect rect;                 ///< relative to the pivot
    Affine2 toCanvas;
    float alpha = 1.0f;        ///< groups and dimmed buttons above, multiplied
    bool raycasts = true;      ///< no group above blocks touches
    bool masks = false;        ///< clips what lies below it
    int clip = -1;             ///< the nearest masking node above, or -1
    int end = 0;               ///< one past the last node of this object's subtree
    int parent = -1;           ///< the node above, or -1 for a canvas
    unsigned revision = 0;     ///< the object's change count when it was laid out
    unsigned painted = 0;      ///< the graphic's paint revision when it was last looked at
    std::uint64_t serial = 0;  ///< the object's serial number
};

struct UiHit {
    int node = -1;
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    glm::vec2 position{0.0f};  ///< canvas units
    explicit operator bool() const { return node >= 0; }
};

class UiLayout {
public:
    /// Lays out every canvas of the open scenes: what changed since the last call, or everything when the
    /// scenes or canvases changed shape.
    void Build();
    /// Lays out everything afresh.
    void Rebuild();
    /// How many objects the last Build laid out (all of them after a rebuild, none in a frame without
    /// changes).
    int laidOut() const { return laidOut_; }
    /// Counts the Builds that laid anything out: unchanged, nothing on the canvases moved or changed.
    unsigned version() const { return version_; }
    const std::vector<UiNode>& nodes() const { return nodes_; }
    /// The front-most touchable graphic at a screen point (window pixels, y down).
    UiHit Raycast(glm::vec2 screen) const;
    /// The node of an object, or -1 when it is not laid out (hidden, or under no canvas).
    int Find(const GameObject* object) const;
    /// Whether a canvas point is inside node `index` and every mask above it.
    bool Inside(int index, glm::vec2 canvasPoint) const;
    /// The canvas drawn on top (hits outside every graphic use it for their coordinates).
    Canvas* topCanvas() const { return canvases_.empty() ? nullptr : canvases_.back(); }

    /// The laid-out canvases, in drawing order.
    int canvasCount() const { return static_cast<int>(canvases_.size()); }
    /// The node of canvas `index` (its subtree runs to that node's end).
    int canvasNode(int index) const { return canvasStates_[static_cast<size_t>(index)].node; }
    /// Changes whenever a node of canvas `index` was laid out again or its graphic's paint revision moved,
    /// and after a fresh layout; a value is never given twice, to any canvas.
    unsigned canvasPaint(int index) const { return canvasStates_[static_cast<size_t>(index)].paint; }

private:
    struct CanvasState {
        glm::vec2 size;
        int sortOrder;
        int node;
        unsigned paint;
    };
    void Visit(GameObject& object, Canvas& canvas, int parent);
    // Works out node `index` from its parent node (its object, canvas and parent already set).
    void Compute(int index);
    bool CanvasesChanged() const;
    // Whether canvas state `c` lays out as `before` did in the last layout (so draws the same).
    bool SameAsBefore(const CanvasState& c, const CanvasState& before) const;

    std::vector<UiNode> nodes_;
    std::vector<Canvas*> canvases_;
    std::vector<CanvasState> canvasStates_;
    // The layout before the last fresh one, to tell which canvases it left as they were.
    std::vector<UiNode> before_;
    std::vector<Canvas*> canvasesBefore_;
    std::vector<CanvasState> statesBefore_;
    unsigned hierarchySeen_ = 0;
    unsigned watchedSeen_ = 0;  // Transform::watchedChanges() when the nodes were last compared
    bool built_ = false;
    int laidOut_ = 0;
    unsigned version_ = 0;
    unsigned paintClock_ = 0;
};

}  // namespace engine
