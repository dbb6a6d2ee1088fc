/*
 * Drives the skin shop in a ScreensWorld and checks the catalogue behind it. The scene tests
 * change a skin by tapping, buying or calling ChangeSkin, then read the result back from
 * materials, sky sprites, shop entries and the stored "latestSkin" preference. Ownership comes
 * from GameServices, so a test that needs an owned skin buys it or adds it there first. The
 * catalogue tests need no scene: they hold the object from SkinCatalogue::Skins() and compare ids,
 * prices and pictures. Textures are compared by pointer where sharing matters and by pixels where
 * looks matter.
 */
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/game_services_platform.h"
#include "engine/platform/settings.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/preference_store.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/art.h"
#include "game/content/cloud_art.h"
#include "game/content/park_props.h"
#include "game/content/skin_catalogue.h"
#include "game/core/building.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/skins/building_skinner.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/ui_controller.h"
#include "tests/game/screens_world.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

using test::GameWorld;
using test::ScreensWorld;
using test::Shown;
using test::TextOf;

const glm::vec4 SELECTED_BLUE{0x17 / 255.0f, 0x7C / 255.0f, 0xDF / 255.0f, 1.0f};
const glm::vec4 WHITE{1.0f};
const glm::vec4 GREY{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};

// Compares each channel within one byte step, 1/255 or about 0.0039, so rounding through 8-bit
// colours does not fail a test. For the same reason 128/255 (0.502) passes for 0.5.
void ExpectColor(glm::vec4 actual, glm::vec4 expected, const std::string& what) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1.0f / 255.0f) << what << " channel " << i;
    }
}

// The catalogue of the live scene's skinner.
const std::vector<BuildingSkin>& Catalogue() {
    return GameObject::Find("BuildingSkinner")->GetComponent<BuildingSkinner>()->buildingSkins;
}

// Returns the id of the first match in catalogue order, or -1 when there is none. Callers must
// check for -1 before they use the id as an index: cast to std::size_t it would become a huge
// number.
int FirstRubySkin(int price) {
    for (const BuildingSkin& s : Catalogue()) {
        if (s.SkinType == BuildingSkinType::Ruby && s.Price == price) {
            return s.SkinId;
        }
    }
    return -1;
}

// Each test gets its own ScreensWorld, built before the test body runs. The static helpers take no
// world: they look the skinner up by name on each call, so after a scene load they reach the new
// scene's skinner and not the old one.
class SkinsTest : public ::testing::Test {
protected:
    GameController& gc() { return w.controller(); }
    UIController& ui() { return w.ui(); }
    static BuildingSkinner& skinner() {
        GameObject* go = GameObject::Find("BuildingSkinner");
        EXPECT_NE(go, nullptr);
        return *go->GetComponent<BuildingSkinner>();
    }
    // Finds the entry by its SkinId among those under the shop root, and works while the shop is
    // closed as well. The template carries a SkinItem too and is passed over, so that it is not
    // taken for a real entry.
    static SkinItem& Item(int id) {
        BuildingSkinner& s = skinner();
        for (SkinItem* item : s.SkinShopItemRoot->GetComponentsInChildren<SkinItem>(true)) {
            if (!item->gameObject().IsTemplate() && item->SkinId == id) {
                return *item;
            }
        }
        ADD_FAILURE() << "no shop entry for skin " << id;
        // The failure is already recorded; the template's own SkinItem only gives the reference
        // something to refer to.
        return *s.SkinShopItem->GetComponent<SkinItem>();
    }
    static const TexturePtr& FacadeTexture() {
        return skinner().defaultBuildingMaterial.front()->MainTexture();
    }
    static std::int64_t StoredSkin() {
        // -1 is the fallback for a missing key. No skin has that id, so a comparison with a real
        // id fails if nothing was stored.
        return GameEnvironment::Get().preferences().GetInt("latestSkin", -1);
    }
    // The status the rules give an entry: owned and applied, owned, or locked.
    static void ExpectEntry(SkinItem& item, bool owned, bool applied) {
        const std::string what = "skin " + std::to_string(item.SkinId);
        EXPECT_EQ(item.Unlocked, owned) << what;
        // The shop may be hidden: the lock's own switch is what the entry sets.
        EXPECT_EQ(item.SkinLockedMark->ActiveSelf(), !owned) << what;
        ExpectColor(item.SkinPreview->Color(), owned ? WHITE : GREY, what + " preview");
        // A locked entry's selection mark and border are left unchecked, so `applied` has no
        // effect when `owned` is false.
        if (owned) {
            EXPECT_EQ(item.SkinSelected, applied) << what;
            EXPECT_EQ(item.SkinSelectedMark->Enabled(), applied) << what;
            ExpectColor(item.SkinPreviewBorder->Color(), applied ? SELECTED_BLUE : WHITE,
                        what + " border");
        }
    }
    ScreensWorld w;
};

