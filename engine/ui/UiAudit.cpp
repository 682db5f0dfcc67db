/*
 * Checks a finished UI layout for controls that overlap or leave the window, text that is too
 * small, too big for its box or too faint, and objects cut off by masks or containers. The checks
 * walk the layout's nodes in drawing order, and most work on boxes in window pixels, narrowed by
 * the masks above a node. They return a list of fault sentences, empty when all is well.
 * RegisterCommands makes two script steps of them, which lay the UI out before they check it and
 * fail with the faults joined together.
 */
#include "engine/ui/UiAudit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/ScriptCommands.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void UiBox::Add(glm::vec2 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
}

UiBox UiBox::Intersect(const UiBox& o) const {
    // Boxes that do not meet give a min beyond max on some axis, and no point lies inside such a
    // box.
    return {glm::max(min, o.min), glm::min(max, o.max)};
}

bool UiBox::Overlaps(const UiBox& o, float slack) const {
    // Slack forgives a small overlap: on one axis, 0..10 and 9.5..20 do not overlap with a slack
    // of 1. Edges that merely touch do not count even at slack 0.
    return min.x + slack < o.max.x && o.min.x + slack < max.x && min.y + slack < o.max.y &&
           o.min.y + slack < max.y;
}

bool UiBox::Contains(const UiBox& o, float slack) const {
    // Here slack lets the inner box stick out by that much. An empty box contains nothing, so a
    // wholly masked cover hides nothing in Hidden.
    return !empty() && o.min.x >= min.x - slack && o.min.y >= min.y - slack && o.max.x <= max.x + slack &&
           o.max.y <= max.y + slack;
}

