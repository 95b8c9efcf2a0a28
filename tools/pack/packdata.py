"""Tables the stand-in pack is built from and checked against (shared by gen_pack.py and check-pack)."""

SEARCH_PATHS = [
    "fonts", "images", "M1/map", "M2/map", "charcter", "Mission", "Memo1", "Memo2", "Monitor1",
    "Monitor2", "report", "Result", "BGM", "SE", "Record", "Pazuru", "SHR", "FirstStory",
    "FirstStory/Item", "SideStory", "UI",
]

FLOORS = ["1Fα.tmx", "2F.tmx", "Ground.tmx", "Work_warehouse2.tmx", "Juiler_room_C.tmx",
          "Medical_office.tmx", "Cell.tmx"]

# The only files at the pack's root: the floors' geometry for tests, by floor path, and the
# route a player can take through both missions.
GEOMETRY_FILE = "manifest.json"
ROUTE_FILE = "route.json"
ROOT_FILES = (GEOMETRY_FILE, ROUTE_FILE)
# Floors whose "Flag" group the field reads for doors.
DOOR_FLOORS = ("1Fα.tmx", "2F.tmx", "Ground.tmx")

# Exit id -> floor file; valid entry-point ids.
EXIT_TABLE = {1024: "Cell.tmx", 1026: "Work_warehouse2.tmx", 1027: "Medical_office.tmx",
              1029: "Juiler_room_C.tmx", 1031: "2F.tmx", 10301: "1Fα.tmx", 10302: "1Fα.tmx",
              10303: "1Fα.tmx"}
for _i in range(10321, 10327):
    EXIT_TABLE[_i] = "Ground.tmx"
ENTRY_IDS = set(range(1024, 1033)) - {1028} | {10301, 10302, 10303} | set(range(10321, 10327))

# NPC number -> (name, start-point code), per mission.
NPC1 = [("DUMMY", 0), ("Ray", 41112016), ("MobO", 11156078), ("MobE", 11146068), ("Lee", 11128039),
        ("MobA", 41142064), ("Michael", 11120029), ("Edy", 11108009), ("Jack", 41107008),
        ("George", 41111015), ("Edgar", 41126037), ("Adam", 41118026), ("MobG", 41148070),
        ("MobF", 41147069), ("Kyle", 11114019), ("MobN", 11155077), ("Jude", 11133043),
        ("Gary", 11113017), ("MobL", 41153075), ("MobM", 41154076), ("MobP", 41157079),
        ("Sid", 41119027), ("Chan", 41132042), ("MobB", 41143065), ("Mike", 41101047),
        ("Brian", 41102046), ("Chris", 41104004), ("Gordon", 11127038), ("Jesse", 41141056),
        ("Sammy", 41134044), ("Sandy", 11135045), ("Leroy", 41115021), ("MobR", 41159081),
        ("MobC", 41144074), ("Simon", 41123034), ("Roman", 41122031), ("Clark", 41124032),
        ("Peter", 11121030), ("Max", 11131035), ("MobQ", 11158080), ("Marco", 41103048),
        ("Bart", 41109010), ("Liam", 41116024), ("Tony", 41130041), ("Kenny", 41110014),
        ("Spencer", 11140055), ("Jonas", 41129040), ("Robin", 41139054), ("John", 11117025),
        ("MobH", 11149071), ("MobI", 41150072), ("MobJ", 11151073), ("MobS", 41160082),
        ("Raphael", 11136051), ("Samuel", 11137052), ("Lewis", 41106050), ("Tom", 41105049),
        ("MobK", 41152066), ("MobD", 41145067), ("Mick", 41138053), ("Danny", 41125028)]
