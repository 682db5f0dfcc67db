/*
 * Drives and checks the running UI from script lines. RegisterUiAutomation binds each command name
 * to a parser that checks the arguments and returns a poll; the poll later does the work and
 * reports Done, Fail or Running. Click and drag find their target through ReachControl, on a fresh
 * layout, and feed the event system directly, while keys, pad buttons, the back action and timed
 * presses go through Input. Slide sets the control's value without any pointer. The expect and
 * wait commands here compare state and send no input, and dump writes the objects of the open
 * scenes as JSON.
 */
#include "engine/ui/UiAutomation.h"

#include <SDL.h>

#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/ScriptCommands.h"
#include "engine/platform/Storage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAudit.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

constexpr std::int64_t kScriptPointer = -2;  // the automation's own finger, apart from the mouse

using Poll = ScriptCommands::Poll;

// Turns a bad argument into a poll that fails when it is run, so a parser can return the same type
// on its error path as on success. The lambda owns the message, since the parser's locals are gone
// by then.
Poll Fail(std::string why) {
    return [why = std::move(why)] { return StepResult::Fail(why); };
}

// Sends what the next frame takes (a key, the back action), then lets that frame run before the next line,
// so the line after sees what it did. A send that fails ends the line with its failure.
template <class Send>
Poll ThenAFrame(Send send) {
    // The flag lives in the closure, hence `mutable`. The first poll sends and answers Running in
    // place of Done; the second answers Done without sending again.
    return [send = std::move(send), sent = false]() mutable {
        if (sent)
            return StepResult::Done();
        sent = true;
        const StepResult r = send();
        return r.state == StepResult::State::Done ? StepResult::Running() : r;
    };
}

// Slider values and drag distances: finite and far inside what a float holds.
constexpr double kMaxUiNumber = 1e6;

// Range-checks in double before narrowing, so the cast cannot overflow a float. On failure `out`
// keeps its old value and `why` holds the reason, which callers put behind the command's name.
bool ToFloat(const std::string& s, float& out, std::string& why) {
    double v = 0.0;
    if (!ScriptCommands::ReadNumber(s, -kMaxUiNumber, kMaxUiNumber, v, why))
        return false;
    out = static_cast<float>(v);
    return true;
}

// Finds a visible object or says why not.
GameObject* FindVisible(const std::string& path, std::string& why) {
    GameObject* o = GameObject::Find(path);
    if (!o) {
        why = "no object " + path;
        return nullptr;
    }
    if (!o->activeInHierarchy()) {
        why = o->name() + " is hidden";
        return nullptr;
    }
    return o;
}

// The window point at the middle of a laid-out object.
bool CentreOf(UiSystem& ui, GameObject& o, glm::vec2& screen, std::string& why) {
    // Lays out first, so that changes made by earlier script lines are in the rectangle measured
    // here. The node index is looked up only after that.
    ui.Layout();
    const int i = ui.layout().Find(&o);
    if (i < 0) {
        why = o.name() + " is not on a canvas";
        return false;
    }
    const UiNode& n = ui.layout().nodes()[static_cast<size_t>(i)];
    // Three spaces in turn: the rectangle's centre in the object's own space, then canvas units
    // through `toCanvas`, then window pixels, which is what pointer events and Raycast take.
    screen = n.canvas->CanvasToScreen(n.toCanvas.Apply(n.rect.center()));
    return true;
}

// Names what the raycast met for a failure message. An empty hit is a real case: the point may lie
// where nothing takes touches.
std::string CoverName(const UiHit& hit) {
    return hit ? hit.object->path() : std::string("nothing that takes touches");
}

// A visible control that handles `events`, reached at the middle of its rectangle, not covered by another.
struct Reach {
    // Filled step by step by ReachControl; after a failure only the fields set before the failing
    // check mean anything, so read `at` and `hit` only when it returned Done.
    UiSystem* ui = nullptr;
    GameObject* object = nullptr;
    Component* handler = nullptr;
    glm::vec2 at{0.0f};
    UiHit hit;
};

