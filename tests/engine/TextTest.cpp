// Text measurement, wrapping and alignment against the shipped font, and UTF-8 decoding.

#include <gtest/gtest.h>

#include "engine/text/FontAtlas.h"
#include "engine/text/TextLayout.h"

namespace {

// The font is loaded once for the suite and shared, so glyphs baked by one test are still in the
// atlas for the next. Tests here must therefore not count on an empty atlas.
class TextTest : public ::testing::Test {
protected:
    // A failed load is a fatal failure that leaves this function at once; font_ is already set by
    // then, so the teardown still has an object to delete.
    static void SetUpTestSuite() {
        font_ = new ec::FontAtlas();
        ASSERT_TRUE(font_->LoadFile(EC_SOURCE_DIR "/content/fonts/DejaVuSans-Bold.ttf"))
            << font_->error();
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    // The default of 40 matches the size given to the layouts below, so these widths can be
    // compared directly with line widths.
    static float Width(const char* s, float size = 40.f) {
        return ec::MeasureText(*font_, s, size).x;
    }
    static ec::FontAtlas* font_;
};
ec::FontAtlas* TextTest::font_ = nullptr;

TEST_F(TextTest, MissingOrBadFontFileIsReportedAndLeavesAGlyphlessAtlas) {
    ec::FontAtlas atlas;
    EXPECT_FALSE(atlas.LoadFile("/nonexistent/font.ttf"));
    EXPECT_NE(atlas.error().find("/nonexistent/font.ttf"), std::string::npos);
    // The same atlas is tried again after the failed file load, so neither failure may leave it
    // looking loaded.
    EXPECT_FALSE(atlas.LoadMemory({'n', 'o', 't', 'a', 'f', 'o', 'n', 't'}));
    EXPECT_FALSE(atlas.loaded());
    EXPECT_FALSE(atlas.GetGlyph('A').visible);
    EXPECT_EQ(ec::MeasureText(atlas, "", 40.f), glm::vec2(0.f));
}

TEST_F(TextTest, GlyphsAreBakedOnceIntoTheAtlasWithInkWhereTheirQuadIs) {
    // 'W' appears in no other test's text, so it is still unbaked here in whatever order the tests
    // run, and the first lookup must raise the revision.
    const uint64_t before = font_->revision();
    const ec::Glyph& a = font_->GetGlyph('W');
    EXPECT_TRUE(a.visible);
    EXPECT_GT(a.advance, 0.f);
    EXPECT_GT(font_->revision(), before);
    const uint64_t afterW = font_->revision();
    // The same address and an unchanged revision show that the second lookup found the stored
    // glyph and baked nothing.
    EXPECT_EQ(&font_->GetGlyph('W'), &a);
    EXPECT_EQ(font_->revision(), afterW);
    // A space moves the pen but has no quad. The reference a is read again below, so it has to
    // stay valid while this other glyph is looked up.
    EXPECT_FALSE(font_->GetGlyph(' ').visible);
    EXPECT_GT(font_->GetGlyph(' ').advance, 0.f);

    // The middle of the glyph's atlas rectangle has ink; the white block is fully covered.
    const int u = int((a.uv.x + a.uv.z) * 0.5f * float(font_->width()));
    // Counts inked pixels down the glyph's middle column. The loop runs from uv.w to uv.y because
    // uv.w is the smaller row in the pixel buffer; swapping them would give an empty loop and a
    // count of 0.
    int inkRows = 0;
    for (int v = int(a.uv.w * font_->height()); v < int(a.uv.y * font_->height()); ++v)
        inkRows += font_->pixels()[size_t(v) * size_t(font_->width()) + size_t(u)] > 128;
    EXPECT_GT(inkRows, 0);
    const glm::vec2 white = font_->whiteUV();
    EXPECT_EQ(font_->pixels()[size_t(white.y * font_->height()) * size_t(font_->width()) +
                              size_t(white.x * font_->width())],
              255);
}

TEST_F(TextTest, MeasurementScalesWithSizeAndAppliesKerning) {
    EXPECT_NEAR(Width("Hello", 80.f), 2.f * Width("Hello", 40.f), 0.01f);
    // DejaVu kerns "AV" and "To" tighter than the letters side by side.
    EXPECT_LT(Width("AV"), Width("A") + Width("V") - 0.5f);
    EXPECT_LT(Width("To"), Width("T") + Width("o") - 0.5f);
    // Height of one line is ascent to descent; each further line adds a line height.
    const float one = ec::MeasureText(*font_, "Ag", 40.f).y;
    // Descent is subtracted because it is negative, lying below the baseline.
    EXPECT_NEAR(one, font_->Ascent(40.f) - font_->Descent(40.f), 0.01f);
    EXPECT_NEAR(ec::MeasureText(*font_, "Ag\nAg", 40.f).y, one + font_->LineHeight(40.f), 0.01f);
}

TEST_F(TextTest, WrapsAtSpacesAndBreaksWordsLongerThanALine) {
    ec::TextLayout layout;
    ec::TextSettings s;
    s.size = 40.f;
    // One unit of slack keeps rounding from pushing "world" down, yet leaves no room for "again".
    const float twoWords = Width("hello world");
    layout.Build(*font_, "hello world again", s, {twoWords + 1.f, 500.f});
    ASSERT_EQ(layout.lines().size(), 2u);
    // The space at the break is not part of the line's width.
    EXPECT_NEAR(layout.lines()[0].width, twoWords, 0.01f);
    EXPECT_EQ(layout.lines()[0].glyphCount, 10u);  // "helloworld": the space has no ink
    EXPECT_NEAR(layout.lines()[1].width, Width("again"), 0.01f);

    // A box narrower than a word breaks it between letters; no line is wider than the box.
    const float box = Width("abc") + 0.5f;
    layout.Build(*font_, "abcdefghij", s, {box, 500.f});
    EXPECT_GE(layout.lines().size(), 4u);
    // The sum over the lines shows that no letter is lost or laid out twice where the word is
    // broken.
    uint32_t glyphs = 0;
    for (const auto& l : layout.lines()) {
        EXPECT_LE(l.width, box);
        EXPECT_GT(l.glyphCount, 0u);
        glyphs += l.glyphCount;
    }
    EXPECT_EQ(glyphs, 10u);

    // Newlines break without wrapping; extra spaces at a break do not start the next line.
    s.wrap = false;
    // With wrapping off the 10-unit box breaks nothing, so just the newline splits the text.
    layout.Build(*font_, "one two three\nfour", s, {10.f, 500.f});
    ASSERT_EQ(layout.lines().size(), 2u);
    s.wrap = true;
    layout.Build(*font_, "hello    hello", s, {Width("hello") + 2.f, 500.f});
    ASSERT_EQ(layout.lines().size(), 2u);
    // firstGlyph indexes one glyph list shared by the lines, so it also gives the first pen
    // position of the second line.
    EXPECT_NEAR(layout.glyphs()[layout.lines()[1].firstGlyph].pen.x, 0.f, 4.f);
    EXPECT_NEAR(layout.lines()[0].width, Width("hello"), 0.01f);
}

TEST_F(TextTest, AlignsLinesInTheirBox) {
    ec::TextLayout layout;
    ec::TextSettings s;
    s.size = 40.f;
    const glm::vec2 box(600.f, 300.f);
    const float w = Width("Hi");
    struct Case {
        ec::TextAlign align;
        float lineStart;
        float baseline;
    };
    const float ascent = font_->Ascent(40.f), descent = font_->Descent(40.f);
    const float blockH = ascent - descent;
    // y grows upwards from the bottom of the box. A top line has its baseline one ascent below
    // 300, a bottom line has it at -descent so that its lowest point touches 0, and a centred
    // block has its top at (300 + blockH) / 2.
    const Case cases[] = {
        {ec::TextAlign::UpperLeft, 0.f, box.y - ascent},
        {ec::TextAlign::MiddleCenter, (box.x - w) * 0.5f, (box.y + blockH) * 0.5f - ascent},
        {ec::TextAlign::LowerRight, box.x - w, -descent},
    };
    for (const Case& c : cases) {
        s.align = c.align;
        layout.Build(*font_, "Hi", s, box);
        ASSERT_EQ(layout.lines().size(), 1u);
        EXPECT_NEAR(layout.lines()[0].baseline, c.baseline, 0.01f) << int(c.align);
        EXPECT_NEAR(layout.glyphs()[0].pen.x, c.lineStart, 0.01f) << int(c.align);
    }
}

TEST(Utf8Test, DecodesAndReplacesBadBytes) {
    struct Case {
        std::string bytes;
        std::vector<uint32_t> expected;
    };
    // One malformed sequence gives one U+FFFD, however many bytes it has: the two overlong bytes
    // and the three surrogate bytes each yield a single replacement. After a lone bad byte
    // decoding resumes with the next one, so the 'x' survives.
    const Case cases[] = {
        {"A\xC3\xA9", {'A', 0xE9}}, {"\xE2\x82\xAC", {0x20AC}}, {"\xF0\x9F\x94\xA5", {0x1F525}},
        {"\xFFx", {0xFFFD, 'x'}},   {"\xC3", {0xFFFD}},         {"\xC0\x80", {0xFFFD}},  // overlong
        {"\xED\xA0\x80", {0xFFFD}},  // surrogate
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> out;
        ec::DecodeUtf8(c.bytes, out);
        EXPECT_EQ(out, c.expected) << c.bytes;
    }
}

}  // namespace