NPC2 = [("DUMMY", 0), ("Ray", 41212069), ("MobO", 11256102), ("MobE", 11246089), ("Lee", 11228042),
        ("Lee2", 41228034), ("MobA", 41242085), ("Michael", 11220071), ("Edy", 11208082),
        ("Jack", 41207081), ("George", 41211052), ("Edgar", 41226054), ("Adam", 41218055),
        ("MobG", 41248090), ("Kyle", 11214021), ("Kyle2", 41214035), ("MobN", 11255101),
        ("Jude", 11233080), ("Gary", 11213043), ("MobL", 41253099), ("MobM", 41254100),
        ("MobP", 41257103), ("Sid", 11219039), ("Chan2", 41232011), ("Leroy2", 41215036),
        ("Clock", 41261116), ("MobF", 41247057), ("Chan", 41232029), ("MobB", 41243086),
        ("Mike", 41201098), ("Brian", 41202058), ("Chris", 41204097), ("Gordon", 11227056),
        ("Jesse", 41241073), ("Sammy", 41234044), ("Sandy", 11235045), ("Leroy", 41215016),
        ("MobR", 41259105), ("MobC", 41244076), ("Simon", 41223046), ("Roman", 41222078),
        ("Clark", 41224096), ("Peter", 11221048), ("Max", 11231019), ("MobQ", 11158104),
        ("Marco", 41203067), ("Bart", 41209001), ("Liam", 41216060), ("Tony", 41230040),
        ("Kenny", 41210050), ("Spencer", 11240051), ("Robin", 41239022), ("John", 11217049),
        ("MobH", 11249091), ("MobI", 41250092), ("MobJ", 11251093), ("MobS", 41260106),
        ("Kyle3", 41214025), ("Jonas", 11229007), ("Raphael", 11236061), ("Samuel", 11237063),
        ("Lewis", 41206094), ("Tom", 41205095), ("MobK", 41252087), ("MobD", 41245088),
        ("Mick", 41238041), ("Danny", 41225065), ("Sid2", 41219010)]
NPCS = {1: NPC1, 2: NPC2}

# Floor file -> NPC numbers placed there, per mission.
POPULATION = {
    1: {"1Fα.tmx": range(1, 21), "2F.tmx": range(21, 40), "Ground.tmx": range(40, 53),
        "Work_warehouse2.tmx": range(53, 56), "Juiler_room_C.tmx": range(56, 57),
        "Medical_office.tmx": range(57, 61), "Cell.tmx": range(0)},
    2: {"1Fα.tmx": range(1, 26), "2F.tmx": range(26, 45), "Ground.tmx": range(45, 58),
        "Cell.tmx": range(58, 59), "Work_warehouse2.tmx": range(59, 62),
        "Juiler_room_C.tmx": range(62, 63), "Medical_office.tmx": range(63, 68)},
}


def floor_codes(mission, floor):
    return [NPCS[mission][n][1] for n in POPULATION[mission][floor]]


# Order layers each floor must have.
ORDER_LAYERS = {
    "1Fα.tmx": ("Order1", "Order2"), "2F.tmx": ("Order1", "Order2"),
    "Work_warehouse2.tmx": ("Order1", "Order2"), "Ground.tmx": ("Order1", "Order2"),
    "Juiler_room_C.tmx": ("Order1",), "Medical_office.tmx": ("Order1",),
}


def order_layers(mission, floor):
    if floor == "Cell.tmx":
        return ("Order1", "Order2") if mission == 2 else ("Order1",)
    return ORDER_LAYERS[floor]


# ---- character frames ----
PLAIN = ["Ray", "MobO", "MobE", "Lee", "Michael", "Edy", "MobF", "Kyle", "MobN", "Jude", "Gary",
         "Sid", "Chan", "Mike", "Brian", "Gordon", "Jesse", "Roman", "Peter", "Max", "MobQ",
         "Marco", "Spencer", "Jonas", "MobH", "MobI", "MobJ", "Tom", "Leroy", "Chan2", "Sid2"]
POSE_E = ["Jack", "George", "Edgar", "Adam"]
POSE_S = ["MobB", "Clark", "Liam", "Tony", "Robin", "Lewis", "Danny", "MobG", "Chris", "Simon",
          "MobA", "MobD"]
POSE_W = ["Sammy", "Leroy", "MobR"]
POSE_WD = ["Sandy", "Raphael", "Samuel"]
POSE_T = ["Bart", "Kenny"]
POSE_DIGIT3 = ["MobP", "MobS"]
POSE_DIGIT4 = ["MobC", "MobK"]


