/*
 * Checks the CPU side of text drawing: decoding UTF-8, resolving characters to glyphs, breaking
 * and placing lines, and baking font pages. Text goes through LayoutText, which yields a flat list
 * of glyphs and lines that index into it, with y pointing up. Expected positions come from the
 * font's own metrics scaled by the pixel size, so few checks depend on exact glyph widths. The
 * layout tests share one font face, loaded once before the first of them and freed after the last.
 */
#include "engine/render/gl/text_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_font.h"

namespace engine {
namespace {

// The face is static because gtest makes a new fixture object for each test, and loading the font
// every time would be wasted work. The tests only read from it.
class TextLayoutTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        // Ownership leaves the smart pointer here, so TearDownTestSuite has to delete the face.
        face = FontFace::Load(GlBackendOptions{}.fontPath, &error).release();
        ASSERT_NE(face, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete face;
        face = nullptr;
    }

    // Measures with the layout code itself, unwrapped and in an empty rectangle, so tests can ask
    // for a width at which a given text just fits.
    static float Width(const std::string& text, float px) {
        TextStyle style;
        style.pixelSize = px;
        style.wrap = false;
        return LayoutText(*face, text, ScreenRect{}, style).size.x;
    }

    // The lines of a layout as UTF-8, to compare with what a reader would see.
    static std::vector<std::string> Lines(const TextLayout& layout) {
        std::vector<std::string> out;
        for (const TextLine& line : layout.lines) {
            std::string text;
            // begin and end are indices into the layout's glyphs, with end excluded. Characters
            // dropped at a break or by markup have no glyph and so do not appear.
            for (int i = line.begin; i < line.end; ++i) {
                const char32_t c = layout.glyphs[i].glyph;
                if (c < 0x80) {
                    text += static_cast<char>(c);
                } else if (c < 0x800) {
                    // Two bytes carry 11 bits: U+0416 splits into 0x10 and 0x16 and becomes D0 96.
                    text += static_cast<char>(0xC0 | (c >> 6));
                    text += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    // Three bytes carry 16 bits, enough for the replacement character and the
                    // other glyphs these tests compare.
                    text += static_cast<char>(0xE0 | (c >> 12));
                    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    text += static_cast<char>(0x80 | (c & 0x3F));
                }
            }
            out.push_back(text);
        }
        return out;
    }

    static FontFace* face;
};

FontFace* TextLayoutTest::face = nullptr;

TEST(Utf8, DecodesWellFormedTextAndReplacesEachBadByte) {
    // Built as a string so that the table can join it to others with +.
    const std::u32string r(1, kReplacementCodepoint);
    // A malformed sequence gives one replacement per byte, not one for the whole: E2 82 before 'z'
    // gives two and keeps the 'z'. The stray byte's literal is split in two because a hex escape
    // would otherwise take the following b as another digit.
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"ascii", "Ok 1", U"Ok 1"},
        {"cyrillic", "Жёлтый", U"Жёлтый"},
        {"numero and ellipsis", "№1…", U"№1…"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray continuation",
         "a\x80"
         "b",
         U"a" + r + U"b"},
        {"cut two-byte at the end", "a\xD0", U"a" + r},
        {"cut three-byte before ascii", "\xE2\x82z", r + r + U"z"},
        {"overlong slash", "\xC0\xAF", r + r},
        {"overlong three-byte", "\xE0\x80\xAF", r + r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"never a lead byte", "\xFF\xFE", r + r},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.name;
}

// Resolve returns the character itself when the font set covers it and '?' otherwise. The
// replacement character counts as covered, so broken bytes look different from unsupported
// characters.
TEST_F(TextLayoutTest, TheRepertoireDrawsItselfAndAnythingElseAsAQuestionMark) {
    for (char32_t c : {U'A', U'z', U'é', U'ł', U'Ж', U'я', U'ё', U'—', U'«', U'“', U'…', U'№', kReplacementCodepoint}) {
        EXPECT_EQ(face->Resolve(c), c) << static_cast<unsigned>(c);
        EXPECT_GT(face->Advance(c), 0.0f) << static_cast<unsigned>(c);
    }
    // A control character, a Chinese character, an emoji and the last code point of Unicode.
    for (char32_t c : {char32_t(0x01), char32_t(0x4E2D), char32_t(0x1F600), char32_t(0x10FFFF)})
        EXPECT_EQ(face->Resolve(c), U'?') << static_cast<unsigned>(c);
}

