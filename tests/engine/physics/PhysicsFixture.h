/*
 * Builds small physics scenes and turns the callbacks their objects receive into text that tests
 * can count and compare. SetUp creates the engine before each test body. The helpers then place
 * boxes that carry a Recorder, Step advances the simulation, and the recorders append to the one
 * journal shared by the whole fixture. Lines stay in the order the callbacks ran, so a test can
 * check sequence as well as number.
 */
#pragma once
// A clean physics world per test, stepped one fixed step per frame, and a component that journals every
// report.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine::testing {

/// Journals reports as "<self> <kind> <other> L<other's layer>".
class Recorder : public Component {
public:
    explicit Recorder(std::vector<std::string>& journal) : journal_(journal) {}
    void OnTriggerEnter(Collider& other) override { Note("enter", other.gameObject()); }
    void OnTriggerExit(Collider& other) override { Note("exit", other.gameObject()); }
    // The collision's object pointer is dereferenced unchecked, here and in the two handlers
    // below, so it must not be null.
    void OnCollisionEnter(Collision& c) override { Note("hit", *c.gameObject); }
    void OnCollisionStay(Collision& c) override { Note("stay", *c.gameObject); }
    void OnCollisionExit(Collision& c) override { Note("part", *c.gameObject); }

private:
    // A car on layer 8 entering the gate's trigger gives "gate enter car L8"; the layer is the
    // other object's, not the listener's own.
    void Note(const char* kind, const GameObject& other) {
        journal_.push_back(gameObject().name() + " " + kind + " " + other.name() + " L" +
                           std::to_string(other.layer()));
    }
    std::vector<std::string>& journal_;
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { services.emplace(); }
    // The journal keeps its lines here, so a test that restarts the engine midway must clear it
    // itself.
    void TearDown() override { services.reset(); }

    // With a frame exactly one fixed step long, the step count is exact: at 0.02 s, Step(10)
    // carries a body at 5 m/s over 1 m.
    static void Step(int steps = 1) { Loop::Run(steps, Time::fixedDeltaTime); }

    /// A static box (no rigid body) with its centre at `position`.
    GameObject& Solid(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                      int layer = 0) {
        GameObject& o = GameObject::Create(name);
        o.SetLayer(layer);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>(glm::vec3(0.0f), size);
        o.AddComponent<Recorder>(j);
        return o;
    }
    GameObject& Trigger(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                        int layer = 0) {
        GameObject& o = GameObject::Create(name);
        o.SetLayer(layer);
        o.transform().SetPosition(position);
        // The last argument makes the box a trigger, which reports enter and exit instead of
        // contacts.
        o.AddComponent<BoxCollider>(glm::vec3(0.0f), size, true);
        o.AddComponent<Recorder>(j);
        return o;
    }
    GameObject& Body(const std::string& name, const glm::vec3& position, const glm::vec3& size, int layer = 0,
                     float mass = 1.0f) {
        GameObject& o = GameObject::Create(name);
        o.SetLayer(layer);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>(glm::vec3(0.0f), size);
        o.AddComponent<Rigidbody>().SetMass(mass);
        o.AddComponent<Recorder>(j);
        return o;
    }

    /// How many journal lines equal `line`.
    int Count(const std::string& line) const {
        int n = 0;
        // Only a whole line matches, layer included; each match adds one.
        for (const std::string& s : j) n += s == line;
        return n;
    }

    // Recorders hold a reference to this, so it is declared before the engine and destroyed after
    // it.
    std::vector<std::string> j;
    std::optional<Engine> services;
};

}  // namespace engine::testing