def plain_set(n):
    return ["%s_%d_%d.png" % (n, d, i) for d in range(4) for i in range(4)]


def sheet_frames():
    """Sheet plist name -> ordered frame names."""
    hero = ["%s_%d_%d.png" % (h, d, i) for h in ("HeroDOWN", "HeroUP") for d in range(4) for i in range(4)]
    walk = [f for n in PLAIN for f in plain_set(n)]
    seat = []
    for n in POSE_E:
        seat += ["%s_E_%d.png" % (n, i) for i in range(4)]
    for n in POSE_S:
        seat += ["%s_S_%d.png" % (n, i) for i in range(3 if n == "Clark" else 4)]
    seat += ["MobL_B_0_0.png", "MobL_B_0_1.png", "MobL_B_3_0.png",
             "MobM_B_3_0.png", "MobM_B_3_1.png", "MobM_B_0_0.png"]
    other = []
    for n in POSE_W:
        other += ["%s_W_%d.png" % (n, i) for i in range(4)]
    for n in POSE_WD:
        other += ["%s_W_%d_%d.png" % (n, d, i) for d in range(4) for i in range(4)]
    for n in POSE_T:
        other += ["%s_T_%d.png" % (n, i) for i in range(8)]
    other += ["John_T_%d_%d.png" % (d, i) for d in range(4) for i in range(4)]
    other += ["Mick_M_0.png", "Sid_M_0.png"]
    for n in POSE_DIGIT3:
        other += ["%s_%d.png" % (n, i) for i in range(3)]
    for n in POSE_DIGIT4:
        other += ["%s_%d.png" % (n, i) for i in range(4)]
    other += ["Lee2_0_0.png", "Kyle2_0_0.png", "Kyle3_0_0.png", "Leroy2_0_0.png"]
    clock = ["Clock_%d.png" % i for i in range(11)] + plain_set("Clock")
    return {"Walk.plist": walk, "Hero.plist": hero, "Seat.plist": seat, "Other.plist": other,
            "Clock.plist": clock}


# Families a builder probes: (probe frame, frames the probe makes required).
def base_names():
    base = {"Lee2": "Lee", "Kyle2": "Kyle", "Kyle3": "Kyle", "Leroy2": "Leroy"}
    names = {base.get(n, n) for m in (1, 2) for n, _ in NPCS[m][1:]}
    return sorted(names | {"HeroDOWN", "HeroUP"})


def probed_families():
    """(probe frame, frames that the probe makes required) for every name the builders probe."""
    fams = []
    for n in base_names():
        for d in range(4):
            fams.append(("%s_%d_0.png" % (n, d), ["%s_%d_%d.png" % (n, d, i) for i in range(4)]))
            fams.append(("%s_W_%d_%d.png" % (n, d, d), ["%s_W_%d_%d.png" % (n, d, i) for i in range(4)]))
            fams.append(("%s_T_%d_0.png" % (n, d), ["%s_T_%d_%d.png" % (n, d, i) for i in range(4)]))
    for n in ("Kenny", "Bart"):
        fams.append(("%s_T_0.png" % n, ["%s_T_%d.png" % (n, i) for i in range(8)]))
    fams.append(("MobL_B_0_0.png", ["MobL_B_0_0.png", "MobL_B_0_1.png", "MobL_B_3_0.png"]))
    fams.append(("MobM_B_3_0.png", ["MobM_B_3_0.png", "MobM_B_3_1.png", "MobM_B_0_0.png"]))
    fams.append(("Clock_0.png", ["Clock_%d.png" % i for i in range(11)]))
    return fams


# Frames that must exist whatever the families (first frames and facing frames).
def required_frames():
    req = set()
    for mission in (1, 2):
        for name, _ in NPCS[mission][1:]:
            req.add(first_frame(name))
    req |= {"Chan_0_0.png", "Lee_0_0.png", "Kyle_0_0.png", "Leroy_0_0.png", "Sid_0_0.png",
            "Sid_M_0.png", "Clock_0.png"}
    return req


