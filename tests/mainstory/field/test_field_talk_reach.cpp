// Walking into an inmate and tapping the knob as a player does: from each side, in each of the
// knob's speed zones and off-centre, the first tap after the hold must start the talk. What
// decides it is the pack's frame sizes against the field's bump and talk ranges.
#include "mainstory/field/field_support.h"
#include "support/manifest_support.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "dialogue/Talk.h"
#include "engine/core/random.h"
#include "engine/ui/widgets.h"

namespace fieldtest {
namespace {

struct Inmate {
    int mission;
    const char* floor;
    const char* name;
};

// The route's talk partners, and the inmates that stand at their bars and bench.
const Inmate kInmates[] = {
    {1, "2F.tmx", "Sid"},        {1, "1Fα.tmx", "Ray"},   {1, "1Fα.tmx", "Kyle"},
    {1, "Ground.tmx", "Bart"},   {1, "Ground.tmx", "Kenny"}, {1, "Ground.tmx", "Jonas"},
    {2, "1Fα.tmx", "Jack"},      {2, "1Fα.tmx", "Lee"},   {2, "1Fα.tmx", "Kyle"},
    {2, "2F.tmx", "Leroy"},
};

// Drag lengths in the knob's three zones: the speed left as it was (a fresh start's), 3 and 5.
const float kDrags[] = {20, 50, 100};
const eng::Vec2 kSides[] = {eng::Vec2(1, 0), eng::Vec2(-1, 0), eng::Vec2(0, 1), eng::Vec2(0, -1)};
const float kOffsets[] = {-28, -21, -14, -7, 0, 7, 14, 21, 28};
const float kWidest = 28;
const eng::Vec2 kDragFrom(180, 300);

// Half the side of the square in which an inmate stops the hero (the wide ones by name).
float bumpHalf(const std::string& name, float nw) {
    if (name == "Kenny") return nw / 4 + 35;
    if (name == "Bart") return (nw + 70) / 2.4f;
    if (name == "Clock" || name == "Tony") return (nw + 70) / 2;
    return (nw + 70) / 4 + 15;  // the names whose square sits off their centre, too
}

class FieldTalkReach : public FieldTest {
protected:
    Talk* label() const {
        for (eng::Node* c : field()->getBoxLayer()->children())
            if (auto* t = dynamic_cast<Talk*>(c)) return t;
        return nullptr;
    }
    bool wallAt(eng::Vec2 at) const {
        const eng::Rect foot(at.x + 5, at.y - 5, 58, 70);
        for (const eng::Vec2& w : field()->getWallPoints())
            if (foot.containsPoint(w)) return true;
        return false;
    }
    // A walk from `from` along `dir` up to `to` that no wall stops and no other inmate stands in.
    bool clearWalk(eng::Vec2 from, eng::Vec2 dir, float length, testNPC* partner) const {
        for (float s = 0; s <= length; s += 1) {
            const eng::Vec2 at = from + dir * s;
            if (wallAt(at)) return false;
            for (testNPC* n : field()->getNpcList()) {
                if (n == partner) continue;
                const float reach = bumpHalf(n->name(), n->contentSize().width) + 12;
                if (std::fabs(n->position().x - at.x) <= reach && std::fabs(n->position().y - at.y) <= reach)
                    return false;
            }
        }
        return true;
    }
    // The open cell farthest from every inmate and out of every exit: standing there, nobody is near.
    eng::Vec2 nowhere(const std::string& path) const {
        const packgeo::Floor& plan = packgeo::floor(path);
        MapInfo* info = field()->getMapInfo();
        eng::Vec2 best;
        float bestGap = -1;
        for (int id = 0; id < info->cellCount(); ++id) {
            const eng::Vec2 c = info->cellCenter(id);
            if (info->typeAt(id) == -1 || wallAt(c)) continue;
            bool inExit = false;
            for (const packgeo::Exit& e : plan.exits) inExit = inExit || e.rect.containsPoint(c);
            if (inExit) continue;
            float gap = 1e9f;
            for (testNPC* n : field()->getNpcList()) gap = std::min(gap, n->position().distance(c));
            if (gap > bestGap) {
                bestGap = gap;
                best = c;
            }
        }
        return best;
    }
    // Pages the talk through, picking the first option of any choice on the way.
    void finishTalk() {
        Stage1Scene* f = field();
        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < 30 && label(); ++i) tap(eng::Vec2(187, 400));
            if (!f->isChoicePending()) break;
            eng::Node* box = f->getChoices()->childByTag(Choice::kBoxTag);
            if (!box) break;
            for (eng::Node* c : box->children())
                if (auto* b = dynamic_cast<eng::Button*>(c)) {
                    tap(b->worldBoundingBox().center());
                    break;
                }
        }
    }