TEST_F(SkinsTest, FirstLaunchOwnsAndAppliesSkinZeroAndLocksTheRest) {
    BuildingSkinner& s = skinner();
    const std::vector<BuildingSkin>& skins = Catalogue();
    ASSERT_TRUE(s.IsShopCreated());
    EXPECT_EQ(s.selectedSkin, 0);
    ASSERT_EQ(s.buildingSkins.size(), skins.size());
    // Textures and sprites are compared by pointer: the scene must use the catalogue's own
    // objects, not equal copies.
    EXPECT_EQ(FacadeTexture(), skins[0].SkinTexture);
    EXPECT_EQ(s.rubleMaterial->MainTexture(), skins[0].SkinTexture);
    EXPECT_EQ(s.skyCenter->GetSprite(), skins[0].SkinSky);
    EXPECT_EQ(s.skyLeft->GetSprite(), skins[0].SkinSky);
    EXPECT_EQ(s.skyRight->GetSprite(), skins[0].SkinSky);

    // One entry per skin, in catalogue order, named by index.
    std::vector<SkinItem*> items;
    for (SkinItem* item : s.SkinShopItemRoot->GetComponentsInChildren<SkinItem>(true)) {
        if (!item->gameObject().IsTemplate()) {
            items.push_back(item);
        }
    }
    // Must be an ASSERT, because the loop below indexes `skins` by the position of the entry.
    ASSERT_EQ(items.size(), skins.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->SkinId, static_cast<int>(i));
        EXPECT_EQ(items[i]->gameObject().Name(), "Item (" + std::to_string(i) + ")");
        EXPECT_EQ(TextOf(items[i]->SkinName), skins[i].Name);
        EXPECT_EQ(items[i]->SkinPreview->GetSprite(), skins[i].SkinPreview);
        ExpectEntry(*items[i], i == 0, i == 0);
    }
    const BuildingSkin* applied = s.GetSelectedBuildingData();
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->SkinId, 0);
    // The catalogue's size is one past the last id: with 24 skins, id 24 gives null rather than
    // the last skin.
    EXPECT_EQ(s.GetBuildingSkinData(static_cast<int>(skins.size())), nullptr);
}

// A catalogue of many skins costs nothing until a skin is worn or shown: building the scene
// and its shop paints no picture of another skin.
TEST_F(SkinsTest, NoSkinButTheWornOneIsPaintedAtStart) {
    w.StepSeconds(0.5);
    const std::vector<BuildingSkin>& skins = Catalogue();
    // Starts at 1 because skin 0 is worn and so may be painted.
    for (std::size_t i = 1; i < skins.size(); ++i) {
        const BuildingSkin& s = skins[i];
        EXPECT_FALSE(s.SkinTexture->Painted()) << s.Name;
        EXPECT_FALSE(s.SkinRoof->Painted()) << s.Name;
        EXPECT_FALSE(s.SkinSky->texture->Painted()) << s.Name;
        EXPECT_FALSE(s.SkinPreview->texture->Painted()) << s.Name;
    }
    // Applying a skin hands its pictures over; they paint when first drawn or read.
    skinner().ChangeSkin(5);
    // The order matters: reading a pixel on the next line is what paints the picture, so the
    // unpainted check has to come first.
    EXPECT_FALSE(skins[5].SkinTexture->Painted());
    EXPECT_EQ(FacadeTexture()->GetPixel(0, 0), skins[5].SkinTexture->GetPixel(0, 0));
    EXPECT_TRUE(skins[5].SkinTexture->Painted());
}

