#include "engine/ui/rich_text.h"

namespace engine {
namespace {

constexpr std::string_view kOpen = "<size=";
constexpr std::string_view kClose = "</size>";
constexpr int kMaxPercent = 1000;
constexpr int kMaxDigits = 4;

// The percentage of a well-formed "<size=N%>" at the start of text, with the tag's length; 0 when there is none.
int ReadSizeTag(std::string_view text, size_t& length) {
    if (!text.starts_with(kOpen)) return 0;
    size_t i = kOpen.size();
    int percent = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < kMaxDigits; ++i, ++digits)
        percent = percent * 10 + (text[i] - '0');
    if (digits == 0 || percent < 1 || percent > kMaxPercent || text.substr(i, 2) != "%>") return 0;
    length = i + 2;
    return percent;
}

} // namespace

std::vector<TextRun> ParseSizeMarkup(std::string_view text) {
    std::vector<TextRun> runs;
    std::vector<float> outer; // the sizes around the open tags, innermost last
    float scale = 1.0f;
    size_t start = 0; // of the run being read
    const auto close = [&](size_t end) {
        if (end > start) runs.push_back({text.substr(start, end - start), scale});
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        size_t length = 0;
        if (const int percent = ReadSizeTag(rest, length)) {
            close(i);
            outer.push_back(scale);
            scale = static_cast<float>(percent) / 100.0f;
        } else if (!outer.empty() && rest.starts_with(kClose)) {
            close(i);
            scale = outer.back();
            outer.pop_back();
            length = kClose.size();
        } else {
            ++i;
            continue;
        }
        i += length;
        start = i;
    }
    close(text.size());
    return runs;
}

} // namespace engine