def first_frame(n):
    if n in POSE_E:
        return n + "_E_0.png"
    if n in ("MobB", "Clark", "Liam", "Tony", "Robin", "Lewis"):
        return n + "_S_0.png"
    if n == "Danny":
        return n + "_S_1.png"
    if n in ("MobG", "Chris", "Simon"):
        return n + "_S_2.png"
    if n in ("MobA", "MobD"):
        return n + "_S_3.png"
    if n in POSE_W:
        return n + "_W_0.png"
    if n in POSE_WD:
        return n + "_W_2_0.png"
    if n in POSE_T:
        return n + "_T_0.png"
    if n == "John":
        return "John_T_0_0.png"
    if n == "Mick":
        return "Mick_M_0.png"
    if n == "MobL":
        return "MobL_B_0_0.png"
    if n == "MobM":
        return "MobM_B_3_0.png"
    if n in POSE_DIGIT3 + POSE_DIGIT4:
        return n + "_0.png"
    return n + "_0_0.png"


# ---- sounds ----
EFFECTS = ["poka03.mp3", "cancel8.mp3", "enter17.mp3", "regi.mp3", "walk-asphalt2.mp3",
           "dooropen.mp3", "jail-door-close1.mp3", "se_maoudamashii_se_door02.mp3", "Book02-1.mp3",
           "decision29.mp3", "hirameki2.mp3", "Cyber03-1.mp3"]
MUSIC = ["ヒューマン.mp3", "迷走～Vagus～.mp3", "聞き込み調査.mp3"]

# Movie file -> folder.
MOVIES = {"OP_音修正版.mp4": "images", "clear.mp4": "Result", "failed.mp4": "Result",
          "clear_2.mp4": "Result", "failed_2.mp4": "Result", "Side_clear.mp4": "SideStory",
          "Side_failed.mp4": "SideStory"}
MOVIE_SECONDS = 2       # every movie of the pack, the stand-in's old default
MOVIE_SIZE = (188, 334)  # half the screen, the screen's shape

TITLE_BUTTONS = ["new_game.png", "load_game.png", "record.png", "サイドストーリー.png"]
CSV_FILES = ["images/M1_選択肢.csv", "images/M2_選択肢.csv", "Memo1/M1_囚人メモ.csv",
             "Memo2/M2_囚人メモ.csv"]

# Files that must exist, by path under the resource root.
def required_files():
    req = ["fonts/PixelMplus10-Regular.ttf", "images/Serif.plist", "images/Icon_Random.plist",
           "images/kirakira.plist", "images/icon.plist", "images/Item/BlackShadow.png"]
    req += CSV_FILES
    req += ["images/" + n for n in TITLE_BUTTONS]
    req += ["images/" + n for n in (
        "ShareTitle.png", "ロゴ.png", "gear-48.png", "twitter_icon_48.png", "Recomapp_icon.png",
        "MessageBox.png", "caution.png", "YES.png", "YES_color.png", "NO.png", "NO_color.png",
        "credit_.png", "credit_2.png", "review.png", "review_2.png", "twitter_.png", "twitter_2.png",
        "back_icon.png", "Blind.png", "Pad_Stick.png", "Pad_frame.png", "Pad_Button.png",
        "Frame_header.png", "menue_back.png", "pazuru_icon.png", "gear-32.png", "msgicon.png",
        "お金_32.png", "ChoiceBox.png", "black.png", "blue.png", "Item.png", "mission.png", "map.png",
        "memo.png", "closeicon.png")]
    req += ["images/door%d.png" % i for i in range(1, 12)]
    req += ["images/Credit_Animation_png%d.plist" % i for i in (1, 2, 3)]
    req += ["charcter/" + s for s in sheet_frames()]
    req += ["SE/" + n for n in EFFECTS] + ["BGM/" + n for n in MUSIC]
    req += ["%s/%s" % (folder, movie) for movie, folder in sorted(MOVIES.items())]
    req += ["M%d/map/%s" % (m, f) for m in (1, 2) for f in FLOORS]
    return req
