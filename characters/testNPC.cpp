/*
 * Turns an NPC number into a dressed sprite and then drives its directional animations. The number
 * picks a name from the current mission's table, the name picks a first frame and one of two
 * builders, and the builder fills the walk and idle slots with whatever frames the loaded sheets
 * hold. Mission 2 lets saved story records replace the first frame before the builder runs.
 * Afterwards playAction moves between the filled slots, stopping the old one before the state
 * changes and leaving the start to ActionRetern.
 */
#include "characters/testNPC.h"


#include <initializer_list>

#include "engine/core/fatal.h"
#include "engine/core/log.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"

// The index is the NPC number and the text is also the prefix of the frame file names, so renaming
// an entry changes which frames are looked up. The same number can mean different NPCs per
// mission: 5 is MobA here and Lee2 in the second table.
const char* const NPCName[kNPCCount1] = {
    "DUMMY", "Ray", "MobO", "MobE", "Lee", "MobA", "Michael", "Edy", "Jack", "George",
    "Edgar", "Adam", "MobG", "MobF", "Kyle", "MobN", "Jude", "Gary", "MobL", "MobM",
    "MobP", "Sid", "Chan", "MobB", "Mike", "Brian", "Chris", "Gordon", "Jesse", "Sammy",
    "Sandy", "Leroy", "MobR", "MobC", "Simon", "Roman", "Clark", "Peter", "Max", "MobQ",
    "Marco", "Bart", "Liam", "Tony", "Kenny", "Spencer", "Jonas", "Robin", "John", "MobH",
    "MobI", "MobJ", "MobS", "Raphael", "Samuel", "Lewis", "Tom", "MobK", "MobD", "Mick",
    "Danny"};

const char* const NPCName2[kNPCCount2] = {
    "DUMMY", "Ray", "MobO", "MobE", "Lee", "Lee2", "MobA", "Michael", "Edy", "Jack",
    "George", "Edgar", "Adam", "MobG", "Kyle", "Kyle2", "MobN", "Jude", "Gary", "MobL",
    "MobM", "MobP", "Sid", "Chan2", "Leroy2", "Clock", "MobF", "Chan", "MobB", "Mike",
    "Brian", "Chris", "Gordon", "Jesse", "Sammy", "Sandy", "Leroy", "MobR", "MobC", "Simon",
    "Roman", "Clark", "Peter", "Max", "MobQ", "Marco", "Bart", "Liam", "Tony", "Kenny",
    "Spencer", "Robin", "John", "MobH", "MobI", "MobJ", "MobS", "Kyle3", "Jonas", "Raphael",
    "Samuel", "Lewis", "Tom", "MobK", "MobD", "Mick", "Danny", "Sid2"};

namespace {

// Runs parallel to NPCName, so an insertion in one needs the same insertion in the other.
// StartPoint(1, 1) gives 41112016, the entry of Ray.
const int32_t startPointTable1[kNPCCount1] = {
    0,        41112016, 11156078, 11146068, 11128039, 41142064, 11120029, 11108009, 41107008, 41111015,
    41126037, 41118026, 41148070, 41147069, 11114019, 11155077, 11133043, 11113017, 41153075, 41154076,
    41157079, 41119027, 41132042, 41143065, 41101047, 41102046, 41104004, 11127038, 41141056, 41134044,
    11135045, 41115021, 41159081, 41144074, 41123034, 41122031, 41124032, 11121030, 11131035, 11158080,
    41103048, 41109010, 41116024, 41130041, 41110014, 11140055, 41129040, 41139054, 11117025, 11149071,
    41150072, 11151073, 41160082, 11136051, 11137052, 41106050, 41105049, 41152066, 41145067, 41138053,
    41125028};

// Parallel to NPCName2 in the same way; Ray is again number 1, here with 41212069.
const int32_t startPointTable2[kNPCCount2] = {
    0,        41212069, 11256102, 11246089, 11228042, 41228034, 41242085, 11220071, 11208082, 41207081,
    41211052, 41226054, 41218055, 41248090, 11214021, 41214035, 11255101, 11233080, 11213043, 41253099,
    41254100, 41257103, 11219039, 41232011, 41215036, 41261116, 41247057, 41232029, 41243086, 41201098,
    41202058, 41204097, 11227056, 41241073, 41234044, 11235045, 41215016, 41259105, 41244076, 41223046,
    41222078, 41224096, 11221048, 11231019, 11158104, 41203067, 41209001, 41216060, 41230040, 41210050,
    11240051, 41239022, 11217049, 11249091, 41250092, 11251093, 41260106, 41214025, 11229007, 11236061,
    11237063, 41206094, 41205095, 41252087, 41245088, 41238041, 41225065, 41219010};

const char* const kSheets[] = {"Walk.plist", "Hero.plist", "Seat.plist", "Other.plist", "Clock.plist"};

// Compares whole strings, so "Lee2" does not match an entry "Lee".
bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// The builders ask this before creating an animation, so a pose without art leaves its slot as it
// was.
bool hasFrame(const std::string& name) { return eng::FrameCache::shared().find(name) != nullptr; }

// The suffix brings its own underscore: "MobA" with "_S_3" gives MobA_S_3.png.
std::string frameName(const std::string& name, const std::string& suffix) { return name + suffix + ".png"; }

// Frame direction as file name text, in the order of setWalkSlot and setIdleSlot: down, left,
// right, up.
const char* const kDigit[] = {"0", "1", "2", "3"};

}  // namespace