// The checks run from the broadest cause to the narrowest, so the message names the first thing in
// the way: no UI, no such object, hidden, no handler, not interactable, not laid out, covered. No
// event is sent, which lets wait-interactive call it again and again.
StepResult ReachControl(const std::string& path, unsigned events, const char* notHandled, Reach& r,
                        bool needsInteractable) {
    r.ui = UiSystem::Get();
    if (!r.ui)
        return StepResult::Fail("no UI system");
    std::string why;
    r.object = FindVisible(path, why);
    if (!r.object)
        return StepResult::Fail(why);
    r.handler = EventSystem::FindHandler(r.object, events);
    if (!r.handler)
        return StepResult::Fail(r.object->name() + notHandled);
    // Only a handler that is a Button is tested here; other handlers pass whatever their state.
    // Drag passes false, so a button that is not interactable does not stop it.
    if (auto* b = dynamic_cast<Button*>(r.handler); needsInteractable && b && !b->IsInteractable())
        return StepResult::Fail(r.object->name() + " is not interactable");
    if (!CentreOf(*r.ui, *r.object, r.at, why))
        return StepResult::Fail(why);
    r.hit = r.ui->layout().Raycast(r.at);
    // Compares handlers and not objects, because the graphic under the point may be another
    // object, such as a label, whose events go to the same control. A hit that leads to a
    // different handler, or no hit at all, counts as covered.
    if (!r.hit || EventSystem::FindHandler(r.hit.object, events) != r.handler)
        return StepResult::Fail(r.object->name() + " is covered by " + CoverName(r.hit));
    return StepResult::Done();
}

StepResult Click(const std::string& path) {
    Reach r;
    if (StepResult result = ReachControl(path, PointerHandler::kClick, " is not a control", r, true);
        result.state != StepResult::State::Done)
        return result;
    // Press and release share one pointer id and one point, and both are processed before this
    // returns, so the line after already sees the effects of the click handler.
    r.ui->events().Process({PointerInput::Type::Down, kScriptPointer, r.at});
    r.ui->events().Process({PointerInput::Type::Up, kScriptPointer, r.at});
    return StepResult::Done();
}

// Sets the value directly instead of moving a handle, so being covered or off a canvas does not
// matter; being hidden or not interactable still fails. A Slider is looked for before a Scrollbar,
// so it wins on an object that has both.
StepResult Slide(const std::string& path, float value) {
    std::string why;
    GameObject* o = FindVisible(path, why);
    if (!o)
        return StepResult::Fail(why);
    if (auto* s = o->GetComponent<Slider>()) {
        if (!s->IsInteractable())
            return StepResult::Fail(o->name() + " is not interactable");
        s->SetValue(value);
        return StepResult::Done();
    }
    if (auto* s = o->GetComponent<Scrollbar>()) {
        if (!s->IsInteractable())
            return StepResult::Fail(o->name() + " is not interactable");
        s->SetValue(value);
        return StepResult::Done();
    }
    return StepResult::Fail(o->name() + " is neither a slider nor a scroll bar");
}

// Presses a finger of its own at the middle of the object, as drawn, and lifts it once `seconds` of scaled
// game time have passed. The on-screen driving controls read the finger from the input; UI controls under it
// get the press and, at the lift, the click.
StepResult Press(const std::string& path, float seconds) {
    UiSystem* ui = UiSystem::Get();
    if (!ui)
        return StepResult::Fail("no UI system");
    std::string why;
    GameObject* o = FindVisible(path, why);
    if (!o)
        return StepResult::Fail(why);
    // Unlike Click, this does not ask whether the object handles events, is interactable or is
    // covered: the finger goes down at the spot whatever lies there.
    glm::vec2 at;
    if (!CentreOf(*ui, *o, at, why))
        return StepResult::Fail(why);
    static std::int64_t fingers = 0;
    // Gives ids -3 to -10 in turn, all clear of kScriptPointer. The ninth press takes -3 again, so
    // at most eight presses may be held at once without two sharing a finger.
    const std::int64_t finger = kScriptPointer - 1 - (fingers++ % 8);  // a few presses may overlap
    Input::InjectPointer({PointerInput::Type::Down, finger, at});
    const double until = Time::timeAsDouble() + seconds;
    // Runs beside the script: the line itself ends at once, and the lines after it execute while
    // the finger is still down. Point and finger id are captured by value, so the lift matches the
    // press even if the object has moved or gone.
    ScriptCommands::Background([finger, at, until] {
        // The small allowance lets a clock that lands a rounding error short of the end count as
        // there, instead of holding for one more frame.
        if (Time::timeAsDouble() + 1e-9 < until)
            return StepResult::Running();
        Input::InjectPointer({PointerInput::Type::Up, finger, at});
        return StepResult::Done();
    });
    return StepResult::Done();
}

