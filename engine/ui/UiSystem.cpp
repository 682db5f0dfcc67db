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

void UiSystem::Draw(ImDrawList* list) {
    UiPainter painter(list);
    const float screenHeight = static_cast<float>(Canvas::screenSize().y);
    const auto& nodes = layout_.nodes();
    clipEnds_.clear();
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        while (!clipEnds_.empty() && clipEnds_.back() <= i) {
            painter.PopClip();
            clipEnds_.pop_back();
        }
        const UiNode& n = nodes[static_cast<size_t>(i)];
        painter.SetFrame(n.toCanvas, n.canvas->scaleFactor(), screenHeight);
        const Mask* mask = n.masks ? n.object->GetComponent<Mask>() : nullptr;
        if (n.graphic && n.alpha > 0.0f && (!mask || mask->showMaskGraphic())) {
            painter.BeginShape();
            n.graphic->Draw(painter, n.rect, n.alpha);
            painter.EndShape();
        }
        if (n.masks && n.end > i + 1) {
            painter.PushClip(n.rect);
            clipEnds_.push_back(n.end);
        }
    }
    while (!clipEnds_.empty()) {
        painter.PopClip();
        clipEnds_.pop_back();
    }
    focus_.Draw(list);
    ImFont* font = labelCount_ > 0 ? UiFonts::ForDrawing(false) : nullptr;
    for (int i = 0; i < labelCount_; ++i) {
        const LabelEntry& l = labels_[static_cast<size_t>(i)];
        if (!font || l.text.empty())
            continue;
        list->PushClipRect({l.rect.min.x, l.rect.min.y}, {l.rect.max.x, l.rect.max.y}, true);
        list->AddText(font, kLabelSize, {l.rect.min.x + 1.0f, l.rect.min.y + 1.0f}, IM_COL32(0, 0, 0, 200),
                      l.text.data(), l.text.data() + l.text.size());
        list->AddText(font, kLabelSize, {l.rect.min.x, l.rect.min.y}, IM_COL32_WHITE, l.text.data(),
                      l.text.data() + l.text.size());
        list->PopClipRect();
    }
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
