#pragma once
/// The persisted record: all progress and settings. Field order is the key order of the stored text.

#include <array>
#include <string>
#include <vector>

#include "game/core/Car.h"
#include "game/core/Scene.h"
#include "game/core/TaskSave.h"

namespace game {

struct Save_json {
    bool newGame = false;                   ///< first-run set-up done
    bool rules = false;                     ///< rules accepted
    bool speedMpH = false;                  ///< speed shown in miles per hour
    bool rate = false;                      ///< sent to the review flow once
    std::array<bool, 7> addDailyReward{};   ///< day i collected in this cycle
    std::array<bool, 7> takeDailyReward{};  ///< day i ready to collect
    std::array<bool, 4> buyMap{};           ///< map i owned
    std::array<bool, 50> passRewardFree{};  ///< free-track reward of pass level i collected
    std::array<bool, 50> passRewardPass{};  ///< pass-track reward of pass level i collected
    int coint = 0;
    int choseCar = 0;
    int language = 0;    ///< 0 Russian, 1 English
    int controlCar = 0;  ///< 0 gyro, 1 joystick, 2 steering wheel, 3 touch screen
    int camera = 0;      ///< 0 first person, 1 near third person, 2 far third person
    int choseMap = 0;
    int graphics = 0;      ///< 0..2
    int totalDisnace = 0;  ///< metres over all runs; the newer of the two stores has more
    int dangerCollision = 0;
    int overtaking = 0;
    int lvPass = 0;
    float sound = 0.0f;          ///< effects level, dB
    float music = 0.0f;          ///< music level, dB
    std::string dateTimeReward;  ///< when the next daily reward is ready ("" is now)
    Scene scene = Scene::not_;
    std::vector<Car> cars;  ///< owned, in the order added
    std::vector<TaskSave> task;
};

}  // namespace game