namespace uiaudit {

namespace {

constexpr float kFadedOut = 0.05f;  // an alpha below this is not seen

const std::vector<UiNode>& Nodes(const UiLayout& layout) {
    return layout.nodes();
}

// A node's own rectangle in window pixels.
UiBox OwnBox(const UiNode& n) {
    UiBox box;
    // The node's transform may turn the rectangle, so two corners would not be enough. The result
    // is the upright box around all four.
    const glm::vec2 corners[4] = {
        n.rect.min, {n.rect.min.x, n.rect.max.y}, n.rect.max, {n.rect.max.x, n.rect.min.y}};
    for (glm::vec2 c : corners) box.Add(n.canvas->CanvasToScreen(n.toCanvas.Apply(c)));
    return box;
}

// What shows of a node through the masks above it.
UiBox ShownBox(const UiLayout& layout, int index) {
    const std::vector<UiNode>& nodes = Nodes(layout);
    UiBox box = OwnBox(nodes[static_cast<size_t>(index)]);
    // Each clip index leads to the next mask further out, and a negative one ends the chain.
    for (int c = nodes[static_cast<size_t>(index)].clip; c >= 0; c = nodes[static_cast<size_t>(c)].clip)
        box = box.Intersect(OwnBox(nodes[static_cast<size_t>(c)]));
    return box;
}

bool TakesTouches(const UiNode& n) {
    return n.graphic && n.graphic->enabled() && n.graphic->raycastTarget && n.raycasts &&
           n.alpha >= kFadedOut;
}

// Whether a touch-taking graphic drawn after node `index` (and not part of it) hides all of `box`.
bool Hidden(const UiLayout& layout, int index, const UiBox& box) {
    const std::vector<UiNode>& nodes = Nodes(layout);
    // A node's `end` is one past its last descendant, so the search starts behind its own subtree.
    // One cover must hide the whole box alone; two that hide half each do not count.
    for (size_t j = static_cast<size_t>(nodes[static_cast<size_t>(index)].end); j < nodes.size(); ++j)
        if (TakesTouches(nodes[j]) && ShownBox(layout, static_cast<int>(j)).Contains(box, 0.0f))
            return true;
    return false;
}

// Whether any of a node shows: through the masks above it, and not wholly under what is drawn after it.
bool Shows(const UiLayout& layout, int index) {
    const UiBox box = ShownBox(layout, index);
    return !box.empty() && !Hidden(layout, index, box);
}

bool IsControl(const GameObject& o) {
    return o.GetComponent<Button>() || o.GetComponent<Slider>() || o.GetComponent<Scrollbar>();
}

std::string Name(const GameObject& o) {
    return o.path();
}

std::string Pixels(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

// WCAG relative luminance of an sRGB colour.
float Luminance(glm::vec3 c) {
    // Channels must be made linear before they are weighted: a grey of 0.5 comes out near 0.21.
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

// The colour an image's recipe paints (the darker and the lighter end of a gradient), or false for pictures
// and icons, whose colours are not one fill.
bool FillOf(const Image& image, glm::vec4& a, glm::vec4& b) {
    const glm::vec4 tint = image.color();
    // An image without a sprite counts as a flat fill of its own colour.
    if (!image.sprite()) {
        a = b = tint;
        return true;
    }
    switch (image.sprite()->kind) {
        case Sprite::Kind::Solid:
        case Sprite::Kind::Panel:
        case Sprite::Kind::Circle:
        case Sprite::Kind::Pill:
            a = b = image.sprite()->fill * tint;
            return true;
        case Sprite::Kind::Gradient:
            a = image.sprite()->fill * tint;
            b = image.sprite()->fillTo * tint;
            return true;
        default:
            return false;
    }
}

// The fills a label is read against: the images drawn before it under its middle (its button's, then what
// lies behind a button that lets it through), each taken over those behind it, ending on black or white when
// they all let the screen through.
void Backdrops(const UiLayout& layout, int label, std::vector<glm::vec3>& out) {
    const std::vector<UiNode>& nodes = Nodes(layout);
    const glm::vec2 centre = [&] {
        // The middle of the visible part is used, so a label half under a mask is judged where it
        // can be seen.
        const UiBox box = ShownBox(layout, label);
        return (box.min + box.max) * 0.5f;
    }();
    std::vector<glm::vec4> layers;  // front first
    // Lower indices are drawn earlier, so counting down meets the nearest layer first.
    for (int i = label - 1; i >= 0; --i) {
        const UiNode& n = nodes[static_cast<size_t>(i)];
        const auto* image = dynamic_cast<const Image*>(n.graphic);
        glm::vec4 a, b;
        if (!image || !image->enabled() || !FillOf(*image, a, b) || n.alpha < kFadedOut)
            continue;
        const UiBox box = ShownBox(layout, i);
        // An image that does not reach the label's middle is left out, even if it lies behind one
        // of its ends.
        if (centre.x < box.min.x || centre.x > box.max.x || centre.y < box.min.y || centre.y > box.max.y)
            continue;
        a.a *= n.alpha;
        b.a *= n.alpha;
        layers.push_back(a);
        if (b != a)
            layers.push_back(b);  // approximated: both ends of a gradient over the same backdrop
        // Nothing further back can show through an opaque layer. A gradient must be opaque at both
        // ends to stop the walk.
        if (a.a >= 0.999f && b.a >= 0.999f)
            break;
    }
    out.clear();
    // What lies behind the UI is unknown, so both extremes are tried. Under one black layer of
    // alpha 0.5 they give 0 and 0.5, and the caller takes the worse.
    for (glm::vec3 screen : {glm::vec3(0.0f), glm::vec3(1.0f)}) {
        glm::vec3 c = screen;
        // Blends from back to front, hence the reverse order: opaque black and then white at alpha
        // 0.5 ends at mid grey.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) c = glm::mix(c, glm::vec3(*it), it->a);
        out.push_back(c);
        if (!layers.empty() && layers.back().a >= 0.999f)
            break;  // opaque at the back: the screen does not show through
    }
}

// The smallest size of the label's visible glyphs, in canvas units before the node's scale.
float SmallestGlyphs(const Text& text, std::vector<RichRun>& runs) {
    // The fitted size is 0 until the label is first laid out; the set font size serves until then.
    const float size = text.fittedSize() > 0.0f ? text.fittedSize() : text.fontSize();
    RichText::Parse(text.text(), size, text.color(), runs, text.fontSize());
    float smallest = 0.0f;
    for (const RichRun& r : runs) {
        const std::string_view part = std::string_view(text.text()).substr(r.begin, r.end - r.begin);
        // Blank runs show no glyphs. A label with nothing but blanks returns 0, which the callers
        // skip.
        if (part.find_first_not_of(" \t\n") == std::string_view::npos)
            continue;
        smallest = smallest == 0.0f ? r.size : std::min(smallest, r.size);
    }
    return smallest;
}

}  // namespace

std::vector<UiControlArea> Controls(const UiLayout& layout, const std::vector<GameObject*>& extra) {
    const std::vector<UiNode>& nodes = Nodes(layout);
    std::vector<UiControlArea> out;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const UiNode& n = nodes[i];
        GameObject& o = *n.object;
        // Objects listed in `extra` count as controls even without a control component.
        const bool drawnControl = std::find(extra.begin(), extra.end(), &o) != extra.end();
        if (!drawnControl && !IsControl(o))
            continue;
        if (n.alpha < kFadedOut)
            continue;
        UiBox box = ShownBox(layout, static_cast<int>(i));
        // A handle can stick out of its track, so the box grows to hold it: a track of 0..200 with
        // a handle at 190..210 becomes 0..210.
        if (auto* slider = o.GetComponent<Slider>(); slider && slider->handleRect) {
            const int h = layout.Find(&slider->handleRect->gameObject());
            if (h >= 0) {
                const UiBox handle = ShownBox(layout, h);
                box.Add(handle.min);
                box.Add(handle.max);
            }
        }
        if (box.empty() || Hidden(layout, static_cast<int>(i), box))
            continue;
        out.push_back({&o, box});
        // The loop's ++i then lands on n.end: for a node 4 with end 9, i becomes 8 and the next
        // one is 9. Controls skipped earlier do not get here, so their children are still looked
        // at.
        i = static_cast<size_t>(n.end) - 1;  // what lies inside a control is part of it
    }
    return out;
}

std::vector<std::string> Crowding(const UiLayout& layout, glm::vec2 screen,
                                  const std::vector<GameObject*>& extra) {
    const std::vector<UiControlArea> controls = Controls(layout, extra);
    const UiBox window{{0.0f, 0.0f}, screen};
    std::vector<std::string> faults;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!window.Contains(controls[i].box))
            faults.push_back(Name(*controls[i].object) + " leaves the screen");
        // Starting at i + 1 reports a pair once and names the later-drawn control as the one that
        // covers.
        for (size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i].box.Overlaps(controls[j].box))
                faults.push_back(Name(*controls[j].object) + " covers " + Name(*controls[i].object));
    }
    return faults;
}