    // kWide: a wanderer walked on, so that he was met more than the table's offsets off-centre or
    // not at all.
    enum class Outcome { kTalked, kNoTalk, kNoWay, kWide };

    // One approach: from `side`, `offset` off the inmate's centre line, at the drag's speed, held
    // until the inmate stops for the talk, released, and one tap on the knob.
    Outcome approach(const std::string& path, testNPC* n, eng::Vec2 side, float offset, float dragLength) {
        Stage1Scene* f = field();
        teleport(nowhere(path));
        frames(3);
        const eng::Vec2 p = n->position();
        const eng::Vec2 across(-side.y, side.x);
        const float runUp = bumpHalf(n->name(), n->contentSize().width) + 30;
        const eng::Vec2 from = p - side * runUp + across * offset;
        if (!clearWalk(from, side, runUp, n)) return Outcome::kNoWay;
        teleport(from);
        if (dragLength < 33) speed = 4;
        down(1, kDragFrom);
        frames(1);
        move(1, kDragFrom + side * dragLength);
        frames(1);
        move(1, kDragFrom + side * (dragLength + 1));
        for (int i = 0; i < 180 && !f->isPartnerHeld(); ++i) frames(1);
        frames(4);
        const eng::Vec2 gap = n->position() - heroAt();
        const float met = std::fabs(gap.x * across.x + gap.y * across.y);
        up(1, kDragFrom + side * (dragLength + 1));
        frames(2);
        tap(knob()->worldBoundingBox().center());
        const bool talked = f->isTalkRunning();
        if (talked) finishTalk();
        const bool passed = gap.x * side.x + gap.y * side.y < 0;  // he stepped aside and the hero went by
        if (!talked && (passed || met > kWidest + 0.5f)) return Outcome::kWide;
        return talked ? Outcome::kTalked : Outcome::kNoTalk;
    }
};

TEST_F(FieldTalkReach, EveryApproachTalksAtTheFirstTapAfterTheHold) {
    for (const Inmate& who : kInmates) {
        TearDown();
        SetUp();
        eng::setClock([] { return 21L; });  // the same wanderings every run
        const std::string path = "M" + std::to_string(who.mission) + "/map/" + who.floor;
        Stage1Scene* f = start(who.mission, who.floor);
        ASSERT_NE(f, nullptr);
        testNPC* n = npc(who.name);
        ASSERT_NE(n, nullptr) << who.name << " on " << who.floor;
        int trials = 0, talks = 0, noWay = 0, wide = 0;
        std::ostringstream missed;
        for (const eng::Vec2& side : kSides)
            for (float drag : kDrags)
                for (float offset : kOffsets) {
                    const Outcome o = approach(path, n, side, offset, drag);
                    if (o == Outcome::kNoWay || o == Outcome::kWide) {
                        ++(o == Outcome::kNoWay ? noWay : wide);
                        continue;
                    }
                    ++trials;
                    if (o == Outcome::kTalked) ++talks;
                    else missed << " (" << side.x << "," << side.y << ") drag " << drag << " offset " << offset << ";";
                }
        // Walls may close a side, but every inmate can be walked up to from some side.
        EXPECT_GE(trials, 27) << who.name << ": " << noWay << " approaches are walled off";
        EXPECT_LE(wide, 9) << who.name << " walked off the line of " << wide << " approaches";
        EXPECT_EQ(talks, trials) << "M" << who.mission << " " << who.name << ": " << talks << " talks in " << trials
                                 << " approaches; no talk from" << missed.str();
    }
    eng::setClock({});
}

}  // namespace
}  // namespace fieldtest
