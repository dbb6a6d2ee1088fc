// The skin shop's entry template, kept under the shop's list, and its hand-over to the
// scene's BuildingSkinner, which fills the list from the catalogue.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/ui_layout.h"
#include "game/content/ui_style.h"
#include "game/skins/building_skinner.h"

namespace hr {

namespace {

constexpr glm::vec2 TOP_RIGHT{1.0f, 1.0f};
// The list's grid cell is 200 x 260.
constexpr glm::vec2 ENTRY_SIZE{200.0f, 260.0f};
constexpr glm::vec4 CARD{0.25f, 0.34f, 0.50f, 1.0f};
constexpr glm::vec4 WELL{0.80f, 0.90f, 0.98f, 1.0f};
constexpr glm::vec4 LOCK_DISC{0.08f, 0.12f, 0.20f, 0.72f};
constexpr glm::vec4 PRICE_OUTLINE{0.25f, 0.15f, 0.0f, 0.8f};

}  // namespace

// Builds one entry under the list as a template and gives list and entry to the scene's skinner.
// The SkinItem on the entry holds pointers to the parts that change from skin to skin, so a part
// added here for that purpose has to be wired there too.
void BuildSkinShopItems(Transform& items) {
    GameObject& entry = UiStyle::Node(items, "Skin Shop Item", UiPlace{{0.0f, 0.0f}, ENTRY_SIZE});
    Transform& t = entry.transform();
    // Has the same sliced look as UiStyle::Box, but sits on the entry itself, so the whole 200 x
    // 260 cell is the button's graphic.
    Image& card = entry.AddComponent<Image>();
    card.SetSprite(UiStyle::Rounded());
    card.SetSliced(true);
    card.SetBorderScale(0.6f);
    card.SetColor(CARD);
    entry.AddComponent<Button>().SetTargetGraphic(&card);
    SkinItem& item = entry.AddComponent<SkinItem>();

    // The frame turns blue on the applied skin; the light well behind the picture stays.
    Image& border =
        UiStyle::Box(t, "Border", UiPlace{{0.0f, 30.0f}, {176.0f, 176.0f}}, glm::vec4(1.0f));
    border.SetBorderScale(0.5f);
    // The well covers 162 of the border's 176 units, so a frame 7 wide stays visible for the
    // colour change; the 150-unit picture leaves 6 of the well around it.
    UiStyle::Box(border.transform(), "Well", UiPlace{{0.0f, 0.0f}, {162.0f, 162.0f}}, WELL)
        .SetBorderScale(0.45f);
    Image& preview = UiStyle::Box(border.transform(), "Preview",
                                  UiPlace{{0.0f, 0.0f}, {150.0f, 150.0f}}, glm::vec4(1.0f), false);

    Label& name = UiStyle::Text(t, "Name", "", 28.0f, UiPlace{{0.0f, -78.0f}, {188.0f, 36.0f}});
    name.SetWrap(false);
    // A long name shrinks from 28 down to 16 to stay on its one line.
    name.SetAutoSize(16.0f, 28.0f);
    name.SetOutlineWidth(1.5f);
    Label& price = UiStyle::Text(t, "Price", "", 30.0f, UiPlace{{0.0f, -110.0f}, {188.0f, 36.0f}},
                                 UiStyle::COIN_TEXT);
    price.SetWrap(false);
    price.SetAutoSize(18.0f, 30.0f);
    price.SetOutlineColor(PRICE_OUTLINE);
    price.SetOutlineWidth(2.0f);

    Image& mark =
        UiStyle::Box(t, "Selected", UiPlace{{-6.0f, -6.0f}, {58.0f, 58.0f}, TOP_RIGHT, TOP_RIGHT},
                     UiStyle::WARNING, false);
    mark.SetSprite(UiStyle::StarIcon());
    mark.SetEnabled(false);

    // The lock is handed over as an object, so its disc and icon switch together; the star is a
    // lone image and starts disabled.
    GameObject& lock = UiStyle::Box(border.transform(), "Lock",
                                    UiPlace{{0.0f, 0.0f}, {84.0f, 84.0f}}, LOCK_DISC, false)
                           .gameObject();
    lock.GetComponent<Image>()->SetSprite(UiStyle::Circle());
    Image& lockIcon = UiStyle::Box(lock.transform(), "Icon", UiPlace{{0.0f, 2.0f}, {50.0f, 50.0f}},
                                   glm::vec4(1.0f), false);
    lockIcon.SetSprite(UiStyle::LockIcon());

    item.SkinPreview = &preview;
    item.SkinPreviewBorder = &border;
    item.SkinName = &name;
    item.SkinPrice = &price;
    item.SkinSelectedMark = &mark;
    item.SkinLockedMark = &lock;
    entry.MakeTemplate();

    // The object's name is the link between this layout and the skinner; under another name, or
    // without the component, the list gets no template.
    GameObject* skinnerObject = items.gameObject().world().Find("BuildingSkinner");
    BuildingSkinner* skinner =
        skinnerObject != nullptr ? skinnerObject->GetComponent<BuildingSkinner>() : nullptr;
    if (skinner == nullptr) {
        return;  // a scene without skins: the shop stays empty
    }
    skinner->SkinShopItemRoot = &items.gameObject();
    skinner->SkinShopItem = &entry;
}

}  // namespace hr
