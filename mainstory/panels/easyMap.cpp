#include "mainstory/panels/easyMap.h"

namespace {
constexpr easyMap::Floor kFloors[] = {
    {1, "1F.png", "S_map_1F.tmx", 0.18f},
    {2, "2F.png", "S_map_2F.tmx", 0.128f},
    {3, "外.png", "S_map_ground.tmx", 0.19f},
};
}  // namespace

std::optional<easyMap::Floor> easyMap::floorOf(const std::string& f) {
    if (f == "1Fα.tmx") return kFloors[0];
    if (f == "2F.tmx") return kFloors[1];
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
    return eng::Vec2(375.0f / 2 + offsets[number - 1], 667.0f / 2 + 235);
}

easyMap* easyMap::create(eng::Vec2 point, const std::string& fileName) {
    return eng::createObject<easyMap>(point, fileName);
}

bool easyMap::init(eng::Vec2 point, const std::string& fileName) {
    floorFile = fileName;
    markerPoint = point;
    return initPanel({"map.png", eng::Vec2(119, 95), "MAP"});
}

bool easyMap::onTouchBegan(eng::Touch*) { return true; }
void easyMap::upPoint(eng::Vec2 point) { markerPoint = point; }
void easyMap::upFile(const std::string& name) { floorFile = name; }
void easyMap::filenames() {}
void easyMap::close() {}