TEST_F(SkinsTest, TheHomeShopButtonOpensTheShop) {
    w.Click("Shop");
    EXPECT_EQ(gc().CurrentState, GameState::SkinShop);
    EXPECT_TRUE(Shown(ui().SkinShop.SkinShopUIRoot));
    EXPECT_FALSE(Shown(ui().Home.HomeUIRoot));
    EXPECT_TRUE(Shown(ObjectRef<GameObject>(&Item(0).gameObject())));
}

TEST_F(SkinsTest, PriceLabelsFollowPriceAndType) {
    const int ruby = FirstRubySkin(500);
    ASSERT_GE(ruby, 0) << "the catalogue has a Ruby skin priced 500";
    // Made by hand with the default type, which the label shows with sprite 0. Its id 1 is not
    // owned, so the label shows the price and not OWNED.
    BuildingSkin coin;
    coin.SkinId = 1;
    coin.Price = 100;
    BuildingSkin freeRuby = Catalogue()[static_cast<std::size_t>(ruby)];
    freeRuby.Price = 0;
    struct Case {
        BuildingSkin skin;
        std::string text;
        glm::vec4 color;
        glm::vec4 outline;
    };
    SkinItem& entry = Item(1);
    // Read before the cases run. Taken after the Ruby case it would be that case's red, and the
    // coin case would then expect the wrong colour.
    const glm::vec4 laidOut = entry.SkinPrice->OutlineColor();
    const std::vector<Case> cases = {
        // Skin 0 is owned: nothing left to pay.
        {Catalogue()[0], "OWNED", WHITE, {0.5f, 0.5f, 0.5f, 1.0f}},
        {Catalogue()[static_cast<std::size_t>(ruby)],
         "<sprite=1> 500",
         {1.0f, 0xA1 / 255.0f, 0xA1 / 255.0f, 1.0f},
         {1.0f, 0.0f, 0.0f, 1.0f}},
        // A coin price after a Ruby one gets the laid-out outline back.
        {coin, "<sprite=0> 100", {1.0f, 0xED / 255.0f, 0.0f, 1.0f}, laidOut},
        // Free wins over the type.
        {freeRuby, "Free", WHITE, {0.5f, 0.5f, 0.5f, 1.0f}},
    };
    // All cases go through the same entry in this order, so a colour or outline left behind by one
    // case would show in the next.
    for (const Case& c : cases) {
        entry.UpdateItemData(c.skin);
        EXPECT_EQ(TextOf(entry.SkinPrice), c.text);
        ExpectColor(entry.SkinPrice->Color(), c.color, c.text + " colour");
        ExpectColor(entry.SkinPrice->OutlineColor(), c.outline, c.text + " outline");
        ExpectColor(entry.SkinName->OutlineColor(), WHITE, c.text + " name outline");
    }
}

TEST_F(SkinsTest, AnUnownedFreeSkinAsksToBuyAtZero) {
    BuildingSkin gift = Catalogue()[2];
    // A price of 0 does not make the skin owned. The entry stays locked and the purchase still
    // goes through the buy dialog.
    gift.Price = 0;
    SkinItem& entry = Item(2);
    entry.UpdateItemData(gift);
    ASSERT_FALSE(entry.Unlocked);
    entry.SelectSkin();
    PopUpDialogController& d = w.dialogs();
    EXPECT_TRUE(Shown(d.BuyDialog));
    EXPECT_EQ(TextOf(d.BuyDialogMessage), "BUY " + gift.Name + " FOR <sprite=0>0 ?");
    EXPECT_EQ(skinner().selectedSkin, 0) << "nothing is applied before the purchase";
}

