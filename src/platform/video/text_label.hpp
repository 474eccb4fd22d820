// A UI text label: UTF-8 text, one or more lines ("\r\n" and "\n" both break a line), aligned
// within its rect, with an optional outline or drop shadow for readability over busy art.
// The lines are rendered once with SDL_ttf into one texture, kept until the text or the pixel
// size changes; the colour is applied when drawing, so changing it costs nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video/ui_element.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace hh {

class FontCache;
class TextureHandle;

enum class TextAlignX { Left, Center, Right };
enum class TextAlignY { Top, Middle, Bottom };
enum class TextEffect { None, Outline, Shadow };

class TextLabel : public ComponentOf<TextLabel, UiElement> {
public:
    // Editor-set fields.
    float fontSize = 60.0f;                 // reference pixels (scaled with the canvas)
    Color color = Color::White();
    TextAlignX alignX = TextAlignX::Center;
    TextAlignY alignY = TextAlignY::Middle;
    TextEffect effect = TextEffect::None;
    Color effectColor = Color::Black();

    TextLabel();
    TextLabel(const TextLabel& other);
    ~TextLabel() override;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    // The lines SetText split the text into.
    const std::vector<std::string>& lines() const { return lines_; }
    static std::vector<std::string> SplitLines(std::string_view text);

    // The part of a rendered text's texture that has ink: the bounds of its pixels that are not
    // wholly transparent (texture pixels, y down; empty when the text is all blanks). A copy of
    // only this part, blended, sets the same pixels as a copy of the whole texture.
    struct Ink {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // For the renderer: the white text rendered at `pixelSize`, with its size in pixels and,
    // when `ink` is given, the part of it with ink; nullptr when there is nothing to draw or the
    // font cannot be opened.
    SDL_Texture* TextureFor(SDL_Renderer* renderer, const std::shared_ptr<int>& rendererAlive, FontCache& fonts,
                            int pixelSize, int* w, int* h, Ink* ink = nullptr) const;

private:
    std::string text_;
    std::vector<std::string> lines_;
    // The cached rendering and what it was made from.
    std::unique_ptr<TextureHandle> texture_;
    mutable bool dirty_ = true;
    mutable int cachedPixelSize_ = 0;
    mutable int textureW_ = 0;
    mutable int textureH_ = 0;
    mutable Ink ink_;
    mutable std::vector<SDL_Surface*> lineSurfaces_;  // scratch for one render, one per line
};

}  // namespace hh
