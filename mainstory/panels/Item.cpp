#include "mainstory/panels/Item.h"

#include "shell/SaveData.h"

Item* Item::create() { return eng::createObject<Item>(); }

bool Item::init() {
    if (!initPanel({"Item.png", eng::Vec2(50, 95), "ITEM"})) return false;
    const bool second = SaveData::loadBool("NextMission");
    firstItemNo = second ? 101 : 1;
    endItemNo = second ? 150 : 99;
    return true;
}

bool Item::onTouchBegan(eng::Touch*) { return true; }

void Item::SavedItem() {}
void Item::buildContent() {}
void Item::onItemButton(int, eng::TouchEventKind) {}
void Item::closeDetail() {}
void Item::close() {}
