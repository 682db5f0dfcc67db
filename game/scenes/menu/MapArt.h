#pragma once
/// A small drawn landscape of one map (the map cards, the loading screen's backgrounds): sky, sun or moon,
/// ground, the four-lane road running to the horizon and the map's roadside shapes, tinted by the graphic's
/// colour.

#include "engine/ui/Graphic.h"

namespace game {

class MapArt : public engine::Graphic {
public:
    static constexpr int kPictureCount = 5;  ///< the four maps and a sunset highway
    /// 0..3 the maps, 4 the sunset highway.
    int picture() const { return picture_; }
    void SetPicture(int picture) { SetPainted(picture_, picture); }
    /// Rounded corners (0 for a full-screen picture).
    float radius() const { return radius_; }
    void SetRadius(float radius) { SetPainted(radius_, radius); }

    void Draw(engine::UiPainter& painter, const engine::UiRect& rect, float alpha) override;

private:
    int picture_ = 0;
    float radius_ = 18.0f;
};

}  // namespace game