TEST_F(TextLayoutTest, EachAnchorPlacesTheLineAtItsSideOfTheRectangle) {
    const ScreenRect rect{10, 20, 300, 100};
    const float px = 24;
    const float width = Width("Hello", px);
    // The font's metrics are in units of the font size, so they are multiplied by the pixel size.
    const float ascent = face->ascent() * px, lineHeight = face->lineHeight() * px;
    // With y up, the rectangle's top is 20 + 100 = 120, its middle 70 and its right edge 10 + 300
    // = 310. A line at the bottom has its box top one line height above 20.
    struct Case {
        TextAnchor anchor;
        float left; // where the line starts
        float top;  // the top of its line box
    } cases[] = {
        {TextAnchor::UpperLeft, 10, 120},
        {TextAnchor::UpperCenter, 10 + (300 - width) / 2, 120},
        {TextAnchor::UpperRight, 310 - width, 120},
        {TextAnchor::MiddleLeft, 10, 70 + lineHeight / 2},
        {TextAnchor::MiddleCenter, 10 + (300 - width) / 2, 70 + lineHeight / 2},
        {TextAnchor::MiddleRight, 310 - width, 70 + lineHeight / 2},
        {TextAnchor::LowerLeft, 10, 20 + lineHeight},
        {TextAnchor::LowerCenter, 10 + (300 - width) / 2, 20 + lineHeight},
        {TextAnchor::LowerRight, 310 - width, 20 + lineHeight},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.pixelSize = px;
        style.anchor = c.anchor;
        const TextLayout layout = LayoutText(*face, "Hello", rect, style);
        ASSERT_EQ(layout.lines.size(), 1u);
        ASSERT_EQ(layout.glyphs.size(), 5u);
        const int anchor = static_cast<int>(c.anchor);
        EXPECT_NEAR(layout.glyphs.front().x, c.left, 1e-3f) << anchor;
        // The last glyph's end is checked too, so an error in the advances between the letters
        // cannot hide behind a correct start.
        EXPECT_NEAR(layout.glyphs.back().x + layout.glyphs.back().advance, c.left + width, 1e-3f) << anchor;
        // The ascent is the distance from the baseline up to the top of the line box.
        EXPECT_NEAR(layout.lines[0].baseline + ascent, c.top, 1e-3f) << anchor;
    }
}

TEST_F(TextLayoutTest, LinesBreakAtSpacesNewlinesAndInsideWordsTooLongForALine) {
    const float px = 20;
    // Widths are measured rather than written as numbers, so each break falls where meant: at
    // exactly the width of "one two" both words stay together, and half a pixel less parts them.
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits exactly", "one two three", Width("one two", px), {"one two", "three"}},
        {"a little short", "one two three", Width("one two", px) - 0.5f, {"one", "two", "three"}},
        {"spaces at the break dropped", "one    two", Width("one", px), {"one", "two"}},
        {"long word by characters", "abcdefghij", Width("abcd", px), {"abcd", "efgh", "ij"}},
        {"long word after a short one", "ab abcdefgh", Width("abcd", px), {"ab", "abcd", "efgh"}},
        {"narrower than a letter", "ab", 1.0f, {"a", "b"}},
        {"cyrillic", "Привет, мир! Ёлка", Width("Привет, мир!", px), {"Привет, мир!", "Ёлка"}},
        {"explicit newlines", "a\n\nb c", 1000.0f, {"a", "", "b c"}},
        {"carriage returns dropped", "a\r\nb", 1000.0f, {"a", "b"}},
        {"no width, no wrapping", "one two three", 0.0f, {"one two three"}},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.pixelSize = px;
        style.anchor = TextAnchor::UpperLeft;
        const TextLayout layout = LayoutText(*face, c.text, ScreenRect{0, 0, c.width, 100}, style);
        EXPECT_EQ(Lines(layout), c.lines) << c.name;
        for (const TextLine& line : layout.lines) {
            // A line of one glyph may be wider than the rectangle, since each line must take at
            // least one glyph or the layout would never end. A width of zero turns wrapping off,
            // so there is no limit to check.
            if (c.width > 0 && line.end - line.begin > 1) {
                EXPECT_LE(line.width, c.width + 0.01f) << c.name;
            }
        }
    }
}

