#pragma once
// The items lying on a floor: a sparkle for every item the story has released, and the pick-up
// test the field runs every frame with the hero.
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/media/sprite.h"
#include "engine/ui/tilemap.h"

class GetItem : public eng::Sprite {
public:
    [[nodiscard]] static GetItem* create();
    bool init() override;
    ~GetItem() override;

    virtual std::vector<eng::Sprite*> getItem() const { return Item_; }
    virtual void setItem(const std::vector<eng::Sprite*>& v);
    // Not the sprite's own frame: a plain property nothing here sets.
    virtual eng::SheetFrame* getFrame() const { return Frame_.get(); }
    virtual void setFrame(eng::SheetFrame* v) { Frame_.reset(v); }
    virtual eng::Animation* getAnimations() const { return Animations_.get(); }
    virtual void setAnimations(eng::Animation* v) { Animations_.reset(v); }

    // Reads the floor's "Itemtile" group, dropping the entries (and sparkles) of before.
    void ItemInit(eng::TileMap* map);
    // Shows the sparkles of released items, stopping at the first entry that already shows one.
    void itemSet();
    // 100 when the hero picked an item up in this call, else 0.
    int Itemget(eng::Node* hero);

    struct Entry {
        std::string name;
        int number = 0;
        eng::Rect rect;
        eng::Sprite* sparkle = nullptr;  // a child of this node while shown
    };
    const std::vector<Entry>& entries() const { return itemEntries; }

    static constexpr const char* kSound = "hirameki2.mp3";

protected:
    GetItem() = default;
    template <class T, class... Args>
    friend T* eng::createObject(Args&&... args);

private:
    std::vector<eng::Sprite*> Item_;  // retained
    eng::Retained<eng::SheetFrame> Frame_;
    eng::Retained<eng::Animation> Animations_;
    std::vector<Entry> itemEntries;
    std::string sparkleFormat = "kirakira%i.png";
};