TEST_F(SkinsTest, TooFewCoinsBuyNothing) {
    const BuildingSkin& skin = Catalogue()[1];
    // One coin short is the closest balance that must be refused; the next test covers the exact
    // price.
    gc().SetMyCoins(skin.Price - 1);
    ui().ShowSkinShop();
    Item(1).SelectSkin();
    PopUpDialogController& d = w.dialogs();
    EXPECT_TRUE(Shown(d.GenericDialog));
    EXPECT_FALSE(Shown(d.BuyDialog));
    EXPECT_EQ(TextOf(d.GenericDialogMessage), "NOT ENOUGH COINS");
    // Ownership is asked for by the id as text. A refused purchase must leave it, the balance and
    // the applied skin as they were.
    EXPECT_FALSE(GameServices::Instance()->GetSkinsOwnedStatus("1"));
    EXPECT_EQ(gc().MyCoins(), skin.Price - 1);
    EXPECT_EQ(skinner().selectedSkin, 0);
}

TEST_F(SkinsTest, BuyingWithExactlyThePriceRestylesEverythingAtOnce) {
    const int id = FirstRubySkin(500);
    ASSERT_GE(id, 0);
    const BuildingSkin& skin = Catalogue()[static_cast<std::size_t>(id)];
    // A floor of the ring whose front face was trimmed by a cut draws with its own copy.
    GameObject* floor = GameObject::Find("Floor 3");
    ASSERT_NE(floor, nullptr);
    MeshRenderer& trimmed = *floor->GetComponent<Building>()->FrontRenderer;
    // Changing the scale through GetMaterial() gives this renderer a material of its own, as the
    // next line asserts. A skin set only on the shared material would not reach it, so the skinner
    // has to restyle such copies as well.
    trimmed.GetMaterial().SetTextureScale({0.5f, 1.0f});
    ASSERT_TRUE(trimmed.HasOwnMaterial());
    std::vector<int> clouds;
    // Declared after `clouds`, so it is destroyed first and the callback cannot write into a
    // vector that is gone.
    Subscription cloudSub =
        BuildingSkinner::ChangeCloud.Subscribe([&](int c) { clouds.push_back(c); });

    gc().SetMyCoins(skin.Price);
    w.Click("Shop");
    w.StepSeconds(1.1);  // the coin chip and home button slide in
    ASSERT_TRUE(Shown(ObjectRef<GameObject>(&Item(id).gameObject())));
    w.Click("Item (" + std::to_string(id) + ")");
    PopUpDialogController& d = w.dialogs();
    ASSERT_TRUE(Shown(d.BuyDialog));
    EXPECT_EQ(TextOf(d.BuyDialogMessage), "BUY " + skin.Name + " FOR <sprite=0>500 ?");
    w.StepSeconds(0.6);
    w.Click("Buy Dialog Confirm");

    EXPECT_EQ(gc().MyCoins(), 0);
    EXPECT_TRUE(GameServices::Instance()->GetSkinsOwnedStatus(std::to_string(id)));
    EXPECT_EQ(TextOf(d.GenericDialogMessage), skin.Name + " Unlocked");
    BuildingSkinner& s = skinner();
    EXPECT_EQ(s.selectedSkin, id);
    EXPECT_EQ(StoredSkin(), id);
    EXPECT_EQ(FacadeTexture(), skin.SkinTexture);
    EXPECT_EQ(s.defaultBuildingMaterial.back()->MainTexture(), skin.SkinTexture) << "the base";
    EXPECT_EQ(s.rubleMaterial->MainTexture(), skin.SkinTexture);
    EXPECT_EQ(trimmed.GetMaterial().MainTexture(), skin.SkinTexture);
    EXPECT_FLOAT_EQ(trimmed.GetMaterial().TextureScale().x, 0.5f) << "the cut stays";
    EXPECT_EQ(s.skyCenter->GetSprite(), skin.SkinSky);
    // Comparing the whole vector also proves that the event was raised once: a second raise would
    // add an element.
    EXPECT_EQ(clouds, std::vector<int>{skin.SkinCloudId});
    ExpectEntry(Item(id), true, true);
    ExpectEntry(Item(0), true, false);
    EXPECT_EQ(TextOf(Item(id).SkinPrice), "OWNED") << "the price goes once it is paid";

    // The shop's label counts down from the old balance over half a second.
    w.StepSeconds(0.25);
    const std::string mid = TextOf(ui().SkinShop.SkinShopCoins);
    // rfind with position 0 is a starts-with test. The tag is 10 characters long, so substr(10)
    // leaves the digits.
    ASSERT_EQ(mid.rfind("<sprite=0>", 0), 0u) << mid;
    const int shown = std::stoi(mid.substr(10));
    // Half of the count's time has passed, so a strict range from 0 to 500 catches both a label
    // that jumped to the end and one that never moved.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, skin.Price);
    w.StepSeconds(0.35);
    EXPECT_EQ(TextOf(ui().SkinShop.SkinShopCoins), "<sprite=0>0");
}

