#pragma once
// TrueType labels (FreeType). Glyph atlases are cached per font and size.
#include <functional>
#include <string>
#include <vector>

#include "engine/media/texture.h"
#include "engine/scene/node.h"

namespace eng {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class Label : public Node {
public:
    // Null when the font cannot be found or loaded.
    [[nodiscard]] static Label* create(const std::string& text, const std::string& fontFile, float fontSize,
                         Size dimensions = Size(), HAlign h = HAlign::Left, VAlign v = VAlign::Top);
    virtual bool init(const std::string& text, const std::string& fontFile, float fontSize,
                      Size dimensions = Size(), HAlign h = HAlign::Left, VAlign v = VAlign::Top);

    virtual void setString(const std::string& text);
    const std::string& string() const { return text_; }
    std::size_t stringLength() const;  // in Unicode code points
    const std::string& fontFile() const { return font_; }
    float fontSize() const { return fontSize_; }

    void setLineHeight(float h);
    float lineHeight() const;
    void setHorizontalAlignment(HAlign a);
    void setVerticalAlignment(VAlign a);
    void setMaxLineWidth(float w);       // 0: break only at line feeds
    void setDimensions(Size s);          // wrap at the width; Japanese wraps per character
    void setTextColor(Color4 c);
    Color4 textColor() const { return textColor_; }
    void setAtlasFilter(Filter f);       // nearest or linear, shared per font and size
    Filter atlasFilter() const;
    // Distance-field style: a halo of this colour around the glyphs.
    void enableGlow(Color4 glow);
    void disableGlow();

    // Per-letter colour hook: index in code points; return false to keep the text colour.
    virtual bool letterColor(std::size_t index, Color4& out) const { return false; }
    // Letters laid out (code point index, quad in node space), for recolouring and tests.
    struct Letter { std::size_t index; Rect quad; bool visible; };
    const std::vector<Letter>& letters() const;

    void draw(Canvas& canvas, const DrawState& state) override;
    void describe(ValueMap& out) const override;
    ~Label() override;
    Label();

protected:
    void relayout();
private:
    struct Layout;
    std::string text_, font_;
    float fontSize_ = 20;
    float lineHeight_ = 0;  // 0: the font's own
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
    float maxLineWidth_ = 0;
    Size dimensions_;
    Color4 textColor_{255, 255, 255, 255};
    bool glow_ = false;
    Color4 glowColor_{0, 0, 0, 255};
    Layout* layout_ = nullptr;
};

// Drops glyph atlases no label holds, and the font files they used.
void dropUnusedFontAtlases();
std::size_t fontAtlasCount();

} // namespace eng