// The else belongs to the outer test, so number 65 in mission 1 goes to the warning and does not
// read mission 2's table, where 65 would be valid.
int32_t testNPC::StartPoint(int n, int mission) {
    if (mission == 1) {
        if (n >= 0 && n < kNPCCount1) return startPointTable1[n];
    } else if (n >= 0 && n < kNPCCount2) {
        return startPointTable2[n];
    }
    eng::logLine(eng::LogPriority::Warn, "testNPC",
                 "start point of NPC " + std::to_string(n) + " outside the table of mission " +
                     std::to_string(mission == 1 ? 1 : 2));
    return kNoStartPoint;
}

// This range check is what protects the unchecked table lookup in init; the count has to come from
// the same mission rule that init uses.
testNPC* testNPC::create(int n) {
    const bool mission2 = keys::missionNumber() == 2;
    const int count = mission2 ? kNPCCount2 : kNPCCount1;
    if (n < 0 || n >= count) {
        eng::logLine(eng::LogPriority::Warn, "testNPC",
                     "NPC number " + std::to_string(n) + " outside the table of mission " + (mission2 ? "2" : "1"));
        return nullptr;
    }
    return eng::createObject<testNPC>(n);
}

// Expects n to be inside the current mission's table. The steps build on each other: sheets before
// frame lookups, story overrides before the first frame is fetched, the frame before the size is
// read for the boxes.
bool testNPC::init(int n) {
    if (!eng::Sprite::init()) return false;

    // Must come before the first find or hasFrame, since both the first frame and the builders'
    // probes look into these sheets.
    for (const char* sheet : kSheets) eng::FrameCache::shared().addSheet(sheet);

    const bool mission2 = keys::missionNumber() == 2;
    const std::string name = mission2 ? NPCName2[n] : NPCName[n];

    // First frame by name; every name but the plain ones takes the pose block.
    std::string suffix = "_0_0";
    // Assumed true and cleared only by the last else. Mick matches a branch and becomes
    // Mick_M_0.png with the pose block; Ray matches none and becomes Ray_0_0.png with the plain
    // block.
    posed_ = true;
    if (isOneOf(name, {"Jack", "George", "Edgar", "Adam"})) suffix = "_E_0";
    else if (isOneOf(name, {"MobB", "Clark", "Liam", "Tony", "Robin", "Lewis"})) suffix = "_S_0";
    else if (name == "Danny") suffix = "_S_1";
    else if (isOneOf(name, {"MobG", "Chris", "Simon"})) suffix = "_S_2";
    else if (isOneOf(name, {"MobA", "MobD"})) suffix = "_S_3";
    else if (isOneOf(name, {"Sammy", "Leroy", "MobR"})) suffix = "_W_0";
    else if (isOneOf(name, {"Sandy", "Raphael", "Samuel"})) suffix = "_W_2_0";
    else if (isOneOf(name, {"Bart", "Kenny"})) suffix = "_T_0";
    else if (name == "John") suffix = "_T_0_0";
    else if (name == "Mick") suffix = "_M_0";
    else if (name == "MobL") suffix = "_B_0_0";
    else if (name == "MobM") suffix = "_B_3_0";
    else if (isOneOf(name, {"MobP", "MobC", "MobS", "MobK"})) suffix = "_0";
    else posed_ = false;
    std::string first = frameName(name, suffix);

    // Mission 2: story progress changes the look of a few NPCs.
    if (mission2) {
        // These records hold their own line number once set, which is how Choice stores a mission
        // 2 pick, so each test compares with the second key argument.
        const int chanTask = SaveData::loadInt(keys::eventRecord2(19, 2));
        const bool clockTask = SaveData::loadInt(keys::eventRecord2(39, 120)) == 120;
        const bool released = SaveData::loadInt(keys::eventRecord2(19, 3)) == 3;
        // An override sets the frame and the block together, and when its condition fails the
        // choice made by name stands. For Sid the frame name is Sid_0_0.png either way; what
        // changes is that the pose block is used until Sid_Medical is saved.
        if (name == "Sid") {
            if (!SaveData::loadBool("Sid_Medical")) { first = "Sid_0_0.png"; posed_ = true; }
        } else if (name == "Clock") {
            if (clockTask) { first = "Clock_0.png"; posed_ = true; }
        } else if (name == "Chan2") {
            if (chanTask == 2 && !clockTask) { first = "Chan_0_0.png"; posed_ = true; }
        } else if (name == "Lee2") {
            // Before the release the first frame is Lee2_0_0.png, though the slots come from Lee's
            // frames in both cases because of the base name below.
            if (released) { first = "Lee_0_0.png"; posed_ = false; }
        } else if (name == "Kyle2") {
            if (released) { first = "Kyle_0_0.png"; posed_ = false; }
        } else if (name == "Leroy2") {
            if (released) { first = "Leroy_0_0.png"; posed_ = false; }
        } else if (name == "Kyle3") {
            if (chanTask == 2 && !SaveData::loadBool("Kyle_1F")) { first = "Kyle_0_0.png"; posed_ = false; }
        } else if (name == "Sid2") {
            if (SaveData::loadInt(keys::eventRecord2(29, 128)) == 128) { first = "Sid_M_0.png"; posed_ = true; }
        }
    }

    eng::SheetFrame* firstFrame = eng::FrameCache::shared().find(first);
    // Unlike the animation frames, which are skipped when absent, the first frame is required, and
    // the error names the file that was asked for.
    if (!firstFrame) eng::fatalDataError("sprite frame \"" + first + "\"", "character sheets");
    setFrame(firstFrame);
    setSpriteName(eng::RcString::create(first));

    // Second entries of one person share that person's animation frames and node name, so Kyle2
    // and Kyle3 both end up named Kyle. Other names are used unchanged.
    std::string base = name;
    if (name == "Lee2") base = "Lee";
    else if (name == "Kyle2" || name == "Kyle3") base = "Kyle";
    else if (name == "Leroy2") base = "Leroy";

    if (posed_) buildPoseBlock(base);
    else buildPlainBlock(base);
    // The flag only steers construction and is false again once init succeeds.
    posed_ = false;

    const eng::Size size = contentSize();
    const float w = size.width, h = size.height;
    // The body box is centred on the origin and the hit box starts at the right edge. For a 32 by
    // 48 frame the arguments are (-16, -24) with 32 by 48, and (16, -5) with 25 by 20.
    setBodyBox(createBoundingBox(eng::Vec2(-w / 2, -h / 2), eng::Size(w, h)));
    setHitBox(createBoundingBox(eng::Vec2(w / 2, -5), eng::Size(25, 20)));

    ActionRangeH(n);
    ActionRangeW(n);
    setName(base);
    return true;
}

