// The size markup of interface labels: which tags size the text, and that anything else shows as written.
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The runs as "text@scale|...", scales in percent.
std::string Runs(std::string_view text) {
    std::string out;
    for (const engine::TextRun& run : engine::ParseSizeMarkup(text)) {
        if (!out.empty()) out += "|";
        out += std::string(run.text) + "@" + std::to_string(static_cast<int>(run.scale * 100.0f + 0.5f));
    }
    return out;
}

TEST(SizeMarkup, SizeTagsSizeWhatTheyEncloseAndAnythingElseIsText) {
    const struct {
        const char* text;
        const char* runs;
    } cases[] = {
        // The win panels' titles: the tag runs to the end of the text.
        {"BONUS\n<size=75%>LEVEL COMPLETED", "BONUS\n@100|LEVEL COMPLETED@75"},
        {"BOSS FIGHT\n<size=75%>COMPLETED", "BOSS FIGHT\n@100|COMPLETED@75"},
        {"plain", "plain@100"},
        {"", ""},
        {"<size=75%>", ""},
        {"a<size=50%>b</size>c", "a@100|b@50|c@100"},
        // Nested sizes are each of the label's size; a close returns to the size around it.
        {"<size=50%>a<size=200%>b</size>c</size>d", "a@50|b@200|c@50|d@100"},
        {"<size=1%>a<size=1000%>b", "a@1|b@1000"},
        // Shown as written: other tags, a close with nothing open, malformed or out-of-range sizes, cut tags.
        {"<b>bold</b>", "<b>bold</b>@100"},
        {"</size>a", "</size>a@100"},
        {"a<size=75>b", "a<size=75>b@100"},
        {"<size=0%>a", "<size=0%>a@100"},
        {"<size=1001%>a", "<size=1001%>a@100"},
        {"<size=00075%>a", "<size=00075%>a@100"},
        {"<size=-5%>a", "<size=-5%>a@100"},
        {"<size=7.5%>a", "<size=7.5%>a@100"},
        {"<SIZE=75%>a", "<SIZE=75%>a@100"},
        {"a<size=75%", "a<size=75%@100"},
        {"a<size=", "a<size=@100"},
        {"a<", "a<@100"},
        {"<<size=50%>a", "<@100|a@50"},
    };
    for (const auto& c : cases) EXPECT_EQ(Runs(c.text), c.runs) << c.text;
}

TEST(SizeMarkup, EveryShortStringOfMarkupCharactersParses) {
    // Every string of up to five of these bytes parses; without a "<" nothing is taken out.
    const std::string alphabet = "<>/=%5size";
    std::string text;
    const auto visit = [&](const auto& self, int depth) -> void {
        size_t kept = 0;
        for (const engine::TextRun& run : engine::ParseSizeMarkup(text)) {
            ASSERT_FALSE(run.text.empty()) << text;
            ASSERT_GT(run.scale, 0.0f) << text;
            kept += run.text.size();
        }
        ASSERT_LE(kept, text.size()) << text;
        if (text.find('<') == std::string::npos) {
            ASSERT_EQ(kept, text.size()) << text;
        }
        if (depth == 5) return;
        for (char c : alphabet) {
            text.push_back(c);
            self(self, depth + 1);
            text.pop_back();
        }
    };
    visit(visit, 0);
}

} // namespace
