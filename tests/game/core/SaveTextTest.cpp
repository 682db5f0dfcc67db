/*
 * Checks the conversion between the record and its JSON text, without any store. Writing is
 * compared with a fixed text for key order, number format and layout, and a full record is sent
 * through Write and Read to show that nothing is lost or repaired. Reading is then given damaged
 * input: text that can't be parsed, or isn't an object, is refused and leaves the record alone,
 * while faults inside an object are mended member by member and named in the repairs text. The
 * last test loads the car catalogue, from which missing car fields are filled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/GlobalCarHandler.h"
#include "game/core/SaveText.h"

namespace game {
namespace {

std::string Falses(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += i ? ", false" : "false";
    return s;
}

// The fresh record's text with arrays folded onto one line, to compare key order and values at a glance.
std::string Folded(const std::string& text) {
    // The ordered variant keeps keys as they stand in the text; the plain json type sorts them by
    // name, which would hide a change of order.
    return nlohmann::ordered_json::parse(text).dump();
}

TEST(SaveTextTest, FreshRecordKeysInDeclarationOrder) {
    const std::string text = SaveText::Write(Save_json{});
    const std::string golden =
        R"({"newGame":false,"rules":false,"speedMpH":false,"rate":false,)"
        R"("addDailyReward":[false,false,false,false,false,false,false],)"
        R"("takeDailyReward":[false,false,false,false,false,false,false],)"
        R"("buyMap":[false,false,false,false],)"
        R"("passRewardFree":[)" +
        Falses(50) +
        R"(],)"
        R"("passRewardPass":[)" +
        Falses(50) +
        R"(],)"
        R"("coint":0,"choseCar":0,"language":0,"controlCar":0,"camera":0,"choseMap":0,"graphics":0,)"
        R"("totalDisnace":0,"dangerCollision":0,"overtaking":0,"lvPass":0,"sound":0.0,"music":0.0,)"
        R"("dateTimeReward":"","scene":0,"cars":[],"task":[]})";
    std::string expected = golden;
    // Falses puts a space after each comma and the folded text has none. No key or value in the
    // expected text contains a space, so nothing else is lost.
    std::erase(expected, ' ');
    EXPECT_EQ(Folded(text), expected);
    // Pretty-printed: one member per line, indented.
    EXPECT_EQ(text.substr(0, 24), "{\n    \"newGame\": false,\n");
}

TEST(SaveTextTest, CarAndTaskKeysInFieldOrderAndFloatsShort) {
    Save_json s;
    s.cars.push_back(Car{3, 1500, 200, 400, {10, 20.5f, 30, 40, 50}, {0, 1, 0, 0, 4}, 0.6f, 0.35f});
    s.task.push_back(TaskSave{2, 1234});
    s.music = -10.0f;
    // Parsing the text again shows how floats were written: 0.6f must come out as 0.6, not as the
    // longer decimal that widening it to double would give.
    const auto j = nlohmann::ordered_json::parse(SaveText::Write(s));
    EXPECT_EQ(
        j["cars"][0].dump(),
        R"({"id":3,"price":1500,"priceColor":200,"priceUpgrade":400,"stats":[10.0,20.5,30.0,40.0,50.0],)"
        R"("addUpgrade":[0,1,0,0,4],"metallic":0.6,"colorH":0.35})");
    EXPECT_EQ(j["task"][0].dump(), R"({"lv":2,"progress":1234})");
    EXPECT_EQ(j["music"].dump(), "-10.0");
}

TEST(SaveTextTest, RoundTripKeepsEveryField) {
    Save_json s;
    s.newGame = s.rules = s.speedMpH = s.rate = true;
    s.addDailyReward[6] = true;
    s.takeDailyReward[0] = true;
    s.buyMap[3] = true;
    s.passRewardFree[49] = true;
    s.passRewardPass[0] = true;
    s.coint = 123456;
    s.choseCar = 4;
    s.language = 1;
    s.controlCar = 2;
    s.camera = 2;
    s.choseMap = 3;
    s.graphics = 2;
    s.totalDisnace = 987654;
    // A negative count in this member passes through Read as it is; the empty repairs text below
    // depends on that.
    s.dangerCollision = -1;
    s.overtaking = 7;
    s.lvPass = 9;
    s.sound = -80.0f;
    s.music = -0.1f;
    s.dateTimeReward = "7/3/2024 9:05:00 PM";
    s.scene = Scene::lv_3;
    s.cars = {Car{0, 0, 300, 500, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}, 0.25f, 0.1f}, Car{4}};
    // Eight entries, because a list that is shorter but not empty is filled up by Read and
    // reported, which would break the check for no repairs.
    s.task = {TaskSave{1, 2}, TaskSave{4, 50000}, {}, {}, {}, {}, {}, TaskSave{3, 7}};

    Save_json back;
    const auto result = SaveText::Read(SaveText::Write(s), back);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.repairs, "");
    EXPECT_EQ(SaveText::Write(back), SaveText::Write(s));
    EXPECT_EQ(back.music, -0.1f);
    EXPECT_EQ(back.scene, Scene::lv_3);
    ASSERT_EQ(back.cars.size(), 2u);
    EXPECT_EQ(back.cars[0].addUpgrade[4], 1);
}

TEST(SaveTextTest, UnreadableTextLeavesTheRecordAlone) {
    const std::string good = SaveText::Write(Save_json{});
    for (const std::string& bad :
         {std::string(), std::string("not json"), good.substr(0, good.size() / 2), std::string("[1, 2]"),
          std::string("42"), std::string("null"), std::string("{\"coint\": 5,}")}) {
        Save_json out;
        // A mark that differs from the fresh 0, so a read that cleared or partly filled the record
        // before failing would show. The half record is the case where good members come before
        // the break.
        out.coint = 77;
        const auto result = SaveText::Read(bad, out);
        EXPECT_FALSE(result.ok) << bad;
        EXPECT_EQ(out.coint, 77) << bad;
    }
}

// Each row: a stored text, what the record must then hold, and whether a repair must be reported.
struct BadInput {
    const char* name;
    std::string text;
    bool repaired;
    // A plain function pointer, so the lambdas in the table can't capture anything and look at
    // nothing but the record they are given.
    void (*check)(const Save_json&);
};

TEST(SaveTextTest, ToleratesBadValuesAndShapes) {
    const std::vector<BadInput> table = {
        {"unknown keys ignored", R"({"coint": 5, "extra": {"a": 1}, "old": [1]})", false,
         [](const Save_json& s) { EXPECT_EQ(s.coint, 5); }},
        {"missing keys stay fresh", R"({"rules": true})", false,
         [](const Save_json& s) {
             EXPECT_TRUE(s.rules);
             EXPECT_EQ(s.totalDisnace, 0);
             EXPECT_TRUE(s.task.empty());
         }},
        {"float for int", R"({"coint": 3.0, "totalDisnace": 1e3, "graphics": 2.9})", false,
         [](const Save_json& s) {
             EXPECT_EQ(s.coint, 3);
             EXPECT_EQ(s.totalDisnace, 1000);
             // The fraction is cut off, not rounded: 2.9 becomes 2. Like 3.0 and 1e3, it is taken
             // without being reported.
             EXPECT_EQ(s.graphics, 2);
         }},
        {"int for float", R"({"music": -10, "sound": 0})", false,
         [](const Save_json& s) { EXPECT_EQ(s.music, -10.0f); }},
        {"wrong kinds keep fresh values",
         R"({"newGame": 1, "coint": "100", "music": true, "dateTimeReward": 5, "language": 1})", true,
         [](const Save_json& s) {
             // The number 1 does not count as true.
             EXPECT_FALSE(s.newGame);
             EXPECT_EQ(s.coint, 0);
             EXPECT_EQ(s.music, 0.0f);
             EXPECT_EQ(s.dateTimeReward, "");
             EXPECT_EQ(s.language, 1);
         }},
        {"huge numbers rejected", R"({"coint": 99999999999, "totalDisnace": -3e12, "music": 1e300})", true,
         [](const Save_json& s) {
             EXPECT_EQ(s.coint, 0);
             EXPECT_EQ(s.totalDisnace, 0);
             EXPECT_EQ(s.music, 0.0f);
         }},
        {"huge unsigned rejected", R"({"coint": 18446744073709551615})", true,
         [](const Save_json& s) { EXPECT_EQ(s.coint, 0); }},
        {"short arrays padded", R"({"buyMap": [true], "takeDailyReward": []})", true,
         [](const Save_json& s) {
             EXPECT_TRUE(s.buyMap[0]);
             EXPECT_FALSE(s.buyMap[3]);
             EXPECT_FALSE(s.takeDailyReward[6]);
         }},
        {"long arrays cut", R"({"buyMap": [false, true, false, true, true, true]})", true,
         [](const Save_json& s) {
             EXPECT_TRUE(s.buyMap[1]);
             EXPECT_TRUE(s.buyMap[3]);
         }},
        {"bad array elements", R"({"addDailyReward": [true, 1, null, true], "passRewardFree": 3})", true,
         [](const Save_json& s) {
             // A bad element turns false in its own place, so the true after it keeps index 3
             // instead of moving up.
             EXPECT_TRUE(s.addDailyReward[0]);
             EXPECT_FALSE(s.addDailyReward[1]);
             EXPECT_TRUE(s.addDailyReward[3]);
         }},
        {"scene out of range", R"({"scene": 9})", true,
         [](const Save_json& s) { EXPECT_EQ(s.scene, Scene::not_); }},
        {"bad car dropped, short car mended",
         R"({"cars": [5, {"id": 2, "stats": [50, 60], "addUpgrade": "x", "colorH": 0.5}]})", true,
         [](const Save_json& s) {
             // Cars carry their own id, so an entry that isn't an object can be removed and the
             // list gets shorter. The one that stays keeps its two stats and gets zeros for the
             // rest.
             ASSERT_EQ(s.cars.size(), 1u);
             EXPECT_EQ(s.cars[0].id, 2);
             EXPECT_EQ(s.cars[0].stats[1], 60.0f);
             EXPECT_EQ(s.cars[0].stats[4], 0.0f);
             EXPECT_EQ(s.cars[0].addUpgrade[0], 0);
             EXPECT_EQ(s.cars[0].colorH, 0.5f);
         }},
        {"bad task keeps its index", R"({"task": [{"lv": 1}, "x", {"lv": 2, "progress": 9}]})", true,
         [](const Save_json& s) {
             // Tasks are known by their position, so the bad entry is replaced by a blank one.
             // Dropping it would hand the progress of 9 to task 1.
             ASSERT_EQ(s.task.size(), 8u);
             EXPECT_EQ(s.task[0].lv, 1);
             EXPECT_EQ(s.task[1].lv, 0);
             EXPECT_EQ(s.task[2].progress, 9);
         }},
        {"short task list filled to eight, levels and counts into range",
         R"({"task": [{"lv": -2, "progress": 40}, {"lv": 9, "progress": -7}, {"lv": 4, "progress": 3}]})",
         true,
         [](const Save_json& s) {
             ASSERT_EQ(s.task.size(), 8u);
             // Level and count are mended apart from each other: -2 becomes level 0 and the 40
             // beside it stays, while 9 is held at level 4 and its -7 becomes 0.
             EXPECT_EQ(s.task[0].lv, 0);
             EXPECT_EQ(s.task[0].progress, 40);
             EXPECT_EQ(s.task[1].lv, 4);
             EXPECT_EQ(s.task[1].progress, 0);
             EXPECT_EQ(s.task[2].lv, 4) << "finished stays finished";
             for (size_t i = 3; i < 8; ++i) EXPECT_EQ(s.task[i].lv + s.task[i].progress, 0) << i;
         }},
        {"a full task list in range needs nothing", R"({"task": [{}, {}, {}, {}, {}, {}, {}, {"lv": 3}]})",
         false, [](const Save_json& s) { EXPECT_EQ(s.task[7].lv, 3); }},
        {"an empty task list is left to the first-run set-up", R"({"task": []})", false,
         [](const Save_json& s) { EXPECT_TRUE(s.task.empty()); }},
        {"lists of the wrong kind", R"({"cars": {}, "task": 3})", true,
         [](const Save_json& s) {
             EXPECT_TRUE(s.cars.empty());
             EXPECT_TRUE(s.task.empty());
         }},
    };
    for (const BadInput& row : table) {
        SCOPED_TRACE(row.name);
        Save_json out;
        const auto result = SaveText::Read(row.text, out);
        // Faults in single members must not cost the player the whole record, so the read succeeds
        // in all these rows and just the repairs text tells them apart.
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(!result.repairs.empty(), row.repaired) << result.repairs;
        row.check(out);
    }
}

// An owned car's record lacking fields takes them from its catalogue entry: prices and paint as the entry has
// them, and stats as bought (the base plus 4 per stored upgrade level). Fields that are there are kept.
TEST(SaveTextTest, AnOwnedCarMissingFieldsTakesThemFromTheCatalogue) {
    // Must come before the read, because Read looks up missing car fields in the published
    // catalogue.
    ASSERT_TRUE(GlobalCarHandler::LoadCatalogue(std::string(RUSHLANE_ASSET_DIR) + "/cars.json"));
    Save_json out;
    const auto result = SaveText::Read(
        R"({"cars": [{"id": 0}, {"id": 3, "price": 7, "addUpgrade": [2, 0, 0, 0, 1], "colorH": 0.5},
                     {"id": 40}]})",
        out);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(out.cars.size(), 3u);
    const CarInfo& zero = GlobalCarHandler::ShowCarInfo(0);
    const CarInfo& three = GlobalCarHandler::ShowCarInfo(3);
    EXPECT_EQ(out.cars[0].price, zero.price);
    EXPECT_EQ(out.cars[0].priceUpgrade, zero.priceUpgrade);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(out.cars[0].stats[i], zero.stats[i]) << i;
    EXPECT_EQ(out.cars[0].colorH, zero.colorH);
    EXPECT_EQ(out.cars[1].price, 7);
    EXPECT_EQ(out.cars[1].priceColor, three.priceColor);
    // The stored levels 2, 0, 0, 0, 1 are counted into the missing stats: the first gets 2 times 4
    // on top of its base, the third nothing, the fifth 4.
    EXPECT_EQ(out.cars[1].stats[0], three.stats[0] + 8.0f);
    EXPECT_EQ(out.cars[1].stats[2], three.stats[2]);
    EXPECT_EQ(out.cars[1].stats[4], three.stats[4] + 4.0f);
    EXPECT_EQ(out.cars[1].colorH, 0.5f);
    EXPECT_EQ(out.cars[2].price, 0) << "a car the catalogue does not have keeps its zeros";
    EXPECT_NE(result.repairs.find("cars[0].{price, priceColor"), std::string::npos) << result.repairs;
    EXPECT_NE(result.repairs.find("taken from the catalogue"), std::string::npos) << result.repairs;
    // The catalogue is static and would stay for later tests in this process. The damaged car with
    // id 2 in the table test expects zeros for its missing stats, which holds only while no
    // catalogue entry is there to fill them.
    GlobalCarHandler::carList.clear();
}

}  // namespace
}  // namespace game