std::vector<std::string> SmallText(const UiLayout& layout, float minPixels) {
    const std::vector<UiNode>& nodes = Nodes(layout);
    std::vector<std::string> faults;
    // Shared by the labels so its storage is reused.
    std::vector<RichRun> runs;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const UiNode& n = nodes[i];
        const auto* text = dynamic_cast<const Text*>(n.graphic);
        // A text under a dim or a cover still reads; one wholly outside its mask does not.
        if (!text || !text->enabled() || n.alpha < kFadedOut || text->color().a < kFadedOut ||
            ShownBox(layout, static_cast<int>(i)).empty())
            continue;
        const float glyphs = SmallestGlyphs(*text, runs);
        if (glyphs <= 0.0f)
            continue;
        // Canvas units become window pixels: glyphs of 20 at node scale 0.5 and canvas factor 2
        // are 20 px. A flipped node has a negative scale, hence fabs.
        const float pixels = glyphs * std::fabs(n.toCanvas.Scale().y) * n.canvas->scaleFactor();
        if (pixels + 1e-3f < minPixels)
            faults.push_back(Name(*n.object) + " \"" + RichText::Strip(text->text()) + "\" is " +
                             Pixels(pixels) + " px");
    }
    return faults;
}

std::vector<std::string> Overflowing(const UiLayout& layout) {
    const std::vector<UiNode>& nodes = Nodes(layout);
    std::vector<std::string> faults;
    constexpr float kSlack = 1.0f;  // canvas units
    for (size_t i = 0; i < nodes.size(); ++i) {
        const UiNode& n = nodes[i];
        const auto* text = dynamic_cast<const Text*>(n.graphic);
        if (!text || !text->enabled() || n.alpha < kFadedOut ||
            ShownBox(layout, static_cast<int>(i)).empty() ||
            RichText::Strip(text->text()).find_first_not_of(" \t\n") == std::string::npos)
            continue;
        const glm::vec2 box = n.rect.size();
        // Both sizes are in the node's local units, so no scale is applied. The text's size comes
        // from its last Text::Layout, which must be up to date.
        if (text->textWidth() > box.x + kSlack || text->textHeight() > box.y + kSlack)
            faults.push_back(Name(*n.object) + " \"" + RichText::Strip(text->text()) +
                             "\" runs out of its box (" + Pixels(text->textWidth()) + " x " +
                             Pixels(text->textHeight()) + " in " + Pixels(box.x) + " x " + Pixels(box.y) +
                             ")");
    }
    return faults;
}