TEST_F(SkinsTest, TappingAnOwnedSkinAppliesItWithoutADialog) {
    const BuildingSkin& skin = Catalogue()[3];
    // Owned through an earlier purchase.
    gc().SelectedSkinData = Catalogue()[0];
    GameServices::Instance()->AddOwnedSkin("3", 0);
    ui().ShowSkinShop();
    w.StepSeconds(1.1);
    ExpectEntry(Item(3), true, false);
    w.Click("Item (3)");
    EXPECT_FALSE(Shown(ui().PopUpDialogRoot));
    EXPECT_EQ(skinner().selectedSkin, 3);
    EXPECT_EQ(StoredSkin(), 3);
    EXPECT_EQ(FacadeTexture(), skin.SkinTexture);
    ExpectEntry(Item(3), true, true);
    ExpectEntry(Item(0), true, false);
    // And back: the first skin is owned from the start.
    w.Click("Item (0)");
    EXPECT_EQ(StoredSkin(), 0);
    ExpectEntry(Item(0), true, true);
    ExpectEntry(Item(3), true, false);
}

// The stored skin is reapplied when a later scene builds its shop; one outside the catalogue
// falls back to the free look.
TEST_F(SkinsTest, TheStoredSkinIsReappliedAfterAReload) {
    struct Case {
        std::int64_t stored;
        int applied;
        bool warned;
    };
    const int count = static_cast<int>(Catalogue().size());
    gc().SelectedSkinData = Catalogue()[0];
    // Skin 4 must be owned, since ExpectEntry below asks for an entry that is owned and applied.
    GameServices::Instance()->AddOwnedSkin("4", 0);
    // With 24 skins the stored values would be 4, 24 and -1: a valid id, one past the end and a
    // negative one. Both bad values must fall back to skin 0 and log a warning.
    for (const Case& c : {Case{4, 4, false}, Case{count, 0, true}, Case{-1, 0, true}}) {
        GameEnvironment::Get().preferences().SetInt("latestSkin", c.stored);
        // Capture starts before the load, because the warning is logged while the new scene
        // applies the stored skin.
        test::CaptureLog();
        w.world().LoadScene(0);
        w.WaitForReload();
        BuildingSkinner& s = skinner();
        EXPECT_TRUE(s.IsShopCreated());
        EXPECT_EQ(s.selectedSkin, c.applied) << "stored " << c.stored;
        EXPECT_EQ(FacadeTexture(), Catalogue()[static_cast<std::size_t>(c.applied)].SkinTexture);
        EXPECT_EQ(Log::Contains("not in the catalogue"), c.warned) << "stored " << c.stored;
        ExpectEntry(Item(c.applied), true, true);
    }
}