// Any number other than 0, 1 or 2 lands in the up slot, so callers must keep d within 0 to 3.
void testNPC::setWalkSlot(int d, eng::Action* a) {
    switch (d) {
        case 0: setDownWalkAction(a); break;
        case 1: setLeftWalkAction(a); break;
        case 2: setRightWalkAction(a); break;
        default: setUpWalkAction(a); break;
    }
}

void testNPC::setIdleSlot(int d, eng::Action* a) {
    switch (d) {
        case 0: setDownIdleAction(a); break;
        case 1: setLeftIdleAction(a); break;
        case 2: setRightIdleAction(a); break;
        default: setUpIdleAction(a); break;
    }
}

// One probe per direction decides both slots: if Ray_2_0.png exists, the right walk loops over
// Ray_2_%i.png and the right idle shows the probed frame. Without it both slots stay untouched.
void testNPC::buildPlainBlock(const std::string& b) {
    for (int d : {0, 3, 2, 1}) {
        const std::string probe = frameName(b, std::string("_") + kDigit[d] + "_0");
        if (!hasFrame(probe)) continue;
        setWalkSlot(d, loopAnimation(createAnimation(b + "_" + kDigit[d] + "_%i.png", 4, 3)));
        setIdleSlot(d, onceAnimation(createAnimation3(probe, 20)));
    }
}