std::vector<std::string> Outside(const UiLayout& layout, const GameObject& object,
                                 const GameObject& container) {
    const int index = layout.Find(&object), around = layout.Find(&container);
    // An object that was not laid out is a fault, so a hidden or misplaced one cannot pass
    // unnoticed.
    if (index < 0)
        return {Name(object) + " is not laid out"};
    if (around < 0)
        return {Name(container) + " is not laid out"};
    const std::vector<UiNode>& nodes = Nodes(layout);
    std::vector<std::string> faults;
    // Uses the full box, not ShownBox: a box already narrowed by the masks could not reveal that
    // they cut it.
    const UiBox box = OwnBox(nodes[static_cast<size_t>(index)]);
    for (int c = nodes[static_cast<size_t>(index)].clip; c >= 0; c = nodes[static_cast<size_t>(c)].clip)
        if (!OwnBox(nodes[static_cast<size_t>(c)]).Contains(box))
            faults.push_back(Name(object) + " is cut by " + Name(*nodes[static_cast<size_t>(c)].object));
    // Tested apart from the masks, because a container need not clip its children. One object can
    // therefore report several faults.
    if (!OwnBox(nodes[static_cast<size_t>(around)]).Contains(box))
        faults.push_back(Name(object) + " leaves " + Name(container));
    return faults;
}

