/*
 * Turns a label's text into a single cached texture, in two stages. SetText splits the text into
 * lines and marks the cache dirty, without touching SDL; TextureFor later renders each line to its
 * own surface, stacks them in one block and uploads that. The cache lives in mutable members, so
 * the const TextureFor rewrites the texture, its size and its ink bounds together. The texture
 * handle decides whether the texture still belongs to the renderer asking for it.
 */
#include "platform/video/text_label.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/video/font_cache.hpp"
#include "platform/video/texture_handle.hpp"

namespace hh {

TextLabel::TextLabel() : texture_(std::make_unique<TextureHandle>()) {}

// The copy gets an empty handle of its own, since a handle owns its texture and cannot be copied.
// dirty_ and the cached sizes keep their defaults, so the copy's first TextureFor renders afresh.
TextLabel::TextLabel(const TextLabel& other)
    : ComponentOf<TextLabel, UiElement>(other),
      fontSize(other.fontSize),
      color(other.color),
      alignX(other.alignX),
      alignY(other.alignY),
      effect(other.effect),
      effectColor(other.effectColor),
      text_(other.text_),
      lines_(other.lines_),
      texture_(std::make_unique<TextureHandle>()) {}

// Defined here, where TextureHandle is a complete type, as the unique_ptr needs to delete it.
TextLabel::~TextLabel() = default;

namespace {

// Splits `text` into `out`, reusing its storage: a label whose text changes every few frames
// (a carousel name, a countdown) allocates nothing once its buffers have grown.
void SplitInto(std::string_view text, std::vector<std::string>& out) {
    size_t used = 0;
    if (!text.empty()) {
        size_t start = 0;
        for (;;) {
            const size_t nl = text.find('\n', start);
            std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (used < out.size())
                out[used].assign(line);
            else
                out.emplace_back(line);
            ++used;
            if (nl == std::string_view::npos) break;
            // A break at the very end leaves start at the text's size, so one more, empty line
            // follows: "a\n" gives "a" and "", while empty text gives no lines at all.
            start = nl + 1;
        }
    }
    // Drops lines left over from a longer earlier text.
    out.resize(used);
}

// The bounds of the pixels of `s` (32 bits a pixel) whose alpha is not zero.
TextLabel::Ink InkOf(const SDL_Surface* s) {
    const Uint32 amask = s->format->Amask;
    int x0 = s->w, y0 = s->h, x1 = 0, y1 = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        int first = 0;
        while (first < s->w && (row[first] & amask) == 0) ++first;
        if (first == s->w) continue;
        // One past the last inked pixel. The backward scan needs no bounds check because `first`
        // has already found ink in this row. With ink in columns 3 to 6, first is 3 and last is 7,
        // a width of 4.
        int last = s->w;
        while ((row[last - 1] & amask) == 0) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    // Without ink the starting values are untouched (x1 is still 0), which gives the empty Ink.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void TextLabel::SetText(std::string text) {
    if (text == text_) return;  // unchanged text is not rendered again
    text_.assign(text);         // into the label's own buffer, kept between texts
    SplitInto(text_, lines_);
    dirty_ = true;
}

std::vector<std::string> TextLabel::SplitLines(std::string_view text) {
    std::vector<std::string> out;
    SplitInto(text, out);
    return out;
}

SDL_Texture* TextLabel::TextureFor(SDL_Renderer* renderer, const std::shared_ptr<int>& rendererAlive, FontCache& fonts,
                                   int pixelSize, int* w, int* h, Ink* ink) const {
    if (lines_.empty()) return nullptr;
    SDL_Texture* cached = texture_->Get(renderer, rendererAlive);
    // A null `cached` also covers a changed renderer and an earlier failed render, so clearing
    // dirty_ before the font is opened does not stop a later call from trying again.
    if (cached == nullptr || dirty_ || cachedPixelSize_ != pixelSize) {
        texture_->Reset();
        dirty_ = false;
        cachedPixelSize_ = pixelSize;
        cached = nullptr;
        TTF_Font* font = fonts.Get(pixelSize);
        if (font == nullptr) return nullptr;
        const int skip = TTF_FontLineSkip(font);
        std::vector<SDL_Surface*>& rendered = lineSurfaces_;  // kept between renders: no allocation
        rendered.assign(lines_.size(), nullptr);
        int width = 0;
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].empty()) continue;  // SDL_ttf refuses empty text; the line stays blank
            rendered[i] = TTF_RenderUTF8_Blended(font, lines_[i].c_str(), SDL_Color{255, 255, 255, 255});
            if (rendered[i] != nullptr) width = std::max(width, rendered[i]->w);
        }
        // Blank lines count too, so they keep their height: 3 lines at a skip of 40 make a block
        // 120 high.
        const int height = skip * static_cast<int>(lines_.size());
        SDL_Surface* block = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        if (block != nullptr) {
            // Starts wholly transparent, so whatever no line covers has zero alpha and InkOf
            // passes over it.
            SDL_FillRect(block, nullptr, 0);
            for (size_t i = 0; i < rendered.size(); ++i) {
                SDL_Surface* line = rendered[i];
                if (line == nullptr) continue;
                int x = 0;
                // In a block 200 wide, a line of 120 starts at 40 when centred and at 80 when
                // right-aligned.
                if (alignX == TextAlignX::Center) x = (width - line->w) / 2;
                if (alignX == TextAlignX::Right) x = width - line->w;
                SDL_Rect dst{x, skip * static_cast<int>(i), line->w, line->h};
                SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);  // copy the glyph alpha as it is
                SDL_BlitSurface(line, nullptr, block, &dst);
            }
            cached = SDL_CreateTextureFromSurface(renderer, block);
            if (cached != nullptr) {
                SDL_SetTextureBlendMode(cached, SDL_BLENDMODE_BLEND);
                texture_->Set(renderer, rendererAlive, cached);
                textureW_ = block->w;
                textureH_ = block->h;
                ink_ = InkOf(block);
            }
            SDL_FreeSurface(block);
        }
        // Entries for blank or failed lines are null, which SDL_FreeSurface accepts.
        for (SDL_Surface* s : rendered) SDL_FreeSurface(s);
        rendered.clear();
    }
    if (cached != nullptr) {
        *w = textureW_;
        *h = textureH_;
        if (ink != nullptr) *ink = ink_;
    }
    return cached;
}

}  // namespace hh