TEST_F(SkinsTest, ASkinRestylesTheRoofsAsItsShopPreviewTintsThem) {
    // Every roof and underside of the floors, the lower storeys and the rubble template.
    auto roofs = [] {
        // Matches by name through the objects of the whole world and builds the list anew on each
        // call. The renderer check skips objects that share the name but draw nothing.
        std::vector<const MeshRenderer*> out;
        for (GameObject* o : GameObject::Find("Stack")->world().Objects()) {
            if ((o->Name() == "Roof" || o->Name() == "Bottom") &&
                o->GetComponent<MeshRenderer>() != nullptr) {
                out.push_back(o->GetComponent<MeshRenderer>());
            }
        }
        return out;
    };
    // At least 2 x 14 + 1 = 29 renderers. Without this check an empty list would let the loops
    // below pass with nothing compared.
    ASSERT_GE(roofs().size(), 2u * 14u + 1u);
    for (const MeshRenderer* r : roofs()) {
        EXPECT_EQ(r->SharedMaterial()->MainTexture(), Catalogue()[0].SkinRoof)
            << "the scene is built in skin 0's roofs";
    }
    int night = -1;
    for (const BuildingSkin& skin : Catalogue()) {
        night = skin.Name == "MIDNIGHT" ? skin.SkinId : night;
    }
    ASSERT_GT(night, 0);
    // Ends on 0, so the way back to the first skin is tested as well.
    for (const int id : {night, 1, 0}) {
        SCOPED_TRACE(id);
        const BuildingSkin& skin = Catalogue()[static_cast<std::size_t>(id)];
        skinner().ChangeSkin(id);
        for (const MeshRenderer* r : roofs()) {
            EXPECT_EQ(r->SharedMaterial()->MainTexture(), skin.SkinRoof);
        }
        // The roof's colour and pattern are the ones the shop's preview paints on its roof:
        // the preview's roof middle shows the roof texture's middle.
        const Texture2D& roof = *skin.SkinRoof;
        const Texture2D& preview = *skin.SkinPreview->texture;
        // Widened to int before subtracting, because 8-bit unsigned channels would wrap: 10 - 12
        // would give 254. The sum over red, green and blue may reach 6, so a difference of 2 in
        // each channel passes.
        const glm::ivec4 a(roof.GetPixel(64, 64));
        const glm::ivec4 b(preview.GetPixel(67, 93));
        EXPECT_LE(glm::abs(a - b).r + glm::abs(a - b).g + glm::abs(a - b).b, 6)
            << a.r << "," << a.g << "," << a.b << " vs " << b.r << "," << b.g << "," << b.b;
    }
    EXPECT_NE(Catalogue()[night].SkinRoof, Catalogue()[0].SkinRoof);
}

TEST(SkinCatalogueTest, EntriesAreAuthoredConsistently) {
    // Holds the catalogue for the whole test. `skins` refers into it, and the textures go once
    // nobody holds it.
    const auto held = SkinCatalogue::Skins();
    const std::vector<BuildingSkin>& skins = *held;
    // Enough skins for the achievement of 21 owned skins, with a few to spare.
    ASSERT_GE(skins.size(), 24u);
    int rubies = 0;
    std::set<int> parks;
    std::set<int> clouds;
    std::set<std::pair<int, int>> scenery;
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const BuildingSkin& s = skins[i];
        EXPECT_EQ(s.SkinId, static_cast<int>(i));
        EXPECT_FALSE(s.Name.empty());
        // Skin 0 is the only free one: prices rise strictly from 0, so skin 1 already costs at
        // least 1.
        if (i == 0) {
            EXPECT_EQ(s.Price, 0);
        } else {
            // Dearer along the catalogue: owning them all is a long goal.
            EXPECT_GT(s.Price, skins[i - 1].Price) << s.Name;
        }
        rubies += s.SkinType == BuildingSkinType::Ruby ? 1 : 0;
        ASSERT_NE(s.SkinTexture, nullptr);
        ASSERT_NE(s.SkinRoof, nullptr);
        ASSERT_NE(s.SkinPreview, nullptr);
        ASSERT_NE(s.SkinSky, nullptr);
        EXPECT_GE(s.SkinParkId, 0);
        EXPECT_LT(s.SkinParkId, ParkProps::PARK_COUNT);
        EXPECT_GE(s.SkinCloudId, 0);
        EXPECT_LT(s.SkinCloudId, CloudArt::STYLE_COUNT);
        parks.insert(s.SkinParkId);
        clouds.insert(s.SkinCloudId);
        // insert().second is false for a pair already in the set. A park or a cloud style may
        // repeat, but not the same two together: after (1, 2), (1, 3) is fine and a second (1, 2)
        // fails.
        EXPECT_TRUE(scenery.insert({s.SkinParkId, s.SkinCloudId}).second)
            << s.Name << " wears the parks and clouds of an earlier skin";
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(skins[j].SkinTexture, s.SkinTexture);
            EXPECT_NE(skins[j].Name, s.Name);
        }
    }
    EXPECT_EQ(rubies, 3) << "three showpieces";
    // The ids were checked to lie from 0 to below the count, so a set as large as the count must
    // contain each of them.
    EXPECT_EQ(parks.size(), static_cast<std::size_t>(ParkProps::PARK_COUNT)) << "every park set";
    EXPECT_EQ(clouds.size(), static_cast<std::size_t>(CloudArt::STYLE_COUNT))
        << "every cloud style";
}