// Works through the frame families in a fixed order, E, bare digit, S, W, doubled W, T, and each
// frame found overwrites the slot. A character with both _S_1 and _W_1 frames therefore ends up
// with the W idle on the left, so reordering the loops changes looks.
void testNPC::buildPoseBlock(const std::string& b) {
    // Later families replace what earlier ones put into the same slot.
    for (int i = 0; i < 4; ++i) {
        const std::string f = frameName(b, std::string("_E_") + kDigit[i]);
        if (hasFrame(f)) setIdleSlot(i, onceAnimation(createAnimation3(f, 20)));
    }
    // Stops at 2, so this family does not supply an up idle.
    for (int i = 0; i < 3; ++i) {
        const std::string f = frameName(b, std::string("_") + kDigit[i]);
        if (hasFrame(f)) setIdleSlot(i, onceAnimation(createAnimation3(f, 20)));
    }

    bool skipSeated = false;
    // One probed frame vouches for all three animations. MobL loops its shower over _B_0_ frames
    // and MobM over _B_3_ frames, while the down and up idles use the same two suffixes for both.
    if (b == "MobL" || b == "MobM") {
        const std::string probe = b == "MobL" ? "MobL_B_0_0.png" : "MobM_B_3_0.png";
        if (hasFrame(probe)) {
            const std::string shower = b == "MobL" ? "_B_0_%i.png" : "_B_3_%i.png";
            setShowerAction(loopAnimation(createAnimation(b + shower, 2, 5)));
            setDownIdleAction(loopAnimation(createAnimation3(b + "_B_0_0.png", 10)));
            setUpIdleAction(loopAnimation(createAnimation3(b + "_B_3_0.png", 10)));
        }
    } else if (b == "Clock") {
        // Goes into the general idle slot, which directionalSlot does not know, so playAction
        // neither starts nor stops it. The shower, bench and kensui slots are outside its reach
        // too.
        if (hasFrame("Clock_0.png")) setIdleAction(loopAnimation(createAnimation("Clock_%i.png", 11, 5)));
    } else if (b == "Clark") {
        // Clark's S frames are not numbered by direction: _S_0 goes to left, _S_1 to up and _S_2
        // to down.
        const int slotOf[3] = {1, 3, 0};  // left, up, down
        for (int i = 0; i < 3; ++i) {
            const std::string f = frameName(b, std::string("_S_") + kDigit[i]);
            if (hasFrame(f)) setIdleSlot(slotOf[i], onceAnimation(createAnimation3(f, 12)));
        }
        // The general S loop would read the same files with the digit as the direction, putting
        // _S_0 into the down slot and undoing the mapping above.
        skipSeated = true;
    }

    if (!skipSeated) {
        for (int i = 0; i < 4; ++i) {
            const std::string f = frameName(b, std::string("_S_") + kDigit[i]);
            if (hasFrame(f)) setIdleSlot(i, onceAnimation(createAnimation3(f, 12)));
        }
    }
    for (int i = 0; i < 4; ++i) {
        const std::string f = frameName(b, std::string("_W_") + kDigit[i]);
        if (hasFrame(f)) setIdleSlot(i, loopAnimation(createAnimation3(f, 3)));
    }
    // The probe doubles the direction digit: for right it asks for _W_2_2.png and then loops over
    // _W_2_%i.png.
    for (int d = 0; d < 4; ++d) {
        const std::string f = frameName(b, std::string("_W_") + kDigit[d] + "_" + kDigit[d]);
        if (hasFrame(f)) setWalkSlot(d, loopAnimation(createAnimation(b + "_W_" + kDigit[d] + "_%i.png", 4, 5)));
    }
    // Replaces the single _W_ idle set above wherever the doubled frame exists, so the standing
    // pose comes from the walk's own frames.
    for (int d = 0; d < 4; ++d) {
        const std::string f = frameName(b, std::string("_W_") + kDigit[d] + "_" + kDigit[d]);
        if (hasFrame(f)) setIdleSlot(d, loopAnimation(createAnimation3(f, d == 0 ? 5.0f : 10.0f)));
    }
    if (b == "Kenny" && hasFrame("Kenny_T_0.png")) setBenchAction(loopAnimation(createAnimation("Kenny_T_%i.png", 8, 5)));
    if (b == "Bart" && hasFrame("Bart_T_0.png")) setKensuiAction(loopAnimation(createAnimation("Bart_T_%i.png", 8, 5)));
    for (int d = 0; d < 4; ++d) {
        const std::string f = frameName(b, std::string("_T_") + kDigit[d] + "_0");
        if (hasFrame(f)) setWalkSlot(d, loopAnimation(createAnimation(b + "_T_" + kDigit[d] + "_%i.png", 4, 5)));
    }
    // For down this probes the same _T_0_0.png as the walk loop before it, so that one file fills
    // both slots; other directions need a separate frame.
    for (int d = 0; d < 4; ++d) {
        const std::string f = frameName(b, std::string("_T_") + kDigit[d] + "_" + kDigit[d]);
        if (hasFrame(f)) setIdleSlot(d, loopAnimation(createAnimation3(f, 10)));
    }
}

