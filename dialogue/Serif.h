#pragma once
// One dialogue line, found by (character number, line number) in "Serif.plist", cut into pages
// of at most four lines, with the story effects of particular lines (mission-giver flags and
// puzzle pieces). Line 200 adds the money-short page and line 100 the item-got page.
#include <string>
#include <vector>

#include "engine/core/object.h"

class Serif : public eng::RefCounted {
public:
    // Both numbers are ignored; autoreleased.
    [[nodiscard]] static Serif* create(int charNo, int serifNo);
    bool init(int, int) { return true; }
    ~Serif() override;

    // The pages of the line in the mission (2 reads "Mission2", anything else "Mission1").
    std::vector<std::string> pagesa(int charNo, int serifNo, int mission);

    // One paging step over text: true when it finished a page (the rest goes to restText).
    bool ReplaceString(std::string text, std::string mark, std::string replacement);

    const std::string& getRestText() const { return restText; }
    const std::vector<std::string>& getPageList() const { return pageList; }
    int getPageIndex() const { return pageIndex; }

    static constexpr const char* kTableFile = "Serif.plist";
    static constexpr const char* kBreakMark = "\\n";

private:
    void applyEffects(int charNo, int serifNo, int mission);

    std::string restText;
    std::vector<std::string> pageList;
    int pageIndex = 0;
};
