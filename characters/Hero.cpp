#include "characters/Hero.h"


#include "shell/SaveData.h"

Hero* Hero::create(const std::string& name) { return eng::createObject<Hero>(name); }

bool Hero::init(const std::string& name) {
    if (!eng::Sprite::init()) return false;

    // The stored direction is the way the hero faced when he left the last floor.
    const std::string direction = SaveData::loadString("direction");
    std::string dir = "0";
    if (direction == "right") dir = "2";
    else if (direction == "left") dir = "1";
    else if (direction == "up") dir = "3";
    // A missing first frame leaves an empty sprite, as the sheets are loaded by the field.
    if (eng::SheetFrame* first = eng::FrameCache::shared().find(name + "_" + dir + "_0.png")) setFrame(first);

    // Patterns are joined, never formatted from the name, so the name is plain text.
    const std::string down = name + "_0_%i.png", left = name + "_1_%i.png", right = name + "_2_%i.png",
                      up = name + "_3_%i.png";
    setIdleAction(loopAnimation(createAnimation(down, 1, 12)));
    setDownIdleAction(loopAnimation(createAnimation(down, 1, 12)));
    setLeftIdleAction(loopAnimation(createAnimation(left, 1, 12)));
    setRightIdleAction(loopAnimation(createAnimation(right, 1, 12)));
    setUpIdleAction(loopAnimation(createAnimation(up, 1, 12)));

    setWalkAction(loopAnimation(createAnimation(down, 4, 10)));
    setDownWalkAction(loopAnimation(createAnimation(down, 4, 10)));
    setUpWalkAction(loopAnimation(createAnimation(up, 4, 10)));
    setLeftWalkAction(loopAnimation(createAnimation(left, 4, 10)));
    setRightWalkAction(loopAnimation(createAnimation(right, 4, 10)));

    setName("updownHero");
    return true;
}
