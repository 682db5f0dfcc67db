/*
 * Turns a profile's optional effects into the flat settings of the post pass and picks the one
 * profile that counts; the effects of several volumes are not blended.
 */
#include "engine/render/PostProcessing.h"

#include <algorithm>

namespace engine {

PostSettings PostProfile::Settings() const {
    PostSettings s;
    // A missing or disabled effect leaves the default of PostSettings standing.
    if (chromaticAberration && chromaticAberration->enabled)
        s.chromaticAberration = chromaticAberration->intensity;
    if (colorGrading && colorGrading->enabled) {
        s.saturation = colorGrading->saturation;
        s.contrast = colorGrading->contrast;
        s.exposure = colorGrading->exposure;
        s.colorFilter = colorGrading->colorFilter;
    }
    if (vignette && vignette->enabled)
        s.vignette = vignette->intensity;
    if (bloom && bloom->enabled)
        s.bloom = bloom->intensity;
    return s;
}

PostSettings PostProcessVolume::Current() {
    for (auto it = volumes_.rbegin(); it != volumes_.rend(); ++it)
        if ((*it)->profile)
            return (*it)->profile->Settings();
    return PostSettings{};
}

void PostProcessVolume::OnEnable() {
    volumes_.push_back(this);
}

void PostProcessVolume::OnDisable() {
    auto it = std::find(volumes_.begin(), volumes_.end(), this);
    // erase keeps the others in the order they were enabled, which Current relies on.
    if (it != volumes_.end())
        volumes_.erase(it);
}

}  // namespace engine
