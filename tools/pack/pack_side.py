"""The side story's content: its entry screen's pictures and its seed member list."""
import os


def build(m, out, g):
    ph = m.placeholder
    # Entry screen: the button and the locks are placed in the background's coordinates, so the
    # background is exactly the screen.
    ph("SideStory/SideStory_BackGround_2.png", 375, 667, "SIDE STORY", "283040FF")
    ph("SideStory/SideStory_waku.png", 240, 56, "", "E8E0C8FF")
    ph("SideStory/lock.png", 240, 56, "LOCK", "707070FF")
    members = [["Mike"], ["Roman", "Jude", "Sammy"], ["Chan", "Robin"]]
    g.write(os.path.join(out, "FirstStory/Story_MemberList.plist"), g.plist({"Member": members}))
