#pragma once
// A clean world per test: a fresh engine (no scenes, an empty scheduler, time at zero).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"

namespace engine::testing {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { services.emplace(); }
    void TearDown() override { services.reset(); }
    std::vector<std::string> j;  // journal of the probes below; outlives the objects torn down above
    std::optional<Engine> services;
};

/// Records every lifecycle call into a shared journal as "name:Call".
class Probe : public Component {
public:
    Probe(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* call) { journal_.push_back(name_ + ":" + call); }

private:
    std::vector<std::string>& journal_;
    std::string name_;
};

}  // namespace engine::testing
