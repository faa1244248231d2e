/*
 * Tests how helicopters, paints, stickers and islands are bought, remembered and loaded, and then
 * walks through the shipped assets to see that they agree with each other. The purchase tests
 * share one pattern: set the balance one short of the price and see nothing change, set it to the
 * price and see it spent, then fill it up and see that owning costs nothing more. Ownership lives
 * in the key store, so a restart of the game followed by a fresh load shows whether it was really
 * saved. Things owned by default count as owned without a stored key.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ProgressFixture.h"
#include "common/StoredKeys.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/render/Rendering.h"
#include "progress/GameplayData.h"
#include "progress/HelicopterColorData.h"
#include "progress/HelicopterDataScript.h"
#include "progress/HelicopterStickerData.h"
#include "progress/IslandData.h"
#include "progress/IslandLoaderScript.h"
#include "progress/PlayerModel.h"

namespace {

using platform::Resources;
using progress_testing::LogCapture;
using ::testing::HasSubstr;

// The enum's name doubles as the folder name under "Data/" and as part of the stored keys, so
// renaming an enum value also moves its assets and loses its saved state.
std::string typeName(HelicopterType type) { return std::string(platform::enumName(type)); }

class CatalogTest : public progress_testing::ProgressTest {
protected:
    // Loads by path on each call; after restartGame the tests call it again so as not to go on
    // with an object from the run before.
    std::shared_ptr<HelicopterDataScript> helicopter(HelicopterType type) {
        return Resources::load<HelicopterDataScript>("Data/" + typeName(type));
    }
    // Goes through GameplayData and not straight to Resources, because that is where an island is
    // kept for the rest of the run.
    std::shared_ptr<IslandData> island(Islands which) { return GameplayData::instance().getIslandData(which); }
};

TEST_F(CatalogTest, StarterIsOwnedAndAnotherCostsExactlyItsPriceOnce) {
    const auto starter = helicopter(HelicopterType::Devezorad);
    const auto police = helicopter(HelicopterType::Bell407GXiPolice);
    ASSERT_TRUE(starter && police);
    EXPECT_TRUE(starter->isBought());
    // Default ownership is not written to the store, so a missing key does not mean "not owned".
    EXPECT_FALSE(stored(StoredKeys::helicopterBought(HelicopterType::Devezorad)));
    EXPECT_FALSE(police->isBought());

    const int price = police->helicopterParams.price;
    // One coin short is the closest refusal there is; a comparison that is off by one would let it
    // through.
    PlayerModel::setCoins(price - 1);
    EXPECT_FALSE(police->buy());
    EXPECT_EQ(PlayerModel::coins(), price - 1);
    EXPECT_FALSE(stored(StoredKeys::helicopterBought(HelicopterType::Bell407GXiPolice)));

    PlayerModel::setCoins(price);
    EXPECT_TRUE(police->buy());
    EXPECT_EQ(PlayerModel::coins(), 0);
    // The key is spelled out here and not built by StoredKeys: a change to how keys are built
    // would orphan existing saves, and this line would catch it. The fallback of -1 tells a
    // missing key from a stored 0.
    EXPECT_EQ(store->getInt("helicopter_bought_Bell407GXiPolice", -1), 1);
    // The balance is filled up again because it stood at 0, where a second charge could not be
    // told from a refusal.
    PlayerModel::setCoins(price);
    EXPECT_TRUE(police->buy()) << "owned";
    EXPECT_EQ(PlayerModel::coins(), price) << "a helicopter already owned is not paid for again";

    restartGame();
    EXPECT_TRUE(helicopter(HelicopterType::Bell407GXiPolice)->isBought());
}

TEST_F(CatalogTest, ChosenPaintIsIndexZeroUntilAnotherIsChosen) {
    const auto data = helicopter(HelicopterType::Devezorad);
    ASSERT_TRUE(data);
    auto paint = data->getHelicopterColorData();
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->index, 0);
    EXPECT_EQ(paint->resourcePath(), "Data/Devezorad/Colors/0");

    // Choosing writes the index to the store at once, and the next call without an argument reads
    // the choice back.
    data->setColorIndex(2);
    EXPECT_EQ(store->getInt("helicopter_color_index_Devezorad", -1), 2);
    paint = data->getHelicopterColorData();
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->index, 2);
    EXPECT_EQ(data->getHelicopterColorData(1)->index, 1) << "an explicit index wins over the chosen one";
}

// A stored paint the catalogue does not have (removed since, or a hand edit) gives the first
// paint and says so, in the words the other stored settings use.
TEST_F(CatalogTest, AStoredPaintWithoutItsAssetFallsBackToTheFirst) {
    const auto data = helicopter(HelicopterType::Devezorad);
    ASSERT_TRUE(data);
    // Too high, negative and far too high: each must be caught before it is used as part of an
    // asset path.
    for (int stored : {999, -3, 1000000}) {
        SCOPED_TRACE(stored);
        // A new capture for each value, so that the first warning read below belongs to this value
        // and not to the one before.
        LogCapture log;
        store->setInt("helicopter_color_index_Devezorad", stored);
        EXPECT_EQ(data->colorIndex(), 0);
        const auto paint = data->getHelicopterColorData();
        ASSERT_TRUE(paint);
        EXPECT_EQ(paint->index, 0);
        ASSERT_FALSE(log.warnings.empty());
        EXPECT_THAT(log.warnings.front(), HasSubstr("\"helicopter_color_index_Devezorad\" holds " +
                                                    std::to_string(stored)));
        EXPECT_THAT(log.warnings.front(), HasSubstr("paint 0 is used"));
        EXPECT_FALSE(log.mentions("missing")) << "the fallback is found, not reported missing";
    }
    LogCapture log;
    // The counterpart: an index that does exist is taken as it stands and logs no problem.
    store->setInt("helicopter_color_index_Devezorad", 2);
    EXPECT_EQ(data->colorIndex(), 2);
    EXPECT_THAT(log.problems, ::testing::IsEmpty());
}

TEST_F(CatalogTest, AllPaintsComeInIndexOrderNotFileNameOrder) {
    // Written as 10, 0, 2, so the order of creation is wrong as well. Sorted as text the files
    // would come as 0, 10, 2; only a comparison of the numbers gives 0, 2, 10.
    for (int index : {10, 0, 2}) {
        platform::setContentRoot(writeContent("Data/EC145/Colors/" + std::to_string(index),
                                              R"({"asset": "HelicopterColorData", "fields": {"helicopter": "EC145", "index": )" +
                                                  std::to_string(index) + "}}"));
    }
    // Built by hand with nothing but its type set, which is all that is needed to find the folder
    // of paints.
    HelicopterDataScript data;
    data.type = HelicopterType::EC145;
    std::vector<int> indices;
    for (const auto& paint : data.getHelicopterAllColorsData()) indices.push_back(paint->index);
    EXPECT_EQ(indices, (std::vector<int>{0, 2, 10}));
}

TEST_F(CatalogTest, PlayersFinishIsStoredAndShownByTheMaterialAlsoInTheNextRun) {
    auto paint = helicopter(HelicopterType::Devezorad)->getHelicopterColorData(2);
    ASSERT_TRUE(paint && paint->hlicopterMaterial);
    // If the defaults equalled the values set below, the later checks would pass without anything
    // having been stored.
    ASSERT_NE(paint->defaultMetallic, 0.8f);
    ASSERT_NE(paint->defaultSmoothness, 0.3f);

    paint->setMetallic(0.8f);
    paint->setSmoothness(0.3f);
    EXPECT_EQ(store->getFloat("Devezorad_color_metallic_2", -1.0f), 0.8f);
    EXPECT_EQ(store->getFloat("Devezorad_color_smoothness_2", -1.0f), 0.3f);
    EXPECT_EQ(paint->hlicopterMaterial->getFloat("_Metallic"), 0.8f) << "shown at once, before material is read";
    EXPECT_EQ(paint->hlicopterMaterial->getFloat("_Glossiness"), 0.3f);

    restartGame();
    paint = helicopter(HelicopterType::Devezorad)->getHelicopterColorData(2);
    ASSERT_TRUE(paint && paint->hlicopterMaterial);
    // Read from the field itself, which still has the finish from the file; calling material() is
    // what puts the player's stored finish on it.
    ASSERT_NE(paint->hlicopterMaterial->metallic, 0.8f) << "a fresh material, as loaded from its file";
    const auto material = paint->material();
    EXPECT_EQ(material->getFloat("_Metallic"), 0.8f);
    EXPECT_EQ(material->getFloat("_Glossiness"), 0.3f);

    // A paint the player never touched shows its own default finish, whatever its material says.
    const auto untouched = helicopter(HelicopterType::Devezorad)->getHelicopterColorData(1);
    // The material is deliberately put out of step with the paint; material() must write the
    // default over the 0.99 and not leave it standing.
    untouched->hlicopterMaterial->setFloat("_Metallic", 0.99f);
    EXPECT_EQ(untouched->material()->getFloat("_Metallic"), untouched->defaultMetallic);
}

TEST_F(CatalogTest, PaintsAndStickersKeepOwnershipUnderTheirOwnKeys) {
    struct Option {
        // One kind of purchasable option. The maker is a function and not an object because it is
        // called again after the restart, when a fresh object has to find its ownership in the
        // store.
        const char* what;
        std::function<std::shared_ptr<HelicopterCustomizeBeseData>()> make;
        std::string key;
    };
    const Option options[] = {
        {"paint", [this] { return helicopter(HelicopterType::Devezorad)->getHelicopterColorData(2); },
         "Devezorad_color_bought_2"},
        {"sticker",
         [] {
             // Made in memory and not loaded: helicopter and index are what its key is built from,
             // giving "NewsCopter_sticker_bought_1".
             auto sticker = std::make_shared<HelicopterStickerData>();
             sticker->helicopter = HelicopterType::NewsCopter;
             sticker->index = 1;
             sticker->price = 150;
             return sticker;
         },
         "NewsCopter_sticker_bought_1"},
    };
    for (const Option& o : options) {
        SCOPED_TRACE(o.what);
        auto option = o.make();
        ASSERT_TRUE(option);
        // A free option would make the next steps meaningless, as one star less than its price
        // would be a negative balance.
        ASSERT_GT(option->price, 0);
        EXPECT_FALSE(option->isbought());
        // Paints and stickers are paid for in stars, while helicopters cost coins.
        PlayerModel::setStars(option->price - 1);
        EXPECT_FALSE(option->buy());
        EXPECT_EQ(PlayerModel::stars(), option->price - 1);
        EXPECT_FALSE(stored(o.key));

        PlayerModel::setStars(option->price);
        EXPECT_TRUE(option->buy());
        EXPECT_EQ(PlayerModel::stars(), 0);
        EXPECT_EQ(store->getInt(o.key, -1), 1);
        PlayerModel::setStars(option->price);
        EXPECT_TRUE(option->buy());
        EXPECT_EQ(PlayerModel::stars(), option->price) << "an option already owned is not paid for again";

        restartGame();
        EXPECT_TRUE(o.make()->isbought());
    }
    // The paint with index 0 belongs to the player from the start, again without a key in the
    // store.
    const auto starterPaint = helicopter(HelicopterType::Devezorad)->getHelicopterColorData(0);
    EXPECT_TRUE(starterPaint->isbought());
    EXPECT_FALSE(stored(StoredKeys::colorBought(HelicopterType::Devezorad, 0)));
}

TEST_F(CatalogTest, IslandsUnlockOnlyWithBothCurrenciesAndStayUnlocked) {
    EXPECT_TRUE(island(Islands::City)->isUnlocked());
    EXPECT_FALSE(stored(StoredKeys::islandUnlocked(Islands::City)));

    const auto rocky = island(Islands::Rocky);
    ASSERT_TRUE(rocky);
    EXPECT_FALSE(rocky->isUnlocked());
    // Enough coins but one star short. Both balances are checked afterwards, because taking the
    // coins before looking at the stars would lose them on a refused purchase.
    PlayerModel::setCoins(rocky->priceInCoins());
    PlayerModel::setStars(rocky->priceInStars() - 1);
    EXPECT_FALSE(rocky->tryUnlock());
    EXPECT_EQ(PlayerModel::coins(), rocky->priceInCoins());
    EXPECT_EQ(PlayerModel::stars(), rocky->priceInStars() - 1);
    EXPECT_FALSE(stored("island_unlocked_Rocky"));

    PlayerModel::setStars(rocky->priceInStars());
    EXPECT_TRUE(rocky->tryUnlock());
    EXPECT_EQ(PlayerModel::coins(), 0);
    EXPECT_EQ(PlayerModel::stars(), 0);
    EXPECT_EQ(store->getInt("island_unlocked_Rocky", -1), 1);
    // Both balances are filled up again, so that a second charge in either currency would show.
    PlayerModel::setCoins(rocky->priceInCoins());
    PlayerModel::setStars(rocky->priceInStars());
    EXPECT_TRUE(rocky->tryUnlock());
    EXPECT_EQ(PlayerModel::coins(), rocky->priceInCoins()) << "an open island is not paid for again";

    restartGame();
    EXPECT_TRUE(island(Islands::Rocky)->isUnlocked());
}

TEST_F(CatalogTest, IslandDataIsLoadedOnceAndKeptEvenWhenMissing) {
    const std::string port = R"({"asset": "IslandData", "fields": {"island": "Port", "showName": "Harbour"}})";
    // The new content root holds the Port island and no Forest, which the second half of this test
    // relies on.
    platform::setContentRoot(writeContent("Data/Islands/Port", port));
    LogCapture log;
    const auto first = island(Islands::Port);
    ASSERT_TRUE(first);
    // Compares the pointers, not the contents: the second request must return the very same
    // object.
    EXPECT_EQ(island(Islands::Port), first);

    // Neither a changed file nor freeing unused assets loads it again.
    writeContent("Data/Islands/Port", R"({"asset": "IslandData", "fields": {"island": "Port", "showName": "Docks"}})");
    Resources::unloadUnusedAssets();
    EXPECT_EQ(island(Islands::Port), first);
    // The old name shows that the rewritten file was not read; "Docks" would mean a second load.
    EXPECT_EQ(island(Islands::Port)->islandName(), "Harbour");

    EXPECT_FALSE(island(Islands::Forest));
    EXPECT_TRUE(log.mentions("Data/Islands/Forest"));
    writeContent("Data/Islands/Forest", R"({"asset": "IslandData", "fields": {"island": "Forest"}})");
    // The file exists by now, but the failed lookup was remembered as well, so the answer stays
    // empty until the next run.
    EXPECT_FALSE(island(Islands::Forest)) << "a missing island is not looked for again in the same run";
}

TEST_F(CatalogTest, IslandSceneryShowsOnlyWhenUnlockedAtTheLastSetIsland) {
    // Makes a scenery root for one island; nothing is shown or hidden until setIsland is called on
    // it.
    auto root = [](Islands which) {
        platform::GameObject* object = platform::GameObject::create(std::string(platform::enumName(which)));
        object->addComponent<IslandLoaderScript>()->island = which;
        return object;
    };
    platform::GameObject* city = root(Islands::City);
    platform::GameObject* port = root(Islands::Port);
    city->getComponent<IslandLoaderScript>()->setIsland();
    port->getComponent<IslandLoaderScript>()->setIsland();
    EXPECT_TRUE(city->activeSelf());
    EXPECT_FALSE(port->activeSelf());

    const auto portData = island(Islands::Port);
    PlayerModel::setCoins(portData->priceInCoins());
    PlayerModel::setStars(portData->priceInStars());
    ASSERT_TRUE(portData->tryUnlock());
    // The purchase changes only the island's data. The object follows when setIsland asks again,
    // so scenery does not appear in the middle of a flight.
    EXPECT_FALSE(port->activeSelf()) << "bought during the flight: shown from the next start";
    port->getComponent<IslandLoaderScript>()->setIsland();
    EXPECT_TRUE(port->activeSelf());
}

// The shipped catalog, file by file: a missing, broken or inconsistent asset fails here.
TEST_F(CatalogTest, ShippedCatalogIsWhole) {
    // Set up before the first load, so that problems logged by any asset in the loops below are
    // still there to be checked at the end.
    LogCapture log;
    const int startingCoins = PlayerModel::instance().defaultMoney;
    // Starts below zero so that the free first helicopter passes the strict comparison.
    int previousPrice = -1;
    // Walks the enum from 0 upwards, so the order of the enum is also the order of prices: a new
    // helicopter has to be placed where its price fits.
    for (int t = 0; t < platform::enumCount<HelicopterType>(); ++t) {
        const auto type = static_cast<HelicopterType>(t);
        const std::string name = typeName(type);
        SCOPED_TRACE(name);
        const auto data = helicopter(type);
        ASSERT_TRUE(data);
        const HelicopterParams& p = data->helicopterParams;
        EXPECT_EQ(data->type, type);
        EXPECT_EQ(p.name, name) << "the name is also the model's resource name";
        for (float rating : {p.engine, p.speed, p.durability, p.controls}) {
            EXPECT_GE(rating, 0.0f);
            EXPECT_LE(rating, 1.0f);
        }
        EXPECT_GT(p.price, previousPrice) << "prices rise through the fleet";
        previousPrice = p.price;
        if (t == 0) {
            EXPECT_EQ(p.price, 0);
            EXPECT_TRUE(data->isBoughtByDefault);
        } else {
            EXPECT_FALSE(data->isBoughtByDefault);
        }
        if (t == 1) {
            EXPECT_LE(p.price, startingCoins) << "the starting coins buy the second helicopter";
        }

        const std::vector<std::string> files = Resources::listFolder("Data/" + name + "/Colors");
        // Sets drop duplicates and keep their order, so a repeated index or colour shows up as a
        // smaller count further down.
        std::set<int> indices;
        std::set<std::string> colours;
        for (const std::string& file : files) {
            SCOPED_TRACE(file);
            const auto paint = Resources::load<HelicopterColorData>(file);
            ASSERT_TRUE(paint);
            EXPECT_EQ(paint->helicopter, type);
            // The file name and the index inside the file must match, since a paint is looked up
            // by a path built from its index.
            EXPECT_EQ(file, "Data/" + name + "/Colors/" + std::to_string(paint->index));
            indices.insert(paint->index);
            EXPECT_EQ(paint->isBoughtByDefault, paint->index == 0);
            if (paint->index == 0) {
                EXPECT_EQ(paint->price, 0);
            } else {
                EXPECT_GT(paint->price, 0);
            }
            const auto& material = paint->hlicopterMaterial;
            ASSERT_TRUE(material);
            EXPECT_EQ(material->resourcePath(), "Materials/Helicopters/" + name + "/" + std::to_string(paint->index));
            EXPECT_EQ(material->smoothness, paint->defaultSmoothness) << "the menu and the flight must agree";
            EXPECT_EQ(material->metallic, paint->defaultMetallic);
            for (float finish : {paint->defaultSmoothness, paint->defaultMetallic}) {
                EXPECT_GE(finish, 0.0f);
                EXPECT_LE(finish, 1.0f);
            }
            const platform::Color c = material->color;
            // Colours are compared as text with six decimals and without alpha, so two paints that
            // differ only in transparency count as the same.
            colours.insert(std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b));
        }
        // Must stop the test here when there are no paints, because the next lines dereference the
        // ends of the set.
        ASSERT_FALSE(indices.empty());
        // With the smallest index at 0, the largest plus one equals the count only when none is
        // left out: 0, 1, 2 gives 3 and 3, while 0, 2 gives 3 against 2.
        EXPECT_EQ(*indices.rbegin() + 1, static_cast<int>(indices.size())) << "paints are numbered from 0 without gaps";
        EXPECT_EQ(*indices.begin(), 0);
        EXPECT_EQ(colours.size(), indices.size()) << "every paint of a helicopter looks different";
        // The object's own list must find as many paints as there are files, so none is dropped on
        // the way.
        EXPECT_EQ(data->getHelicopterAllColorsData().size(), files.size());
    }

    // Both currencies are followed separately, as each must rise from one island to the next; -1
    // lets the free first island pass.
    int previousCoins = -1, previousStars = -1;
    for (int i = 0; i < platform::enumCount<Islands>(); ++i) {
        const auto which = static_cast<Islands>(i);
        SCOPED_TRACE(platform::enumName(which));
        const auto data = island(which);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->islandType(), which);
        EXPECT_FALSE(data->islandName().empty());
        EXPECT_FALSE(data->islandDescription().empty());
        EXPECT_EQ(data->isUnlockedByDefault, which == Islands::City);
        EXPECT_GT(data->priceInCoins(), previousCoins) << "prices rise from island to island";
        EXPECT_GT(data->priceInStars(), previousStars);
        previousCoins = data->priceInCoins();
        previousStars = data->priceInStars();
        if (which == Islands::City) {
            EXPECT_EQ(data->priceInCoins(), 0);
            EXPECT_EQ(data->priceInStars(), 0);
        }
    }
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(log.problems.empty()) << log.problems.front();
}

}  // namespace