// How far apart two pictures look: the mean difference of their channels, 0..255.
double PictureDistance(const Texture2D& a, const Texture2D& b) {
    // `b` is read at the coordinates of `a`, so both must have the same size.
    EXPECT_EQ(a.Width(), b.Width());
    EXPECT_EQ(a.Height(), b.Height());
    double sum = 0.0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const glm::ivec4 d =
                glm::abs(glm::ivec4(a.GetPixel(x, y)) - glm::ivec4(b.GetPixel(x, y)));
            sum += d.r + d.g + d.b + d.a;
        }
    }
    // Divides by channels times pixels. If red differs by 40 everywhere and nothing else does, the
    // result is 40 / 4 = 10. Starting from 4.0 keeps the whole product in floating point.
    return sum / (4.0 * a.Width() * a.Height());
}

// Every skin is its own: no two show a shop picture (facade, windows and roof) or a sky that
// a player could take for the other's. Colour alone is not enough for the facade: the window
// layout differs too.
TEST(SkinCatalogueTest, EveryPairOfSkinsLooksDifferent) {
    const auto held = SkinCatalogue::Skins();
    const std::vector<BuildingSkin>& skins = *held;
    // The layout of a facade without its colours: where the glass is.
    auto glassMask = [](const BuildingSkin& s) {
        const Texture2D& f = *s.SkinTexture;
        std::vector<bool> mask;
        // One point on the left edge, at half FACADE_HEIGHT, is taken as the wall colour that the
        // other pixels are compared with.
        const glm::ivec4 wall(f.GetPixel(0, Art::FACADE_HEIGHT / 2));
        for (int y = 0; y < f.Height(); y += 2) {
            for (int x = 0; x < f.Width(); x += 2) {
                const glm::ivec4 d = glm::abs(glm::ivec4(f.GetPixel(x, y)) - wall);
                // Counts as glass when the three differences add up to more than 60: 25 each makes
                // 75 and counts, 20 each makes 60 and does not.
                mask.push_back(d.r + d.g + d.b > 60);
            }
        }
        return mask;
    };
    std::vector<std::vector<bool>> masks;
    for (const BuildingSkin& s : skins) {
        masks.push_back(glassMask(s));
    }
    for (std::size_t i = 0; i < skins.size(); ++i) {
        // j < i visits each pair once and never a skin with itself; 24 skins make 276 pairs.
        for (std::size_t j = 0; j < i; ++j) {
            SCOPED_TRACE(skins[i].Name + " and " + skins[j].Name);
            const double preview =
                PictureDistance(*skins[i].SkinPreview->texture, *skins[j].SkinPreview->texture);
            const double sky =
                PictureDistance(*skins[i].SkinSky->texture, *skins[j].SkinSky->texture);
            EXPECT_GT(preview, 12.0);
            EXPECT_GT(sky, 8.0);
            EXPECT_NE(masks[i], masks[j]) << "the same windows and wall in other colours";
        }
    }
}