StepResult Drag(const std::string& path, glm::vec2 canvasDelta) {
    Reach r;
    if (StepResult result = ReachControl(path, PointerHandler::kDrag, " has nothing to drag", r, false);
        result.state != StepResult::State::Done)
        return result;
    // Canvas units (y up) to window pixels (y down), in a few steps as a finger would move.
    const float k = r.hit.canvas->scaleFactor();
    // The y sign flips because canvas y points up and window y down. With a scale of 2, a drag of
    // (100, 50) becomes (200, -100) pixels, so each of the five steps is (40, -20).
    const glm::vec2 step = glm::vec2(canvasDelta.x * k, -canvasDelta.y * k) / 5.0f;
    r.ui->events().Process({PointerInput::Type::Down, kScriptPointer, r.at});
    for (int i = 1; i <= 5; ++i)
        r.ui->events().Process(
            {PointerInput::Type::Move, kScriptPointer, r.at + step * static_cast<float>(i)});
    // Lifts at the same point as the last move, so the release adds no movement of its own.
    r.ui->events().Process({PointerInput::Type::Up, kScriptPointer, r.at + step * 5.0f});
    return StepResult::Done();
}

// A key press and release as the window's pump delivers them: "Tab", "Return", "Left", "Escape", "Space",
// with "Shift+" (or "Ctrl+", "Alt+") before the name for a held modifier.
StepResult Key(const std::string& spec) {
    std::string name = spec;
    Uint16 mod = KMOD_NONE;
    // Takes one modifier off the front per pass: "Ctrl+Shift+Tab" leaves "Shift+Tab", then "Tab".
    for (;;) {
        const auto plus = name.find('+');
        // A plus sign at the very end belongs to the key's name and is no separator, so "Keypad +"
        // reaches SDL whole.
        if (plus == std::string::npos || plus + 1 == name.size())
            break;
        const std::string m = name.substr(0, plus);
        if (SDL_strcasecmp(m.c_str(), "Shift") == 0)
            mod |= KMOD_LSHIFT;
        else if (SDL_strcasecmp(m.c_str(), "Ctrl") == 0)
            mod |= KMOD_LCTRL;
        else if (SDL_strcasecmp(m.c_str(), "Alt") == 0)
            mod |= KMOD_LALT;
        else
            return StepResult::Fail("unknown modifier " + m + " (Shift, Ctrl, Alt)");
        name = name.substr(plus + 1);
    }
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    if (code == SDL_SCANCODE_UNKNOWN)
        return StepResult::Fail("unknown key " + name + " (a key name as SDL writes it: Tab, Return, Left)");
    // The same event is reused for the release, so key code and modifiers match on both. A
    // modifier is carried only in `mod`; no press of the Shift, Ctrl or Alt key itself is sent.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(code);
    e.key.keysym.mod = mod;
    // Press and release are handed over back to back. The key command wraps this in ThenAFrame, so
    // a frame passes before the next line looks at the result.
    Input::HandleSdlEvent(e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    Input::HandleSdlEvent(e);
    return StepResult::Done();
}

// A game controller's button, as its events arrive from a pad: "a", "b", "start", "up", "down", "left",
// "right" (the D-pad).
bool PadButton(const std::string& name, SDL_GameControllerButton& out) {
    // SDL names the D-pad buttons "dpup", "dpdown" and so on, so the short names get the prefix
    // first.
    if (name == "up" || name == "down" || name == "left" || name == "right")
        out = SDL_GameControllerGetButtonFromString(("dp" + name).c_str());
    else
        out = SDL_GameControllerGetButtonFromString(name.c_str());
    // SDL also knows names such as "x" or "back"; those are turned down here, as is the invalid
    // value it gives for an unknown name. The range test relies on SDL numbering the four D-pad
    // buttons in a row.
    return out == SDL_CONTROLLER_BUTTON_A || out == SDL_CONTROLLER_BUTTON_B ||
           out == SDL_CONTROLLER_BUTTON_START ||
           (out >= SDL_CONTROLLER_BUTTON_DPAD_UP && out <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
}

void SendPadButton(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    Input::HandleSdlEvent(e);
}

StepResult ExpectFocus(const std::string& path) {
    UiSystem* ui = UiSystem::Get();
    if (!ui)
        return StepResult::Fail("no UI system");
    GameObject* focused = ui->focus().focused();
    // "none" is a reserved word here and is never looked up as a path. It passes only while
    // nothing holds the focus.
    if (path == "none")
        return focused ? StepResult::Fail(focused->path() + " has the focus") : StepResult::Done();
    GameObject* o = GameObject::Find(path);
    if (!o)
        return StepResult::Fail("no object " + path);
    // Must be the very same object: focus on a parent or child of it does not count.
    if (focused == o)
        return StepResult::Done();
    return StepResult::Fail(focused ? "the focus is on " + focused->path()
                                    : std::string("nothing has the focus"));
}

// A float as the shortest decimal that reads back to it (3.8, not 3.799999952316284).
double Tidy(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double out = 0.0;
    std::from_chars(text, end, out);
    return out;
}

nlohmann::ordered_json Vec3(const glm::vec3& v) {
    return nlohmann::ordered_json::array({Tidy(v.x), Tidy(v.y), Tidy(v.z)});
}

nlohmann::ordered_json Describe(GameObject& o) {
    nlohmann::ordered_json j;
    j["path"] = o.path();
    // "active" is the object's own switch, "visible" also counts its parents: an object left on
    // under a hidden panel has active true and visible false.
    j["active"] = o.activeSelf();
    j["visible"] = o.activeInHierarchy();
    j["position"] = Vec3(o.transform().position());
    j["rotation"] = Vec3(o.transform().eulerAngles());
    // The keys from here on appear only when the object has the component, so a reader of the dump
    // must treat them as optional.
    if (auto* t = o.GetComponent<Text>())
        j["text"] = t->text();
    if (auto* s = o.GetComponent<Slider>())
        j["slider"] = {{"value", s->value()}, {"min", s->minValue}, {"max", s->maxValue}};
    if (auto* s = o.GetComponent<Scrollbar>())
        j["scrollbar"] = {{"value", s->value()}, {"size", s->size()}};
    if (auto* b = o.GetComponent<Button>())
        j["button"] = {{"interactable", b->IsInteractable()}};
    if (auto* i = o.GetComponent<Image>(); i && i->fillMethod() != Image::FillMethod::None)
        j["fillAmount"] = i->fillAmount();
    if (UiSystem* ui = UiSystem::Get(); ui && ui->focus().focused() == &o)
        j["focused"] = true;
    return j;
}

// Writes a flat list, parent before children; the hierarchy can be read from each "path". Hidden
// objects are listed too, but a destroyed one is left out with everything under it.
void DescribeTree(GameObject& o, nlohmann::ordered_json& out) {
    if (o.destroyed())
        return;
    out.push_back(Describe(o));
    for (Transform* child : o.transform().children()) DescribeTree(child->gameObject(), out);
}

StepResult Dump(const std::string& file) {
    // Made an array explicitly, so that having no objects writes [] and not null.
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    std::vector<Scene*> scenes;
    SceneManager::GetOpenScenes(scenes);
    for (Scene* s : scenes)
        for (GameObject* root : s->roots()) DescribeTree(*root, objects);
    nlohmann::ordered_json doc;
    doc["scene"] = SceneManager::ActiveScene() ? SceneManager::ActiveScene()->name() : std::string();
    doc["objects"] = std::move(objects);
    if (!Storage::WriteTextAtomic(file, doc.dump(2) + "\n"))
        return StepResult::Fail("cannot write " + file);
    return StepResult::Done();
}

}  // namespace

// Each parser copies what it needs out of `line` into its poll, because the poll runs later and
// must not hold a reference to it. Errors in the arguments come back through Fail.
void RegisterUiAutomation() {
    uiaudit::RegisterCommands();
    ScriptCommands::Register("click", [](const ScriptLine& line) -> Poll {
        if (line.args.size() != 1)
            return Fail("click needs a path");
        return [path = line.args[0]] { return Click(path); };
    });
    ScriptCommands::Register("slide", [](const ScriptLine& line) -> Poll {
        float value = 0.0f;
        std::string why;
        if (line.args.size() != 2)
            return Fail("slide needs a path and a value");
        if (!ToFloat(line.args[1], value, why))
            return Fail("slide: value " + why);
        return [path = line.args[0], value] { return Slide(path, value); };
    });
    ScriptCommands::Register("drag", [](const ScriptLine& line) -> Poll {
        float dx = 0.0f, dy = 0.0f;
        std::string why;
        if (line.args.size() != 3)
            return Fail("drag needs a path, DX and DY");
        // The second number is read only if the first was good, so `why` describes the first bad
        // one.
        if (!ToFloat(line.args[1], dx, why) || !ToFloat(line.args[2], dy, why))
            return Fail("drag: " + why);
        return [path = line.args[0], dx, dy] { return Drag(path, {dx, dy}); };
    });
    ScriptCommands::Register("key", [](const ScriptLine& line) -> Poll {
        if (line.args.size() != 1)
            return Fail("key needs a key name (Tab, Shift+Tab, Return, Left, Escape)");
        return ThenAFrame([name = line.args[0]] { return Key(name); });
    });
    ScriptCommands::Register("pad", [](const ScriptLine& line) -> Poll {
        SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;
        if (line.args.size() != 1 || !PadButton(line.args[0], button))
            return Fail("pad needs a button: a, b, start, up, down, left, right");
        // Down for one frame, up for the next.
        return [button, step = 0]() mutable {
            // Three polls: the first sends down, the second sends up, the third ends the line.
            // Each send answers Running, so the release too gets its frame before the next line.
            if (step == 2)
                return StepResult::Done();
            SendPadButton(button, step++ == 0);
            return StepResult::Running();
        };
    });
    ScriptCommands::Register("expect-focus", [](const ScriptLine& line) -> Poll {
        if (line.args.size() != 1)
            return Fail("expect-focus needs a path or none");
        return [path = line.args[0]] { return ExpectFocus(path); };
    });
    ScriptCommands::Register("back", [](const ScriptLine& line) -> Poll {
        if (!line.args.empty())
            return Fail("back takes nothing after it");
        return ThenAFrame([] {
            Input::InjectBack();
            return StepResult::Done();
        });
    });
    // Builds the parser for both commands, which differ only in the state they want. They judge at
    // once, without waiting, and a path that finds nothing fails even for expect-hidden.
    auto visibility = [](bool wanted) {
        return [wanted](const ScriptLine& line) -> Poll {
            if (line.args.size() != 1)
                return Fail("needs a path");
            return [path = line.args[0], wanted] {
                GameObject* o = GameObject::Find(path);
                if (!o)
                    return StepResult::Fail("no object " + path);
                if (o->activeInHierarchy() == wanted)
                    return StepResult::Done();
                return StepResult::Fail(o->name() + (wanted ? " is hidden" : " is visible"));
            };
        };
    };
    ScriptCommands::Register("expect-visible", visibility(true));
    ScriptCommands::Register("expect-hidden", visibility(false));
    auto waitFor = [](bool wanted) {
        return [wanted](const ScriptLine& line) -> Poll {
            const std::string command = wanted ? "wait-visible" : "wait-hidden";
            double timeout = 10.0;
            std::string why;
            if (line.args.empty() || line.args.size() > 2)
                return Fail(command + " needs a path and an optional timeout");
            if (line.args.size() == 2 && !ScriptCommands::ReadSeconds(line.args[1], timeout, why))
                return Fail(command + ": timeout " + why);
            // -1 marks a clock not yet started: the timeout counts from the first poll, not from
            // when the line was parsed. The poll is not mutable, so the start time sits behind a
            // shared pointer, which copies of the poll share as well.
            auto start = std::make_shared<double>(-1.0);
            return [path = line.args[0], timeout, start, wanted] {
                if (*start < 0.0)
                    *start = Time::unscaledTime();
                // Looked up afresh on each poll, so an object created during the wait is found. A
                // missing object never satisfies wait-hidden; it runs into the timeout.
                GameObject* o = GameObject::Find(path);
                if (o && o->activeInHierarchy() == wanted)
                    return StepResult::Done();
                // Tested after the state, so a condition met on the last poll still passes.
                // Unscaled time keeps the timeout running while game time is slowed or stopped.
                if (Time::unscaledTime() - *start > timeout)
                    return StepResult::Fail(
                        (o ? o->name() + (wanted ? " is still hidden" : " is still visible")
                           : "no object " + path) +
                        " after " + std::to_string(timeout) + " s");
                return StepResult::Running();
            };
        };
    };
    ScriptCommands::Register("wait-visible", waitFor(true));
    ScriptCommands::Register("wait-hidden", waitFor(false));
    // Until the control would take a click: visible, interactable and not covered (start-up timing).
    ScriptCommands::Register("wait-interactive", [](const ScriptLine& line) -> Poll {
        double timeout = 10.0;
        std::string why;
        if (line.args.empty() || line.args.size() > 2)
            return Fail("wait-interactive needs a path and an optional timeout");
        if (line.args.size() == 2 && !ScriptCommands::ReadSeconds(line.args[1], timeout, why))
            return Fail("wait-interactive: timeout " + why);
        auto start = std::make_shared<double>(-1.0);
        return [path = line.args[0], timeout, start] {
            if (*start < 0.0)
                *start = Time::unscaledTime();
            // Starts from an empty Reach each time, since layout, covering and handler may all
            // change between polls. Failures are kept back until the timeout, when the latest
            // reason is reported.
            Reach r;
            const StepResult reached =
                ReachControl(path, PointerHandler::kClick, " is not a control", r, true);
            if (reached.state == StepResult::State::Done)
                return reached;
            if (Time::unscaledTime() - *start > timeout)
                return StepResult::Fail(reached.why + " after " + std::to_string(timeout) + " s");
            return StepResult::Running();
        };
    });
    ScriptCommands::Register("expect-text", [](const ScriptLine& line) -> Poll {
        if (line.args.empty())
            return Fail("expect-text needs a path and a text");
        return [path = line.args[0], wanted = line.Rest(1)] {
            GameObject* o = GameObject::Find(path);
            if (!o)
                return StepResult::Fail("no object " + path);
            const Text* t = o->GetComponent<Text>();
            if (!t)
                return StepResult::Fail(o->name() + " has no text");
            // Exact comparison of the whole string: case, spaces and punctuation all count.
            if (t->text() == wanted)
                return StepResult::Done();
            return StepResult::Fail(o->name() + " reads \"" + t->text() + "\"");
        };
    });
    ScriptCommands::Register("hold", [](const ScriptLine& line) -> Poll {
        double seconds = 0.0;
        std::string why;
        if (line.args.size() != 2)
            return Fail("hold needs an action and seconds");
        if (!ScriptCommands::ReadSeconds(line.args[1], seconds, why))
            return Fail("hold: " + why);
        // Ends as soon as Input accepts the action, so later lines run without waiting for
        // `seconds` to pass.
        return [action = line.args[0], seconds = static_cast<float>(seconds)] {
            return Input::Hold(action, seconds)
                       ? StepResult::Done()
                       : StepResult::Fail("unknown action " + action + " (throttle, brake, left, right)");
        };
    });
    ScriptCommands::Register("press", [](const ScriptLine& line) -> Poll {
        double seconds = 0.0;
        std::string why;
        if (line.args.size() != 2)
            return Fail("press needs a path and seconds");
        if (!ScriptCommands::ReadSeconds(line.args[1], seconds, why))
            return Fail("press: " + why);
        return [path = line.args[0], seconds = static_cast<float>(seconds)] { return Press(path, seconds); };
    });
    ScriptCommands::Register("dump", [](const ScriptLine& line) -> Poll {
        if (line.args.size() != 1)
            return Fail("dump needs a file");
        return [file = line.args[0]] { return Dump(file); };
    });
    ScriptCommands::Register("screenshot", [](const ScriptLine& line) -> Poll {
        if (line.args.size() != 1)
            return Fail("screenshot needs a file");
        return [file = line.args[0]] {
            UiSystem* ui = UiSystem::Get();
            // Checked when the line runs, so a script with this command still parses without a
            // window and fails only on reaching it.
            if (!ui || !ui->backend())
                return StepResult::Fail("no window to take a screenshot of (headless); run with --offscreen");
            std::string error;
            if (!ui->backend()->Screenshot(file, error))
                return StepResult::Fail(error);
            return StepResult::Done();
        };
    });
}

}  // namespace engine