float ContrastRatio(glm::vec3 a, glm::vec3 b) {
    const float la = Luminance(a), lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
    // give 1; black and white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<std::string> LowContrast(const UiLayout& layout) {
    const std::vector<UiNode>& nodes = Nodes(layout);
    std::vector<std::string> faults;
    std::vector<RichRun> runs;
    std::vector<glm::vec3> backdrops;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const UiNode& n = nodes[i];
        const auto* text = dynamic_cast<const Text*>(n.graphic);
        // Unlike SmallText, this skips labels wholly covered by something drawn later.
        if (!text || !text->enabled() || n.alpha < kFadedOut || !Shows(layout, static_cast<int>(i)))
            continue;
        // The button it sits on: the nearest node above with a button.
        int b = n.parent;
        while (b >= 0 && !nodes[static_cast<size_t>(b)].object->GetComponent<Button>())
            b = nodes[static_cast<size_t>(b)].parent;
        if (b < 0 || !nodes[static_cast<size_t>(b)].object->GetComponent<Button>()->IsInteractable())
            continue;  // not on a button, or switched off (which need not stand out)
        const float glyphs = SmallestGlyphs(*text, runs);
        if (glyphs <= 0.0f)
            continue;
        const float canvasSize = glyphs * std::fabs(n.toCanvas.Scale().y);
        // Size is judged in canvas units after the node's scale, not in window pixels. At 20 units
        // a bold label is large and needs 3, while a regular one needs 4.5.
        const bool large = canvasSize >= 24.0f || (text->bold() && canvasSize >= 18.66f);
        const float needed = large ? 3.0f : 4.5f;
        Backdrops(layout, static_cast<int>(i), backdrops);
        if (backdrops.empty())
            continue;
        // `runs` still holds what SmallestGlyphs parsed for this label, with the label's colour as
        // the default.
        for (const RichRun& r : runs) {
            const std::string_view part = std::string_view(text->text()).substr(r.begin, r.end - r.begin);
            if (part.find_first_not_of(" \t\n") == std::string_view::npos)
                continue;
            // No ratio exceeds 21, so the first backdrop can only keep or lower it.
            float worst = 21.0f;
            for (glm::vec3 back : backdrops)
                worst = std::min(worst, ContrastRatio(glm::mix(back, glm::vec3(r.colour), r.colour.a), back));
            if (worst + 1e-3f < needed) {
                faults.push_back(Name(*n.object) + " \"" + RichText::Strip(text->text()) + "\" reaches " +
                                 Pixels(worst) + " : 1 of " + Pixels(needed));
                // One fault per label is enough; later runs are not checked.
                break;
            }
        }
    }
    return faults;
}

void RegisterCommands() {
    ScriptCommands::Register("expect-apart", [](const ScriptLine& line) -> ScriptCommands::Poll {
        // The arguments are copied into the poll, so it does not depend on `line` when it runs.
        return [paths = line.args] {
            UiSystem* ui = UiSystem::Get();
            if (!ui)
                return StepResult::Fail("no UI system");
            std::vector<GameObject*> extra;
            for (const std::string& path : paths) {
                // Looked up when the step runs, not when it is parsed, so objects made by earlier
                // steps are found.
                GameObject* o = GameObject::Find(path);
                if (!o)
                    return StepResult::Fail("no object " + path);
                extra.push_back(o);
            }
            // Must come before the checks, or they would read boxes from before the latest
            // changes.
            ui->Layout();
            std::vector<std::string> faults = Crowding(ui->layout(), glm::vec2(Input::windowSize()), extra);
            // Added to the same list, so one failure reports crowded controls and overflowing text
            // together.
            for (std::string& f : Overflowing(ui->layout())) faults.push_back(std::move(f));
            if (faults.empty())
                return StepResult::Done();
            std::string why;
            for (const std::string& f : faults) why += (why.empty() ? "" : "; ") + f;
            return StepResult::Fail(why);
        };
    });
    ScriptCommands::Register("expect-inside", [](const ScriptLine& line) -> ScriptCommands::Poll {
        if (line.args.size() != 2)
            return [] { return StepResult::Fail("expect-inside needs a path and a container"); };
        return [paths = line.args] {
            UiSystem* ui = UiSystem::Get();
            if (!ui)
                return StepResult::Fail("no UI system");
            GameObject* o = GameObject::Find(paths[0]);
            GameObject* container = GameObject::Find(paths[1]);
            if (!o || !container)
                return StepResult::Fail("no object " + paths[o ? 1 : 0]);
            ui->Layout();
            const std::vector<std::string> faults = Outside(ui->layout(), *o, *container);
            if (faults.empty())
                return StepResult::Done();
            std::string why;
            for (const std::string& f : faults) why += (why.empty() ? "" : "; ") + f;
            return StepResult::Fail(why);
        };
    });
}

}  // namespace uiaudit
}  // namespace engine