TEST_F(TextLayoutTest, LinesStackOneLineHeightApartAndCentreAsABlock) {
    TextStyle style;
    style.pixelSize = 30;
    style.anchor = TextAnchor::MiddleCenter;
    const ScreenRect rect{0, 0, 400, 400};
    const TextLayout layout = LayoutText(*face, "Раз\nдва\nтри", rect, style);
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_NEAR(layout.lineHeight, face->lineHeight() * 30, 1e-4f);
    EXPECT_GT(face->lineHeight(), 1.0f); // DejaVu's lines are about 1.16 em
    EXPECT_LT(face->lineHeight(), 1.4f);
    // y points up, so earlier lines have the larger baseline.
    EXPECT_NEAR(layout.lines[0].baseline - layout.lines[1].baseline, layout.lineHeight, 1e-3f);
    EXPECT_NEAR(layout.lines[1].baseline - layout.lines[2].baseline, layout.lineHeight, 1e-3f);
    EXPECT_NEAR(layout.size.y, 3 * layout.lineHeight, 1e-3f);
    // The block's middle is the rectangle's middle.
    const float top = layout.lines[0].baseline + face->ascent() * 30;
    EXPECT_NEAR(top - layout.size.y / 2, 200, 1e-3f);
}

// A size tag scales glyphs relative to the style's pixel size and lasts until it is closed or the
// text ends, as in the first text here.
TEST_F(TextLayoutTest, SizeMarkupScalesItsGlyphsAndTheirLine) {
    TextStyle style;
    style.pixelSize = 40;
    style.anchor = TextAnchor::UpperCenter;
    style.markup = true;
    const ScreenRect rect{0, 0, 800, 300};
    const TextLayout layout = LayoutText(*face, "BONUS\n<size=75%>LEVEL COMPLETED", rect, style);
    EXPECT_EQ(Lines(layout), (std::vector<std::string>{"BONUS", "LEVEL COMPLETED"}));
    ASSERT_EQ(layout.lines.size(), 2u);
    const TextLine &first = layout.lines[0], &second = layout.lines[1];
    for (int i = first.begin; i < first.end; ++i) EXPECT_EQ(layout.glyphs[i].scale, 1.0f);
    // 0.75 is exact in binary, so plain equality is enough.
    for (int i = second.begin; i < second.end; ++i) EXPECT_EQ(layout.glyphs[i].scale, 0.75f);
    EXPECT_NEAR(first.width, Width("BONUS", 40), 1e-3f);
    // 75% of 40 is 30, so the line must be as wide as the same text set at 30 pixels.
    EXPECT_NEAR(second.width, Width("LEVEL COMPLETED", 30), 1e-3f);
    EXPECT_NEAR(first.height, layout.lineHeight, 1e-3f);
    EXPECT_NEAR(second.height, 0.75f * layout.lineHeight, 1e-3f);
    EXPECT_NEAR(layout.size.y, 1.75f * layout.lineHeight, 1e-3f);
    // The smaller line hangs below the first by its own ascent.
    EXPECT_NEAR(first.baseline - second.baseline, layout.lineHeight - face->ascent() * 40 + face->ascent() * 30, 1e-3f);
    // A line with two sizes shares one baseline and is as high as its bigger glyphs.
    const TextLayout mixed = LayoutText(*face, "<size=50%>a</size>A", rect, style);
    ASSERT_EQ(mixed.lines.size(), 1u);
    // Tags leave no glyphs behind, so index 0 is the small 'a' and index 1 the full-size 'A'.
    EXPECT_EQ(mixed.glyphs[0].y, mixed.glyphs[1].y);
    EXPECT_NEAR(mixed.lines[0].height, mixed.lineHeight, 1e-3f);

    // Without markup the tag is text; text with no tag lays out the same either way.
    style.markup = false;
    EXPECT_EQ(Lines(LayoutText(*face, "<size=75%>a", rect, style)), std::vector<std::string>{"<size=75%>a"});
    const TextLayout plain = LayoutText(*face, "Раз\nдва", rect, style);
    style.markup = true;
    const TextLayout marked = LayoutText(*face, "Раз\nдва", rect, style);
    ASSERT_EQ(plain.glyphs.size(), marked.glyphs.size());
    for (size_t i = 0; i < plain.glyphs.size(); ++i) {
        EXPECT_EQ(plain.glyphs[i].x, marked.glyphs[i].x);
        EXPECT_EQ(plain.glyphs[i].y, marked.glyphs[i].y);
    }
    // A text that is only a tag has no glyphs and gives no line at all, not one empty line.
    EXPECT_TRUE(LayoutText(*face, "<size=50%>", rect, style).lines.empty());
}

