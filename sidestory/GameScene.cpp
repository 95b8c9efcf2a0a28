#include "sidestory/GameScene.h"

#include "sidestory/FileManager.h"

GameScene* GameScene::create() { return eng::createObject<GameScene>(); }

bool GameScene::init() {
    if (!eng::Layer::init()) return false;
    FileManager::FirstCreate(FileManager::kCharacters);
    FileManager::ItemListCreate(FileManager::kItems);
    FileManager::MemoListCreate(FileManager::kMemos);
    return true;
}