// Null covers None, states without a direction, and slots the builders left empty. Callers treat
// all of these as nothing to run or stop.
eng::Action* testNPC::directionalSlot(ActionStatus s) const {
    switch (s) {
        case action_status::UpWalk: return getUpWalkAction();
        case action_status::LeftWalk: return getLeftWalkAction();
        case action_status::RightWalk: return getRightWalkAction();
        case action_status::DownWalk: return getDownWalkAction();
        case action_status::UpIdle: return getUpIdleAction();
        case action_status::DownIdle: return getDownIdleAction();
        case action_status::RightIdle: return getRightIdleAction();
        case action_status::LeftIdle: return getLeftIdleAction();
        default: return nullptr;
    }
}

void testNPC::playAction(ActionStatus s) {
    // Asking again for the running state must not restart its loop at the first frame.
    if (s == directionState_) return;
    // The previous state's slot, walk or idle, so that no old loop keeps drawing frames.
    if (eng::Action* old = directionalSlot(directionState_)) stopAction(old);
    // Recorded only after the old slot was stopped, because directionalSlot finds that slot
    // through this field.
    directionState_ = s;
    // None ends here: the old animation is stopped and nothing takes its place.
    if (s == action_status::None) return;
    pendingState_ = s;
    pending_ = true;
    ActionRetern();
}

// When playAction calls this, directionState_ already names the new state, so the first stop
// clears a leftover run of the very slot about to start. Called alone with nothing pending, it
// halts the recorded state's animation and returns 0 without changing directionState_.
ActionStatus testNPC::ActionRetern() {
    if (eng::Action* current = directionalSlot(directionState_)) stopAction(current);
    if (!pending_) return 0;
    pending_ = false;
    // An empty slot starts nothing, yet the state is still returned as taken.
    if (eng::Action* next = directionalSlot(pendingState_)) runAction(next);
    return pendingState_;
}