TEST_F(TextLayoutTest, BadBytesAndUnknownCharactersLayOutAsVisibleGlyphs) {
    TextStyle style;
    style.pixelSize = 16;
    // FF and the cut-off D0 each become a replacement, E4 B8 AD is a valid character outside the
    // font and becomes '?', and the tab is laid out as a space.
    const TextLayout layout = LayoutText(*face, "\xFF\xD0 \xE4\xB8\xAD\tok", ScreenRect{0, 0, 500, 50}, style);
    std::u32string glyphs;
    for (const PlacedGlyph& g : layout.glyphs) glyphs.push_back(g.glyph);
    EXPECT_EQ(glyphs, U"\uFFFD\uFFFD ? ok");

    // Every one- and two-byte string lays out without a fault, one glyph or fewer per byte.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            // The brace form keeps both bytes even when one is zero; a C string would stop there.
            const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
            // The rectangle is only 5 pixels wide for 16 pixel text, so these strings go through
            // the wrapping code as well.
            const TextLayout l = LayoutText(*face, bytes, ScreenRect{0, 0, 5, 5}, style);
            ASSERT_LE(l.glyphs.size(), 2u) << a << " " << b;
        }
}

TEST_F(TextLayoutTest, APageHoldsEveryGlyphTheRightWayUp) {
    const FontPage page = face->BakePage(24);
    ASSERT_GT(page.width, 0);
    // One byte of coverage per texel, without row padding.
    ASSERT_EQ(page.coverage.size(), static_cast<size_t>(page.width) * page.height);
    EXPECT_LE(page.width * page.height, 1024 * 1024);
    for (char32_t c : {U'A', U'Ж', U'№', U'ł', kReplacementCodepoint}) ASSERT_TRUE(page.glyphs.contains(c));

    // 'T' is a bar over a stem: its top row in the bitmap is covered across, its bottom row only in the middle.
    const BakedGlyph& t = page.glyphs.at(U'T');
    // 0.73 * 24 is about 17.5 pixels. The y values are measured from the baseline, so a 'T' starts
    // near 0.
    EXPECT_NEAR(t.y1 - t.y0, 0.73f * 24, 2.0f); // cap height, above the baseline
    EXPECT_NEAR(t.y0, 0.0f, 1.0f);
    // Counts the texels more than half covered in one bitmap row, within the glyph's own columns.
    // The clamp keeps a v of exactly 1 from reading past the last row.
    const auto covered = [&](float v) {
        const int row = std::clamp(static_cast<int>(v * page.height), 0, page.height - 1);
        int count = 0;
        for (int x = static_cast<int>(t.u0 * page.width); x < static_cast<int>(t.u1 * page.width); ++x)
            count += page.coverage[static_cast<size_t>(row) * page.width + x] > 128;
        return count;
    };
    const float texel = 1.0f / page.height;
    // v grows downwards in the bitmap, so v1 is the glyph's top edge and v0 its bottom. One texel
    // inwards from each avoids the blurred edge rows; a flipped page would swap the wide bar and
    // the narrow stem.
    const int topRow = covered(t.v1 + texel), bottomRow = covered(t.v0 - texel);
    EXPECT_GT(topRow, 8);
    EXPECT_LT(bottomRow, 5);
    EXPECT_GT(bottomRow, 0);
}

TEST(GlFontPages, TextIsDrawnFromAPageAtMostAFifthBiggerThanIt) {
    // Quarter steps are exact in a float, so the loop does reach 114.
    for (float px = 12; px <= 114; px += 0.25f) {
        const int page = GlFont::PageSizeFor(px);
        EXPECT_GE(static_cast<float>(page), px);
        // The page is never smaller than the text in this range, so glyphs are only ever shrunk.
        // At 100 pixels the page may be anything from 100 to 121.
        EXPECT_LE(static_cast<float>(page), px * 1.2f + 1.0f) << px;
    }
    // Below the range the smallest page is used; above it the largest is, and the glyphs are then
    // drawn enlarged.
    EXPECT_EQ(GlFont::PageSizeFor(4), 12);
    EXPECT_EQ(GlFont::PageSizeFor(500), GlFont::PageSizeFor(114));
}

} // namespace
} // namespace engine
