/*
 * Checks the coin balance, the shipped car catalogue and how the catalogue reader treats damaged
 * files. The wallet tests work directly on Save::save.coint and count event raises with
 * EventCounter. The fixture starts with an empty catalogue, so tests of real cars load the shipped
 * one first, and one of them runs a small earnings model against its prices. The damaged-file
 * tests build JSON text with Entry and Cars, write it into the data directory and compare the
 * result, the number of cars kept and the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/core/Wallet.h"
#include "tests/game/core/GameCoreFixture.h"

namespace game {
namespace {

// Counts raises of a no-argument event while it lives.
struct EventCounter {
    EventSlot<>& slot;
    int count = 0;
    // The slot is bound to this object's address, so a counter has to stay where it was
    // constructed until its destructor unbinds it.
    explicit EventCounter(EventSlot<>& s) : slot(s) { slot.Bind<&EventCounter::Hit>(this); }
    ~EventCounter() { slot.Unbind<&EventCounter::Hit>(this); }
    void Hit() { ++count; }
};

using WalletTest = testing::GameCoreTest;

TEST_F(WalletTest, AddRaisesForEveryValueIncludingZero) {
    EventCounter newCoint(GlobalEvent::newCoint);
    // A change of nothing still raises the event, so listeners cannot take a raise as proof that
    // the balance moved.
    Wallet::Add(0);
    EXPECT_EQ(newCoint.count, 1);
    Wallet::Add(250);
    Wallet::Add(-50);
    // 0 + 250 - 50 = 200, with one raise for each of the three calls.
    EXPECT_EQ(Save::save.coint, 200);
    EXPECT_EQ(newCoint.count, 3);
}

TEST_F(WalletTest, BuySpendsOnlyWhatIsThere) {
    EventCounter newCoint(GlobalEvent::newCoint);
    Save::save.coint = 500;
    // One coin over the balance is refused, and the refused Buy raises no event either.
    EXPECT_FALSE(Wallet::CheckCoint(501));
    Wallet::Buy(501);
    EXPECT_EQ(Save::save.coint, 500);
    EXPECT_EQ(newCoint.count, 0);

    // The exact balance is enough and leaves zero.
    EXPECT_TRUE(Wallet::CheckCoint(500));
    Wallet::Buy(500);
    EXPECT_EQ(Save::save.coint, 0);
    EXPECT_EQ(newCoint.count, 1);

    // A damaged price below zero buys nothing and pays nothing.
    Wallet::Buy(-300);
    EXPECT_EQ(Save::save.coint, 0);
    EXPECT_EQ(newCoint.count, 1);
}

TEST_F(WalletTest, BalanceSaturatesInsteadOfWrapping) {
    Save::save.coint = std::numeric_limits<int>::max() - 10;
    // The sum would pass the int maximum by 90, so it has to stop at the limit; the negative case
    // below mirrors it.
    Wallet::Add(100);
    EXPECT_EQ(Save::save.coint, std::numeric_limits<int>::max());
    Save::save.coint = std::numeric_limits<int>::min() + 10;
    Wallet::Add(-100);
    EXPECT_EQ(Save::save.coint, std::numeric_limits<int>::min());
}

using CatalogueTest = testing::GameCoreTest;

TEST_F(CatalogueTest, ShippedCatalogueHoldsTheGarageCarsInIdOrder) {
    LoadShippedCatalogue();
    // An ASSERT, because the loop below relies on ids 0 to 12 all being present.
    ASSERT_EQ(GlobalCarHandler::CarCount(), 13);
    // A set drops repeats, so 13 entries at the end prove that no two cars share a model.
    std::set<std::string> models;
    for (int id = 0; id < 13; ++id) {
        const CarInfo& car = GlobalCarHandler::ShowCarInfo(id);
        SCOPED_TRACE(car.name);
        EXPECT_EQ(car.id, id);
        EXPECT_FALSE(car.name.empty());
        models.insert(car.model);
        // Four upgrade levels of 4 points each must stay on the 0..100 scale.
        for (float stat : car.stats) EXPECT_LE(stat + 16.0f, 100.0f);
    }
    EXPECT_EQ(models.size(), 13u);
    EXPECT_EQ(GlobalCarHandler::ShowCarInfo(0).price, 0);
}

TEST_F(CatalogueTest, PricesFitTheEarningRate) {
    LoadShippedCatalogue();
    // The daily ladder pays one of these a day; a day of play is also ten runs.
    const int ladder[7] = {5000, 15000, 25000, 35000, 50000, 75000, 100000};
    // An early run: 90 s at 125 km/h (km/h / 1000 coins a frame at 60 fps) and six near misses of ~24 coins.
    const double earlyRun = 90.0 * 60.0 * 125.0 / 1000.0 + 6 * 24.5;
    // A practised run: 150 s at 180 km/h and fifteen near misses.
    const double goodRun = 150.0 * 60.0 * 180.0 / 1000.0 + 15 * 24.5;
    // Counts the days until the price is covered, each paying its ladder step and ten runs; the
    // ladder starts over after day seven. With early runs day one pays 5000 + 8220 = 13220 and day
    // two brings the total to 36440, so a price of 30000 takes 2 days. The limit of 1000 days ends
    // the loop for any price.
    const auto daysFor = [&](int price, double run) {
        double coins = 0.0;
        int day = 0;
        while (coins < price && day < 1000) coins += ladder[day++ % 7] + 10 * run;
        return day;
    };
    // The second car (id 1) a handful of runs after the first day's reward.
    const double runsForCar1 = (GlobalCarHandler::ShowCarInfo(1).price - ladder[0]) / earlyRun;
    // With 822 coins a run, these two bounds hold the price between 6233 and 9932.
    EXPECT_GE(runsForCar1, 1.5);
    EXPECT_LE(runsForCar1, 6.0);
    // The middle of the line-up (id 10, seventh in the garage) after a few days.
    const int daysForMiddle = daysFor(GlobalCarHandler::ShowCarInfo(10).price, earlyRun);
    // The price must exceed the first day's 13220 and stay within the 171100 earned in five days.
    EXPECT_GE(daysForMiddle, 2);
    EXPECT_LE(daysForMiddle, 5);
    // The last (id 6) after weeks, even saving for nothing else.
    const int daysForLast = daysFor(GlobalCarHandler::ShowCarInfo(6).price, goodRun);
    // At 19875 coins a day from good runs plus the ladder, the price must lie above 503875 (nine
    // days) and at most at 1836250 (thirty days).
    EXPECT_GE(daysForLast, 10);
    EXPECT_LE(daysForLast, 30);
}

TEST_F(CatalogueTest, NewAddAndFindCars) {
    LoadShippedCatalogue();
    const CarInfo& info = GlobalCarHandler::ShowCarInfo(5);
    const Car fresh = GlobalCarHandler::NewCar(5);
    EXPECT_EQ(fresh.id, 5);
    EXPECT_EQ(fresh.price, info.price);
    EXPECT_EQ(fresh.priceColor, info.priceColor);
    EXPECT_EQ(fresh.priceUpgrade, info.priceUpgrade);
    EXPECT_EQ(fresh.stats, info.stats);
    EXPECT_EQ(fresh.colorH, info.colorH);
    EXPECT_EQ(fresh.metallic, info.metallic);
    EXPECT_EQ(fresh.addUpgrade, (std::array<int, 5>{}));
    EXPECT_TRUE(Save::save.cars.empty()) << "NewCar stores nothing";

    EventCounter addCar(GlobalEvent::addCar);
    EXPECT_EQ(GlobalCarHandler::FindCar(5), nullptr);
    GlobalCarHandler::AddCar(5);
    GlobalCarHandler::FindCar(5)->colorH = 0.9f;  // painted
    GlobalCarHandler::AddCar(5);                  // owned already: a second record
    EXPECT_EQ(addCar.count, 2);
    ASSERT_EQ(Save::save.cars.size(), 2u);
    // With two records of the same id the first one wins, so the painted car is still the one
    // found. The pointer leads into the cars vector, and adding a car may move its elements, so it
    // is looked up again after each AddCar.
    EXPECT_EQ(GlobalCarHandler::FindCar(5), &Save::save.cars[0]);
    EXPECT_EQ(GlobalCarHandler::FindCar(5)->colorH, 0.9f);
}

TEST_F(CatalogueTest, HandlerPublishesItsListWhenCreated) {
    auto& object = engine::GameObject::Create("cars");
    object.SetActive(false);  // created asleep, so the list can be set first
    auto& handler = object.AddComponent<GlobalCarHandler>();
    // Reading fills only the list it is given; the published count stays 0 until activation wakes
    // the handler.
    ASSERT_TRUE(GlobalCarHandler::ReadCatalogue(std::string(RUSHLANE_ASSET_DIR) + "/cars.json",
                                                handler.carList_slot));
    EXPECT_EQ(GlobalCarHandler::CarCount(), 0);
    object.SetActive(true);
    EXPECT_EQ(GlobalCarHandler::CarCount(), 13);
}

class BadCatalogueTest : public testing::GameCoreTest {
protected:
    std::string Write(const std::string& text) {
        std::filesystem::create_directories(dataDir);
        const std::string path = (dataDir / "cars.json").string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. An earlier file of the same name is replaced.
        std::ofstream(path) << text;
        return path;
    }
};

// The stats are pasted in as raw JSON, which lets a caller pass a list of the wrong length or
// range.
std::string Entry(int id, const std::string& stats = "[1, 2, 3, 4, 5]") {
    return R"({"id": )" + std::to_string(id) +
           R"(, "name": "N", "model": "m", "price": 10, "priceColor": 1,)"
           R"( "priceUpgrade": 2, "stats": )" +
           stats + R"(, "metallic": 0.5, "colorH": 0.5})";
}

// Puts the bad text in place of the entry at badAt; the default -1 matches no index and leaves
// every entry good.
std::string Cars(int count, int badAt = -1, const std::string& bad = "") {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? ", " : "") + (i == badAt ? bad : Entry(i));
    return R"({"cars": [)" + list + "]}";
}

TEST_F(BadCatalogueTest, MalformedFilesLogTheFileAndKeepWhatIsUsable) {
    struct Row {
        const char* name;
        std::string text;
        bool ok;
        int entries;
    };
    // Success needs at least 13 good entries. Reading stops at the first bad one and keeps those
    // before it: Cars(13, 5, Entry(6)) has id 6 at position 5, so ids 0 to 4 remain and the result
    // is false.
    const std::vector<Row> table = {
        {"good", Cars(13), true, 13},
        {"more than the garage", Cars(14), true, 14},
        {"too few", Cars(12), false, 12},
        {"not JSON", "{\"cars\": [", false, 0},
        {"no list", R"({"cars": 13})", false, 0},
        {"id out of order ends it", Cars(13, 5, Entry(6)), false, 5},
        {"stat above 100 ends it", Cars(13, 7, Entry(7, "[1, 2, 3, 4, 101]")), false, 7},
        {"four stats end it", Cars(13, 0, Entry(0, "[1, 2, 3, 4]")), false, 0},
        {"missing field ends it", Cars(13, 12, R"({"id": 12})"), false, 12},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        // All rows write to the same path, so a line left from an earlier failure would satisfy
        // the log check of this one.
        logLines.clear();
        const std::string path = Write(row.text);
        EXPECT_EQ(GlobalCarHandler::LoadCatalogue(path), row.ok);
        // The count must fit this row alone: broken JSON after a row that kept 12 cars gives 0, so
        // a failed load does not leave the previous list standing.
        EXPECT_EQ(GlobalCarHandler::CarCount(), row.entries);
        EXPECT_EQ(!row.ok, LogContains(path));
    }
    logLines.clear();
    const std::string missing = (dataDir / "none.json").string();
    EXPECT_FALSE(GlobalCarHandler::LoadCatalogue(missing));
    EXPECT_TRUE(LogContains(missing));
}

TEST_F(BadCatalogueTest, UnknownIdsGiveASafeEntryAndOneLogLine) {
    EXPECT_EQ(GlobalCarHandler::CarCount(), 0);
    const CarInfo& unknown = GlobalCarHandler::ShowCarInfo(3);
    EXPECT_EQ(unknown.price, 0);
    EXPECT_FALSE(unknown.model.empty());
    // The same unknown id a second time, which must not add another log line.
    GlobalCarHandler::ShowCarInfo(3);
    long lines = 0;
    for (const std::string& line : logLines) lines += line.find("no car 3") != std::string::npos;
    EXPECT_EQ(lines, 1);
    const Car car = GlobalCarHandler::NewCar(-1);
    EXPECT_EQ(car.price, 0);
}

}  // namespace
}  // namespace game
