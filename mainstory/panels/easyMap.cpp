/*
 * Keeps the hero's floor file and point as plain fields and turns them into pictures when the map
 * opens or a tab is touched. The touch handler drives this: the icon opens the panel, filenames
 * draws a floor, makeTabs lays the touch areas, and close takes it all down. upPoint and upFile
 * just store values, so a view already on screen stays as it was until filenames next runs. The
 * pointers in view_ and tabs_ are plain ones to nodes the background layer owns, so they must be
 * dropped when those nodes are removed.
 */
#include "mainstory/panels/easyMap.h"

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/scene/action.h"
#include "engine/scene/engine.h"
#include "engine/ui/tilemap.h"
#include "shell/screen_kit.h"

namespace {
// Floor n sits at index n - 1. floorByNumber and floorOf both rely on that, so the order and the
// numbers must stay in step.
constexpr easyMap::Floor kFloors[] = {
    {1, "1F.png", "S_map_1F.tmx", 0.18f},
    {2, "2F.png", "S_map_2F.tmx", 0.128f},
    {3, "外.png", "S_map_ground.tmx", 0.19f},
};
} // namespace

std::vector<std::string> easyMap::openingPictures() const {
    std::vector<std::string> files = {"item_BlackLayer.png", "s_map_tiles.png", "icon.png", "closeicon.png"};
    for (const Floor& f : kFloors) files.push_back(f.plan);
    return files;
}

std::optional<easyMap::Floor> easyMap::floorOf(const std::string& f) {
    if (f == "1Fα.tmx") return kFloors[0];
    if (f == "2F.tmx") return kFloors[1];
    // Five files share floor 3, so the marker logic treats them as one floor.
    if (f == "Ground.tmx" || f == "Cell.tmx" || f == "Work_warehouse2.tmx" || f == "Juiler_room_C.tmx" ||
        f == "Medical_office.tmx")
        return kFloors[2];
    return std::nullopt;
}

easyMap::Floor easyMap::floorByNumber(int number) {
    if (number < 1 || number > 3) number = 1;
    return kFloors[number - 1];
}

const char* easyMap::tabKey(int number) {
    switch (number) {
    case 1: return "1Ftouch";
    case 2: return "2Ftouch";
    default: return "Groundtouch";
    }
}

eng::Vec2 easyMap::tabCentre(int number) {
    const float offsets[] = {-139, -69, 0};
    if (number < 1 || number > 3) number = 1;
    // Tab 1 lands at (48.5, 568.5): 187.5 - 139 = 48.5 and 333.5 + 235 = 568.5. Tabs 2 and 3
    // follow at x 118.5 and 187.5.
    return eng::Vec2(375.0f / 2 + offsets[number - 1], 667.0f / 2 + 235);
}

easyMap* easyMap::create(eng::Vec2 point, const std::string& fileName) {
    return eng::createObject<easyMap>(point, fileName);
}

bool easyMap::init(eng::Vec2 point, const std::string& fileName) {
    floorFile = fileName;
    markerPoint = point;
    selectedFloor = 0;
    tabTaken_ = 0;
    if (!initPanel({"map.png", eng::Vec2(119, 95), "MAP", kMiniMapTag})) return false;
    getMapNode()->setTag(kIconOwnerTag);
    return true;
}

void easyMap::upPoint(eng::Vec2 point) { markerPoint = point; }

void easyMap::upFile(const std::string& name) { floorFile = name; }

bool easyMap::onTouchBegan(eng::Touch* touch) {
    const eng::Vec2 p = touch->location;
    if (iconContains(p) && allFlagsClear() && !panelOpen) {
        openPanel(&Panel::setMapMenu, [this] {
            filenames();
            makeTabs();
            placeCloseIcon(getBackground(), 22, eng::kInvalidTag);
        });
    }
    if (!panelOpen) return true;
    for (int n = 1; n <= 3; ++n) {
        eng::Node* tab = tabs_[n - 1];
        // A tab already taken is skipped, so touching it again neither rebuilds the view nor plays
        // the sounds.
        if (!tab || tabTaken_ == n || !tab->worldBoundingBox().containsPoint(p)) continue;
        shell::playEffect("poka03.mp3", 0.5f);
        // selectedFloor acts as an argument for this one call. It goes back to 0 so that the next
        // opening starts from the hero's own floor.
        selectedFloor = n;
        filenames();
        selectedFloor = 0;
        tabTaken_ = n;
        shell::playEffect("Book02-1.mp3", 1.0f);
        break;
    }
    if (closeIconContains(p)) close();
    return true;
}

