#pragma once
// A car on an endless test road: five 150 m ground segments, the one left behind moved to the front as the
// car drives on (as the game's road does), each carrying a marker trigger. One fixed step per frame.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../physics/PhysicsFixture.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"

namespace engine::testing {

class VehicleTest : public PhysicsTest {
protected:
    static constexpr float kSegment = 150.0f;
    static constexpr int kSegments = 5;

    void TearDown() override {
        VehicleManager::DeregisterPlayer();
        PhysicsTest::TearDown();
        car_ = nullptr;
        stepCount_ = 0;
        segments_.clear();
        segmentZ_.clear();
    }

    /// Lays the road from `startZ` (one segment behind it) and spawns the player's car there.
    VehicleController& SpawnAt(double startZ) {
        startZ_ = startZ;
        for (int i = 0; i < kSegments; ++i) {
            GameObject& seg = GameObject::Create("segment" + std::to_string(i));
            seg.AddComponent<BoxCollider>(glm::vec3(0, -0.5f, kSegment / 2), glm::vec3(40, 1, kSegment));
            GameObject& marker = GameObject::Create("marker" + std::to_string(i), &seg.transform());
            marker.transform().SetLocalPosition({0, 1, 10});
            marker.AddComponent<BoxCollider>(glm::vec3(0.0f), glm::vec3(40, 2, 1), true);
            marker.AddComponent<Recorder>(j);
            segmentZ_.push_back(startZ - kSegment + i * kSegment);
            seg.transform().SetPosition({0, 0, static_cast<float>(segmentZ_.back())});
            segments_.push_back(&seg);
        }
        car_ = VehicleManager::Spawn(nullptr, {0, 0.05f, static_cast<float>(startZ)}, glm::quat(1, 0, 0, 0),
                                     true, true, true);
        return *car_;
    }

    /// Steps, moving a segment 2 behind the car to the front after each step.
    void Drive(int steps) {
        for (int s = 0; s < steps; ++s) {
            Step(1);
            ++stepCount_;
            const double z = car_->PrecisePosition().z;
            for (size_t i = 0; i < segments_.size(); ++i)
                if (segmentZ_[i] + 2 * kSegment < z) {
                    segmentZ_[i] += kSegments * kSegment;
                    segments_[i]->transform().SetPosition({0, 0, static_cast<float>(segmentZ_[i])});
                }
        }
    }
    /// Steps until `done()` holds or `maxSteps` pass; returns the steps taken.
    template <class Pred>
    int DriveUntil(Pred done, int maxSteps) {
        for (int s = 0; s < maxSteps; ++s) {
            if (done())
                return s;
            Drive(1);
        }
        return maxSteps;
    }

    /// Starts the car rolling straight at `kmh` once it has settled on its wheels.
    void Launch(float kmh) {
        Drive(25);
        car_->gameObject().GetComponent<Rigidbody>()->SetVelocity({0, 0, kmh / 3.6f});
    }

    Rigidbody& body() { return *car_->gameObject().GetComponent<Rigidbody>(); }
    glm::dvec3 Offset() { return car_->PrecisePosition() - glm::dvec3(0, 0, startZ_); }
    /// Angle between the car's up and the world's up: roll and pitch together, degrees.
    float TiltDegrees() {
        const glm::vec3 up = body().rotation() * glm::vec3(0, 1, 0);
        return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
    }

    VehicleController* car_ = nullptr;
    double startZ_ = 0.0;
    int stepCount_ = 0;
    std::vector<GameObject*> segments_;
    std::vector<double> segmentZ_;
};

}  // namespace engine::testing
