#include "mainstory/panels/MemoList.h"

#include "mainstory/panels/MemoStages.h"

MemoList* MemoList::create() { return eng::createObject<MemoList>(); }

bool MemoList::init() {
    placeholderCount = 0;
    return initPanel({"memo.png", eng::Vec2(258, 95), "MEMO"});
}

bool MemoList::onTouchBegan(eng::Touch*) { return true; }
void MemoList::close(eng::Node*) { removeAllChildren(true); }
void MemoList::MemoList_init() {}
void MemoList::SavedMemoList(int) {}
void MemoList::MemoUpDate(int) {}
std::vector<std::string> MemoList::MemogetInfo(int, int) { return {}; }
std::vector<std::string> MemoList::split2(const std::string& text, char d) { return MemoStages::split(text, d); }
void MemoList::addSlot(int) {}
void MemoList::dropEmpties() {}
void MemoList::buildPages() {}
void MemoList::onPortrait(int, eng::TouchEventKind) {}
void MemoList::closeDetail() {}
void MemoList::closePanel() {}