// The catalogue has skins to spare beyond the 21 owned that "Wonder World" asks for: buying
// them one by one at their prices earns it with the 21st.
TEST(SkinAchievementTest, BuyingTheCatalogueEarnsWonderWorldWithTheTwentyFirstSkin) {
    GameWorld::Options signedIn;
    signedIn.online = true;
    ScreensWorld w(signedIn);
    GameController& gc = w.controller();
    const std::vector<BuildingSkin>& skins = Catalogue();
    int total = 0;
    for (const BuildingSkin& s : skins) {
        total += s.Price;
    }
    gc.SetMyCoins(total);
    const std::string id = GameEnvironment::Get().settings().PlatformId("Wonder World");
    auto earned = [&id] {
        for (const AchievementState& a : GameEnvironment::Get().platform().Achievements()) {
            if (a.id == id && a.unlocked) {
                return true;
            }
        }
        return false;
    };
    int owned = 1;  // skin 0
    for (const BuildingSkin& s : skins) {
        if (s.SkinId == 0) {
            continue;
        }
        // Asked before each purchase, the last time with 20 skins owned, so an achievement that
        // comes too early fails.
        EXPECT_FALSE(earned()) << "with " << owned << " skins";
        gc.SelectedSkinData = s;
        gc.BuySkin(std::to_string(s.SkinId), s.Price);
        w.Step();
        // The count starts at 1 for skin 0, so the loop stops after 20 purchases. The ASSERT below
        // fails if the catalogue ran out before that.
        if (++owned == 21) {
            break;
        }
    }
    ASSERT_EQ(owned, 21);
    EXPECT_TRUE(earned());
}

TEST(SkinCatalogueTest, TheTexturesAreSharedWhileHeldAndMadeAgainAfter) {
    auto first = SkinCatalogue::Skins();
    const std::weak_ptr<Texture2D> facade = (*first)[1].SkinTexture;
    // While `first` is held, another call returns the same object, not an equal one.
    EXPECT_EQ(SkinCatalogue::Skins(), first);
    // Copied before the reset, since the texture is gone afterwards.
    const std::vector<std::uint8_t> pixels = facade.lock()->Pixels();
    first.reset();
    EXPECT_TRUE(facade.expired()) << "nothing keeps it for the program's static teardown";
    const auto again = SkinCatalogue::Skins();
    // Painting must be repeatable: a new texture for the same skin has the same pixels.
    EXPECT_EQ(again->at(1).SkinTexture->Pixels(), pixels);
}

TEST(SkinCatalogueTest, ThePreviewShowsTheFacadeOnAClearBackground) {
    const auto held = SkinCatalogue::Skins();
    const BuildingSkin& s = (*held)[1];
    const Texture2D& p = *s.SkinPreview->texture;
    EXPECT_EQ(p.GetPixel(0, 0).a, 0) << "corners stay clear";
    EXPECT_EQ(p.GetPixel(p.Width() - 1, p.Height() - 1).a, 0);
    // The middle of the front face is drawn from the skin's own facade.
    const glm::u8vec4 mid = p.GetPixel(p.Width() / 3, p.Height() / 3);
    EXPECT_EQ(mid.a, 255);
    bool found = false;
    const Texture2D& f = *s.SkinTexture;
    for (int y = 0; y < f.Height() && !found; ++y) {
        for (int x = 0; x < f.Width() && !found; ++x) {
            // `found` is assigned and not or-ed, so the loops must stop at the first match or a
            // later pixel would set it back to false. The comparison is exact, alpha included: the
            // preview has to show an unblended facade pixel.
            found = f.GetPixel(x, y) == mid;
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace hr
