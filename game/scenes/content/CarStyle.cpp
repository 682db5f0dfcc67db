/*
 * Holds the fixed table of car shapes and looks them up by model name. The table is built on the
 * first call to the accessor and stays constant afterwards, so lookups hand out pointers into one
 * shared vector instead of copies. Each entry is made in the same order: the basic dimensions
 * create it, then the body heights and cabin outline are filled in, then the style's own extras.
 * Whatever an entry leaves unset keeps the default from CarStyle.
 */
#include "game/scenes/content/CarStyle.h"

namespace game {

namespace {

// One line per style. Heights are above the ground, lengths along z from the middle of the body (+ forward).
std::vector<CarStyle> MakeStyles() {
    std::vector<CarStyle> s;
    // Appends a style and returns the stored element, not the local copy, so later edits reach the
    // table. The reference lasts only until the next call, since push_back may reallocate the
    // vector. The six sizes are all plain floats, so swapped arguments still compile.
    auto add = [&](std::string_view model, float length, float width, float wheelbase, float wheelCentreZ,
                   float wheelRadius, float rideHeight) -> CarStyle& {
        CarStyle c;
        c.model = model;
        c.length = length;
        c.width = width;
        c.wheelbase = wheelbase;
        c.wheelCentreZ = wheelCentreZ;
        c.wheelRadius = wheelRadius;
        c.rideHeight = rideHeight;
        s.push_back(c);
        return s.back();
    };
    auto heights = [](CarStyle& c, float nose, float cowl, float deck, float tail) {
        c.noseHeight = nose;
        c.cowlHeight = cowl;
        c.deckHeight = deck;
        c.tailHeight = tail;
    };
    // The four z positions run from front to back and decrease in every entry. For the sedan, 0.78
    // to 0.08 is the windscreen's run, 0.08 to -0.95 the roof and -0.95 to -1.48 the rear slope.
    auto cabin = [](CarStyle& c, float front, float roofFront, float roofRear, float rear, float roof) {
        c.cabinFront = front;
        c.roofFront = roofFront;
        c.roofRear = roofRear;
        c.cabinRear = rear;
        c.roofHeight = roof;
    };

    // A pointer, because it must be re-aimed at each new entry; assigning through a reference
    // would overwrite the hatch instead.
    CarStyle* c = &add("hatch", 4.2f, 1.80f, 2.6f, 0.05f, 0.31f, 0.17f);
    heights(*c, 0.74f, 0.94f, 1.02f, 1.0f);
    cabin(*c, 0.62f, -0.02f, -1.62f, -1.98f, 1.50f);

    c = &add("sedan", 4.6f, 1.82f, 2.75f, 0.0f, 0.32f, 0.16f);
    heights(*c, 0.72f, 0.92f, 0.96f, 0.94f);
    cabin(*c, 0.78f, 0.08f, -0.95f, -1.48f, 1.44f);

    c = &add("coupe", 4.5f, 1.85f, 2.7f, 0.0f, 0.33f, 0.14f);
    heights(*c, 0.66f, 0.86f, 0.90f, 0.90f);
    cabin(*c, 0.55f, -0.22f, -0.92f, -1.72f, 1.31f);
    c->spoiler = Spoiler::Lip;

    c = &add("muscle", 4.8f, 1.92f, 2.8f, 0.1f, 0.35f, 0.17f);
    heights(*c, 0.92f, 0.98f, 0.98f, 0.98f);
    cabin(*c, 0.28f, -0.38f, -1.05f, -1.55f, 1.34f);
    c->noseTaper = 0.04f;
    c->spoiler = Spoiler::Ducktail;
    c->hoodScoop = true;
    c->chromeTrim = true;

    c = &add("pickup", 4.8f, 1.95f, 2.95f, 0.1f, 0.38f, 0.36f);
    heights(*c, 1.16f, 1.20f, 1.20f, 1.18f);
    // The cabin ends at -0.5 while the body reaches -2.4, half of 4.8, which leaves 1.9 behind it
    // for the bed.
    cabin(*c, 0.95f, 0.45f, -0.38f, -0.5f, 1.90f);
    c->noseTaper = 0.05f;
    c->pickupBed = true;
    c->chromeTrim = true;
    c->tumblehome = 0.1f;

    c = &add("suv", 4.7f, 1.95f, 2.8f, 0.05f, 0.37f, 0.30f);
    heights(*c, 1.04f, 1.14f, 1.16f, 1.14f);
    cabin(*c, 0.90f, 0.28f, -1.98f, -2.18f, 1.80f);
    c->noseTaper = 0.07f;
    c->roofRack = true;
    c->cladding = true;
    c->tumblehome = 0.12f;

    c = &add("sport", 4.45f, 1.95f, 2.65f, -0.05f, 0.33f, 0.11f);
    heights(*c, 0.56f, 0.80f, 0.88f, 0.88f);
    cabin(*c, 0.55f, -0.22f, -0.78f, -1.70f, 1.20f);
    c->spoiler = Spoiler::Wing;
    c->sideIntakes = true;
    c->tumblehome = 0.22f;

    c = &add("van", 4.8f, 1.95f, 3.0f, 0.15f, 0.34f, 0.22f);
    heights(*c, 0.98f, 1.08f, 1.10f, 1.10f);
    // The cabin ends just 0.02 short of the tail at -2.4, and the roof runs almost as far, giving
    // a near-vertical back.
    cabin(*c, 1.62f, 0.95f, -2.34f, -2.38f, 2.02f);
    c->noseTaper = 0.06f;
    c->boxBody = true;
    c->tumblehome = 0.07f;

    c = &add("rally", 4.3f, 1.86f, 2.6f, 0.05f, 0.33f, 0.27f);
    // Heights are measured from the ground, so a raised ride does not lift them by itself. Against
    // the hatch, the ride is 0.10 higher and the roof 0.12.
    heights(*c, 0.88f, 1.06f, 1.12f, 1.10f);
    cabin(*c, 0.62f, -0.04f, -1.58f, -1.95f, 1.62f);
    c->spoiler = Spoiler::BigWing;
    c->rallyKit = true;
    c->cladding = true;

    c = &add("roadster", 4.3f, 1.85f, 2.5f, -0.05f, 0.32f, 0.13f);
    heights(*c, 0.64f, 0.86f, 0.88f, 0.90f);
    cabin(*c, 0.35f, -0.05f, -0.75f, -1.05f, 1.15f);
    c->openTop = true;
    c->chromeTrim = true;

    c = &add("gt", 4.8f, 1.95f, 2.85f, 0.05f, 0.35f, 0.12f);
    heights(*c, 0.66f, 0.88f, 0.92f, 0.94f);
    cabin(*c, 0.18f, -0.50f, -1.08f, -1.86f, 1.29f);
    c->spoiler = Spoiler::Lip;
    c->chromeTrim = true;
    c->tumblehome = 0.2f;

    c = &add("hyper", 4.6f, 1.96f, 2.7f, -0.05f, 0.34f, 0.09f);
    heights(*c, 0.46f, 0.74f, 0.86f, 0.86f);
    cabin(*c, 0.82f, 0.02f, -0.55f, -1.62f, 1.12f);
    c->spoiler = Spoiler::BigWing;
    c->sideIntakes = true;
    c->fin = true;
    c->tumblehome = 0.26f;
    c->noseTaper = 0.16f;

    c = &add("formula", 4.8f, 1.95f, 3.0f, -0.1f, 0.34f, 0.06f);
    heights(*c, 0.32f, 0.62f, 0.70f, 0.74f);
    cabin(*c, 0.5f, 0.3f, -0.5f, -0.7f, 0.95f);
    c->openWheel = true;
    c->spoiler = Spoiler::BigWing;

    // A closed-cockpit endurance shape; also accepted as a model name.
    c = &add("prototype", 4.75f, 1.96f, 2.8f, -0.05f, 0.34f, 0.08f);
    heights(*c, 0.48f, 0.70f, 0.82f, 0.86f);
    cabin(*c, 1.0f, 0.25f, -0.5f, -1.35f, 1.08f);
    c->spoiler = Spoiler::BigWing;
    c->fin = true;
    c->sideIntakes = true;
    c->tumblehome = 0.3f;
    c->noseTaper = 0.2f;
    return s;
}

}  // namespace

const std::vector<CarStyle>& PlayerCarStyles() {
    // Initialised once, even if several threads make the first call together.
    static const std::vector<CarStyle> styles = MakeStyles();
    return styles;
}

// Returns the entry whose name matches exactly, or null if there is none, so callers must check.
// The pointer stays valid until the static table is destroyed at program exit.
const CarStyle* FindCarStyle(std::string_view model) {
    for (const CarStyle& s : PlayerCarStyles())
        if (s.model == model)
            return &s;
    return nullptr;
}

}  // namespace game