void easyMap::makeTabs() {
    for (int n = 1; n <= 3; ++n) {
        eng::Sprite* tab = eng::Sprite::create();
        tab->setContentSize(eng::Size(55, 45));
        tab->setOpacity(0);
        tab->setGlobalZ(16);
        tab->setPosition(tabCentre(n));
        getBackground()->addChild(tab);
        tabs_[n - 1] = tab;
    }
}

void easyMap::filenames() {
    const eng::Size size = eng::Engine::get().visibleSize();
    const std::optional<Floor> hero = floorOf(floorFile);
    if (hero) {
        currentFloor = hero->number;
        // A named place in the small map (the outside rooms) beats the walked position.
        if (eng::TileMap* small = eng::TileMap::create(hero->smallMap)) {
            if (eng::ObjectGroup* group = small->objectGroup("Object")) {
                for (const eng::Value& v : group->objects()) {
                    const eng::ValueMap& object = v.asMap();
                    auto it = object.find("FileName");
                    // The first object that names the floor file wins, and its point overwrites
                    // markerPoint until upPoint stores a new one.
                    if (it == object.end() || it->second.asString() != floorFile) continue;
                    markerPoint = eng::Vec2((float)eng::leadingInt(object.at("x").asString()),
                                            (float)eng::leadingInt(object.at("y").asString()));
                    break;
                }
            }
        }
    }
    std::optional<Floor> shown = hero;
    bool marker = hero.has_value();
    if (selectedFloor >= 1 && selectedFloor <= 3) {
        shown = floorByNumber(selectedFloor);
        // With the hero on floor 1, tab 2 gives selectedFloor 2 against currentFloor 1, so the
        // second floor is drawn without a marker; tab 1 brings the marker back.
        marker = selectedFloor == currentFloor;
    }
    // Reached with no floor only when the file is unknown and no tab was chosen. Returning before
    // the removal below leaves the last view standing.
    if (!shown) {
        eng::logLine(eng::LogPriority::Warn, "main", "no small map for floor " + floorFile);
        return;
    }

    // One view at a time: a tab replaces what the last view showed.
    eng::Layer* background = getBackground();
    for (eng::Node* node : view_) node->removeFromParent(true);
    view_.clear();

    const eng::Vec2 centre(size.width / 2, size.height / 2);
    eng::Sprite* backdrop = picture("item_BlackLayer.png", centre, 22);
    background->addChild(backdrop, 0, kBackdropTag);
    view_.push_back(backdrop);
    eng::Sprite* plan = picture(shown->plan, centre, 22);
    background->addChild(plan, 0, kPlanTag);
    view_.push_back(plan);

    eng::TileMap* small = eng::TileMap::create(shown->smallMap);
    if (!small) return;
    if (eng::TileLayer* layer = small->layer("background")) layer->setGlobalZ(22);
    for (eng::TileLayer* layer : small->layers()) layer->setFilter(eng::Filter::Linear);
    small->setScale(shown->scale);
    small->setAnchor(eng::Vec2(0.5f, 0.5f));
    small->setPosition(plan->position());
    small->setGlobalZ(22);
    background->addChild(small, 0, kSmallMapTag);
    view_.push_back(small);

    eng::FrameCache::shared().addSheet("icon.plist");
    if (!marker) return;
    std::vector<eng::SheetFrame*> frames;
    for (int i = 0; i < 8; ++i) {
        if (eng::SheetFrame* f = eng::FrameCache::shared().find(eng::format("icon_%i.png", i))) frames.push_back(f);
    }
    if (frames.empty()) {
        eng::logLine(eng::LogPriority::Warn, "main", "missing marker frames icon_%i.png");
        return;
    }
    eng::Sprite* dot = eng::Sprite::createFromFrame(frames.front());
    // The dot is a child of the small map, so its point and size shrink with it. On floor 1 (scale
    // 0.18) a point of (1000, 500) lies 180 and 90 from the map's origin, and the dot is drawn at
    // 4 * 0.18 = 0.72 of its picture size.
    dot->setPosition(markerPoint);
    dot->setScale(4);
    dot->setGlobalZ(22);
    dot->runAction(eng::Loop::create(eng::Animate::create(eng::Animation::create(frames, 0.09f))));
    small->addChild(dot, 0, kMarkerTag);
}

void easyMap::close() {
    shell::playEffect("cancel8.mp3", 0.65f);
    showTitle(false);
    tabTaken_ = 0;
    setMapMenu(false);
    setSwallowing(false);
    // This removes the nodes that view_, tabs_ and the close icon point at, so all three are reset
    // right after; a stale pointer would be used by the next filenames call or touch.
    getBackground()->removeAllChildren(true);
    view_.clear();
    tabs_ = {};
    setCloseIcon(nullptr);
    panelOpen = false;
}
