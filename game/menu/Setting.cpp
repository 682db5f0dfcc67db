/*
 * Keeps the settings screen, the saved record and the systems that use them in step. A change is
 * written to the record first, then the matching `Show` method redraws from the record, and
 * language and graphics changes end with an event for the rest of the game. `Init` applies the
 * stored unit and volumes at the start, while `OpenSetting` brings the controls up to date
 * whenever the panel opens.
 */
#include "game/menu/Setting.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/menu/VehicleUnit.h"
#include "game/menu/VolumeRange.h"

namespace game {

namespace {

// The chosen option reads black on its light background; the others white on the panel.
constexpr glm::vec4 kChosen{0.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kOther{1.0f, 1.0f, 1.0f, 1.0f};

void Show(engine::GameObject* object, bool visible) {
    if (object)
        object->SetActive(visible);
}
void Paint(engine::Text* text, const glm::vec4& color) {
    if (text)
        text->SetColor(color);
}
void Background(engine::Image* image, const std::string& sprite) {
    if (image)
        image->SetSprite(engine::SpriteLibrary::Get(sprite));
}

}  // namespace

void Setting::Init() {
    // The vehicle package starts with its own unit; give it the stored one so the speedometer agrees with
    // this screen before the player ever switches.
    VehicleUnit::SetMph(Save::save.speedMpH);
    // Only the volumes depend on the mixer, so the unit is set before this return.
    if (!audioMixer)
        return;
    audioMixer->SetFloat("volumeMusic", Save::save.music);
    audioMixer->SetFloat("volumeSound", Save::save.sound);
}

Setting::Setting() {
    Listen<&GlobalEvent::openSetting, &Setting::OpenSetting>();
}

void Setting::OpenSetting() {
    if (sound_slider)
        sound_slider->SetValue(Save::save.sound);
    if (music_slider)
        music_slider->SetValue(Save::save.music);
    ShowSpeed();
    ShowLanguage();
    ShowGraphics();
}

// `ShowLanguage` switches the localization table before the event goes out, so listeners that
// fetch texts again, such as the pass panel, get the new language.
void Setting::ChoseLanguage(int n) {
    Save::save.language = n;
    ShowLanguage();
    GlobalEvent::newLanguage.RaiseIfBound();
}

// More than a redraw: it also selects the table's language, 1 for English and 0 for Russian.
// Another stored value leaves both the table and the controls as they were.
void Setting::ShowLanguage() {
    if (Save::save.language == 1) {
        engine::LocalizationTable::SetLanguage("English");
        if (language_t)
            language_t->SetText("ENG");
        Paint(eng_t, kChosen);
        Paint(ru_t, kOther);
        Background(eng_img, active_sprite);
        Background(ru_img, noActive_sprite);
    } else if (Save::save.language == 0) {
        engine::LocalizationTable::SetLanguage("Russian");
        if (language_t)
            language_t->SetText("RU");
        Paint(ru_t, kChosen);
        Paint(eng_t, kOther);
        Background(ru_img, active_sprite);
        Background(eng_img, noActive_sprite);
    }
}

// The record and the vehicle package each hold the unit, so both are updated here; changing just
// one would make the speedometer disagree with this screen.
void Setting::SwitchSpeed() {
    Save::save.speedMpH = !Save::save.speedMpH;
    VehicleUnit::SetMph(Save::save.speedMpH);
    ShowSpeed();
}

void Setting::ShowSpeed() {
    const bool mph = Save::save.speedMpH;
    Show(speedMpH, mph);
    Show(speedKmH, !mph);
    Paint(speedMpH_t, mph ? kChosen : kOther);
    Paint(speedKmH_t, mph ? kOther : kChosen);
}

void Setting::SwitchGraphics(int n) {
    Save::save.graphics = n;
    ShowGraphics();
    GlobalEvent::newGraphics.RaiseIfBound();
}

// Clears every option before marking the stored one, so no earlier choice stays lit. A level
// outside the array leaves none marked. `graphics_t` is indexed by the size of `graphicsActive`
// and must be at least as long.
void Setting::ShowGraphics() {
    for (size_t i = 0; i < graphicsActive.size(); ++i) {
        Show(graphicsActive[i], false);
        Paint(graphics_t[i], kOther);
    }
    const int level = Save::save.graphics;
    if (level < 0 || level >= static_cast<int>(graphicsActive.size()))
        return;
    Show(graphicsActive[static_cast<size_t>(level)], true);
    Paint(graphics_t[static_cast<size_t>(level)], kChosen);
}

// Music and sound share `ApplyVolume` and differ only in slider, saved field and mixer parameter.
// The parameter names must match those used in `Init`.
void Setting::NewMusic() {
    ApplyVolume(music_slider, Save::save.music, audioMixer, "volumeMusic");
}

void Setting::NewSound() {
    ApplyVolume(sound_slider, Save::save.sound, audioMixer, "volumeSound");
}

}  // namespace game
