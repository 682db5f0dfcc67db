/*
 * Rebuilds the UI layout in both PollInput and Render, feeding input to the first result and
 * drawing from the second. Widgets reach a draw list through DrawNodes on both routes: Draw puts
 * all of them in one list, while Paint keeps a list per canvas and skips those whose stored paint
 * number still matches. Labels pile up from the static Label call until EndFrame resets their
 * count, so EndFrame has to come after the drawing.
 */
#include "engine/ui/UiSystem.h"

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiFonts.h"
#include "engine/ui/UiPainter.h"

#include "engine/core/GameObject.h"

namespace engine {

namespace {
constexpr float kLabelSize = 20.0f;
}  // namespace

UiSystem::UiSystem() {
    clipEnds_.reserve(16);
    events_.SetFocus(&focus_);
}

void UiSystem::Layout() {
    const glm::ivec2 window = Input::windowSize();
    // windowSeen_ starts at 0 by 0, so the canvas size is left alone until the window reports
    // another size, and after that it is set only on a change.
    if (window != windowSeen_) {
        windowSeen_ = window;
        Canvas::SetScreenSize(window.x, window.y);
    }
    layout_.Build();
    events_.Validate();
}

void UiSystem::PollInput() {
    Layout();
    for (int i = 0; i < Input::pointerEventCount(); ++i) events_.Process(Input::pointerEvent(i));
    if (const float wheel = Input::TakeWheel(); wheel != 0.0f)
        events_.Scroll(Input::mousePosition(), wheel);
    Input::DispatchBack();
    focus_.Update();
}

void UiSystem::Render() {
    Layout();
    if (!backend_)
        return;
    if (ImDrawList* list = backend_->BeginUi()) {
        Draw(list);
        backend_->EndUi();
    }
}

void UiSystem::EndFrame() {
    labelCount_ = 0;
    // The frame's pointer changes stay readable until now: components (the on-screen driving controls) read
    // them in their Update, after the UI has taken them.
    Input::ClearPointerEvents();
}

void UiSystem::DrawNodes(ImDrawList* list, int first, int end) {
    UiPainter painter(list);
    const float screenHeight = static_cast<float>(Canvas::screenSize().y);
    const auto& nodes = layout_.nodes();
    clipEnds_.clear();
    for (int i = first; i < end; ++i) {
        // A node's subtree fills the indices from i + 1 up to its end, so a clip runs out once i
        // reaches that end. A mask at 2 with end 5 clips nodes 3 and 4; a nested mask at 3 with
        // the same end is popped in the same loop.
        while (!clipEnds_.empty() && clipEnds_.back() <= i) {
            painter.PopClip();
            clipEnds_.pop_back();
        }
        const UiNode& n = nodes[static_cast<size_t>(i)];
        // PushClip below reads n.rect in this node's frame too, so the frame is set even for nodes
        // that draw nothing.
        painter.SetFrame(n.toCanvas, n.canvas->scaleFactor(), screenHeight);
        const Mask* mask = n.masks ? n.object->GetComponent<Mask>() : nullptr;
        if (n.graphic && n.alpha > 0.0f && (!mask || mask->showMaskGraphic())) {
            painter.BeginShape();
            n.graphic->Draw(painter, n.rect, n.alpha);
            painter.EndShape();
        }
        // The clip opens after the mask's own graphic, so that graphic is not cut by it; a
        // childless mask needs no clip.
        if (n.masks && n.end > i + 1) {
            painter.PushClip(n.rect);
            clipEnds_.push_back(n.end);
        }
    }
    // Clips that end with the range meet no later node, so they are closed here to leave the
    // list's clip stack balanced.
    while (!clipEnds_.empty()) {
        painter.PopClip();
        clipEnds_.pop_back();
    }
}

void UiSystem::Draw(ImDrawList* list) {
    DrawNodes(list, 0, static_cast<int>(layout_.nodes().size()));
    focus_.Draw(list);
    DrawLabels(list);
}

void UiSystem::DrawLabels(ImDrawList* list) {
    ImFont* font = labelCount_ > 0 ? UiFonts::ForDrawing(false) : nullptr;
    for (int i = 0; i < labelCount_; ++i) {
        const LabelEntry& l = labels_[static_cast<size_t>(i)];
        if (!font || l.text.empty())
            continue;
        list->PushClipRect({l.rect.min.x, l.rect.min.y}, {l.rect.max.x, l.rect.max.y}, true);
        // The dark copy goes first, one pixel right and down, so the white text lies over it as
        // over a shadow.
        list->AddText(font, kLabelSize, {l.rect.min.x + 1.0f, l.rect.min.y + 1.0f}, IM_COL32(0, 0, 0, 200),
                      l.text.data(), l.text.data() + l.text.size());
        list->AddText(font, kLabelSize, {l.rect.min.x, l.rect.min.y}, IM_COL32_WHITE, l.text.data(),
                      l.text.data() + l.text.size());
        list->PopClipRect();
    }
}

std::span<const UiSystem::Batch> UiSystem::Paint(ImDrawListSharedData& shared, ImTextureID fontTexture,
                                                 std::uint64_t context) {
    // Whatever every list depends on: the lists' own data, the fonts and their atlas, the screen.
    const void* fonts[2] = {UiFonts::ForDrawing(false), UiFonts::ForDrawing(true)};
    const glm::ivec2 screen = Canvas::screenSize();
    if (&shared != paintShared_ || context != paintContext_ || screen != paintScreen_ ||
        fonts[0] != paintFonts_[0] || fonts[1] != paintFonts_[1]) {
        // Lists hold the shared data they were built with, so a new one means new lists; the other
        // changes only need a redraw, which a paint of 0 forces.
        if (&shared != paintShared_) {
            kept_.clear();
            ringList_.list.reset();
        }
        paintShared_ = &shared;
        paintContext_ = context;
        paintScreen_ = screen;
        paintFonts_[0] = fonts[0];
        paintFonts_[1] = fonts[1];
        for (Kept& k : kept_) k.paint = 0;
        ringList_.paint = 0;
    }
    const int canvases = layout_.canvasCount();
    while (static_cast<int>(kept_.size()) < canvases) {
        kept_.emplace_back();
        kept_.back().list = std::make_unique<ImDrawList>(&shared);
    }
    if (!ringList_.list)
        ringList_.list = std::make_unique<ImDrawList>(&shared);
    const auto begin = [&](Kept& k) -> ImDrawList& {
        ImDrawList& list = *k.list;
        list._ResetForNewFrame();
        list.PushTextureID(fontTexture);
        list.PushClipRectFullScreen();
        // One counter serves all the lists, so two drawings never share a revision, even on
        // different lists.
        k.revision = ++revisions_;
        ++repaints_;
        return list;
    };
    batches_.clear();
    for (int c = 0; c < canvases; ++c) {
        Kept& k = kept_[static_cast<size_t>(c)];
        if (k.paint != layout_.canvasPaint(c)) {
            const int node = layout_.canvasNode(c);
            DrawNodes(&begin(k), node, layout_.nodes()[static_cast<size_t>(node)].end);
            k.paint = layout_.canvasPaint(c);
        }
        batches_.push_back({k.list.get(), k.revision});
    }
    // The ring has a list of its own, drawn over every canvas; paint tells whether it shows.
    UiFocus::Ring ring;
    // 1 means hidden and 2 shown, leaving 0 for not yet painted, so the first pass resets the list
    // even with no ring.
    const unsigned shown = focus_.RingNow(ring) ? 2u : 1u;
    if (ringList_.paint != shown || (shown == 2u && !(ring == ring_))) {
        ImDrawList& list = begin(ringList_);
        if (shown == 2u)
            UiFocus::DrawRing(&list, ring);
        ringList_.paint = shown;
        ring_ = ring;
    }
    batches_.push_back({ringList_.list.get(), ringList_.revision});
    return batches_;
}

void UiSystem::Label(const UiRect& screenRect, std::string_view text) {
    UiSystem* ui = current_;
    if (!ui)
        return;
    // Entries are reused frame after frame, so their strings keep their storage.
    if (ui->labelCount_ == static_cast<int>(ui->labels_.size()))
        ui->labels_.emplace_back();
    LabelEntry& e = ui->labels_[static_cast<size_t>(ui->labelCount_++)];
    e.rect = screenRect;
    e.text.assign(text.data(), text.size());
}

}  // namespace engine
