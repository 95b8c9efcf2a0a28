#pragma once
// A fresh engine, pack and store per test, a record of every store write, and taps by node.
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/geometry.h"
#include "engine/core/value.h"
#include "engine/scene/node.h"

namespace endingtest {

struct Write {
    std::string key;
    eng::Value value; // null: removed
    bool operator==(const Write& o) const { return key == o.key && value == o.value; }
};
void PrintTo(const Write& w, std::ostream* os);

class EndingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A plain scene below, standing for the field the monitor screen is pushed over.
    void startWith(const std::function<eng::Scene*()>& make);
    void frames(int n);
    void tap(eng::Vec2 at);
    void tapNode(eng::Node* node);
    eng::Node* root() const; // the running scene's root layer
    std::string rootClass() const;
    void settle() { frames(40); }

    // Memo slot c filled with a prisoner, as the talks leave it.
    void memo(int slot, int charNo, const std::string& name, const std::string& text = "");

    std::vector<Write> writes_;
    std::string data_;
    // What the platform's share received: (text, image path, link).
    std::vector<std::vector<std::string>> shares_;
};

eng::Node* findByTag(eng::Node* root, int tag);
eng::Node* findByName(eng::Node* root, const std::string& name);
void collect(eng::Node* root, const std::function<bool(eng::Node*)>& pick, std::vector<eng::Node*>& out);

} // namespace endingtest
